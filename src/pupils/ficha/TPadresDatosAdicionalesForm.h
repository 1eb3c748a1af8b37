#pragma once
// "Padres. Datos Adicionales": the father's and mother's own addresses and extra contacts, on the
// current pupil's row (ExpedActual). The headings "Padre" and "Madre" give way to the parents'
// names; "Dirección" copies the pupil's address into a parent's fields, saved only by "&Guardar"
// or "&Salir".
#include "pupils/ficha/FilaAlumnoForm.h"

class QLabel;

namespace tav::pupils {

class TPadresDatosAdicionalesForm : public FilaAlumnoForm {
  Q_OBJECT
 public:
  explicit TPadresDatosAdicionalesForm(common::ContextoPrincipal& principal,
                                       QWidget* parent = nullptr);

  // "Dirección" of the father / of the mother.
  void DireccionPadreClick();
  void DireccionMadreClick();

  QLabel* LabelPadre;
  QLabel* LabelMadre;
  QPushButton* BotonDireccionPadre;
  QPushButton* BotonDireccionMadre;

 protected:
  void Posicionado() override;

 private:
  void CopiarDireccion(const QString& prefijo);
};

}  // namespace tav::pupils
