#pragma once
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

namespace tav::staff {

// "Relación de Claustrales": the signature sheet CLAUSTRA.TLP over TempPCla.
class TRelacionClaustralesForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TRelacionClaustralesForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);
  void BotonImprimirClick() override;

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace tav::staff
