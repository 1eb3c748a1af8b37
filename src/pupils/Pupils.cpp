#include "pupils/Pupils.h"

#include "common/RegistroFormularios.h"
#include "pupils/TDatosAlumnoForm.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TDatosAlumnoForm>();
}

}  // namespace tav::pupils
