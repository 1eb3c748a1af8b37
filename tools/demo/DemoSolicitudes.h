#pragma once
// What the requests of grade books and titles need of the demonstration school: pupils for whom
// a new grade book is to be asked, pupils whose book is to be asked from the school they came
// from, and pupils who applied for their title this year.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`: new grade books (NLESO) for one pupil in eleven of the first of
// ESO and (NLBAC) of the first of Bachillerato; the book asked from the previous school (PLESO,
// PLBAC) for one in thirteen of those who came from another school; the title of ESO applied for
// (FECSOLICIT) by one pupil in nine of the fourth of ESO, and that of Bachillerato (FECSOLICI2) by
// one in nine of its second year, on dates between May and November of year `ano`.
// Must run after the pupils exist.
void EscribirSolicitudesDemo(const QString& carpeta, int ano);

}  // namespace tav::demo
