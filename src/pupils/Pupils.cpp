#include "pupils/Pupils.h"

#include "AltaBajaAlumno.h"
#include "TDatosFamiliarForm.h"
#include "TPadresDatosAdicionalesForm.h"
#include "common/RegistroFormularios.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TPadresDatosAdicionalesForm>();
  registro.formulario<TDatosFamiliarForm>();
  registrarTrabajos(registro);
}

}  // namespace tav::pupils
