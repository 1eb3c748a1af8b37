#pragma once
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

class QPushButton;

namespace tav::staff {

// "Reuniones de Departamento": the meeting day and hour of each department some teacher names,
// in TempIRD, printed with Inf_PRD.TLP.
class TInfReunionesDepartamentoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInfReunionesDepartamentoForm(common::ContextoPrincipal& principal,
                                         QWidget* parent = nullptr);
  ~TInfReunionesDepartamentoForm() override;
  void BotonImprimirClick();

  common::ContextoPrincipal& Principal;
  std::unique_ptr<data::TableDataset> TablaRD;
  ui::DbGrid* DBGrid1;
  QPushButton* BotonImprimir;
  QPushButton* BotonCerrar;
};

}  // namespace tav::staff
