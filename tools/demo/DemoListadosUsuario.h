#pragma once
// Two listings defined by the school, as the listings' editor leaves them: the pupils of ESO who
// do not take Religion, by group, with their subjects, and the teachers by department.
#include <QString>

namespace tav::demo {

// In the data folder `carpeta`, when it holds no listing yet. Must run after the pupils and the
// teachers exist.
void EscribirListadosUsuarioDemo(const QString& carpeta);

}  // namespace tav::demo
