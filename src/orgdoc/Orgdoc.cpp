#include "orgdoc/Orgdoc.h"

#include "common/RegistroFormularios.h"
#include "orgdoc/TDocExpert.h"
#include "orgdoc/TDocForm.h"

namespace tav::orgdoc {

void registrarFormularios(common::RegistroFormularios& registro) {
  // "&DOC" and the speed button GD: the window, owned by the application; the entry's read-only
  // level does not reach it (the docked forms of its assistant take their own).
  registro.rutina(QStringLiteral("MostrarDOC"),
                  [](common::ContextoPrincipal& p, QWidget*, int) { MostrarDOC(p); });
  registro.formulario<TDocForm>();
  registro.formulario<TDocExpert>();
}

}  // namespace tav::orgdoc
