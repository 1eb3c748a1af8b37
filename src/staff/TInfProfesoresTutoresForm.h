#pragma once
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

class QLineEdit;

namespace tav::staff {

// "Profesores Tutores": the tutors of a shift and level on screen; the print (Inf_PTut.TLP over
// TempITut) lists every tutor of the selection.
class TInfProfesoresTutoresForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TInfProfesoresTutoresForm(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);
  void seleccionar() override;
  void BotonImprimirClick() override;

  QLineEdit* TurnoEdit;
  QComboBox* NivelBoxEdit;
  QLabel* NumeroLabel;

 protected:
  data::Condition CondicionPropia() const override;
};

}  // namespace tav::staff
