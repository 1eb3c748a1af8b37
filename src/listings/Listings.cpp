/*
 * Tells the form registry how to make each form of the folder, so that the forms can be opened by
 * name. Registration takes one of three routes: a class on its own, a class bound to a name and a
 * definition, or a class behind the access check of ConDatosSensibles. No form is built while
 * registering; the check and the construction wait until a form is asked for.
 */
#include "listings/Listings.h"

#include "TAbonanSeguroEscolarForm.h"
#include "TAlumnosPorActividadForm.h"
#include "TInfAlumACNEEForm.h"
#include "TInfAlumANCEForm.h"
#include "TInfAlumAsigDivisionForm.h"
#include "TInfAlumConPtesForm.h"
#include "TInfAlumDesfaseForm.h"
#include "TInfAlumDiversificacionForm.h"
#include "TInfAlumLogopediaForm.h"
#include "TInfAlumNivelesForm.h"
#include "TInfAlumPorMateriasForm.h"
#include "TInfAlumPorPtesForm.h"
#include "TInfAlumRepetidoresForm.h"
#include "TInfAlumUsuariosForm.h"
#include "TInfAsigForm.h"
#include "TInfCursosForm.h"
#include "TInfGruposModalidadForm.h"
#include "TLibroExpedientesForm.h"
#include "TLibroMatriculaForm.h"
#include "TListadoConCodigosForm.h"
#include "TListadoGrupoForm.h"
#include "TRecuentoACNEEForm.h"
#include "TRecuentoANCEForm.h"
#include "TRecuentoDiversificacionForm.h"
#include "TRecuentoExtranjerosForm.h"
#include "TRecuentosForm.h"
#include "TRecuentosForm2.h"
#include "TRecuentosForm3.h"
#include "TRecuentosForm4.h"
#include "TRecuentosUsuariosServiciosForm.h"
#include "TSelFotosForm.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/FormularioDefinido.h"
#include "common/RegistroFormularios.h"
#include "ui/MessageBox.h"

namespace tav::listings {

namespace {

// The special-needs, compensation and nationality listings and counts show marks that otherwise
// only the pupil record shows: a user denied the record ("MD") is denied them too, whatever the
// entry that opens them allows.
template <class Form>
void ConDatosSensibles(common::RegistroFormularios& registro) {
  // The check sits inside the factory, so it runs at each opening with the context of that moment.
  // Done outside, it would run once, at registration, and could not follow the user who opens the
  // form.
  registro.formulario<Form>([](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
    // Only SinAcceso refuses; any other level of access to "MD" lets the form open.
    if (common::NivelAcceso(p, QStringLiteral("MD")) == common::SinAcceso) {
      ui::showMessage(propietario, kSinAccesoDatosSensibles);
      // The message has already told the user why nothing opens; the null pointer tells the caller
      // that there is no form.
      return nullptr;
    }
    return new Form(p, propietario);
  });
}

}  // namespace

void registrarFormularios(common::RegistroFormularios& registro) {
  // TListadoGrupoForm is registered twice, here and as TInfGruposTutoresForm below. The name
  // chooses the definition, so a new variant needs a name of its own.
  common::RegistrarDefinido<TListadoGrupoForm>(registro, QStringLiteral("TInfGruposForm"),
                                               DefinicionGrupos);
  registro.formulario<TInfAlumNivelesForm>();
  registro.formulario<TInfCursosForm>();
  common::RegistrarDefinido<TListadoGrupoForm>(registro, QStringLiteral("TInfGruposTutoresForm"),
                                               DefinicionGruposTutores);
  registro.formulario<TInfGruposModalidadForm>();
  registro.formulario<TInfAsigForm>();
  registro.formulario<TRecuentosForm>();
  registro.formulario<TRecuentosForm2>();
  registro.formulario<TRecuentosForm3>();
  registro.formulario<TRecuentosForm4>();
  registro.formulario<TInfAlumDesfaseForm>();
  registro.formulario<TInfAlumLogopediaForm>();
  // These two, and the three counts near the end, must stay on ConDatosSensibles: a plain
  // formulario<> call would open them without asking for the "MD" access.
  ConDatosSensibles<TInfAlumANCEForm>(registro);
  ConDatosSensibles<TInfAlumACNEEForm>(registro);
  registro.formulario<TInfAlumConPtesForm>();
  registro.formulario<TInfAlumPorPtesForm>();
  registro.formulario<TInfAlumPorMateriasForm>();
  registro.formulario<TInfAlumAsigDivisionForm>();
  registro.formulario<TLibroMatriculaForm>();
  registro.formulario<TInfAlumDiversificacionForm>();
  registro.formulario<TInfAlumRepetidoresForm>();
  // TBajasForm and TSolicitudesBecasForm are names and not classes: both open a
  // TListadoConCodigosForm, each with its own definition.
  common::RegistrarDefinido<TListadoConCodigosForm>(registro, QStringLiteral("TBajasForm"),
                                                    DefinicionBajas);
  registro.formulario<TAbonanSeguroEscolarForm>();
  common::RegistrarDefinido<TListadoConCodigosForm>(
      registro, QStringLiteral("TSolicitudesBecasForm"), DefinicionSolicitudesBecas);
  registro.formulario<TInfAlumUsuariosForm>();
  registro.formulario<TAlumnosPorActividadForm>();
  registro.formulario<TLibroExpedientesForm>();
  registro.formulario<TSelFotosForm>();
  registro.formulario<TRecuentosUsuariosServiciosForm>();
  // The counts follow the same rule as the listings above, while the diversification count after
  // them is registered without the check.
  ConDatosSensibles<TRecuentoACNEEForm>(registro);
  ConDatosSensibles<TRecuentoANCEForm>(registro);
  ConDatosSensibles<TRecuentoExtranjerosForm>(registro);
  registro.formulario<TRecuentoDiversificacionForm>();
}

}  // namespace tav::listings
