#include "exchange/Exchange.h"

#include "common/RegistroFormularios.h"
#include "exchange/TComGenGrup.h"
#include "exchange/TExportarDatos.h"
#include "exchange/TImportarAlumnos.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TComGenGrup>();
  registro.formulario<TExportarDatos>();
  registro.formulario<TImportarAlumnos>();
}

}  // namespace tav::exchange
