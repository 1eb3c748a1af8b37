#include "services/Services.h"

#include "common/RegistroFormularios.h"

namespace tav::services {

void registrarFormularios(common::RegistroFormularios& registro) { (void)registro; }

}  // namespace tav::services
