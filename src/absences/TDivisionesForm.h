#pragma once
// "Divisiones en Asignaturas y Cursos": the divisions of subjects (DIVISIO) with the groups that
// take each one and the teacher who teaches it. "Recalcular" brings the table up to date with the
// pupils' subject rows (Divisiones.h); the teacher is chosen by name in the grid and stored by
// code; the boxes restrict the rows shown; "Imprimir" lists every division by course
// (Division.TLP).
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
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

namespace tav::absences {

class TDivisionesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDivisionesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TDivisionesForm() override;

  void NivelBoxEditChange();
  void Filtrar();
  void BotonContarClick();
  void BotonGuardarClick();
  void BotonImprimirClick();

  common::ContextoPrincipal& Principal;
  std::unique_ptr<data::TableDataset> Divisiones;
  QLineEdit* TurnoEdit;
  QComboBox* NivelBoxEdit;
  QComboBox* CursoBoxEdit;
  ui::DbGrid* DivisionesDBGrid;
  ui::DbNavigator* wwDBNavigator1;
  QToolButton* BotonContar;
  QProgressBar* Barra;
  QToolButton* BotonImprimir;
  QPushButton* BotonGuardar;
  QPushButton* BotonAyuda;
  QPushButton* BotonCancelar;
  QToolButton* SpeedButton1;
};

}  // namespace tav::absences
