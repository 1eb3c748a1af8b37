#pragma once
// What the pupil listings need of the demonstration school besides the pupils themselves: a few
// pupils who have left the school, with the reasons for leaving they refer to, and pupils with
// needs of compensatory education or in diversification, a subject taught in divisions and
// extracurricular activities.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`: the reasons for leaving (BAJAS) when there are none, one pupil
// in 37 marked as withdrawn (BAJA), spread over the groups, and the pupils who came from abroad
// (and the first pupil to leave) marked for compensatory education (ANCE); French of the third
// and fourth of ESO in two divisions, A and B, and one pupil in 19 of those courses in a
// diversification programme; one pupil in 23 repeating the course; three extracurricular activities with one pupil in seven enrolled.
// Returns the pupils marked as withdrawn.
// Must run after the pupils exist.
int EscribirListadosDemo(const QString& carpeta);

}  // namespace tav::demo
