#include "services/Services.h"

#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "services/AsignacionServicios.h"
#include "services/TAlumnosPorParadaForm.h"
#include "services/TAlumnosServiciosForm.h"
#include "services/TFacturacionAlumnoForm.h"
#include "services/TMenusComedorForm.h"
#include "services/TPagadoresForm.h"
#include "services/TParadasForm.h"
#include "services/TPlatosForm.h"
#include "services/TTarifasForm.h"
#include "ui/MessageBox.h"

namespace tav::services {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TTarifasForm>();
  registro.formulario<TAlumnosServiciosForm>();
  registro.formulario<TAlumnosActividadesForm>();
  registro.formulario<TFacturacionAlumnoForm>();
  registro.formulario<TPagadoresForm>(
      [](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
        if (p.ExpedActual.trimmed().isEmpty()) {
          ui::error(propietario, QStringLiteral("ERROR: EXPED desconocido"));
          return nullptr;
        }
        return new TPagadoresForm(p, propietario);
      });
  registro.formulario<TPlatosForm>();
  registro.formulario<TMenusComedorForm>();
  registro.formulario<TParadasForm>();
  registro.formulario<TAlumnosPorParadaForm>();
  registro.trabajo(kTrabajoAsignacion, &CompletaAsignacion);
}

}  // namespace tav::services
