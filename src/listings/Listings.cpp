#include "listings/Listings.h"

#include "TAbonanSeguroEscolarForm.h"
#include "TAlumnosPorActividadForm.h"
#include "TBajasForm.h"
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
#include "TInfGruposForm.h"
#include "TInfGruposModalidadForm.h"
#include "TInfGruposTutoresForm.h"
#include "TLibroExpedientesForm.h"
#include "TLibroMatriculaForm.h"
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
#include "TSolicitudesBecasForm.h"
#include "common/RegistroFormularios.h"

namespace tav::listings {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TInfGruposForm>();
  registro.formulario<TInfAlumNivelesForm>();
  registro.formulario<TInfCursosForm>();
  registro.formulario<TInfGruposTutoresForm>();
  registro.formulario<TInfGruposModalidadForm>();
  registro.formulario<TInfAsigForm>();
  registro.formulario<TRecuentosForm>();
  registro.formulario<TRecuentosForm2>();
  registro.formulario<TRecuentosForm3>();
  registro.formulario<TRecuentosForm4>();
  registro.formulario<TInfAlumDesfaseForm>();
  registro.formulario<TInfAlumLogopediaForm>();
  registro.formulario<TInfAlumANCEForm>();
  registro.formulario<TInfAlumACNEEForm>();
  registro.formulario<TInfAlumConPtesForm>();
  registro.formulario<TInfAlumPorPtesForm>();
  registro.formulario<TInfAlumPorMateriasForm>();
  registro.formulario<TInfAlumAsigDivisionForm>();
  registro.formulario<TLibroMatriculaForm>();
  registro.formulario<TInfAlumDiversificacionForm>();
  registro.formulario<TInfAlumRepetidoresForm>();
  registro.formulario<TBajasForm>();
  registro.formulario<TAbonanSeguroEscolarForm>();
  registro.formulario<TSolicitudesBecasForm>();
  registro.formulario<TInfAlumUsuariosForm>();
  registro.formulario<TAlumnosPorActividadForm>();
  registro.formulario<TLibroExpedientesForm>();
  registro.formulario<TSelFotosForm>();
  registro.formulario<TRecuentosUsuariosServiciosForm>();
  registro.formulario<TRecuentoACNEEForm>();
  registro.formulario<TRecuentoANCEForm>();
  registro.formulario<TRecuentoExtranjerosForm>();
  registro.formulario<TRecuentoDiversificacionForm>();
}

}  // namespace tav::listings
