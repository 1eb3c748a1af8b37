/*
 * Hands ArrancarTav32 a callback that registers forms, then subsystems, and returns its result.
 */
#include "Subsistemas.h"
#include "shell/Shell.h"

int main(int argc, char** argv) {
  return tav::shell::ArrancarTav32(argc, argv, [](tav::common::RegistroFormularios& registro) {
    tav::shell::registrarFormularios(registro);
    RegistrarSubsistemas(registro);
  });
}
