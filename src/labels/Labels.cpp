#include "labels/Labels.h"

#include "common/RegistroFormularios.h"

namespace tav::labels {

void registrarFormularios(common::RegistroFormularios& registro) { (void)registro; }

}  // namespace tav::labels
