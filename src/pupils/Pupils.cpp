/*
 * Fills the form registry it is given with the forms of the pupil records, so that they can be
 * opened by name without their headers. Most entries give just a class, which is registered under
 * its own name; four visit entries instead give a name and a definition, so that two classes serve
 * four names. Other entries come from helper functions that receive the same registry. Since
 * callers know a form by its name, leaving out a line here still compiles and shows up only when
 * that form is asked for.
 */
#include "pupils/Pupils.h"

#include "pupils/ficha/AltaBajaAlumno.h"
#include "pupils/matricula/Preinscripcion.h"
#include "pupils/matricula/TBaremacionForm.h"
#include "pupils/matricula/TConfirmarMatriculaForm.h"
#include "pupils/matricula/TListadosInscripcionForm.h"
#include "pupils/matricula/TPreinscripcionForm.h"
#include "pupils/matricula/TRecuentosPreinsForm.h"
#include "pupils/matricula/TVacantesForm.h"
#include "pupils/matricula/CambioExpediente.h"
#include "pupils/matricula/Hermanos.h"
#include "pupils/ficha/TDatosFamiliarForm.h"
#include "pupils/ficha/TPadresDatosAdicionalesForm.h"
#include "common/FormularioDefinido.h"
#include "common/RegistroFormularios.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "pupils/matricula/TAsignarGrupoForm.h"
#include "pupils/matricula/TCambioDeGrupoForm.h"
#include "pupils/matricula/TMatriculacionGrupalForm.h"
#include "pupils/matricula/TTraspasoAlumnosForm.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/matricula/TBuscarHermanosForm.h"
#include "pupils/matricula/TCambiarNumExpedForm.h"
#include "pupils/ficha/TConfBorra.h"
#include "pupils/matricula/TConfsusti.h"
#include "pupils/expediente/TCertificadosForm.h"
#include "pupils/ficha/TColegiosForm.h"
#include "pupils/expediente/TDatosAlumnoExpedForm.h"
#include "pupils/expediente/TDatosAlumnoExpedForm_C.h"
#include "pupils/expediente/TDatosAlumnoExpedForm_M.h"
#include "pupils/ficha/TDatosAlumnoForm.h"
#include "pupils/expediente/TExpedAlumnListaCom.h"
#include "pupils/oficina/TPedirVisitaForm.h"
#include "pupils/oficina/TVisitasForm.h"
#include "pupils/oficina/TVisitasProfesorForm.h"
#include "pupils/oficina/VisitasListados.h"
#include "pupils/oficina/TEtiquetasAlumnosGruposForm.h"
#include "pupils/oficina/TEtiquetasAlumnosSeleccionadosGruposForm.h"
#include "pupils/expediente/TLibroEscolarForm.h"
#include "pupils/oficina/TTitulosForm.h"
#include "pupils/oficina/TEntradasSalidasForm.h"
#include "pupils/oficina/TLibroRegistroEntradasForm.h"
#include "pupils/oficina/TLibroRegistroSalidasForm.h"
#include "pupils/oficina/TRegistroDefinicionesForm.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  // The class is the sole argument, so renaming a form class also changes the name it is opened
  // by, and callers holding the old name as text must change with it.
  registro.formulario<TPadresDatosAdicionalesForm>();
  registro.formulario<TDatosFamiliarForm>();
  // This helper gets the registry itself, not a copy, so what it adds lands beside the forms
  // listed here; look in the helper for its entries.
  registrarTrabajos(registro);
  registrarTrabajoCambioExpediente(registro);
  registro.formulario<TBuscaNomAlumnoForm>();
  registro.formulario<TColegiosForm>();
  registro.formulario<TDatosAlumnoForm>();
  registro.formulario<TVacantesForm>();
  registro.formulario<TPreinscripcionForm>();
  registro.formulario<TBaremacionForm>();
  registro.formulario<TConfirmarMatriculaForm>();
  registro.formulario<TListadosInscripcionForm>();
  registro.formulario<TRecuentosPreinsForm>();
  registrarTrabajosPreinscripcion(registro);
  registro.formulario<TAsignarGrupoForm>();
  registro.formulario<TCambioDeGrupoForm>();
  registro.formulario<TMatriculacionGrupalForm>();
  registro.formulario<TTraspasoAlumnosForm>();
  registrarTrabajosMatricula(registro);
  registro.formulario<TCambiarNumExpedForm>();
  registro.formulario<TConfsusti>();
  registro.formulario<TConfBorra>();
  registro.formulario<TBuscarHermanosForm>();
  registrarTrabajoFamilias(registro);
  registro.formulario<TExpedAlumnListaCom>();
  // The plain, _C and _M forms are three separate classes, each needing its own line: registering
  // one does not make the others available.
  registro.formulario<TDatosAlumnoExpedForm>();
  registro.formulario<TDatosAlumnoExpedForm_C>();
  registro.formulario<TDatosAlumnoExpedForm_M>();
  registro.formulario<TCertificadosForm>();
  registro.formulario<TVisitasForm>();
  registro.formulario<TPedirVisitaForm>();
  // TVisitasDiaForm is a name, not a class: it opens TVisitasFechasForm with the definition
  // VisitasDia. The next entry reuses the class with VisitasEntreFechas, so a change to the class
  // affects both.
  common::RegistrarDefinido<TVisitasFechasForm>(registro, QStringLiteral("TVisitasDiaForm"),
                                                VisitasDia);
  common::RegistrarDefinido<TVisitasFechasForm>(
      registro, QStringLiteral("TVisitasEntreFechasForm"), VisitasEntreFechas);
  registro.formulario<TVisitasProfesorForm>();
  // The same pattern with TVisitasRecuentoForm: the name TVisitasMesForm selects VisitasPorGrupo,
  // and TVisitasProfesMesForm selects VisitasPorProfesor. The latter is not TVisitasProfesorForm,
  // which is a class of its own registered above.
  common::RegistrarDefinido<TVisitasRecuentoForm>(registro, QStringLiteral("TVisitasMesForm"),
                                                  VisitasPorGrupo);
  common::RegistrarDefinido<TVisitasRecuentoForm>(
      registro, QStringLiteral("TVisitasProfesMesForm"), VisitasPorProfesor);
  registro.formulario<TEtiquetasAlumnosGruposForm>();
  registro.formulario<TEtiquetasAlumnosSeleccionadosGruposForm>();
  registro.formulario<TLibroEscolarForm>();
  registro.formulario<TTitulosForm>();
  registro.formulario<TEntradasSalidasForm>();
  registro.formulario<TLibroRegistroEntradasForm>();
  registro.formulario<TLibroRegistroSalidasForm>();
  registro.formulario<TRegistroDefinicionesForm>();
}

}  // namespace tav::pupils
