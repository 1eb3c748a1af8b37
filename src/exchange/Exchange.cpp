#include "exchange/Exchange.h"

#include "common/RegistroFormularios.h"
#include "exchange/TEditarClavesWebForm.h"
#include "exchange/TErroresForm.h"
#include "exchange/TExportarDatosToWebForm3.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TErroresForm>();
  registro.formulario<TEditarClavesWebForm>();
  registro.formulario<TExportarDatosToWebForm3>();
}

}  // namespace tav::exchange
