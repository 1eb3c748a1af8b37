#include "orgdoc/ContextoDoc.h"

namespace tav::orgdoc {

void RegistrarPaginasOrganos(TablaPaginas&) {}

}  // namespace tav::orgdoc
