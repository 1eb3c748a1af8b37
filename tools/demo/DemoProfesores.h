#pragma once
// What the teacher record shows of the demonstration school besides the teachers themselves: the
// categories, specialities and posts it chooses from, the posts of the management team and of a
// coordinator, each teacher's degree, seniority and speciality, the tutors' hours with pupils and
// parents, and one appointment row in the history of every teacher.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`, after the teachers, their groups and the school row exist: the
// rows of CATEGOR, ESPECIAL (one per department), CARGOS and FAM_FP when those tables are empty;
// the teachers' rows completed; a PROF_HIS row for each teacher that has none.
void EscribirProfesoresDemo(const QString& carpeta);

}  // namespace tav::demo
