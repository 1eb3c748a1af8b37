#pragma once
// "Platos. Comedor Escolar": the canteen's dishes (PLATOS) with their calories. A new dish is
// offered the next number and is given it for good as it is written (see NumeraAlPostear).
#include <QDialog>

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

class TPlatosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPlatosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TPlatosForm() override;

  // "&Guardar": saves the dish being edited or inserted and closes the form.
  void GuardarClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Platos;
  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* wwDBNavigator1;
  QPushButton* BitBtn1;  // "&Guardar"
  QPushButton* BitBtn2;  // "&Cerrar"
  QPushButton* BitBtn3;  // "&Ayuda"
};

}  // namespace tav::services
