/*
 * Offers the articles in a combo box whose entries carry the code as item data, and keeps the grid
 * in step with the one chosen. A pick in the box and a pick in the search button both end in
 * ElegirArticulo, which reloads the grid. The box is the one record of the current article:
 * TraspasarClick reads the code back from it and joins it to the marked rows. The confirmation and
 * the move itself are left to Traspasar of the base form.
 */
#include "services/TInventarioTraspasos2Form.h"

#include <QComboBox>
#include <QFormLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {
constexpr int kContextoAyuda = 50600;
using C = RejillaTraspasos::Columna;
}  // namespace

TInventarioTraspasos2Form::TInventarioTraspasos2Form(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : MarcoTraspasos(principal, parent, kContextoAyuda,
                     {{C::Ok, QStringLiteral("Ok")},
                      {C::Local, QStringLiteral("Cód.")},
                      {C::Descripcion, QStringLiteral("Local de Origen")},
                      {C::Unidades, QStringLiteral("Unid.")},
                      {C::Depart, QStringLiteral("Dpto.")},
                      {C::ATraspasar, QStringLiteral("Traspasar~Unid.")},
                      {C::Destino, QStringLiteral("Traspasar~al Local")}},
                     LocalesPorCodigo(principal)) {
  setObjectName(QStringLiteral("InventarioTraspasos2Form"));
  setWindowTitle(QStringLiteral("Inventario. Traspaso de Artículos entre Locales"));

  // The articles in code order, shown by their description; the box keeps the code.
  Articulo = new QComboBox(this);
  Articulo->setObjectName(QStringLiteral("Articulo"));
  // Index 0 is the blank entry that stands for no article; ElegirArticulo and TraspasarClick go
  // back to it by position, so it has to stay first.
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
  // QComboBox emits activated for a user's pick and not for setCurrentIndex, so ElegirArticulo can
  // move the box without being called again.
  ui::connectGuarded(Articulo, &QComboBox::activated, this,
                     [this](int) { ElegirArticulo(Articulo->currentData().toString()); });
  BotonBuscarArticulo =
      ConBusqueda(QStringLiteral("Artículo"), Articulo, QStringLiteral("Seleccionar un Artículo"),
                  kBuscarArticulo, [this](const QString& a) { ElegirArticulo(a); });
  resize(720, 460);
}

void TInventarioTraspasos2Form::ElegirArticulo(const QString& articulo) {
  const int i = Articulo->findData(articulo.trimmed());
  // findData gives -1 for a code the box lacks, and that becomes the blank entry. The code is then
  // read back from the box, so an unknown article loads the grid with an empty code and leaves no
  // message.
  Articulo->setCurrentIndex(i < 0 ? 0 : i);
  const QString codigo = Articulo->currentData().toString();
  Rejilla->Cargar(FilasDelArticulo(Principal, codigo));
  Rejilla->setVisible(!Rejilla->Filas().isEmpty());
  MostrarControles(!codigo.isEmpty());
  if (!codigo.isEmpty() && Rejilla->Filas().isEmpty())
    ui::showMessage(
        this, QStringLiteral("ERROR: No existe el Artículo Indicado. Reconstruya los índices"));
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
  // On false the box and the grid stay as they are, so the user's marks, units and destinations
  // are not lost.
  if (!Traspasar(traspasos)) return;
  Articulo->setCurrentIndex(0);
  Vaciar();
}

}  // namespace tav::services
