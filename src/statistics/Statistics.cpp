/*
 * Hands the folder's form classes to the form registry, one template call per class, so that other
 * code can reach them without including their headers.
 */
#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"
#include "statistics/TEstEva10Form.h"
#include "statistics/TEstEva1Form.h"
#include "statistics/TEstEva2Form.h"
#include "statistics/TEstEva3Form.h"
#include "statistics/TEstEva4Form.h"
#include "statistics/TEstEva5Form.h"
#include "statistics/TEstEva6Form.h"
#include "statistics/TEstEva7Form.h"
#include "statistics/TEstEva8Form.h"
#include "statistics/TEstEva9Form.h"
#include "statistics/TListEva1Form.h"
#include "statistics/TListEva2Form.h"
#include "statistics/TListEva3Form.h"
#include "statistics/TListEva4Form.h"

namespace tav::statistics {

// The class is the template argument, so its header has to be included above. A new form needs
// both its include and its line here; with the include alone this function would not register it.
void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEstEva1Form>();
  registro.formulario<TEstEva2Form>();
  registro.formulario<TEstEva3Form>();
  registro.formulario<TEstEva4Form>();
  registro.formulario<TEstEva5Form>();
  registro.formulario<TEstEva6Form>();
  registro.formulario<TEstEva7Form>();
  registro.formulario<TEstEva8Form>();
  registro.formulario<TEstEva9Form>();
  registro.formulario<TEstEva10Form>();
  registro.formulario<TListEva1Form>();
  registro.formulario<TListEva2Form>();
  registro.formulario<TListEva3Form>();
  registro.formulario<TListEva4Form>();
}

}  // namespace tav::statistics
