#pragma once
// Counts the pupils of a level in a diversification programme, by course and group, boys
// and girls apart.
#include <QDialog>

#include "RecuentosNivel.h"

namespace tav::listings {

class TRecuentoDiversificacionForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  TRecuentoDiversificacionForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  RecuentoNivel Recuento;

 private:
  DefinicionRecuentoFormulario Definicion();
  // The level box as it stands when counting: the rows are labelled with it.
  QString NivelElegido() const;
};

}  // namespace tav::listings
