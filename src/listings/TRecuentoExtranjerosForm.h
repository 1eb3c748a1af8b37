#pragma once
// Counts the pupils of a level, or of the whole school, by nationality, boys and girls
// apart.
#include <QDialog>

#include "RecuentosNivel.h"

namespace tav::listings {

class TRecuentoExtranjerosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  TRecuentoExtranjerosForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  RecuentoNivel Recuento;

 private:
  DefinicionRecuentoFormulario Definicion();
};

}  // namespace tav::listings
