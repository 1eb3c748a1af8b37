#pragma once
// Counts the pupils of a level with special educational needs, by kind of disability, boys
// and girls apart.
#include <QDialog>

#include "RecuentosNivel.h"

namespace tav::listings {

class TRecuentoACNEEForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  TRecuentoACNEEForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  RecuentoNivel Recuento;

 private:
  DefinicionRecuentoFormulario Definicion();
};

}  // namespace tav::listings
