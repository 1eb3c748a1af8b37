#pragma once
// A titled group of radio buttons of which none is chosen at first (the stage and action
// choices of the request forms).
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QWidget;

namespace tav::pupils {

struct GrupoOpciones {
  GrupoOpciones(QWidget* padre, const QString& titulo, const QStringList& opciones,
                const char* nombre);
  // The index of the option chosen, -1 when none is.
  int Elegida() const;
  void Elige(int indice);

  QGroupBox* Caja;
  QButtonGroup* Botones;
};

}  // namespace tav::pupils
