#include "absences/Absences.h"

#include "TFaltasPorGrupoForm.h"
#include "common/RegistroFormularios.h"

namespace tav::absences {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TFaltasPorGrupoForm>();
}

}  // namespace tav::absences
