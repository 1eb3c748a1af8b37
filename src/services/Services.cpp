/*
 * Hands the registry the dialogs and the jobs of services and billing in one pass. A dialog is
 * registered by its class as template argument, and one of them brings a factory that can refuse
 * to open. A job is registered under a key constant, with a function that takes the main context
 * and a list of strings. No dialog is built here: the bodies of the lambdas run only when they are
 * called later.
 */
#include "services/Services.h"

#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "services/AsignacionLibros.h"
#include "services/AsignacionServicios.h"
#include "services/Existencias.h"
#include "services/Inventario.h"
#include "services/Remesas.h"
#include "services/TActividadesForm.h"
#include "services/TAlumnosLibrosAsignadosForm.h"
#include "services/TAlumnosPorParadaForm.h"
#include "services/TAlumnosServiciosForm.h"
#include "services/TArticulosPorFamiliasForm.h"
#include "services/TAsignarLibrosForm.h"
#include "services/TEditorialesForm.h"
#include "services/TFacturaInformeForm.h"
#include "services/TFacturacionAlumnoForm.h"
#include "services/TFacturacionForm.h"
#include "services/TFamiliasInventarioForm.h"
#include "services/TInventarioArticulosForm.h"
#include "services/TInventarioDepartForm.h"
#include "services/TInventarioLocalesForm.h"
#include "services/TInventarioTraspasos2Form.h"
#include "services/TInventarioTraspasosForm.h"
#include "services/TLibrosAlumnosForm.h"
#include "services/TLibrosExistenciasForm.h"
#include "services/TLibrosExistenciasNivCurForm.h"
#include "services/TLibrosForm.h"
#include "services/TLibrosHojasPeticionForm.h"
#include "services/TMEscolarExistenciasForm.h"
#include "services/TMEscolarForm.h"
#include "services/TMenusComedorForm.h"
#include "services/TPagadoresForm.h"
#include "services/TParadasForm.h"
#include "services/TPlatosForm.h"
#include "services/TProveedoresForm.h"
#include "services/TTarifasForm.h"
#include "ui/MessageBox.h"

namespace tav::services {

// A new dialog needs a formulario line of this kind, and a new job a trabajo line with a key of
// its own.
void registrarFormularios(common::RegistroFormularios& registro) {
  // The remittance jobs are registered by a function of their own, so their keys do not appear in
  // this list.
  registrarTrabajosRemesa(registro);
  registro.formulario<TFacturacionForm>();
  registro.formulario<TFacturaInformeForm>();
  registro.formulario<TActividadesForm>();
  registro.formulario<TActividadesValoracionForm>();
  registro.formulario<TActividadesProgramadasForm>();
  registro.formulario<TTarifasForm>();
  registro.formulario<TAlumnosServiciosForm>();
  registro.formulario<TAlumnosActividadesForm>();
  registro.formulario<TFacturacionAlumnoForm>();
  registro.formulario<TInventarioTraspasosForm>();
  registro.formulario<TInventarioTraspasos2Form>();
  registro.formulario<TInventarioArticulosForm>();
  registro.formulario<TFamiliasInventarioForm>();
  registro.formulario<TInventarioLocalesForm>();
  registro.formulario<TInventarioDepartForm>();
  registro.formulario<TArticulosPorFamiliasForm>();
  // This dialog needs a chosen pupil, so it gets a factory instead of the plain registration.
  // ExpedActual is read when the factory is called, not at registration, and so reflects the pupil
  // chosen at that moment.
  registro.formulario<TPagadoresForm>(
      [](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
        // Trimming makes a value of blanks only count as no pupil.
        if (p.ExpedActual.trimmed().isEmpty()) {
          ui::error(propietario, QStringLiteral("No hay ningún alumno elegido: elija primero el alumno."));
          // The user has already seen the reason when null is returned, and no form has been
          // constructed.
          return nullptr;
        }
        return new TPagadoresForm(p, propietario);
      });
  registro.formulario<TEditorialesForm>();
  registro.formulario<TProveedoresForm>();
  registro.formulario<TMEscolarForm>();
  registro.formulario<TLibrosForm>();
  registro.formulario<TLibrosExistenciasForm>();
  registro.formulario<TMEscolarExistenciasForm>();
  registro.formulario<TPlatosForm>();
  registro.formulario<TMenusComedorForm>();
  registro.formulario<TParadasForm>();
  registro.formulario<TAlumnosPorParadaForm>();
  // These three functions are registered by address, so their signatures must fit what trabajo()
  // takes.
  registro.trabajo(kTrabajoAsignacion, &CompletaAsignacion);
  registro.trabajo(kTrabajoInventario, &CompletaMovimientoInventario);
  registro.trabajo(kTrabajoAltaArticulo, &CompletaAltaArticulo);
  registro.formulario<TAsignarLibrosForm>();
  registro.formulario<TLibrosHojasPeticionForm>();
  registro.formulario<TLibrosExistenciasNivCurForm>();
  registro.formulario<TAlumnosLibrosAsignadosForm>();
  registro.formulario<TLibrosAlumnosForm>();
  // The wrapper passes context and arguments on unchanged and returns nothing, so a result of
  // CompletaLibros, if any, is dropped.
  registro.trabajo(kTrabajoLibros, [](common::ContextoPrincipal& p, const QStringList& a) {
    CompletaLibros(p, a);
  });
  registro.trabajo(kTrabajoEntrega, [](common::ContextoPrincipal& p, const QStringList& a) {
    CompletaEntregaAlumno(p, a);
  });
}

}  // namespace tav::services
