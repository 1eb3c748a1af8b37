#include "evaluation/Evaluation.h"

#include "common/RegistroFormularios.h"

namespace tav::evaluation {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
}

}  // namespace tav::evaluation
