#pragma once
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

namespace tav::staff {

// "Profesores y grupos ": each current teacher with the groups of each teaching subject, built
// into TempPGru when the form is shown and printed with InfPAGru.TLP.
class TProfAsigForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TProfAsigForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TProfAsigForm() override;
  void Calcular();
  void seleccionar() override;
  void BotonImprimirClick() override;

  std::unique_ptr<data::TableDataset> Tabla;  // TempPGru in name order

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool calculado_ = false;
};

}  // namespace tav::staff
