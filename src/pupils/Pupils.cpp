#include "pupils/Pupils.h"

#include "TDatosFamiliarForm.h"
#include "TEligeComunesDualList.h"
#include "TEligeOptativasDualList.h"
#include "TPadresDatosAdicionalesForm.h"
#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"

namespace tav::pupils {

namespace {

// The subject-choice dialogs opened by name take their codes from ParametroForm, separated by
// commas; the pupil record itself makes them with its own lists.
QStringList codigosDelParametro(const common::ContextoPrincipal& p) {
  return p.ParametroForm.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TPadresDatosAdicionalesForm>();
  registro.formulario<TDatosFamiliarForm>();
  registro.formulario<TEligeComunesDualList>([](common::ContextoPrincipal& p, QWidget* o) {
    return new TEligeComunesDualList(p, codigosDelParametro(p), o);
  });
  registro.formulario<TEligeOptativasDualList>([](common::ContextoPrincipal& p, QWidget* o) {
    return new TEligeOptativasDualList(p, codigosDelParametro(p), o);
  });
}

}  // namespace tav::pupils
