#include "services/Services.h"

#include "common/RegistroFormularios.h"
#include "services/AsignacionServicios.h"

namespace tav::services {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoAsignacion, &CompletaAsignacion);
}

}  // namespace tav::services
