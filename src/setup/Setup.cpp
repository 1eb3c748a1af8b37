/*
 * Hands the setup module's forms to the shared form registry, one template call per form class, in
 * a single function that keeps no state of its own. Callers elsewhere in the module name a form by
 * its class instead of building it: the study-plan form opens the subjects, areas and levels forms
 * that way, through AbrirFormulario.
 */
#include "setup/Setup.h"

#include "common/RegistroFormularios.h"
#include "setup/TAreasForm.h"
#include "setup/TAsignatCursosForm.h"
#include "setup/TAsignaturasForm.h"
#include "setup/TCargosForm.h"
#include "setup/TComentariosForm.h"
#include "setup/TConsejoForm.h"
#include "setup/TDatosCentro2Form.h"
#include "setup/TDiasNoLectivosForm.h"
#include "setup/TEvaluacionesForm.h"
#include "setup/TMunicipiosLocalidadesForm.h"
#include "setup/TNivelesEducativosForm.h"
#include "setup/TObservacionesForm.h"
#include "setup/TPaisesForm.h"
#include "setup/TPromocionForm.h"
#include "setup/TTipoBajasForm.h"
#include "setup/TTipoBecasForm.h"
#include "setup/TTipoMatriculaForm.h"
#include "setup/TTipoViasForm.h"
#include "setup/TValorNotasForm.h"

namespace tav::setup {

// The copy form TCopiarPlanesEstudiosForm is not in this list: the study-plan form constructs it
// directly with itself as parent.
void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TDatosCentro2Form>();
  registro.formulario<TCargosForm>();
  registro.formulario<TTipoMatriculaForm>();
  registro.formulario<TTipoBajasForm>();
  registro.formulario<TNivelesEducativosForm>();
  registro.formulario<TAreasForm>();
  registro.formulario<TAsignaturasForm>();
  registro.formulario<TAsignatCursosForm>();
  registro.formulario<TValorNotasForm>();
  registro.formulario<TEvaluacionesForm>();
  registro.formulario<TObservacionesForm>();
  registro.formulario<TComentariosForm>();
  registro.formulario<TPromocionForm>();
  registro.formulario<TConsejoForm>();
  registro.formulario<TDiasNoLectivosForm>();
  registro.formulario<TTipoBecasForm>();
  registro.formulario<TPaisesForm>();
  registro.formulario<TMunicipiosLocalidadesForm>();
  registro.formulario<TTipoViasForm>();
}

}  // namespace tav::setup
