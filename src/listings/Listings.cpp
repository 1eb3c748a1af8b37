#include "listings/Listings.h"

#include "common/RegistroFormularios.h"

namespace tav::listings {

void registrarFormularios(common::RegistroFormularios& registro) {
  (void)registro;
}

}  // namespace tav::listings
