#include "services/Services.h"

#include "common/RegistroFormularios.h"
#include "services/Remesas.h"
#include "services/TFacturaInformeForm.h"
#include "services/TFacturacionForm.h"

namespace tav::services {

void registrarFormularios(common::RegistroFormularios& registro) {
  registrarTrabajosRemesa(registro);
  registro.formulario<TFacturacionForm>();
  registro.formulario<TFacturaInformeForm>();
}

}  // namespace tav::services
