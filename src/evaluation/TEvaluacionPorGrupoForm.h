#pragma once
// "Evaluación de un Grupo": one kind of evaluation content (a grade column, the subject
// observations, or the general observations and comments) for every pupil of one group in one
// evaluation, in one grid of a pupil per row and a subject per column. The columns are the
// subjects of the study plan of the level and course that some pupil of the group takes, in the
// order of the last two digits of ORDEN. Cells are typed in the scratch table TempNotG and written
// back with "Guardar" (RejillaNotas).
//
// The form is read-only when opened with access level 2 (its Tag), and the grid is when the
// evaluation is closed for the content; then "Guardar" is hidden.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "RejillaNotas.h"

class QComboBox;
class QLineEdit;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::evaluation {

class TEvaluacionPorGrupoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEvaluacionPorGrupoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEvaluacionPorGrupoForm() override;

  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void ComboBoxEvaluacionesChange();
  // "Mostrar Notas": builds and shows the grid; a refusal is a message and nothing changes.
  void BotonBuscarClick();
  void BotonGuardarClick();
  void BotonCancelarClick();
  // Closing asks first while the grid holds changes that may be saved.
  void reject() override;

  // The candidate columns of the level and course (false, with its message, when there are
  // none), then only those that some pupil of `alumnos` takes.
  bool QueAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos);
  void AjustarAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos);

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QComboBox* ComboBoxEvaluaciones;
  QComboBox* ContEvaluacionComboBox;
  QLineEdit* DateEvalEdit;
  ControlesRejilla Controles;
  RejillaNotas Rejilla;

  SeleccionNotas Seleccion;  // as chosen in the controls; a search copies it into the grid
  QStringList AsignaturasGrupo;
  bool SinAsignaturas = false;
  bool SoloLectura = false;

 private:
  void Editando(bool si);
  // Each pupil of the group (in TNCG order) with ASIGNATURA and ASIGEXENT, and ASIGAPROB in the
  // extraordinary evaluation.
  QList<AlumnoRejilla> AlumnosDelGrupo(const CodigosRejilla& codigos) const;

  CodigosRejilla Codigos_;
};

}  // namespace tav::evaluation
