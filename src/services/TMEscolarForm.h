#pragma once
// "Material Escolar": the school-material catalogue (MESCOLAR) with its prices, the suppliers'
// list, and the printed price list. Each new article gets the next number as soon as it is
// inserted; the number is checked again under a lock as the row is written, so two workstations
// adding articles at once never share one (it is the article's fare code and stock key).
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

class TMEscolarForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMEscolarForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TMEscolarForm() override;

  void GuardarClick();
  void CancelarClick();
  void ProveedoresClick();
  // "Existencias": the stock form on the current article and its supplier.
  void ExistenciasClick();
  // The price list: mode 1 the current article's supplier, mode 2 every article. Fills TempMEscol
  // in the workstation folder and runs "LMescolar.TLD".
  void Imprimir(int modo);

  common::ContextoPrincipal& Principal;
  data::TableDataset* MEscolar;
  data::TableDataset* Proveedores;
  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* DBNavigator1;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonEditoriales;
  QPushButton* BotonImprimir;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;

 protected:
  void done(int r) override;
};

}  // namespace tav::services
