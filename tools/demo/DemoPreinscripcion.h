#pragma once
// Pre-enrolment for next year in the demonstration school: the places of the first courses and
// the applications for them, scored, from the schools of origin the school already knows.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta` (after COLEGIOS is written), when there are no places yet: places
// for 1º ESO (more than its applications: "Adjudicar" admits them all), 1º Bachillerato (fewer
// places than applications, with a tie at the last place: the draw) and 2º ESO; and the
// applications of year Ano + 1, scored, half of them by adscription. Returns the applications
// written.
int EscribirPreinscripcionDemo(const QString& carpeta, int Ano);

}  // namespace tav::demo
