#pragma once
#include <memory>

#include "staff/EstadisticaProfesores.h"

namespace tav::staff {

// "Profesores por categorías y Departamentos".
class TProfesCategoriasForm : public TEstadisticaProfesores {
  Q_OBJECT
 public:
  explicit TProfesCategoriasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void ContarProfes() override;
  void BotonImprimirClick() override;

  QComboBox* DptosBoxEdit;
  ListaCodigos Departamentos;  // with "TODOS LOS DEPARTAMENTOS" / "$$$$$$" first
  ListaCodigos Categorias;
};

}  // namespace tav::staff
