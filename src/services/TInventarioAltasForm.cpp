/*
 * The dialog shares out newly acquired units of one article among rooms and departments. The
 * shares live in repartos_, and the grid is only their picture: every change, typed or chosen,
 * goes to the list through a method that then calls Pintar. The flag pintando_ keeps that repaint
 * from being taken for typing. Nothing reaches the tables until GuardarClick hands the whole list
 * to DaDeAlta, so closing or clearing before that has nothing to undo.
 */
#include "services/TInventarioAltasForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/RejillaTraspasos.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {

constexpr int kContextoAyuda = 50201;
// These are the grid's column indexes, so their order must match the header labels and their
// number the column count given to the grid.
enum Columna { kLocal, kDescripcion, kUnid, kDpto };

}  // namespace

TInventarioAltasForm::TInventarioAltasForm(common::ContextoPrincipal& principal,
                                           const QString& articulo, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InventarioAltasForm"));
  setWindowTitle(QStringLiteral("Inventario. Altas"));

  locales_ = LocalesPorCodigo(Principal);
  {
    // The departments are copied to memory once, and the block lets go of the table straight
    // after. The combos are filled from this copy, so departments added later do not appear in an
    // open dialog.
    auto dptos = data::openTable(Principal.Bases, data::kTavDatos, "DPTOS", "CODIGO");
    dptos->forEachRow([&] {
      dptos_ << qMakePair(dptos->field(QStringLiteral("CODIGO"))->asString().trimmed(),
                          dptos->field(QStringLiteral("DPTO"))->asString().trimmed());
      return true;
    });
  }

  Codigo = new QLineEdit(articulo.trimmed(), this);
  Articulo = new QLineEdit(this);
  for (QLineEdit* e : {Codigo, Articulo}) e->setReadOnly(true);
  Fecha = new QDateEdit(QDate::currentDate(), this);
  Fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  Fecha->setCalendarPopup(true);
  Unidades = new QSpinBox(this);
  // Zero is allowed in the box as "not entered yet"; AnadirReparto refuses to share anything while
  // it stands.
  Unidades->setRange(0, 999999);
  Observaciones = new QLineEdit(QStringLiteral("Nueva adquisición"), this);
  Observaciones->setMaxLength(30);

  Rejilla = new QTableWidget(0, 4, this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setHorizontalHeaderLabels({QStringLiteral("Local"), QStringLiteral("Descripción Local"),
                                      QStringLiteral("Unid."), QStringLiteral("Dpto.")});
  Rejilla->horizontalHeader()->setSectionResizeMode(kDescripcion, QHeaderView::Stretch);
  Rejilla->verticalHeader()->hide();
  // The signal also fires when Pintar places its items, hence the flag. Row and text are read
  // before the change because its repaint replaces the item. Text that is not a number becomes 0,
  // which CambiarUnidades refuses.
  connect(Rejilla, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (pintando_ || item->column() != kUnid) return;
    const int fila = item->row();
    ui::guarded(this, [&] { CambiarUnidades(fila, item->text().trimmed().toInt()); });
  });
  TotalUnidades = new QLabel(this);

  BotonAnadir = ui::namedButton(this, QStringLiteral("+"), "BotonAnadir");
  BotonQuitar = ui::namedButton(this, QStringLiteral("-"), "BotonQuitar");
  BotonGuardar = ui::namedButton(this, QStringLiteral("Guardar"), "BotonGuardar");
  BotonGuardar->setToolTip(QStringLiteral("almacena los registros de asignación indicados"));
  BotonLimpiar = ui::namedButton(this, QStringLiteral("Limpiar"), "BotonLimpiar");
  BotonLimpiar->setToolTip(QStringLiteral("elimina los registros de asignación realizados"));
  BotonCerrar = ui::namedButton(this, QStringLiteral("&Cerrar"), "BotonCerrar");
  BotonCerrar->setToolTip(QStringLiteral("Cierra la ventana sin efectuar ningún Alta "));
  BotonAyuda = ui::namedButton(this, QStringLiteral("&Ayuda"), "BotonAyuda");
  ui::connectGuarded(BotonAnadir, &QPushButton::clicked, this, &TInventarioAltasForm::AnadirReparto);
  // With no row selected currentRow() is -1, which QuitarReparto ignores.
  ui::connectGuarded(BotonQuitar, &QPushButton::clicked, this,
                     [this] { QuitarReparto(Rejilla->currentRow()); });
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TInventarioAltasForm::GuardarClick);
  ui::connectGuarded(BotonLimpiar, &QPushButton::clicked, this, &TInventarioAltasForm::LimpiarClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kContextoAyuda); });
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* arriba = new QFormLayout;
  arriba->addRow(QStringLiteral("Código"), Codigo);
  arriba->addRow(QStringLiteral("Artículo"), Articulo);
  arriba->addRow(QStringLiteral("Fecha"), Fecha);
  arriba->addRow(QStringLiteral("Unidades adquiridas"), Unidades);
  arriba->addRow(QStringLiteral("Observaciones"), Observaciones);
  auto* rejillaBotones = new QHBoxLayout;
  rejillaBotones->addWidget(BotonAnadir);
  rejillaBotones->addWidget(BotonQuitar);
  rejillaBotones->addStretch();
  rejillaBotones->addWidget(TotalUnidades);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  for (QPushButton* b : {BotonGuardar, BotonLimpiar, BotonCerrar, BotonAyuda}) botones->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(new QLabel(
      QStringLiteral("Indique en qué dependencias se ubicarán las unidades adquiridas"), this));
  layout->addWidget(Rejilla, 1);
  layout->addLayout(rejillaBotones);
  layout->addLayout(botones);
  resize(640, 480);

  auto articulos = data::openTable(Principal.Bases, data::kTavDatos, "ARTICULO", "CODIGO");
  const QVariant descripcion =
      articulos->lookup(QStringLiteral("CODIGO"), Codigo->text(), QStringLiteral("DESCRIPCIO"));
  if (descripcion.isNull())
    ui::showMessage(this, QStringLiteral("ERROR GRAVE: NO se encuentra el artículo"));
  Articulo->setText(descripcion.toString().trimmed());
  // The first painting, with no shares yet, sets the total label to 0.
  Pintar();
}

int TInventarioAltasForm::Total() const {
  int total = 0;
  for (const UnidadesEnLocal& r : repartos_) total += r.Unidades;
  return total;
}

// A share starts with 1 unit, which fits because the total is still below the units acquired. With
// 5 acquired and shares of 3 and 2, the total of 5 refuses another. The test is >= and not ==
// because the units acquired can be lowered after sharing.
void TInventarioAltasForm::AnadirReparto() {
  if (Unidades->value() == 0) {
    ui::showMessage(this, QStringLiteral("Indique el nº de Unidades adquiridas"));
    Unidades->setFocus();
    return;
  }
  if (Total() >= Unidades->value())
    throw data::ValidationError(
        QStringLiteral("ERROR: Ya ha asignado todo los artículos adquiridos"));
  repartos_ << UnidadesEnLocal{QString(), QString(), 1};
  Pintar();
  // The cell can be selected only now: the new row does not exist in the grid until Pintar has
  // run.
  Rejilla->setCurrentCell(int(repartos_.size()) - 1, kLocal);
}

void TInventarioAltasForm::QuitarReparto(int fila) {
  if (fila < 0 || fila >= repartos_.size()) return;
  repartos_.removeAt(fila);
  Pintar();
}

// The share's present units are taken out of the total before the new ones are added. With 10
// acquired and shares of 4 and 5, raising the 4 to 5 gives 9 - 4 + 5 = 10 and is accepted; raising
// it to 6 gives 11 and is refused.
void TInventarioAltasForm::CambiarUnidades(int fila, int unidades) {
  if (fila < 0 || fila >= repartos_.size()) return;
  if (unidades <= 0 || Total() - repartos_[fila].Unidades + unidades > Unidades->value()) {
    // The repaint comes before the throw, so the rejected number is gone from the cell when the
    // message appears.
    Pintar();  // the share keeps its units
    throw data::ValidationError(
        unidades <= 0 ? QStringLiteral("Cada reparto debe tener al menos una unidad.")
                      : QStringLiteral("Ha adjudicado más unidades de las adquiridas"));
  }
  repartos_[fila].Unidades = unidades;
  Pintar();
}

// An empty code is valid here: it is the blank first choice of the combo and leaves the share
// without a room.
void TInventarioAltasForm::CambiarLocal(int fila, const QString& local) {
  if (fila < 0 || fila >= repartos_.size()) return;
  repartos_[fila].Local = local.trimmed();
  Pintar();
}

void TInventarioAltasForm::CambiarDepart(int fila, const QString& depart) {
  if (fila < 0 || fila >= repartos_.size()) return;
  repartos_[fila].Depart = depart.trimmed();
  Pintar();
}

void TInventarioAltasForm::LimpiarClick() {
  repartos_.clear();
  Pintar();
}

// The units acquired go along with the shares, as this method does not compare the two itself. If
// DaDeAlta throws, accept() is not reached and the dialog stays open with the shares intact.
void TInventarioAltasForm::GuardarClick() {
  DaDeAlta(Principal, Codigo->text(), Fecha->date(), Observaciones->text(), Unidades->value(),
           repartos_);
  accept();
}

// The grid is made to match repartos_: setRowCount drops surplus rows, and text items are
// replaced. Combos are kept and only set again, because a repaint can be running inside the
// handler of one of them, which must not be destroyed there.
void TInventarioAltasForm::Pintar() {
  // Without the flag each units item placed below would come back through itemChanged as an edit
  // and start another repaint.
  pintando_ = true;
  Rejilla->setRowCount(int(repartos_.size()));
  auto caja = [this](int fila, int col, const QList<QPair<QString, QString>>& opciones,
                     const QString& valor) {
    auto* c = qobject_cast<QComboBox*>(Rejilla->cellWidget(fila, col));
    if (!c) {
      c = new QComboBox(Rejilla);
      c->addItem(QString(), QString());
      for (const auto& [codigo, nombre] : opciones) c->addItem(codigo + QStringLiteral(" - ") + nombre, codigo);
      Rejilla->setCellWidget(fila, col, c);
      // The activated signal comes from the user's choice and not from setCurrentIndex, so
      // painting does not set it off. The combo looks for its own row when used instead of
      // remembering one.
      connect(c, &QComboBox::activated, this, [this, c, col](int) {
        for (int r = 0; r < Rejilla->rowCount(); ++r)
          if (Rejilla->cellWidget(r, col) == c)
            ui::guarded(this, [&] {
              const QString codigo = c->currentData().toString();
              col == kLocal ? CambiarLocal(r, codigo) : CambiarDepart(r, codigo);
            });
      });
    }
    // findData gives -1 for a code that is not in the list; the max turns it into 0, the blank
    // entry.
    c->setCurrentIndex(std::max(0, c->findData(valor)));
  };
  for (int i = 0; i < repartos_.size(); ++i) {
    const UnidadesEnLocal& r = repartos_[i];
    caja(i, kLocal, locales_, r.Local);
    caja(i, kDpto, dptos_, r.Depart);
    QString descripcion;
    for (const auto& [codigo, nombre] : locales_)
      if (codigo == r.Local) descripcion = nombre.left(40);
    auto* d = new QTableWidgetItem(descripcion);
    // Enabled but not editable: the description follows from the room chosen. The units item below
    // keeps its default flags and can be typed over.
    d->setFlags(Qt::ItemIsEnabled);
    Rejilla->setItem(i, kDescripcion, d);
    auto* u = new QTableWidgetItem(QString::number(r.Unidades));
    u->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Rejilla->setItem(i, kUnid, u);
  }
  TotalUnidades->setText(QStringLiteral("Total: %1").arg(Total()));
  pintando_ = false;
}

}  // namespace tav::services
