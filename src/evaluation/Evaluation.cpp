#include "evaluation/Evaluation.h"

#include "TEvaluacionPendientesForm.h"
#include "TEvaluacionPorGrupoForm.h"
#include "evaluation/TActillaInformeEvaluacionForm.h"
#include "common/RegistroFormularios.h"
#include "evaluation/TEvaluacionAlumno.h"

namespace tav::evaluation {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEvaluacionPorGrupoForm>();
  registro.formulario<TEvaluacionPendientesForm>();
  registro.formulario<TEvaluacionAlumno>();
  registro.formulario<TActillaInformeEvaluacionForm>();
}

}  // namespace tav::evaluation
