#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"
#include "statistics/TEstEva10Form.h"
#include "statistics/TEstEva1Form.h"
#include "statistics/TEstEva6Form.h"
#include "statistics/TEstEva7Form.h"

namespace tav::statistics {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEstEva1Form>();
  registro.formulario<TEstEva6Form>();
  registro.formulario<TEstEva7Form>();
  registro.formulario<TEstEva10Form>();
}

}  // namespace tav::statistics
