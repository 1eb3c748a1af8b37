#include "evaluation/Evaluation.h"

#include "common/RegistroFormularios.h"
#include "evaluation/TEvaluacionAlumno.h"

namespace tav::evaluation {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEvaluacionAlumno>();
}

}  // namespace tav::evaluation
