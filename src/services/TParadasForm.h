#pragma once
// "Transporte Escolar": the routes (RUTAS) and, below the current route, its stops (PARADAS) in
// order. A new route is offered the next number and is given it for good as it is written; each
// stop is saved with its route's number and its key (see ClaveParada).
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

class TParadasForm : public QDialog {
  Q_OBJECT
 public:
  explicit TParadasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TParadasForm() override;

  // "&Guardar": the route, then the stop, each when it is being edited or inserted.
  void GuardarClick();
  // "&Imprimir": the routes and stops ("PARADAS.TLD"), then the form closes.
  void ImprimirClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Rutas;
  data::TableDataset* Paradas;
  ui::DbGrid* wwDBGrid2;  // routes
  ui::DbNavigator* wwDBNavigator1;
  ui::DbGrid* wwDBGrid1;  // stops of the current route
  ui::DbNavigator* wwDBNavigator2;
  QPushButton* BitBtn1;  // "&Guardar"
  QPushButton* BitBtn4;  // "&Imprimir"
  QPushButton* BitBtn2;  // "&Cerrar"
};

}  // namespace tav::services
