#include "services/Services.h"

#include "common/RegistroFormularios.h"
#include "services/Remesas.h"
#include "services/TActividadesForm.h"
#include "services/TFacturaInformeForm.h"
#include "services/TFacturacionForm.h"

namespace tav::services {

void registrarFormularios(common::RegistroFormularios& registro) {
  registrarTrabajosRemesa(registro);
  registro.formulario<TFacturacionForm>();
  registro.formulario<TFacturaInformeForm>();
  registro.formulario<TActividadesForm>();
  registro.formulario<TActividadesValoracionForm>();
  registro.formulario<TActividadesProgramadasForm>();
}

}  // namespace tav::services
