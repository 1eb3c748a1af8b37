#pragma once
// The textbooks of the demonstration school's first year of ESO: a small catalogue of four
// subjects (one book for groups A and B only), their publishers, their fares, thirty copies of
// each received, and the books given to the pupils of the course as the office gives them.
#include <QString>

namespace tav::core {
class InstallRoot;
}

namespace tav::demo {

// In the data folder `carpeta`, after the pupils, their subjects and their payers exist. Returns
// the number of books given.
int EscribirLibrosDemo(const core::InstallRoot& raiz, const QString& terminal,
                       const QString& carpeta, int ano, const QString& idCentro);

}  // namespace tav::demo
