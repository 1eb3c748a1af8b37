#include "staff/Staff.h"

#include "TDatosProfeForm.h"
#include "common/RegistroFormularios.h"

namespace tav::staff {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TDatosProfeForm>();
  registrarTrabajosProfesor(registro);
}

}  // namespace tav::staff
