#pragma once
// The folder's one public header: what the program and the other folders may ask of it. Its
// forms are reached by name through the form registry, never by their headers.
#include <QDate>
#include <QString>

#include "common/CalendarioLectivo.h"

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::absences {

// Puts every form of the folder that the menu or another folder opens into the registry, each
// under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

// ---- the school-day test ----

// Which days are teaching days in the current school year (see common/CalendarioLectivo.h: the
// companion's absence reader decides alike, so the class lives below both).
using common::CalendarioLectivo;

// One day examined with the tables read for it: for callers that ask about a single day.
bool EsDiaLectivo(const common::ContextoPrincipal& p, const QDate& fecha);

}  // namespace tav::absences
