#include "staff/Staff.h"

#include "common/RegistroFormularios.h"
#include "staff/TFaltasNoDocentesForm.h"
#include "staff/TFaltasProfesoresForm.h"

namespace tav::staff {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TFaltasProfesoresForm>();
  registro.formulario<TFaltasNoDocentesForm>();
}

}  // namespace tav::staff
