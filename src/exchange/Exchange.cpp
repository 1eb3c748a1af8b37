#include "exchange/Exchange.h"

#include "common/RegistroFormularios.h"
#include "exchange/CopiaSeguridad.h"
#include "exchange/TECopiaSeg.h"
#include "exchange/TRCopiaSeg.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TECopiaSeg>();
  registro.formulario<TRCopiaSeg>();
  registrarTrabajos(registro);
}

}  // namespace tav::exchange
