#pragma once
// Counts the pupils of a level by course and group, and of them the users of the canteen,
// the residence and the school transport, boys and girls apart.
#include <QDialog>

#include "RecuentosNivel.h"

namespace tav::listings {

class TRecuentosUsuariosServiciosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  TRecuentosUsuariosServiciosForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  RecuentoNivel Recuento;

 private:
  DefinicionRecuentoFormulario Definicion();
  // The level box as it stands when counting: the rows are labelled with it.
  QString NivelElegido() const;
};

}  // namespace tav::listings
