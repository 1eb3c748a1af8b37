#pragma once
// "Sustituciones de datos de alumnos": overwrites fields of every pupil of the current year that
// satisfies the conditions of the grid (page "Condiciones para todos los campos"), or replaces a
// piece of text in one field of every pupil (page "Un solo campo"). Both recompute the stored
// keys when a surname, the name or the group fields change, and change the whole table or
// nothing (SustituyeDatosAlumnos, SustituyeTextoAlumnos).
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class TConfsusti : public QDialog {
  Q_OBJECT
 public:
  explicit TConfsusti(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void BLimpiarClick();
  void BOKClick();
  void BOK2Click();

  common::ContextoPrincipal& Principal;
  QTabWidget* Paginas;
  QTableWidget* SGrid;
  QPushButton* BLimpiar;
  QPushButton* BOK;
  QComboBox* CBCampo;
  QLineEdit* EdBuscar;
  QLineEdit* EdSustituir;
  QPushButton* BOK2;
};

}  // namespace tav::pupils
