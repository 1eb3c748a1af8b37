#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"
#include "statistics/TEstEva1Form.h"
#include "statistics/TEstEva4Form.h"
#include "statistics/TEstEva5Form.h"

namespace tav::statistics {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEstEva1Form>();
  registro.formulario<TEstEva4Form>();
  registro.formulario<TEstEva5Form>();
}

}  // namespace tav::statistics
