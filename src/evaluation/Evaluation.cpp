#include "evaluation/Evaluation.h"

#include "TEvaluacionPendientesForm.h"
#include "TEvaluacionPorGrupoForm.h"
#include "evaluation/TActillaInformeEvaluacionForm.h"
#include "common/RegistroFormularios.h"
#include "evaluation/TEditarNotasMediasForm.h"
#include "evaluation/TEvaluacionAlumno.h"
#include "evaluation/TNotaMediaForm.h"
#include "evaluation/TNotasExternasForm.h"

namespace tav::evaluation {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEvaluacionPorGrupoForm>();
  registro.formulario<TEvaluacionPendientesForm>();
  registro.formulario<TEvaluacionAlumno>();
  registro.formulario<TActillaInformeEvaluacionForm>();
  registro.formulario<TNotasExternasForm>();
  registro.formulario<TNotaMediaForm>();
  registro.formulario<TEditarNotasMediasForm>();
}

}  // namespace tav::evaluation
