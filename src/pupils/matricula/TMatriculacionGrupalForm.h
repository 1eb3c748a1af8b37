#pragma once
// "Matriculación masiva de Grupos del curso anterior": the pupils of one group of the previous
// school year of the centre enrolled in one step into a shift, level, course, group and option
// of the current year, with the subjects ticked from the study plan of that option. Pupils
// already enrolled this year are pointed out before the question; pupils with grades or absences
// this year are left as they were and named afterwards, with the counts of the run. The whole
// run is one piece of work (MatriculaAlumnos.h).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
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

namespace tav::pupils {

class TMatriculacionGrupalForm : public QDialog {
  Q_OBJECT
 public:
  // Finds the previous year of the centre; without one the form says so and offers nothing.
  explicit TMatriculacionGrupalForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);

  void NivelOldComboBoxChange();
  void CursoOldComboBoxChange();
  // "Seleccionar": last year's group into TempMaMa.
  void BotonSeleccionarClick();
  void BotonMarcarClick();
  void BotonDesmarcarClick();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void GrupoBoxEditChange();
  void CheckBoxGrupoClick();
  // An option chosen: its subjects into TempMaM2.
  void wwOpcionDBLookupComboChange();
  // "Matricular".
  void BotonMatricularClick();

  const QString& CarpetaAnterior() const { return carpetaAnterior_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* TempMaMa = nullptr;
  data::TableDataset* TempMaM2 = nullptr;
  QLineEdit *TurnoOldEdit, *AnoOldEdit;
  QComboBox *NivelOldComboBox, *CursoOldComboBox, *GrupoOldComboBox;
  QPushButton* BotonSeleccionar;
  ui::DbGrid* RejillaAlumnos;
  QPushButton *BotonMarcar, *BotonDesmarcar;
  QGroupBox* PanelNuevo;
  QLineEdit *TurnoEdit, *AnoEdit;
  QComboBox *NivelBoxEdit, *CursoBoxEdit, *GrupoBoxEdit;
  QCheckBox* CheckBoxGrupo;
  QComboBox* wwOpcionDBLookupCombo;
  QLabel* ModalidadLabel;
  ui::DbGrid* RejillaAsignaturas;
  ui::DbNavigator* NavegadorAsignaturas;
  QLabel *Instruccion1, *Instruccion2;
  QPushButton* BotonMatricular;
  QPushButton* BotonCerrar;

 private:
  void vaciaOpcion();
  QString carpetaAnterior_;
  int anoAnterior_ = 0;
};

}  // namespace tav::pupils
