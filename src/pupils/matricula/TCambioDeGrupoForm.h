#pragma once
// "Cambio de Grupo": one pupil of the current year moved to another shift, level, course, group
// and option, with his subjects rebuilt pair by pair (a current subject and the new one it
// becomes). The pupil must be chosen by a search that finds him; before anything is written the
// form lists what the change will delete, replace, carry over and add, and asks. The change is
// made all at once (MatriculaAlumnos.h).
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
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

class TCambioDeGrupoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCambioDeGrupoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // How the search dialog is shown: modally unless replaced (a test fills and accepts it).
  std::function<int(QDialog&)> MostrarDialogo;

  // The name search; a pupil is taken only when the texts typed find one.
  void BotonBuscarPorNombreClick();
  // Takes the pupil of that number: his current enrolment and the work table of his subjects.
  void EligeAlumno(const QString& Exped);
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void OpcionComboBoxExit();
  void BotonAnularClick();
  void BotonCambiarClick();

  const QString& Exped() const { return exped_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* Temporal = nullptr;  // the work table, open once a pupil is chosen
  QToolButton* BotonBuscarPorNombre;
  QLabel* AlumnoLabel;
  QLabel* Instruccion;
  QLineEdit *TurnoActual, *NivelActual, *CursoActual, *GrupoActual;
  QLineEdit* TurnoEdit;
  QComboBox *NivelBoxEdit, *CursoBoxEdit, *GrupoBoxEdit, *OpcionComboBox;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QLabel* Nota;
  QPushButton* BotonAnular;
  QPushButton* BotonCambiar;
  QPushButton* BotonCerrar;

 private:
  void muestraControles(bool visibles);
  void rellenaOfrecidas();
  QString exped_;
  QStringList ofrecidas_;
  QList<QWidget*> ocultos_;
};

}  // namespace tav::pupils
