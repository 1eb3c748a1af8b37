#include "exchange/Exchange.h"

#include "common/RegistroFormularios.h"
#include "exchange/TErroresForm.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TErroresForm>();
}

}  // namespace tav::exchange
