#pragma once
// "Configurador de eliminación de alumnos": deletes every pupil of the current year that
// satisfies the conditions of the grid, with every row of his in the per-pupil tables, his
// photograph, payers and billing included, and gives the numbers back to the store
// (BorraAlumnos, all of them or none). A grid without conditions is refused; the count is shown
// and confirmed before anything is deleted.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class TConfBorra : public QDialog {
  Q_OBJECT
 public:
  explicit TConfBorra(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void BLimpiarClick();
  void BOKClick();

  common::ContextoPrincipal& Principal;
  QTableWidget* SGrid;
  QPushButton* BLimpiar;
  QPushButton* BOK;
};

}  // namespace tav::pupils
