#include "pupils/Pupils.h"

#include "AltaBajaAlumno.h"
#include "Preinscripcion.h"
#include "TBaremacionForm.h"
#include "TConfirmarMatriculaForm.h"
#include "TListadosInscripcionForm.h"
#include "TPreinscripcionForm.h"
#include "TRecuentosPreinsForm.h"
#include "TVacantesForm.h"
#include "CambioExpediente.h"
#include "Hermanos.h"
#include "TDatosFamiliarForm.h"
#include "TPadresDatosAdicionalesForm.h"
#include "common/FormularioDefinido.h"
#include "common/RegistroFormularios.h"
#include "pupils/MatriculaAlumnos.h"
#include "pupils/TAsignarGrupoForm.h"
#include "pupils/TCambioDeGrupoForm.h"
#include "pupils/TMatriculacionGrupalForm.h"
#include "pupils/TTraspasoAlumnosForm.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/TBuscarHermanosForm.h"
#include "pupils/TCambiarNumExpedForm.h"
#include "pupils/TConfBorra.h"
#include "pupils/TConfsusti.h"
#include "pupils/TCertificadosForm.h"
#include "pupils/TColegiosForm.h"
#include "pupils/TDatosAlumnoExpedForm.h"
#include "pupils/TDatosAlumnoExpedForm_C.h"
#include "pupils/TDatosAlumnoExpedForm_M.h"
#include "pupils/TDatosAlumnoForm.h"
#include "pupils/TExpedAlumnListaCom.h"
#include "pupils/TPedirVisitaForm.h"
#include "pupils/TVisitasForm.h"
#include "pupils/TVisitasProfesorForm.h"
#include "pupils/VisitasListados.h"
#include "pupils/TEtiquetasAlumnosGruposForm.h"
#include "pupils/TEtiquetasAlumnosSeleccionadosGruposForm.h"
#include "pupils/TLibroEscolarForm.h"
#include "pupils/TTitulosForm.h"
#include "pupils/TEntradasSalidasForm.h"
#include "pupils/TLibroRegistroEntradasForm.h"
#include "pupils/TLibroRegistroSalidasForm.h"
#include "pupils/TRegistroDefinicionesForm.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TPadresDatosAdicionalesForm>();
  registro.formulario<TDatosFamiliarForm>();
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
  registro.formulario<TDatosAlumnoExpedForm>();
  registro.formulario<TDatosAlumnoExpedForm_C>();
  registro.formulario<TDatosAlumnoExpedForm_M>();
  registro.formulario<TCertificadosForm>();
  registro.formulario<TVisitasForm>();
  registro.formulario<TPedirVisitaForm>();
  common::RegistrarDefinido<TVisitasFechasForm>(registro, QStringLiteral("TVisitasDiaForm"),
                                                VisitasDia);
  common::RegistrarDefinido<TVisitasFechasForm>(
      registro, QStringLiteral("TVisitasEntreFechasForm"), VisitasEntreFechas);
  registro.formulario<TVisitasProfesorForm>();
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
