#include "absences/Absences.h"

#include "absences/TFaltasAlumForm.h"
#include "absences/TFaltasPeriodoForm.h"
#include "common/RegistroFormularios.h"

namespace tav::absences {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TFaltasAlumForm>();
  registro.formulario<TFaltasPeriodoForm>();
}

}  // namespace tav::absences
