/*
 * Fills two combo boxes from one list of rooms and turns the marked stock rows of the origin into
 * transfers to the destination. Choosing the origin reloads the grid, while the destination has no
 * effect until TraspasarClick reads both boxes. The room codes live in the boxes' item data and
 * nowhere else in the form. The base form's Traspasar does the move, and its result decides
 * whether the form is emptied.
 */
#include "services/TInventarioTraspasosForm.h"

#include <QComboBox>
#include <QFormLayout>

#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {
constexpr int kContextoAyuda = 50500;
using C = RejillaTraspasos::Columna;

QString Codigo(const QComboBox* caja) { return caja->currentData().toString(); }

// Selects by code, trimmed as a search may hand it over padded. A code that is not in the box
// gives -1 and falls back to index 0, the blank entry, so the room chosen before does not linger.
void Elige(QComboBox* caja, const QString& codigo) {
  const int i = caja->findData(codigo.trimmed());
  caja->setCurrentIndex(i < 0 ? 0 : i);
}
}  // namespace

TInventarioTraspasosForm::TInventarioTraspasosForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : MarcoTraspasos(principal, parent, kContextoAyuda,
                     {{C::Ok, QStringLiteral("Ok")},
                      {C::Articulo, QStringLiteral("Código")},
                      {C::Descripcion, QStringLiteral("Artículo")},
                      {C::Depart, QStringLiteral("Dpto.")},
                      {C::Unidades, QStringLiteral("Unid.")},
                      {C::ATraspasar, QStringLiteral("Tras-~pasar")}},
                     {}) {
  setObjectName(QStringLiteral("InventarioTraspasosForm"));
  setWindowTitle(QStringLiteral("Traspasos"));

  LocalOrigen = new QComboBox(this);
  LocalOrigen->setObjectName(QStringLiteral("LocalOrigen"));
  LocalDestino = new QComboBox(this);
  LocalDestino->setObjectName(QStringLiteral("LocalDestino"));
  const auto locales = LocalesPorCodigo(Principal);
  for (QComboBox* caja : {LocalOrigen, LocalDestino}) {
    caja->addItem(QString(), QString());
    for (const auto& [codigo, descripcion] : locales) caja->addItem(descripcion, codigo);
  }
  // The destination box has no such connection because the listed rows depend on the origin alone.
  ui::connectGuarded(LocalOrigen, &QComboBox::activated, this,
                     [this](int) { ElegirOrigen(Codigo(LocalOrigen)); });
  BotonBuscarOrigen =
      ConBusqueda(QStringLiteral("Local de Origen"), LocalOrigen,
                  QStringLiteral("Seleccionar el Local de Origen"), kBuscarLocal,
                  [this](const QString& local) { ElegirOrigen(local); });
  BotonBuscarDestino =
      ConBusqueda(QStringLiteral("Local de Destino"), LocalDestino,
                  QStringLiteral("Seleccionar un Local Destino"), kBuscarLocal,
                  [this](const QString& local) { ElegirDestino(local); });
  resize(640, 460);
}

void TInventarioTraspasosForm::ElegirOrigen(const QString& local) {
  Elige(LocalOrigen, local);
  // Read back from the box instead of taken from the argument, so the rows loaded belong to the
  // room the box shows, or to none if the code was unknown.
  const QString origen = Codigo(LocalOrigen);
  Rejilla->Cargar(FilasDelLocal(Principal, origen));
  Rejilla->setVisible(!Rejilla->Filas().isEmpty());
  MostrarControles(!origen.isEmpty());
  if (!origen.isEmpty() && Rejilla->Filas().isEmpty())
    ui::showMessage(this,
                    QStringLiteral("ERROR: No existe el Local Indicado. Reconstruya los índices"));
}

void TInventarioTraspasosForm::ElegirDestino(const QString& local) { Elige(LocalDestino, local); }

void TInventarioTraspasosForm::TraspasarClick() {
  const QString origen = Codigo(LocalOrigen), destino = Codigo(LocalDestino);
  // Comparing the codes also catches two rooms that share a description: what counts is the code,
  // so "A1" to "A1" is refused and "A1" to "A2" goes on.
  if (origen.isEmpty() || destino.isEmpty() || origen == destino) {
    ui::showMessage(this, QStringLiteral("Debe indicar el local de Origen y de Destino y ambos "
                                         "deben ser diferentes"));
    return;
  }
  QList<Traspaso> traspasos;
  // Each row gives its article, department and units; both rooms are common to the whole list.
  for (const FilaTraspaso& f : Rejilla->Marcadas())
    traspasos << Traspaso{f.Articulo, f.Depart, origen, destino, f.ATraspasar};
  // A false result returns before anything is reset, so the same choice can be corrected and tried
  // again.
  if (!Traspasar(traspasos)) return;
  LocalOrigen->setCurrentIndex(0);
  LocalDestino->setCurrentIndex(0);
  Vaciar();
}

}  // namespace tav::services
