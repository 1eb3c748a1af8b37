#include "designer/Designer.h"

#include "common/RegistroFormularios.h"

namespace tav::designer {

void registrarFormularios(common::RegistroFormularios& registro) { (void)registro; }

}  // namespace tav::designer
