#include "exchange/Exchange.h"

#include "common/RegistroFormularios.h"
#include "exchange/TTraspasoSICEPForm.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TTraspasoSICEPForm>();
}

}  // namespace tav::exchange
