#include "records/Records.h"

#include "common/RegistroFormularios.h"

namespace tav::records {

// The record dialog and the record forms join the registry as they are built; the preparation of
// a record and its work tables (PreparacionActa.h, TablaActa.h) need no form.
void registrarFormularios(common::RegistroFormularios&) {}

}  // namespace tav::records
