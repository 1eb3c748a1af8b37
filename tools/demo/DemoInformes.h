#pragma once
// The demonstration school's designed models: a report card with its four grade grids and the
// grade chart, address labels for the pupils' families in two columns and labels for the
// teachers, each a model file of the program folder listed in INFORMES of the data folder.
#include <QString>

namespace tav::demo {

// Writes the three model files into the program folder `programa` and their rows into INFORMES of
// the data folder `datos`. Throws IoError when a file cannot be written, the engine's error when
// the table cannot.
void EscribirInformesDemo(const QString& programa, const QString& datos);

}  // namespace tav::demo
