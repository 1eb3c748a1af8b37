#pragma once
// The inventory's stock (INVENTEX: units of an article in a room for a department) and its history
// (INVENTAB: additions and removals of units). Every movement of units goes through here, so that
// the stock and the history stay in step whatever form asks for it.
//
// Several workstations move units at once: a movement holds the inventory's lock (a lock file in
// the data folder) from its first read of the stock to its last write, so that what it checks
// ("there are 30 units in room A") is still true when it writes, and a second movement sees the
// first one's result or waits for it.
//
// A movement is checked whole before anything is written and then done as one piece of work
// (common/TrabajoPendiente.h), recorded as the changes it makes to the rows it read under the
// lock: "units of this article in this room for this department go from 30 to 10", "this history
// row is added". A change is applied only while its rows still hold what was read, so finishing
// the work again after a kill in the middle changes nothing that was already changed. A movement
// cut short by a kill is finished before any other movement reads the stock (the next one to take
// the lock, or the next start-up, whichever comes first), so its rows never meet a later change.
//
// The stock rows a movement touches are merged: whatever rows a room holds of one article for one
// department (rows typed by hand may repeat the three codes), after a movement there is one row
// with their sum, or none when no unit is left.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace tav::common {
class ContextoPrincipal;
class TrabajoPendiente;
}  // namespace tav::common
namespace tav::data {
class TableDataset;
}

namespace tav::services {

// Units of an article in one room for one department (a share of an addition, a removal from
// one room).
struct UnidadesEnLocal {
  QString Local, Depart;
  int Unidades = 0;
};

// Units standing in that room for that department, adding up repeated rows.
int Existencias(common::ContextoPrincipal& p, const QString& articulo, const QString& local,
                const QString& depart);
// Every unit of the room, of any article and department.
int ExistenciasDelLocal(common::ContextoPrincipal& p, const QString& local);

// An addition: one history row of +unidades and the units placed in rooms as the shares say.
// Refused (data::ValidationError, nothing written) when the units are not positive, the shares do
// not add up to them, a share is not positive or names no existing room, or the article is unknown.
void DaDeAlta(common::ContextoPrincipal& p, const QString& articulo, const QDate& fecha,
              const QString& observaciones, int unidades, const QList<UnidadesEnLocal>& repartos);

// A newly bought article whose units are not yet placed in any room: its row and its first history
// row (+unidades on `fecha`, remarked "nueva adquisición") as one piece of work. It is recorded
// before the article row is written (the form's post) and `Registra` writes the history row once
// the row is there; cut short in between, the history row is written at the next start. Refused
// (nothing recorded) when the units are not positive. Dropped without `Registra` (the post failed
// or was cancelled), the record is left to the next start, which writes nothing for an article
// that is not there or already has history.
class AltaDeArticulo {
 public:
  AltaDeArticulo(common::ContextoPrincipal& p, const QString& articulo, const QDate& fecha,
                 int unidades);
  ~AltaDeArticulo();
  AltaDeArticulo(const AltaDeArticulo&) = delete;
  AltaDeArticulo& operator=(const AltaDeArticulo&) = delete;

  void Registra();

 private:
  common::ContextoPrincipal& p_;
  QStringList argumentos_;
  std::unique_ptr<common::TrabajoPendiente> trabajo_;
};

// A removal: the units taken from each room and one history row of minus their sum. Nothing at all
// (no row marked) writes nothing. Refused when a count is not positive or above what stands there.
void DaDeBaja(common::ContextoPrincipal& p, const QString& articulo, const QDate& fecha,
              const QString& motivo, const QList<UnidadesEnLocal>& bajas);

// Units of an article moved from one room to another, keeping their department.
struct Traspaso {
  QString Articulo, Depart, Origen, Destino;
  int Unidades = 0;
};
// The transfers, all or none; no history row. Refused when a room is empty or unknown, a transfer
// goes to its own room, a count is not positive or above what the origin holds.
void Traspasa(common::ContextoPrincipal& p, const QList<Traspaso>& traspasos);
// The same checks against the stock as it is now, writing nothing: for a form that asks the user
// before the transfer (which checks again, as the stock may change meanwhile).
void CompruebaTraspasos(common::ContextoPrincipal& p, const QList<Traspaso>& traspasos);

// Every stock row of room `origen` handed to room `destino` (merged with what it already holds);
// returns the units moved. Refused when the destination is empty, unknown or the room itself.
int TrasladaLocal(common::ContextoPrincipal& p, const QString& origen, const QString& destino);

// Deletes a room. When it holds units the deletion is refused unless `unidadesConfirmadas` equals
// their number (the user was shown it and agreed); then they leave the inventory as removals
// (one history row per article) and the room's stock rows go with the room.
void BorraLocal(common::ContextoPrincipal& p, const QString& local, int unidadesConfirmadas);

// Deletes an article. When it has stock rows or history the deletion is refused unless
// `confirmado`; then both go with it.
void BorraArticulo(common::ContextoPrincipal& p, const QString& articulo, bool confirmado);

// A new code for a room: its stock rows and the room row take it, all or none. Refused when the
// new code is empty or another room has it (the room itself may keep its own).
void CambiaCodigoLocal(common::ContextoPrincipal& p, const QString& viejo, const QString& nuevo);
// A new code for an article: its stock rows, its history rows and the article row take it.
void CambiaCodigoArticulo(common::ContextoPrincipal& p, const QString& viejo,
                          const QString& nuevo);

// The stock rows a form's grid shows and corrects by hand (`inventex`, the form's own dataset over
// INVENTEX) are written as a movement writes them: each post and each deletion takes the
// inventory's lock right before its write and lets it go once written, given up or failed (a
// write the disk refuses leaves the row being edited, and the other workstations free to go on),
// so that a correction never falls between a movement's reading of the stock and its writing,
// nor a movement between the rows the grid holds and its write. A negative count is refused. The
// row being edited keeps its record lock while it is typed: a movement that needs it then is
// refused, saying so, and the correction stands.
void CorreccionesBajoBloqueo(common::ContextoPrincipal& p, data::TableDataset& inventex);

// The recorded pieces of work and the routines that finish them (registered at start-up).
inline const QString kTrabajoInventario = QStringLiteral("MovimientoInventario");
void CompletaMovimientoInventario(common::ContextoPrincipal& p, const QStringList& argumentos);
inline const QString kTrabajoAltaArticulo = QStringLiteral("AltaArticulo");
void CompletaAltaArticulo(common::ContextoPrincipal& p, const QStringList& argumentos);

}  // namespace tav::services
