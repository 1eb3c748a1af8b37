#pragma once
// "Centros Filiales": the centres known to the installation (CENTROS.DBF of the program folder),
// each a one-letter code and a name, both typed in upper case. A code that another stored row
// already has is refused; deleting asks first; a row still being edited is posted when the form
// goes away.
#include <QDialog>

namespace tav::common {
class ContextoPrincipal;
}
class QPushButton;
class QToolButton;
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::shell {

class TCentrosFilialesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80105;

  // Throws the engine's error when CENTROS cannot be opened.
  explicit TCentrosFilialesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TCentrosFilialesForm() override;

  void GuardarClick();  // "&Guardar"

  tav::data::TableDataset* Centros;
  tav::ui::DbGrid* Rejilla;
  tav::ui::DbNavigator* Navegador;
  QPushButton* BotonGuardar;
  QPushButton* BotonCerrar;
  QPushButton* BotonAyuda;
  QToolButton* BotonSalir;

 private:
  void ComprobarCodigo(const QString& codigo) const;

  common::ContextoPrincipal& Principal;
};

}  // namespace tav::shell
