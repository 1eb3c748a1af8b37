/*
 * Sets a field's label on the dataset and leaves its edit mask untouched when none is given.
 */
#include "setup/CampoCodigos.h"

#include "data/TableDataset.h"

namespace tav::setup {

void PonCampo(data::TableDataset& tabla, const QString& campo, const QString& etiqueta,
              const QString& mascara) {
  data::Field* f = tabla.field(campo);
  if (!mascara.isEmpty()) f->setEditMask(mascara);
  f->setDisplayLabel(etiqueta);
}

}  // namespace tav::setup
