#include "pupils/Pupils.h"

#include "AltaBajaAlumno.h"
#include "CambioExpediente.h"
#include "Hermanos.h"
#include "TDatosFamiliarForm.h"
#include "TPadresDatosAdicionalesForm.h"
#include "common/RegistroFormularios.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/TBuscarHermanosForm.h"
#include "pupils/TCambiarNumExpedForm.h"
#include "pupils/TConfBorra.h"
#include "pupils/TConfsusti.h"
#include "pupils/TColegiosForm.h"
#include "pupils/TDatosAlumnoForm.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TPadresDatosAdicionalesForm>();
  registro.formulario<TDatosFamiliarForm>();
  registrarTrabajos(registro);
  registrarTrabajoCambioExpediente(registro);
  registro.formulario<TBuscaNomAlumnoForm>();
  registro.formulario<TColegiosForm>();
  registro.formulario<TDatosAlumnoForm>();
  registro.formulario<TCambiarNumExpedForm>();
  registro.formulario<TConfsusti>();
  registro.formulario<TConfBorra>();
  registro.formulario<TBuscarHermanosForm>();
  registrarTrabajoFamilias(registro);
}

}  // namespace tav::pupils
