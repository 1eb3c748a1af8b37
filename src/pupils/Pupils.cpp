#include "pupils/Pupils.h"

#include "AltaBajaAlumno.h"
#include "TDatosFamiliarForm.h"
#include "TPadresDatosAdicionalesForm.h"
#include "common/RegistroFormularios.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/TCertificadosForm.h"
#include "pupils/TColegiosForm.h"
#include "pupils/TDatosAlumnoForm.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TPadresDatosAdicionalesForm>();
  registro.formulario<TDatosFamiliarForm>();
  registrarTrabajos(registro);
  registro.formulario<TBuscaNomAlumnoForm>();
  registro.formulario<TColegiosForm>();
  registro.formulario<TDatosAlumnoForm>();
  registro.formulario<TCertificadosForm>();
}

}  // namespace tav::pupils
