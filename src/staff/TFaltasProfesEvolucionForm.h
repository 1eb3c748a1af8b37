#pragma once
// "Ausencias de Profesores. Evolución mensual": the hours of absence of a selection of teachers
// month by month over the school year (TempEFP1: one line per teacher, twelve months and the
// total), with the column totals in the grid's footer, printed with EvoFaltP.TSF (TempEFP0 holds
// the choices made).
#include <QDialog>
#include <array>
#include <memory>

#include "staff/ListadosProfesores.h"

class QComboBox;
class QToolButton;

namespace tav::staff {

class TFaltasProfesEvolucionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFaltasProfesEvolucionForm(common::ContextoPrincipal& principal,
                                      QWidget* parent = nullptr);
  ~TFaltasProfesEvolucionForm() override;

  // "C&alcular": Contar in the wait window.
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

  // The column totals of the last count: F_TOTALES, then M1 .. M12.
  const std::array<int, 13>& Totales() const { return totales_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwProfesTable;
  ListaCodigos Departamentos;  // with "TODOS LOS DEPARTAMENTOS" / "$$$$$$" first
  std::unique_ptr<data::TableDataset> wwEstad1Tabla;  // TempEFP1 in name order

  QComboBox* wwTipoDBComboBox;
  QComboBox* DptosBoxEdit;
  QComboBox* Titulares;
  QComboBox* Situacion;
  QToolButton* BotonContar;
  QToolButton* BotonImprimir;
  QToolButton* BotonSalir;
  QWidget* Panel1;
  ui::DbGrid* RecuentosDBGrid;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void PintaSubTotales();
  std::array<int, 13> totales_{};
};

}  // namespace tav::staff
