#pragma once
// "Estadística de Clases no Impartidas": the lessons the pupils of one group did not receive
// over a period (absences/ClasesNoImpartidas.h), per pupil on the page "Grupo" and per subject
// of the pupil on show on the page "Alumno", whose footer the form adds up from those rows.
// Shown on screen only. The main window opens it only once the first school day is set.
#include <QDialog>
#include <memory>

#include "absences/ClasesNoImpartidas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DateLineEdit;
class DbEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::absences {

class TEstFaltasAlumnosProfesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEstFaltasAlumnosProfesForm(common::ContextoPrincipal& principal,
                                       QWidget* parent = nullptr);
  ~TEstFaltasAlumnosProfesForm() override;

  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  // The day the span of the hours to teach ends (today; a test fixes it).
  void wwDBGrid2UpdateFooter();
  void BitBtn1Click();

  data::TableDataset* wwTable1() const { return Tabla1_.get(); }
  data::TableDataset* wwTable2() const { return Tabla2_.get(); }

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  ui::DateLineEdit* EntreEdit;
  ui::DateLineEdit* HastaEdit;
  QPushButton* BotonContar;
  QPushButton* BotonSalir;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QProgressBar* Barra;
  QTabWidget* PageControl1;
  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* wwDBNavigator1;
  ui::DbEdit* wwDBEdit1;
  ui::DbGrid* wwDBGrid2;
  ui::DbNavigator* wwDBNavigator2;

 private:
  void MuestraResultado(bool visible);

  std::unique_ptr<data::TableDataset> Tabla1_, Tabla2_;
};

}  // namespace tav::absences
