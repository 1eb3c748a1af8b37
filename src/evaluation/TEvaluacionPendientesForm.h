#pragma once
// "Evaluación de Asignaturas Pendientes": the grades of the subjects that the pupils of one shift,
// level and course still have pending from an earlier course, in one evaluation, in one grid of a
// pupil per row (every group of the course) and a pending subject per column, written to ALUMNOTP
// by subject and pending course. It is the group grid (RejillaNotas) with its own pupils and
// columns; there is no teacher restriction and no closed evaluation. When the menu opens it
// read-only, "Guardar" is hidden and stays hidden.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "RejillaNotas.h"

class QComboBox;
class QLineEdit;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::evaluation {

class TEvaluacionPendientesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEvaluacionPendientesForm(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);
  ~TEvaluacionPendientesForm() override;

  void ComboBoxNivelesChange();
  void ComboBoxEvaluacionesChange();
  // "Mostrar Notas": builds and shows the grid; a refusal is a message and nothing changes.
  void BotonMostrarNotasClick();
  void BotonGuardarClick();
  void BotonCancelarClick();
  void reject() override;

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* CursoAnteriorBoxEdit;
  QComboBox* ComboBoxEvaluaciones;
  QComboBox* ContEvaluacionComboBox;
  QLineEdit* DateEvalEdit;
  ControlesRejilla Controles;
  RejillaNotas Rejilla;

  SeleccionNotas Seleccion;
  QStringList AsignaturasGrupo;
  bool SinPendientes = false;

 private:
  void Editando(bool si);
};

}  // namespace tav::evaluation
