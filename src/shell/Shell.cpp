#include "shell/Shell.h"

#include <QDialog>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/NotasLeidas.h"
#include "common/RegistroFormularios.h"
#include "common/TableSchema.h"
#include "shell/Clave.h"
#include "shell/Estructuras.h"
#include "shell/Indices.h"
#include "shell/TAccesosForm.h"
#include "shell/TAcercaDeBox.h"
#include "shell/TCentrosFilialesForm.h"
#include "shell/TConfiguracionForm2.h"
#include "shell/TConfiguracionWebForm.h"
#include "shell/TDefinicionesForm.h"
#include "shell/TIndexarForm.h"
#include "shell/TTablaExpedForm.h"
#include "ui/Forms.h"

namespace tav::shell {

using common::ContextoPrincipal;

void registrarFormularios(common::RegistroFormularios& registro) {
  // "&Configuración": the school years, then the structures of the year it left current.
  registro.rutina(QStringLiteral("Configuracion"), [](ContextoPrincipal& p, QWidget* propietario,
                                                      int) {
    tav::ui::execAndDelete(new TConfiguracionForm2(p, propietario, TConfiguracionForm2::Uso::Menu));
    if (!p.PathDatos.isEmpty()) ActualizaEstructurasEnEspera(p);
  });
  registro.rutina(QStringLiteral("MostrarControlAccesos"), MostrarControlAccesos);
  // The grades of a mark sheet the companion was killed writing are finished as the year opens.
  common::registrarNotasLeidas(registro);
  registro.rutina(QStringLiteral("BuscarAyuda"), [](ContextoPrincipal& p, QWidget* propietario,
                                                    int) { common::BuscarAyuda(propietario, p); });

  registro.formulario<TIndexarForm>();
  registro.formulario<TTablaExpedForm>();
  registro.formulario<TDefinicionesForm>();
  // Docked by the organisation document's assistant, which reaches it by name.
  registro.formulario<TConfiguracionForm2>();
  registro.formulario<TCentrosFilialesForm>();
  // Behind the supervisor's password, from whichever form opens it.
  registro.formulario<TConfiguracionWebForm>(
      [](ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
        return ComprobarClaveSupervisor(p, propietario) ? new TConfiguracionWebForm(p, propietario)
                                                        : nullptr;
      });
  registro.formulario<TAcercaDeBox>([](ContextoPrincipal&, QWidget* propietario) -> QDialog* {
    return new TAcercaDeBox(propietario);
  });
}

}  // namespace tav::shell
