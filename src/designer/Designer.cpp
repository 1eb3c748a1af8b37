#include "designer/Designer.h"

#include "TListaListadosForm.h"
#include "TListaListadosProfForm.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "designer/TListaInformesForm.h"
#include "designer/TTextosimp.h"

namespace tav::designer {

using common::ContextoPrincipal;

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TListaListadosForm>();
  registro.formulario<TListaListadosProfForm>();
  registro.formulario<TTextosimp>();
  registro.formulario<TListaInformesForm>([](ContextoPrincipal& p, QWidget* propietario) {
    return new TListaInformesForm(
        p,
        [&p](const QString& fichero, int tipo, const QString& accion, QWidget* padre) {
          return AbrirInforme(p, fichero, tipo, accion, padre);
        },
        propietario);
  });
  // The listings window's "&Editar": the template it runs (FicheroInforme), over its own data
  // sets, in the designer window.
  registro.rutina(
      QStringLiteral("EditarPlantilla"), [](ContextoPrincipal& p, QWidget* propietario, int nivel) {
        if (nivel == common::AccesoLectura || p.FicheroInforme.isEmpty()) return;
        AbrirInforme(p, p.FicheroInforme, kInformeLibre, QStringLiteral("editar"), propietario);
      });
  // "&Diseñador de Informes": the designer window on a new model without a name yet.
  registro.rutina(QStringLiteral("DisenadorInformes"),
                  [](ContextoPrincipal& p, QWidget* propietario, int nivel) {
                    if (nivel == common::AccesoLectura) return;
                    AbrirInforme(p, QString(), kInformeLibre, QStringLiteral("crear"), propietario);
                  });
}

}  // namespace tav::designer
