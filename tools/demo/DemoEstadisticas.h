#pragma once
// The rest of the demonstration school's year, so that the evaluation statistics have a whole
// year to count: every evaluation of each level after the first (ESO: second and final; BACH:
// second, final and extraordinary), the pending subjects' grades in each, the promotion decisions
// of ESO and the stored previous-course averages.
#include <QString>

#include "core/Paths.h"

namespace tav::demo {

// Grades, in the data folder `carpeta`, each evaluation of every pupil still attending that
// the first one (EscribirNotasDemo) left alone, through the grade core as a teacher would:
// - each pupil fails a fixed number of subjects in the final evaluation (none for about two in
//   five, then one, two, three, four, five or more for fewer and fewer), the same weak subjects
//   give or take one in the second evaluation;
// - the extraordinary evaluation grades only the subjects failed in the final one, about half of
//   them passed;
// - pending subjects get a grade in every evaluation (the extraordinary one: those failed in the
//   final one);
// - the final card of an ESO pupil gets PROMO, a code of the PROMO table: "S" (promotes; "G",
//   graduates, in the fourth course) with up to two subjects failed, now and then "D" (with
//   pending subjects) for one or two; "L" (promotes by law) for a repeater with more; "N" (does
//   not promote) otherwise; one pupil in forty has no decision yet.
// Returns the number of grades written. Must run after EscribirNotasDemo.
int EscribirAnoCompletoDemo(const QString& carpeta);

// Stores NUM6 and NUM7 (the previous-course average and the grades averaged) of the pupils of
// ESO 2º to 4º and BACH 2º of the current year `ano` of centre `idCentro`, through the averages
// routine of the averages form. Must run after the earlier years of the installation `raiz`
// (workstation folder `terminal`, data folder `carpeta`) are written.
void EscribirMediasDemo(const core::InstallRoot& raiz, const QString& terminal,
                        const QString& carpeta, int ano, const QString& idCentro);

}  // namespace tav::demo
