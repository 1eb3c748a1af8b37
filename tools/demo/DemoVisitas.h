#pragma once
// The parents' visits of the demonstration school: the offices and their hours, visits over the
// first term with their attendees and results, and a few booked for the weeks after Christmas.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`, when VISITAS is empty: five offices open in the mornings, about
// sixty visits from mid-September to the Christmas holidays (the pupil's parent or the pupil,
// the group's tutor and now and then another teacher; each with its result) and eight visits
// booked in January without result yet. Must run after the pupils, the teachers and their
// tutorships exist.
void EscribirVisitasDemo(const QString& carpeta);

}  // namespace tav::demo
