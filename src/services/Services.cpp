#include "services/Services.h"

#include "common/RegistroFormularios.h"
#include "services/Remesas.h"

namespace tav::services {

void registrarFormularios(common::RegistroFormularios& registro) {
  registrarTrabajosRemesa(registro);
}

}  // namespace tav::services
