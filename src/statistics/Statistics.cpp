#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"
#include "statistics/TEstEva1Form.h"

namespace tav::statistics {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEstEva1Form>();
}

}  // namespace tav::statistics
