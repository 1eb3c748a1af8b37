#pragma once
// Subject divisions: DIVISIO of the data folder keeps one row per shift, level, course, subject
// and division that attending pupils take (ALUMASG.DIV not empty and not "#"), with the groups of
// those pupils and the teacher the user assigns. The recount brings the table up to date with
// the pupils' subject rows: new divisions are added, the groups of a pupil are added to the list
// of his division, and divisions nobody takes any more are deleted (with their teacher). A
// surviving row keeps its teacher, and a group is never taken off a list.
#include <QString>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Condition;
class TableDataset;
}  // namespace tav::data

namespace tav::absences {

inline const QString kTempDivi = QStringLiteral("TempDivi");

// A code of ALUMASG.DIV that names a division (empty and "#" mean none).
bool EsDivision(const QString& div);

// The keys of a division: shift, level and course trimmed and joined (TNC), then the subject
// (TNCA), then the division (TNCAD).
QString ClaveTNC(const QString& turno, const QString& nivel, const QString& curso);

// Recounts `divisiones` (DIVISIO opened for writing; its filter is set aside meanwhile and put
// back after) from ALUMNOS and ALUMASG. `progreso` gets each pupil visited and the pupil count.
void RecuentoDivisiones(const common::ContextoPrincipal& principal, data::TableDataset& divisiones,
                        const std::function<void(int, int)>& progreso = {});

// The filter of the boxes: each non-empty one must equal its field.
data::Condition FiltroDivisiones(const QString& turno, const QString& nivel, const QString& curso);

// TempDivi afresh with one row per distinct TNC of DIVISIO, whatever the form shows. Returns its
// row count.
int EscribirTempDivi(const common::ContextoPrincipal& principal);

}  // namespace tav::absences
