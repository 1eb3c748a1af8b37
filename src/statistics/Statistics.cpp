#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"

namespace tav::statistics {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
}

}  // namespace tav::statistics
