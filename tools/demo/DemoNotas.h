#pragma once
// The demonstration school's grades: the first evaluation of every group graded through the
// grade core, as a teacher would enter them.
#include <QString>

namespace tav::demo {

// Grades, in the data folder `carpeta`, the first evaluation of each course (the first of the
// level's ordinary-period evaluations that the course has dates for) of every pupil still
// attending: the rows of the evaluation are created as the grade screens create them, each
// enrolled subject gets a grade of the level's scale (about one in seven failed; exempt and
// convalidated subjects none), each pending subject a grade too, and the card its average.
// When the folder holds no pending subjects at all, a few pupils of the upper courses get one
// (English of the course before), so that the pending grades have something to show.
// Returns the number of grades written. Must run after the pupils and their subjects exist.
int EscribirNotasDemo(const QString& carpeta);

}  // namespace tav::demo
