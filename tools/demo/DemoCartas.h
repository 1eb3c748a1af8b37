#pragma once
// The demonstration school's letters to families: the names of the six absence-letter models.
#include <QString>

namespace tav::demo {

// Writes into DOC.INI of the data folder `carpeta` the captions of the six absence-letter models
// (section "Modelos", CarFal1 to CarFal6), named after what each letter tells the family.
void EscribirModelosCartasDemo(const QString& carpeta);

}  // namespace tav::demo
