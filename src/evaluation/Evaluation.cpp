/*
 * Fills the form registry, so that grade dialogs can be opened by name without their headers.
 * TEvaluacionRejillaForm is registered twice through lambdas that build it on request, while the
 * remaining forms are registered by their type alone.
 */
#include "evaluation/Evaluation.h"

#include "TEvaluacionRejillaForm.h"
#include "evaluation/TActillaInformeEvaluacionForm.h"
#include "common/RegistroFormularios.h"
#include "evaluation/TEditarNotasMediasForm.h"
#include "evaluation/TEvaluacionAlumno.h"
#include "evaluation/TNotaMediaForm.h"
#include "evaluation/TNotasExternasForm.h"
#include "evaluation/TTwainMCM.h"

namespace tav::evaluation {

void registrarFormularios(common::RegistroFormularios& registro) {
  // Two members of one form, each under the name the menu opens it by.
  registro.formulario(QStringLiteral("TEvaluacionPorGrupoForm"),
                      [](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
                        // The definition passed here is what tells this form from the
                        // pending-subjects one below; the class is the same, so a change to it
                        // reaches both names.
                        return new TEvaluacionRejillaForm(p, DefinicionEvaluacionPorGrupo(),
                                                          propietario);
                      });
  registro.formulario(QStringLiteral("TEvaluacionPendientesForm"),
                      [](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
                        return new TEvaluacionRejillaForm(p, DefinicionEvaluacionPendientes(),
                                                          propietario);
                      });
  // The typed overload takes no name, so renaming one of these classes also affects the name it is
  // opened by.
  registro.formulario<TEvaluacionAlumno>();
  registro.formulario<TActillaInformeEvaluacionForm>();
  registro.formulario<TNotasExternasForm>();
  registro.formulario<TNotaMediaForm>();
  registro.formulario<TEditarNotasMediasForm>();
  registro.formulario<TTwainMCM>();
}

}  // namespace tav::evaluation
