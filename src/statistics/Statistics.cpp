#include "statistics/Statistics.h"

#include "common/RegistroFormularios.h"
#include "statistics/TEstEva1Form.h"
#include "statistics/TListEva1Form.h"
#include "statistics/TListEva2Form.h"
#include "statistics/TListEva3Form.h"
#include "statistics/TListEva4Form.h"

namespace tav::statistics {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEstEva1Form>();
  registro.formulario<TListEva1Form>();
  registro.formulario<TListEva2Form>();
  registro.formulario<TListEva3Form>();
  registro.formulario<TListEva4Form>();
}

}  // namespace tav::statistics
