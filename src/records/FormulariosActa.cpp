#include "records/FormulariosActa.h"

namespace tav::records {

QHash<int, FormularioActa> FormulariosActa() {
  QHash<int, FormularioActa> formularios;
  // Each record form adds its kinds here as it is built, e.g. the ESO record for kinds 2 to 5.
  return formularios;
}

}  // namespace tav::records
