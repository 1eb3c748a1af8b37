#pragma once
// Data exchange and maintenance: the error search with its repairs, backup and restore, the
// exchange files of the group and timetable tools, the parents' web codes and the web export, and
// the university-entrance and SICEP exports. One public header: their forms are reached by name
// through the form registry.

namespace tav::common {
class RegistroFormularios;
}  // namespace tav::common

namespace tav::exchange {

// Puts every form of data exchange and maintenance into the registry, each under its class's
// own name.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::exchange
