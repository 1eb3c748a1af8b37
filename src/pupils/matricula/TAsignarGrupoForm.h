#pragma once
// "Asignar Grupo": the group of each pupil of one level and course of the current year typed in a
// grid. A pupil who already has grades or absences keeps his group (he is moved with the group
// change, which carries them over); any other pupil's keys are written again from the new group.
#include <QDialog>

class QComboBox;
class QLabel;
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

class TAsignarGrupoForm : public QDialog {
  Q_OBJECT
 public:
  // Opens ALUMNOS (by AAN), NIVELES and NIVCUR of the year; throws the engine's error.
  explicit TAsignarGrupoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "Mostrar": the pupils of the year of the level and course chosen (both needed).
  void BitBtn2Click();
  void NivelBoxChange();
  void BotonGuardarClick();
  void BotonCancelarClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwAlumnosTable;
  data::TableDataset* wwAlumAsigTable;  // the subjects shown beside each pupil
  QComboBox* NivelBox;
  QComboBox* CursoBox;
  QPushButton* BitBtn2;
  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* Navegador;
  QLabel* Nota;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonCerrar;
};

}  // namespace tav::pupils
