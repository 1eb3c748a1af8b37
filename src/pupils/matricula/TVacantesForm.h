#pragma once
// "Vacantes en nuevo curso": the places offered in each shift-level-course for next year
// (VACANTES), one row each, in a grid ordered by the key TNC. A row's key is written on every save;
// a blank key, or a new row whose key another row has, is refused. "&Vaciar" sets every row's
// numbers to zero.
#include <QDialog>

class QPushButton;
class QToolButton;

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

namespace tav::pupils {

class TVacantesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 60100;
  // Opens VACANTES and NIVELES; throws the engine's error when one cannot be opened.
  explicit TVacantesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void BotonGuardarClick();  // posts; a refusal says why and leaves the row being edited
  void BotonVaciarClick();   // every row's numbers to 0, after "¿Está seguro?"

  data::TableDataset* wwVacantesTable;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QPushButton* BotonGuardar;
  QPushButton* BotonVaciar;
  QPushButton* BotonSalir;
  QToolButton* BotonCerrar;

 private:
  void wwVacantesTableBeforePost(data::TableDataset& ds);

  common::ContextoPrincipal& Principal;
};

}  // namespace tav::pupils
