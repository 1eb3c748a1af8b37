#pragma once
#include <memory>

#include "staff/EstadisticaProfesores.h"

namespace tav::staff {

// "Niveles Educativos y Profesores".
class TProfesNivelesForm : public TEstadisticaProfesores {
  Q_OBJECT
 public:
  explicit TProfesNivelesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TProfesNivelesForm() override;
  void ContarProfes() override;
  void BotonImprimirClick() override;

  QComboBox* CategoriasBoxEdit;
  ListaCodigos Categorias;  // with "TODAS LAS CATEGORÍAS" / "$$$$$$" first
  std::unique_ptr<data::TableDataset> ClasProf;
};

}  // namespace tav::staff
