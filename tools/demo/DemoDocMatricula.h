#pragma once
// The settings of DOC.INI the enrolment pages of the organisation document read in the
// demonstration school: its shifts and which Bachillerato options belong to each modality.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`, over the DOC.INI already written: the day shift "D" and the
// evening "N" (no afternoon or distance shifts), the ESO level, and the Bachillerato options of
// the school's plan (A, sciences; B, humanities and social sciences) in both courses; the
// technology and arts modalities, which the school does not teach, get no options.
void EscribirDocMatriculaDemo(const QString& carpeta);

}  // namespace tav::demo
