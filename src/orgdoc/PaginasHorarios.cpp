#include "orgdoc/ContextoDoc.h"

namespace tav::orgdoc {

void RegistrarPaginasHorarios(TablaPaginas&) {}

}  // namespace tav::orgdoc
