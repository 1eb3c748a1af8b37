#include "orgdoc/ContextoDoc.h"

namespace tav::orgdoc {

void RegistrarPaginasResultados(TablaPaginas&) {}

}  // namespace tav::orgdoc
