#pragma once
// The paper sizes the grade-label dialog offers, in the order its list shows them (the stored
// item number is the position): name and size in millimetres, portrait. The last is the custom
// size, whose width and height the dialog asks for.
#include <QString>
#include <QVector>

namespace tav::labels {

struct PapelEtiqueta {
  QString nombre;
  double ancho = 0, alto = 0;  // mm; 0 for the custom size
};

const QVector<PapelEtiqueta>& PapelesEtiqueta();
inline constexpr int kPapelPersonalizado = 27;

}  // namespace tav::labels
