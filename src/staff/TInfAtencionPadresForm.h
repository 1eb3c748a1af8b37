#pragma once
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

namespace tav::staff {

// "Horario de los profesores para atención a padres y alumnos": Inf_PAte.TLP over TempIAte.
class TInfAtencionPadresForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TInfAtencionPadresForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void seleccionar() override;
  void BotonImprimirClick() override;

  QComboBox* DptosBoxEdit;
  QLabel* NumeroLabel;
  ListaCodigos Departamentos;

 protected:
  data::Condition CondicionPropia() const override;
};

}  // namespace tav::staff
