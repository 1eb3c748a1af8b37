#pragma once
// Counts the pupils of a level with needs of compensatory education, minorities and
// immigrants apart from the others, boys and girls apart.
#include <QDialog>

#include "RecuentosNivel.h"

namespace tav::listings {

class TRecuentoANCEForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  TRecuentoANCEForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  RecuentoNivel Recuento;

 private:
  DefinicionRecuentoFormulario Definicion();
};

}  // namespace tav::listings
