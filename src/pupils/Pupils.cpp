#include "pupils/Pupils.h"

#include "common/RegistroFormularios.h"

namespace tav::pupils {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
}

}  // namespace tav::pupils
