#include "absences/Absences.h"

#include "common/RegistroFormularios.h"

namespace tav::absences {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
}

}  // namespace tav::absences
