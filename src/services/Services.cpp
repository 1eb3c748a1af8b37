#include "services/Services.h"

#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "services/AsignacionServicios.h"
#include "services/Inventario.h"
#include "services/TAlumnosServiciosForm.h"
#include "services/TFacturacionAlumnoForm.h"
#include "services/TInventarioTraspasos2Form.h"
#include "services/TInventarioTraspasosForm.h"
#include "services/TPagadoresForm.h"
#include "services/TTarifasForm.h"
#include "ui/MessageBox.h"

namespace tav::services {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TTarifasForm>();
  registro.formulario<TAlumnosServiciosForm>();
  registro.formulario<TAlumnosActividadesForm>();
  registro.formulario<TFacturacionAlumnoForm>();
  registro.formulario<TInventarioTraspasosForm>();
  registro.formulario<TInventarioTraspasos2Form>();
  registro.formulario<TPagadoresForm>(
      [](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
        if (p.ExpedActual.trimmed().isEmpty()) {
          ui::error(propietario, QStringLiteral("ERROR: EXPED desconocido"));
          return nullptr;
        }
        return new TPagadoresForm(p, propietario);
      });
  registro.trabajo(kTrabajoAsignacion, &CompletaAsignacion);
  registro.trabajo(kTrabajoInventario, &CompletaMovimientoInventario);
}

}  // namespace tav::services
