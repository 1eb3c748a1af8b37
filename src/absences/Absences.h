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

// ---- the absence work tables of the workstation folder (TablasFaltas.h tells the rest) ----
// The report cards print the absence totals of TEMPFA1, which these fill for their selection.

// What one run of GenerarTablasFaltas found.
struct ResultadoTablasFaltas {
  int Alumnos = 0;           // pupils of the selection (with absences or not)
  int LineasTotales = 0;     // lines of TEMPFA1: pupils with counted absences
  int LineasDetalle = 0;     // lines of TEMPFA2: counted absence rows inside the range
  int LineasAsignatura = 0;  // lines of TEMPFA4: pupil and subject pairs inside the range
};

// Fills the four work tables from FALTASA and ALUMNOS for the pupils of one group (Turno + Nivel
// + Curso + Grupo matched whole against TNCG, when no record number is given) or for the pupil
// Exped, over the days Desde to Hasta, both included. The tables are replaced as a whole, so a
// reader never finds the selection of one run beside the lines of another, also after a kill.
// A record number ALUMNOS lacks, or a group without pupils, leaves them empty. Throws the
// engine's error.
ResultadoTablasFaltas GenerarTablasFaltas(const common::ContextoPrincipal& Principal,
                                          const QString& Turno, const QString& Nivel,
                                          const QString& Curso, const QString& Grupo,
                                          const QString& Exped, const QDate& Desde,
                                          const QDate& Hasta);

// TEMPFA0, TEMPFA1 and TEMPFA2 deleted and created empty (the report cards' designer needs them
// to exist before anything fills them).
void CrearTempFa0(const common::ContextoPrincipal& Principal);
void CrearTempFa1(const common::ContextoPrincipal& Principal);
void CrearTempFa2(const common::ContextoPrincipal& Principal);

// ---- the school-day test ----

// Which days are teaching days in the current school year (see common/CalendarioLectivo.h: the
// companion's absence reader decides alike, so the class lives below both).
using common::CalendarioLectivo;

// One day examined with the tables read for it: for callers that ask about a single day.
bool EsDiaLectivo(const common::ContextoPrincipal& p, const QDate& fecha);

}  // namespace tav::absences
