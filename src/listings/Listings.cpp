#include "listings/Listings.h"

#include "TInfAlumNivelesForm.h"
#include "TInfAsigForm.h"
#include "TInfCursosForm.h"
#include "TInfGruposForm.h"
#include "TInfGruposModalidadForm.h"
#include "TInfGruposTutoresForm.h"
#include "TRecuentosForm.h"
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
}

}  // namespace tav::listings
