#pragma once
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

namespace tav::staff {

// "Relación General de Profesores": GRAL_PRO.TLP over TempPLG1 (the teachers) and TempPLG0 (the
// choices made).
class TRelacionGeneralProfesoresForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TRelacionGeneralProfesoresForm(common::ContextoPrincipal& principal,
                                          QWidget* parent = nullptr);
  void BotonImprimirClick() override;

  QCheckBox* Catedratico;
  QCheckBox* JDpto;
  QCheckBox* Tutores;
  QComboBox* wwDBCategoriaComboBox;
  ListaCodigos Categorias;

 protected:
  data::Condition CondicionPropia() const override;
  void showEvent(QShowEvent* e) override;
};

}  // namespace tav::staff
