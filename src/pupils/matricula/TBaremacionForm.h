#pragma once
// "Baremación de solicitudes": the applications in a grid, narrowed by shift, level and course, in
// which the six scores, the admission mark and the order number are typed; the total follows the
// scores as they change.
#include <QDialog>

class QComboBox;
class QLineEdit;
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

class TBaremacionForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 60300;
  explicit TBaremacionForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The shift or the level changed: the course list follows the level, then the grid is narrowed.
  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  // Shows the applications of the shift, level and course chosen (those given; all when none is).
  void filtra();
  void BotonGuardarClick();
  void BotonCancelarClick();

  data::TableDataset* wwSolicitudesTable;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* DBNavigator1;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QToolButton* BotonCerrar;

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::pupils
