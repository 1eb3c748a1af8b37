#pragma once
// "Nota Media del Curso Anterior": the previous-course average of every pupil of a level, worked
// out over every year of the centre and stored in ALUMNOS (NUM6, NUM7, NUM8). The work itself is
// MediasCursoAnterior's; the form chooses level, courses and decimals and shows the progress.
#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::evaluation {

class TNotaMediaForm : public QDialog {
  Q_OBJECT
 public:
  explicit TNotaMediaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void ComboBoxNivelesChange();
  void ComboBoxCursosChange();
  void BotonCalcularClick();

  common::ContextoPrincipal& Principal;
  QComboBox* ComboBoxNiveles;
  QComboBox* ComboBoxCursosHoy;
  QComboBox* ComboBoxCursosAyer;
  QSpinBox* NDecimales;
  QPushButton* BotonCalcular;
  QPushButton* BotonEditarNotas;
  QPushButton* NotasAnteriores;
  QPushButton* BotonAbandonar;
  QProgressBar* Gauge1;
  QLabel* Label4;

 private:
  void Habilita();
  QString Nivel() const;
  QList<QLabel*> explicaciones_;
};

}  // namespace tav::evaluation
