#pragma once
// The paper sizes a user-defined listing is stored with: codes 0 to 27 in this order, 0 the
// printer's own paper, 9 A4 and 27 a size of the listing's own.
#include <QString>
#include <QStringList>

namespace tav::designer {

struct PapelListado {
  QString Nombre;
  double Ancho, Alto;  // mm, portrait; 0 for the printer's paper and the listing's own size
};

inline constexpr int kPapelImpresora = 0;
inline constexpr int kPapelA4 = 9;
inline constexpr int kPapelPropio = 27;

// The 28 papers by code; an unknown code gives A4.
const PapelListado& Papel(int codigo);
QStringList NombresPapeles();

}  // namespace tav::designer
