#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"
#include "statistics/TEstEva1Form.h"
#include "statistics/TEstEva8Form.h"
#include "statistics/TEstEva9Form.h"

namespace tav::statistics {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEstEva1Form>();
  registro.formulario<TEstEva8Form>();
  registro.formulario<TEstEva9Form>();
}

}  // namespace tav::statistics
