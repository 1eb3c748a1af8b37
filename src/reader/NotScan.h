#pragma once
// NotScan, the companion's own table in the data folder: for each level, the grade codes printed
// on the grades sheets and read back from them, one character per code, for each of the three
// grade columns.
#include <QString>

namespace tav::reader {

inline const QString kNotScan = QStringLiteral("NotScan");

// Makes sure the data folder `carpetaDatos` (a host folder) holds NotScan with its index, and
// gives every level of NIVELES that has no row yet its row, with the codes of NOTAS in the order
// of their NIVTIP index (at most 30 per column). Rows already there are never changed: they are
// the school's own keys. A table without its index gets the index rebuilt from its rows; only a
// table that cannot be read is made anew, empty. Throws the engine's error when NIVELES or NOTAS
// cannot be read or NotScan cannot be written.
void PrepararNotScan(const QString& carpetaDatos);

}  // namespace tav::reader
