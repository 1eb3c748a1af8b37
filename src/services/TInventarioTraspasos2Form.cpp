#include "services/TInventarioTraspasos2Form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {
constexpr int kContextoAyuda = 50600;
}

TInventarioTraspasos2Form::TInventarioTraspasos2Form(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InventarioTraspasos2Form"));
  setWindowTitle(QStringLiteral("Inventario. Traspaso de Artículos entre Locales"));

  // The articles in code order, shown by their description; the box keeps the code.
  Articulo = new QComboBox(this);
  Articulo->setObjectName(QStringLiteral("Articulo"));
  Articulo->addItem(QString(), QString());
  {
    std::unique_ptr<data::TableDataset> articulos(data::TableDataset::openOn(
        &Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("ARTICULO"),
        QStringLiteral("CODIGO"), {.readOnly = true}));
    articulos->forEachRow([&] {
      Articulo->addItem(articulos->field(QStringLiteral("DESCRIPCIO"))->asString().trimmed().toUpper(),
                        articulos->field(QStringLiteral("CODIGO"))->asString().trimmed());
      return true;
    });
  }
  ui::connectGuarded(Articulo, &QComboBox::activated, this,
                     [this](int) { ElegirArticulo(Articulo->currentData().toString()); });

  Texto = new QLabel(QStringLiteral("Marque los artículos y ajuste las unidades que desee "
                                    "trasladar al Local de Destino  "),
                     this);
  using C = RejillaTraspasos::Columna;
  Rejilla = new RejillaTraspasos({{C::Ok, QStringLiteral("Ok")},
                                  {C::Local, QStringLiteral("Cód.")},
                                  {C::Descripcion, QStringLiteral("Local de Origen")},
                                  {C::Unidades, QStringLiteral("Unid.")},
                                  {C::Depart, QStringLiteral("Dpto.")},
                                  {C::ATraspasar, QStringLiteral("Traspasar\nUnid.")},
                                  {C::Destino, QStringLiteral("Traspasar\nal Local")}},
                                 LocalesPorCodigo(Principal), this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));

  auto boton = [this](const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
  };
  BotonMarcar = boton(QStringLiteral("Marcar Todos"), "BotonMarcar");
  BotonDesmarcar = boton(QStringLiteral("Desmarcar Todos"), "BotonDesmarcar");
  BotonTraspasar = boton(QStringLiteral("Traspasar"), "BotonTraspasar");
  BotonAyuda = boton(QStringLiteral("&Ayuda"), "BotonAyuda");
  BotonCerrar = boton(QStringLiteral("&Cerrar"), "BotonCerrar");
  BotonCerrar->setToolTip(QStringLiteral("Cierra la ventana sin efectuar ningún Traspaso"));
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(true); });
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(false); });
  ui::connectGuarded(BotonTraspasar, &QPushButton::clicked, this,
                     &TInventarioTraspasos2Form::TraspasarClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kContextoAyuda); });
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* arriba = new QFormLayout;
  arriba->addRow(QStringLiteral("Artículo"), Articulo);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonMarcar, BotonDesmarcar, BotonTraspasar, BotonAyuda})
    botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonCerrar);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(Texto);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(botones);
  resize(720, 460);

  Rejilla->hide();
  MostrarControles();
}

void TInventarioTraspasos2Form::ElegirArticulo(const QString& articulo) {
  const int i = Articulo->findData(articulo.trimmed());
  Articulo->setCurrentIndex(i < 0 ? 0 : i);
  const QString codigo = Articulo->currentData().toString();
  Rejilla->Cargar(FilasDelArticulo(Principal, codigo));
  Rejilla->setVisible(!Rejilla->Filas().isEmpty());
  MostrarControles();
  if (!codigo.isEmpty() && Rejilla->Filas().isEmpty())
    ui::showMessage(
        this, QStringLiteral("ERROR: No existe el Artículo Indicado. Reconstruya los índices"));
}

void TInventarioTraspasos2Form::MostrarControles() {
  const bool hay = !Articulo->currentData().toString().isEmpty();
  for (QWidget* w : std::initializer_list<QWidget*>{Texto, BotonMarcar, BotonDesmarcar,
                                                    BotonTraspasar, BotonAyuda})
    w->setVisible(hay);
}

void TInventarioTraspasos2Form::TraspasarClick() {
  const QString codigo = Articulo->currentData().toString();
  if (codigo.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Debe seleccionar un Artículo"));
    return;
  }
  // A marked row sent to its own room is refused with the rest by the library: nothing moves.
  QList<Traspaso> traspasos;
  for (const FilaTraspaso& f : Rejilla->Marcadas())
    traspasos << Traspaso{codigo, f.Depart, f.Local, f.Destino, f.ATraspasar};
  Traspasa(Principal, traspasos);
  Articulo->setCurrentIndex(0);
  Rejilla->Cargar({});
  Rejilla->hide();
  MostrarControles();
}

}  // namespace tav::services
