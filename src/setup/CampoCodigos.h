#pragma once
// A field of a code table as its form presents it.
#include <QString>

namespace tav::data {
class TableDataset;
}

namespace tav::setup {

// The field's label, which its messages name it by, and, when given, the picture typing goes
// through.
void PonCampo(data::TableDataset& tabla, const QString& campo, const QString& etiqueta,
              const QString& mascara = {});

}  // namespace tav::setup
