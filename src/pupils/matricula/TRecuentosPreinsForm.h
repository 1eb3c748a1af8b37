#pragma once
// "Solicitudes de Plaza": how many applications each school of origin sent for each
// shift-level-course, with the school's total, in a read-only grid over the count table RecPrein
// of the workstation folder (made anew when the form is made, removed when it closes).
#include <QDialog>

class QLabel;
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

class TRecuentosPreinsForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 60600;
  explicit TRecuentosPreinsForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TRecuentosPreinsForm() override;

  void FormActivate();
  void BotonCerrarClick();

  data::TableDataset* RecuentoTable = nullptr;
  QLabel* LabelSinSolicitudes;
  ui::DbGrid* Rejilla;
  QWidget* Panel;
  ui::DbNavigator* Navegador;
  QPushButton* BotonCancelar;
  QToolButton* BotonSalir;

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::pupils
