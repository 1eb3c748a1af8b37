#include "orgdoc/ContextoDoc.h"

namespace tav::orgdoc {

void RegistrarPaginasMatricula(TablaPaginas&) {}

}  // namespace tav::orgdoc
