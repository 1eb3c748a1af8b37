#include "orgdoc/Orgdoc.h"

#include "common/RegistroFormularios.h"

namespace tav::orgdoc {

void registrarFormularios(common::RegistroFormularios&) {}

}  // namespace tav::orgdoc
