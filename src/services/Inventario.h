#pragma once
// The inventory's stock (INVENTEX: units of an article in a room for a department) and its history
// (INVENTAB: additions and removals of units). Every movement of units goes through here, so that
// the stock and the history stay in step whatever form asks for it.
//
// A movement is checked whole before anything is written and then done as one piece of work
// (common/TrabajoPendiente.h). The work is recorded as the state it leaves behind, not as the
// changes it makes: "these units stand in this room for this department", "this history row
// exists". Running it twice, or after a kill in the middle, reaches the same state, which is
// what finishing it at the next start-up needs.
//
// The stock rows a movement touches are merged: whatever rows a room holds of one article for one
// department (rows typed by hand may repeat the three codes), after a movement there is one row
// with their sum, or none when no unit is left.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tav::common {
class ContextoPrincipal;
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

// The history row of a newly bought article whose units are not yet placed in any room: +unidades
// on `fecha`, remarked "nueva adquisición". Refused when the units are not positive or the article
// is unknown.
void RegistraAdquisicion(common::ContextoPrincipal& p, const QString& articulo, const QDate& fecha,
                         int unidades);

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

// Every stock row of room `origen` handed to room `destino` (merged with what it already holds).
// Refused when the destination is empty, unknown or the room itself.
void TrasladaLocal(common::ContextoPrincipal& p, const QString& origen, const QString& destino);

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

// The recorded piece of work and the routine that finishes it (registered at start-up).
inline const QString kTrabajoInventario = QStringLiteral("MovimientoInventario");
void CompletaMovimientoInventario(common::ContextoPrincipal& p, const QStringList& argumentos);

}  // namespace tav::services
