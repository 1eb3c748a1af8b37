#pragma once
// "Conceptos de facturación": the fares (TARIFAS) of each of the seven billing concepts, with
// their net amount, VAT and billed months. The amount billed per month (FACTURACIO) and the key
// CC are worked out as each fare is saved; a right click offers the month sets.
#include <QDialog>

#include "services/Tarifas.h"

class QButtonGroup;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class TTarifasForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTarifasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TTarifasForm() override;

  // Shows the fares of concept `concepto` (1 to 7).
  void ElegirConcepto(int concepto);
  int Concepto() const { return concepto_; }
  // The month menu on the current fare: edits it when needed, sets the flags and saves.
  void MarcarMeses(MesesDeTarifa cambio);
  void GuardarClick();
  // "&Incorporar" / "I&ncorporar": the fares of the textbooks / the school material catalogue.
  void BotonLibrosClick();
  void BotonMEscolarClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Tarifas;
  QButtonGroup* RadioGroup1;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QPushButton* ArchivarBoton;
  QPushButton* BotonSalir;
  QPushButton* BotonLibros;
  QPushButton* BotonMEscolar;

 protected:
  void done(int r) override;

 private:
  void Incorpora(int concepto);
  int concepto_ = 1;
};

}  // namespace tav::services
