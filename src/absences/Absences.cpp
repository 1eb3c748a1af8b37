#include "absences/Absences.h"

#include "TFaltasPorGrupoForm.h"
#include "absences/TFaltasAlumForm.h"
#include "absences/TFaltasPeriodoForm.h"
#include "common/RegistroFormularios.h"

namespace tav::absences {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TFaltasPorGrupoForm>();
  registro.formulario<TFaltasAlumForm>();
  registro.formulario<TFaltasPeriodoForm>();
}

}  // namespace tav::absences
