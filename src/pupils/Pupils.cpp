#include "pupils/Pupils.h"

#include "AltaBajaAlumno.h"
#include "common/RegistroFormularios.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
  registrarTrabajos(registro);
}

}  // namespace tav::pupils
