#pragma once
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

namespace tav::staff {

// "Profesores por Departamentos": the teachers of the chosen department on screen; the print
// (Inf_PDpt.TLP over TempIDpt) covers every department.
class TInfprofesoresPorDptosForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TInfprofesoresPorDptosForm(common::ContextoPrincipal& principal,
                                      QWidget* parent = nullptr);
  void seleccionar() override;
  void BotonImprimirClick() override;

  QComboBox* DptosBoxEdit;
  ListaCodigos Departamentos;

 protected:
  data::Condition CondicionPropia() const override;
};

}  // namespace tav::staff
