/*
 * Builds the dialog that removes units of one article from the rooms holding them, and hands the
 * user's choice to the inventory library. The constructor fixes the article's code, sets up the
 * grid and buttons, then reads the description and loads the article's stock rows. From there the
 * grid holds the working state: the user marks rows and edits units in it, and nothing is passed
 * on until the removal button is pressed. That handler gathers the marked rows and sends them with
 * the code, date and reason in one call, then closes the dialog as accepted.
 */
#include "services/TInventarioBajasForm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "services/Inventario.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {
constexpr int kContextoAyuda = 50202;
}

TInventarioBajasForm::TInventarioBajasForm(common::ContextoPrincipal& principal,
                                           const QString& articulo, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InventarioBajasForm"));
  setWindowTitle(QStringLiteral("Inventario. Bajas"));

  // The trimmed, read-only text of Codigo serves as the article key from here on: the description
  // lookup, the row loading and the removal all read it back, so they work on the same article.
  Codigo = new QLineEdit(articulo.trimmed(), this);
  Articulo = new QLineEdit(this);
  for (QLineEdit* e : {Codigo, Articulo}) e->setReadOnly(true);

  using C = RejillaTraspasos::Columna;
  Rejilla = new RejillaTraspasos({{C::Ok, QStringLiteral("Baja")},
                                  {C::Local, QStringLiteral("Local")},
                                  {C::Descripcion, QStringLiteral("Descripción")},
                                  {C::Unidades, QStringLiteral("Unid.")},
                                  {C::Depart, QStringLiteral("Dpto.")},
                                  {C::ATraspasar, QStringLiteral("Unid.~Baja")}},
                                 {}, this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->ParaBajas();

  FechaBaja = new QDateEdit(QDate::currentDate(), this);
  FechaBaja->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  FechaBaja->setCalendarPopup(true);
  Motivo = new QLineEdit(QStringLiteral("Baja por deterioro"), this);
  // The default reason takes 18 of the 30 characters; the edit refuses typing past the limit.
  Motivo->setMaxLength(30);

  BotonMarcar = ui::namedButton(this, QStringLiteral("Marcar Todos"), "BotonMarcar");
  BotonDesmarcar = ui::namedButton(this, QStringLiteral("Desmarcar Todos"), "BotonDesmarcar");
  BotonBaja = ui::namedButton(this, QStringLiteral("Dar de Baja"), "BotonBaja");
  BotonCerrar = ui::namedButton(this, QStringLiteral("&Cerrar"), "BotonCerrar");
  BotonAyuda = ui::namedButton(this, QStringLiteral("&Ayuda"), "BotonAyuda");
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(true); });
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(false); });
  ui::connectGuarded(BotonBaja, &QPushButton::clicked, this, &TInventarioBajasForm::DarDeBajaClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kContextoAyuda); });
  // Closing ends in reject(), so a caller using exec() can tell it from a completed removal, which
  // ends in accept().
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* arriba = new QFormLayout;
  arriba->addRow(QStringLiteral("Código"), Codigo);
  arriba->addRow(QStringLiteral("Artículo"), Articulo);
  auto* abajo = new QFormLayout;
  abajo->addRow(QStringLiteral("Fecha Baja"), FechaBaja);
  abajo->addRow(QStringLiteral("Motivo de la Baja"), Motivo);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonMarcar, BotonDesmarcar}) botones->addWidget(b);
  botones->addStretch();
  for (QPushButton* b : {BotonBaja, BotonCerrar, BotonAyuda}) botones->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(new QLabel(QStringLiteral("Marque los artículos y ajuste las unidades que "
                                              "desee dar de baja del inventario  "),
                               this));
  layout->addWidget(Rejilla, 1);
  layout->addLayout(abajo);
  layout->addLayout(botones);
  resize(640, 460);

  // The dataset has no parent, so the unique_ptr is its sole owner and frees it when the
  // constructor ends; it is opened read-only because only the description is needed.
  std::unique_ptr<data::TableDataset> articulos(data::TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("ARTICULO"),
      QStringLiteral("CODIGO"), {.readOnly = true}));
  const QVariant descripcion =
      articulos->lookup(QStringLiteral("CODIGO"), Codigo->text(), QStringLiteral("DESCRIPCIO"));
  if (descripcion.isNull())
    ui::showMessage(this, QStringLiteral("ERROR GRAVE: NO se encuentra el artículo"));
  Articulo->setText(descripcion.toString().trimmed());
  Rejilla->Cargar(FilasDelArticulo(Principal, Codigo->text()));
}

void TInventarioBajasForm::DarDeBajaClick() {
  QList<UnidadesEnLocal> bajas;
  // Each marked row gives one entry with its room, department and the units to remove
  // (ATraspasar), not the units in stock. With no row marked, the list goes on empty.
  for (const FilaTraspaso& f : Rejilla->Marcadas()) bajas << UnidadesEnLocal{f.Local, f.Depart, f.ATraspasar};
  DaDeBaja(Principal, Codigo->text(), FechaBaja->date(), Motivo->text(), bajas);
  // Reached only if DaDeBaja returns; an exception from it skips the acceptance.
  accept();
}

}  // namespace tav::services
