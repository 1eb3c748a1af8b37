#include "services/Services.h"

#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "services/AsignacionLibros.h"
#include "services/AsignacionServicios.h"
#include "services/TAlumnosLibrosAsignadosForm.h"
#include "services/TAlumnosServiciosForm.h"
#include "services/TAsignarLibrosForm.h"
#include "services/TFacturacionAlumnoForm.h"
#include "services/TLibrosAlumnosForm.h"
#include "services/TLibrosExistenciasNivCurForm.h"
#include "services/TLibrosHojasPeticionForm.h"
#include "services/TPagadoresForm.h"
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
  registro.formulario<TAsignarLibrosForm>();
  registro.formulario<TLibrosHojasPeticionForm>();
  registro.formulario<TLibrosExistenciasNivCurForm>();
  registro.formulario<TAlumnosLibrosAsignadosForm>();
  registro.formulario<TLibrosAlumnosForm>();
  registro.trabajo(kTrabajoAsignacion, &CompletaAsignacion);
  registro.trabajo(kTrabajoLibros, [](common::ContextoPrincipal& p, const QStringList& a) {
    CompletaLibros(p, a);
  });
}

}  // namespace tav::services
