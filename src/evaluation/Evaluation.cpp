#include "evaluation/Evaluation.h"

#include "TEvaluacionPendientesForm.h"
#include "TEvaluacionPorGrupoForm.h"
#include "common/RegistroFormularios.h"

namespace tav::evaluation {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEvaluacionPorGrupoForm>();
  registro.formulario<TEvaluacionPendientesForm>();
}

}  // namespace tav::evaluation
