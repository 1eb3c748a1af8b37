#include "common/BajaAlumno.h"

#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::common {

bool AlumnoDeBaja(const data::TableDataset& Alumnos) {
  // A code typed with a leading blank is still a code; only blanks mean "attends".
  return !data::text(Alumnos, QStringLiteral("BAJA")).trimmed().isEmpty();
}

}  // namespace tav::common
