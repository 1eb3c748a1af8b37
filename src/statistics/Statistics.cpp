#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"
#include "statistics/TEstEva1Form.h"
#include "statistics/TEstEva2Form.h"
#include "statistics/TEstEva3Form.h"

namespace tav::statistics {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEstEva1Form>();
  registro.formulario<TEstEva2Form>();
  registro.formulario<TEstEva3Form>();
}

}  // namespace tav::statistics
