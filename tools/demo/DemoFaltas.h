#pragma once
// The demonstration school's absences: the non-school days of the year, a weekly timetable for
// the teachers (what "Día completo" reads) and the first term of absences, typed as the group
// grid saves them.
#include <QString>

namespace tav::demo {

// Writes, in the data folder `carpeta`: the holidays of the school year 2026-2027 in NOLECT and
// a timetable in CLASPROF built from PROFASIG (each only when the table is empty), then the
// absences of every attending pupil from the first school day to the Christmas holidays: most
// pupils miss a lesson now and then, some are late, a few are sent out of class, the absences of
// whole days are mostly justified, and about one pupil in twenty misses a great deal (enough to
// pass the usual minimums of a letter to the family). Returns the number of FALTASA rows written.
// Must run after the pupils, their subjects and the teachers' subjects exist.
int EscribirFaltasDemo(const QString& carpeta);

}  // namespace tav::demo
