#pragma once
// The demonstration school's staff attendance: the absences of some teachers in the first term
// and the non-teaching staff with a few absences of their own, written as the attendance forms
// save them.
#include <QString>

namespace tav::demo {

// Writes, in the data folder `carpeta`: in FALTASP, teachers' absences of the first term of
// 2026-2027 (sick leave and a medical visit justified with their causes, a strike day of four
// teachers, an unjustified day and a licence covered by a substitute), each day's missed lessons
// counted from the teacher's timetable in CLASPROF; in NODOCENT, six people of the office,
// caretaking and cleaning staff; in FALTASND, their absences (whole days, some hours, personal-
// matter days, a strike day). Each table only when it is empty. Returns the rows written in
// FALTASP and FALTASND. Must run after the teachers and their timetable exist.
int EscribirFaltasPersonalDemo(const QString& carpeta);

}  // namespace tav::demo
