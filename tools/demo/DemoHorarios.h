#pragma once
// The demonstration school's timetables as the teacher record keeps them: every teacher's week a
// full grid of free and taught hours, the teaching load and hour totals computed from it, a
// substitute of a teacher on leave with the timetable of the teacher he replaces, and the tables
// the outside timetable program would export for the import, in both of its editions.
#include <QString>
#include <QVector>

#include "core/Paths.h"
#include "staff/ImportacionHorario.h"

namespace tav::demo {

// Writes the outside program's export tables of `edicion` into `carpeta` (host path, made when
// missing): the teachers, the subject codes and the solution, as that program names them.
void EscribeExportacionHorvanta(const QString& carpeta, staff::EdicionHorvanta edicion,
                                const staff::DatosHorvanta& datos);

// The code of the demo's substitute teacher, and of the teacher on leave he replaces.
inline const QString kSustitutoDemo = QStringLiteral("038");
inline const QString kSustituidoDemo = QStringLiteral("005");
// Where the demo leaves the older edition's export (as stored; C:\TTEMP holds the newer one).
inline const QString kExportHorvantaDemo = QStringLiteral("C:\\HORVANTA\\EXPORT");

// In the data folder `carpeta` (after the absences demo wrote its timetable): every teacher's
// timetable made a full grid of 5 days and the school's hours under the shared key, teaching
// cells marked as teaching periods; the 38th teacher, substitute of a teacher on leave, with the
// timetable copied by the substitute copy; every teacher's load and totals computed; and below
// `raiz` the two export folders (one break hour, the 4th, to give when importing).
void EscribirHorariosDemo(const QString& carpeta, const core::InstallRoot& raiz);

}  // namespace tav::demo
