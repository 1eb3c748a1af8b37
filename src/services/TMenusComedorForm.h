#pragma once
// "Menús. Comedor Escolar": the canteen's named weekly menus (MENUS), three dishes for each day
// from Monday to Friday with the calories of each day added up as the dishes are chosen, and the
// printed menu ("Menu1.TLD").
#include <QDialog>

#include "services/MenusComedor.h"

class QLineEdit;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class TMenusComedorForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMenusComedorForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TMenusComedorForm() override;

  // "&Guardar": saves the menu being edited or inserted.
  void GuardarClick();
  // "Imprimir ": the current menu through "Menu1.TLD".
  void ImprimirClick();
  // "Crear Platos": the dishes form, then the dish lists read again.
  void CrearPlatosClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Menus;
  data::TableDataset* Platos;  // the dish lists, by name
  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* wwDBNavigator1;
  ui::DbLookupCombo* Plato[kDiasMenu][kPlatosDia];  // [day][dish], Monday first
  ui::DbEdit* Calorias[kDiasMenu];
  QPushButton* BotonCrearPlatos;
  QPushButton* BotonImprimir;
  QPushButton* BitBtn1;  // "&Guardar"
  QPushButton* BitBtn2;  // "&Cerrar"
  QPushButton* BitBtn3;  // "&Ayuda"
};

}  // namespace tav::services
