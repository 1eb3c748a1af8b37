#include "designer/Designer.h"

#include "TListaListadosForm.h"
#include "TListaListadosProfForm.h"
#include "common/RegistroFormularios.h"

namespace tav::designer {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TListaListadosForm>();
  registro.formulario<TListaListadosProfForm>();
}

}  // namespace tav::designer
