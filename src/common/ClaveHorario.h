#pragma once
// The timetable key CLAVEDH of CLASPROF: the teacher code without its trailing blanks, then the
// day (1 for Monday) and the period of the day, each right-aligned in two characters ("%2d%2d").
// Whoever reads timetables outside the teachers' folder composes and reads the key here, so that
// the rule is the one the timetable forms write.
#include <QString>

namespace tav::common {

QString ComponeClaveDH(const QString& clave, int dia, int periodo);

// Day and period of a key, read from the four characters after the teacher code (`clave` as
// stored in the row; its trailing blanks do not count). 0 for a part that is not a number.
struct DiaPeriodo {
  int Dia = 0;
  int Periodo = 0;
};
DiaPeriodo LeeClaveDH(const QString& claveDH, const QString& clave);

// Whether the day and the period of a key, after the teacher code, are both numbers (blanks
// around them aside). A key that is not cannot be placed in the week: pages that place classes
// leave it out and list it to the user.
bool ClaveDHLegible(const QString& claveDH, const QString& clave);

}  // namespace tav::common
