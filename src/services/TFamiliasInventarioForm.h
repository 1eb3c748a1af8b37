#pragma once
// "Inventario: Familias y Subfamilias": the two-level classification of the inventory's articles.
// Codes are three digits handed out in order; subfamily codes run across every family, so a
// subfamily code alone names it. Deleting either empties the articles' references to it.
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

class TFamiliasInventarioForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFamiliasInventarioForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFamiliasInventarioForm() override;

  // "&Guardar": the family, then the subfamily being edited; closes the form.
  void GuardarClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Familias;
  data::TableDataset* Subfamilias;
  ui::DbGrid* RejillaFamilias;
  ui::DbGrid* RejillaSubfamilias;
  ui::DbNavigator* NavegadorFamilias;
  ui::DbNavigator* NavegadorSubfamilias;
  QPushButton* BotonGuardar;
  QPushButton* BotonCerrar;
  QPushButton* BotonImprimir;
  QPushButton* BotonAyuda;

 private:
  // Empties `campos` of every article whose `campo` holds `codigo`.
  void QuitaDeArticulos(const QString& campo, const QString& codigo, const QStringList& campos);
};

}  // namespace tav::services
