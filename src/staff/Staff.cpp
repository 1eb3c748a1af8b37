#include "staff/Staff.h"

#include "common/RegistroFormularios.h"

namespace tav::staff {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
}

}  // namespace tav::staff
