#include "pupils/Pupils.h"

#include "AltaBajaAlumno.h"
#include "TDatosFamiliarForm.h"
#include "TPadresDatosAdicionalesForm.h"
#include "common/RegistroFormularios.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/TCertificadosForm.h"
#include "pupils/TColegiosForm.h"
#include "pupils/TDatosAlumnoExpedForm.h"
#include "pupils/TDatosAlumnoExpedForm_C.h"
#include "pupils/TDatosAlumnoExpedForm_M.h"
#include "pupils/TDatosAlumnoForm.h"
#include "pupils/TExpedAlumnListaCom.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TPadresDatosAdicionalesForm>();
  registro.formulario<TDatosFamiliarForm>();
  registrarTrabajos(registro);
  registro.formulario<TBuscaNomAlumnoForm>();
  registro.formulario<TColegiosForm>();
  registro.formulario<TDatosAlumnoForm>();
  registro.formulario<TExpedAlumnListaCom>();
  registro.formulario<TDatosAlumnoExpedForm>();
  registro.formulario<TDatosAlumnoExpedForm_C>();
  registro.formulario<TDatosAlumnoExpedForm_M>();
  registro.formulario<TCertificadosForm>();
}

}  // namespace tav::pupils
