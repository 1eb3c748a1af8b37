/*
 * Hands the registry the staff forms and the staff jobs that may be left pending. A form is
 * registered by its class alone, while a job pairs a name with a handler that receives the
 * program's context and a list of arguments. A handler has nothing else to work from, so the name
 * and the order of the arguments must stay the same here and where the job is recorded.
 */
#include "staff/Staff.h"

#include "TDatosProfeForm.h"
#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "staff/ImportacionHorario.h"
#include "staff/TImportarProf2.h"
#include "staff/TImportarProf3.h"
#include "staff/TablasHorario.h"
#include "staff/TFaltasNoDocentesForm.h"
#include "staff/TFaltasProfesoresForm.h"
#include "staff/TConvocatoriasForm.h"
#include "staff/TEMailProfesForm.h"
#include "staff/TProfesCategoriasForm.h"
#include "staff/TProfesCategorDptosForm.h"
#include "staff/TProfesNivelesForm.h"
#include "staff/TFaltasProfesEvolucionForm.h"
#include "staff/TRelacionGeneralProfesoresForm.h"
#include "staff/TRelacionClaustralesForm.h"
#include "staff/TInfprofesoresPorDptosForm.h"
#include "staff/TInfProfesoresTutoresForm.h"
#include "staff/TInfAtencionPadresForm.h"
#include "staff/TProfAsigForm.h"
#include "staff/TInfReunionesDepartamentoForm.h"
#include "staff/TParteMensualFaltasForm.h"

namespace tav::staff {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TDatosProfeForm>();
  // Adds the handler that completes a teacher's deletion. It is defined beside BorraProfesor,
  // which records that job, so both use one constant for its name.
  registrarTrabajosProfesor(registro);
  registro.formulario<TImportarProf2>();
  registro.formulario<TImportarProf3>();
  registro.trabajo(TipoImportacionHorario(),
                   [](common::ContextoPrincipal& p, const QStringList& argumentos) {
                     TerminaImportacionHorario(p, argumentos);
                   });
  // This job needs just the data folder, so PathDatos is passed on and not the whole context, as
  // the timetable import above receives it.
  registro.trabajo(TipoCopiaSustituto(), [](common::ContextoPrincipal& p, const QStringList& a) {
    TerminaCopiaSustituto(p.PathDatos, a);
  });
  registro.formulario<TFaltasProfesoresForm>();
  registro.formulario<TFaltasNoDocentesForm>();
  registro.formulario<TConvocatoriasForm>();
  registro.formulario<TEMailProfesForm>();
  registro.formulario<TParteMensualFaltasForm>();
  registro.formulario<TFaltasProfesEvolucionForm>();
  registro.formulario<TRelacionGeneralProfesoresForm>();
  registro.formulario<TRelacionClaustralesForm>();
  registro.formulario<TInfprofesoresPorDptosForm>();
  registro.formulario<TInfProfesoresTutoresForm>();
  registro.formulario<TInfAtencionPadresForm>();
  registro.formulario<TInfReunionesDepartamentoForm>();
  registro.formulario<TProfAsigForm>();
  registro.formulario<TProfesCategoriasForm>();
  registro.formulario<TProfesCategorDptosForm>();
  registro.formulario<TProfesNivelesForm>();
}

}  // namespace tav::staff
