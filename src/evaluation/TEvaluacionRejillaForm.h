#pragma once
// The grade forms of many pupils at once, one grid of a pupil per row and a subject per column
// (RejillaNotas), in two members told apart by their definition:
//
// "Evaluación de un Grupo" (TEvaluacionPorGrupoForm): one kind of evaluation content (a grade
// column, the subject observations, or the general observations and comments) for every pupil of
// one group in one evaluation. The columns are the subjects of the study plan of the level and
// course that some pupil of the group takes, in the order of the last two digits of ORDEN. The
// form is read-only when opened with access level 2 (its Tag); closing asks first while the grid
// holds changes.
//
// "Evaluación de Asignaturas Pendientes" (TEvaluacionPendientesForm): the grades of the subjects
// that the pupils of one shift, level and course still have pending from an earlier course, a
// pupil per row (every group of the course) and a pending subject per column, written to ALUMNOTP
// by subject and pending course. Pending subjects are graded by whoever teaches the subject, not
// by the group's teachers: there is no group or teacher restriction. When the menu opens it
// read-only, "Guardar" is hidden and stays hidden.
//
// In both, an evaluation closed for the content (ABRENOTA for grades 1..5 and the observations,
// ABRERECUP for the recovery grade) shows its grades read-only and "Guardar" hidden; closed
// while the grid is open, "Guardar" writes nothing and says so.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "RejillaNotas.h"

class QComboBox;
class QLineEdit;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::evaluation {

// Whose pupils and which columns a member shows.
enum class AlumnosRejilla {
  DelGrupo,       // the pupils of one group; the plan's subjects some of them take
  ConPendientes,  // the pupils of a course with subjects pending from an earlier course
};

struct DefinicionEvaluacionRejilla {
  QString objeto;  // the form's object name
  QString titulo;
  std::optional<QPoint> posicion;  // where the form opens; none: where the window system puts it
  QSize tamano;
  int ayuda = 0;
  QString encabezado;         // the heading label's object name
  QString prefijoEncabezado;  // before the content's name in the heading
  int contenidos = 0;         // how many items of ContenidosEvaluacion() "Contenidos" offers
  bool fechaDeHoy = false;    // the date box starts on today (else empty until an evaluation)
  bool marcadores = false;    // the navigator's bookmark buttons
  bool preguntaAlDescartar = false;  // cancelling or closing with changes asks first
  AlumnosRejilla alumnos = AlumnosRejilla::DelGrupo;
  TipoRejilla tipo;
};
DefinicionEvaluacionRejilla DefinicionEvaluacionPorGrupo();
DefinicionEvaluacionRejilla DefinicionEvaluacionPendientes();

class TEvaluacionRejillaForm : public QDialog {
  Q_OBJECT
 public:
  TEvaluacionRejillaForm(common::ContextoPrincipal& principal, DefinicionEvaluacionRejilla def,
                         QWidget* parent = nullptr);
  ~TEvaluacionRejillaForm() override;

  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void ComboBoxEvaluacionesChange();
  // "Mostrar Notas": builds and shows the grid; a refusal is a message and nothing changes.
  void BotonBuscarClick();
  void BotonGuardarClick();
  void BotonCancelarClick();
  void reject() override;

  // The group member's columns: the candidate columns of the level and course (false, with its
  // message, when there are none), then only those that some pupil of `alumnos` takes.
  bool QueAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos);
  void AjustarAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos);

  const DefinicionEvaluacionRejilla Definicion;
  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit = nullptr;          // the group member only
  QComboBox* CursoAnteriorBoxEdit = nullptr;  // the pending member only
  QComboBox* ComboBoxEvaluaciones;
  QComboBox* ContEvaluacionComboBox;
  QLineEdit* DateEvalEdit;
  ControlesRejilla Controles;
  RejillaNotas Rejilla;

  SeleccionNotas Seleccion;  // as chosen in the controls; a search copies it into the grid
  QStringList AsignaturasGrupo;
  bool SinAsignaturas = false;  // the last search found no subject columns at all
  bool SoloLectura = false;

 private:
  void Editando(bool si);
  // The pupils of the chosen group and the columns, or false after saying why not.
  bool BuscaGrupo(QList<AlumnoRejilla>& alumnos);
  // The pupils of the chosen course with pending subjects and the columns, or false after saying
  // why not.
  bool BuscaPendientes(QList<AlumnoRejilla>& alumnos);

  CodigosRejilla Codigos_;
  // Whether "Guardar" was hidden before the first search (by the menu, for a read-only user): it
  // is never shown again then.
  bool GuardarRetirado_ = false;
  bool Buscado_ = false;
};

}  // namespace tav::evaluation
