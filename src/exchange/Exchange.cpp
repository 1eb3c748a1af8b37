#include "exchange/Exchange.h"

#include "common/RegistroFormularios.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
}

}  // namespace tav::exchange
