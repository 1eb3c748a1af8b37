#pragma once
#include <memory>

#include "staff/EstadisticaProfesores.h"

class QListWidget;

namespace tav::staff {

// "Profesores por Categorías y Departamentos": one column per department.
class TProfesCategorDptosForm : public TEstadisticaProfesores {
  Q_OBJECT
 public:
  explicit TProfesCategorDptosForm(common::ContextoPrincipal& principal,
                                   QWidget* parent = nullptr);
  void ContarProfes() override;
  void BotonImprimirClick() override;

  // The distinct values stored in PROFESOR ("xxx" for an empty one), sorted without regard to
  // case, with their names; a department's position is its column.
  ListaCodigos CategoriasProf, DepartamentosProf;
  QLabel* ClavesLabel;
  QListWidget* ListBox1;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool contado_ = false;
};

}  // namespace tav::staff
