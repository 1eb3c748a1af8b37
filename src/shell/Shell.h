#pragma once
// The shell's one public header: the program's run and the shell's own forms.
#include <functional>

namespace tav::common {
class RegistroFormularios;
}

namespace tav::shell {

// Puts the shell's forms and routines into the registry under their names: the school years and
// the rights editor (routines of the "&Utilidades" entries), the index rebuild, the free record
// numbers, the DOC.INI editor, the centres list, the mail and web settings and the about box.
void registrarFormularios(common::RegistroFormularios& registro);

// The whole run of the program; returns its exit code. `registrar` fills the registry of the main
// window before its start-up (the shell's forms and every subsystem's). The installation root
// comes from the command line ("--root DIR") or the environment (InstallRoot::rootFromArguments).
int ArrancarTav32(int argc, char** argv,
                  const std::function<void(common::RegistroFormularios&)>& registrar);

}  // namespace tav::shell
