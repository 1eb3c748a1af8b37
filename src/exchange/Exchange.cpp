/*
 * Fills the form registry with the windows of data exchange and maintenance, so that the rest of
 * the program can reach them without including their headers. Besides forms it registers work that
 * runs without a window: the restore routines of registrarTrabajos and one job of its own.
 */
#include "exchange/Exchange.h"

#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "exchange/CopiaSeguridad.h"
#include "exchange/GeneradorGrupos.h"
#include "exchange/TComGenGrup.h"
#include "exchange/TECopiaSeg.h"
#include "exchange/TEditarClavesWebForm.h"
#include "exchange/TErroresForm.h"
#include "exchange/TExportUniversidadForm.h"
#include "exchange/TExportarDatos.h"
#include "exchange/TExportarDatosToWebForm3.h"
#include "exchange/TImportarAlumnos.h"
#include "exchange/TRCopiaSeg.h"
#include "exchange/TTraspasoSICEPForm.h"

namespace tav::exchange {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TErroresForm>();
  registro.formulario<TEditarClavesWebForm>();
  registro.formulario<TExportarDatosToWebForm3>();
  registro.formulario<TECopiaSeg>();
  registro.formulario<TRCopiaSeg>();
  registrarTrabajos(registro);
  registro.formulario<TExportUniversidadForm>();
  registro.formulario<TTraspasoSICEPForm>();
  registro.formulario<TComGenGrup>();
  // The job gets only strings, so its arguments can be kept as text; AplicarArgumentosDtg reads
  // them back and applies them to the databases of the context.
  registro.trabajo(TipoTrabajoDtg(), [](common::ContextoPrincipal& p, const QStringList& a) {
    AplicarArgumentosDtg(p.Bases, a);
  });
  registro.formulario<TExportarDatos>();
  registro.formulario<TImportarAlumnos>();
}

}  // namespace tav::exchange
