#include "exchange/Exchange.h"

#include "common/RegistroFormularios.h"
#include "exchange/TExportUniversidadForm.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TExportUniversidadForm>();
}

}  // namespace tav::exchange
