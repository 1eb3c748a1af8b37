#pragma once
// The pupil's subjects as the pupil record keeps them: this year's subjects (ALUMASG), the
// subjects pending from earlier courses (ALUMASGP), the lists the study plan (ASIGCUR) offers for
// the pupil's level, course and option, and the rules around them:
//   - enrolling in common, optional and specific subjects through the two choice dialogs;
//   - taking last year's failed subjects from the previous school year's folder;
//   - deleting a subject takes its grades (ALUMNOT) and absences (FALTASA) with it, after a
//     warning;
//   - a change of level, course or option throws the pupil's subjects away: asked once, then all
//     of them go with their grades and absences, or none and the old value stays;
//   - level, course and option cannot be changed once the pupil has grades or absences.
//
// Not a window: the pupil record owns one and hands it its datasets, which must outlive it. It
// installs its rules on them at construction: a validator on NIVEL, CURSO and OPCION of the pupil
// dataset and the beforeDelete handler of the subjects dataset. It follows the pupil dataset's
// moves to know the level, course and option a change is measured from; the lists are read again
// by CargarAlumno, which the pupil record calls on every move once its details have followed. Messages are shown through the
// platform's message boxes with `owner` as their parent; refusals that undo a change throw
// tav::data::ValidationError with the Spanish text.
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::pupils {

// The box of the identity panel that must be filled first (or that a guard sends the focus to).
enum class CampoIdentidad { Ninguno, Nivel, Curso, Opcion };

// What the optional-subjects dialog returns: the codes chosen as optional and those chosen as
// specific, each in the order of its list. Both empty when the dialog was cancelled.
struct OptativasElegidas {
  QStringList optativas;
  QStringList especificas;
};

// The two choices, replaceable so that a test answers for the user. Called only with a list
// that is not empty; return the chosen codes (nothing on Cancel).
using ElegirComunes = std::function<QStringList(QWidget* owner, const QStringList& codigos)>;
using ElegirOptativas =
    std::function<OptativasElegidas(QWidget* owner, const QStringList& codigos)>;

class AsignaturasAlumno {
 public:
  // The messages, exactly as shown.
  static const QString MensajeDefinirIdentidad;   // "Antes de matricular defina el NIVEL, ..."
  static const QString MensajeConNotasOFaltas;    // "Imposible cambiar de Nivel, Curso y ..."
  static const QString MensajeBorrarAsignatura;   // "Borrar una asignatura suprime también ..."
  static const QString MensajeAnuladoBorrado;     // "Anulado el borrado"

  // `alumnos`: the pupil record's ALUMNOS dataset (the current row is the pupil);
  // `asignaturas` and `pendientes`: its ALUMASG and ALUMASGP detail datasets on EXPED.
  // `owner`: the parent of the boxes and dialogs (the pupil record).
  AsignaturasAlumno(common::ContextoPrincipal& principal, data::TableDataset& alumnos,
                    data::TableDataset& asignaturas, data::TableDataset& pendientes,
                    QWidget* owner);
  ~AsignaturasAlumno();
  AsignaturasAlumno(const AsignaturasAlumno&) = delete;
  AsignaturasAlumno& operator=(const AsignaturasAlumno&) = delete;

  // ---- lists ----
  // Everything at once, for a move to another pupil or after a search: the course lists, the
  // pupil's subject and pending codes, and the level, course and option a change is measured from.
  void CargarAlumno();
  // The course lists for the current NIVEL + CURSO and OPCION (OPC_A when OPCION is empty);
  // empty when the plan has no row for them. The pupil record calls it when the level, course or
  // option box is left with level and course both filled.
  void CargarListasCurso();
  // The pupil's codes from ALUMASG / ALUMASGP.
  void CargarAsignaturasAlumno();
  void CargarPendientesAlumno();

  // The course's common subjects in plan order, each with its mark ("C" or "c").
  const QStringList& Comunes() const { return comunes_; }
  QString MarcaComun(const QString& codigo) const;
  // The subjects that can be chosen (marked "O", "E" or "M"), in plan order.
  const QStringList& Optativas() const { return optativas_; }
  // The drop-down of the "Cod." column: the common subjects followed by those that can be chosen.
  QStringList Desplegable() const { return comunes_ + optativas_; }
  const QStringList& AsignaturasDelAlumno() const { return asignaturasAlumno_; }
  const QStringList& PendientesDelAlumno() const { return pendientesAlumno_; }

  // ---- guards ----
  // The first of NIVEL, CURSO, OPCION that is empty, Ninguno when all are filled.
  CampoIdentidad IdentidadIncompleta() const;
  // The guard on entering the subject grid: when a box is empty, shows
  // "Antes de matricular defina el NIVEL, el CURSO y la OPCIÓN" and returns the box that must
  // get the focus; Ninguno (and no message) when all three are filled.
  CampoIdentidad GuardaMatricula();
  // Whether the pupil has a row in FALTASA, or one in ALUMNOT under any evaluation key of
  // EVALUACI.
  bool TieneNotasOFaltas() const;
  // The guard on entering the level, course or option box, `cajaConValor` telling whether the box
  // already shows a value: false (after "Imposible cambiar de Nivel, Curso y Opción: alumno con
  // Notas y/o Faltas") when the three boxes must be disabled, true when they may be enabled.
  bool PuedeCambiarIdentidad(bool cajaConValor);

  // ---- buttons ----
  // "Comunes" and "Optativas": the guard first (its box returned, nothing done), then the dialog
  // when the course has subjects of that kind, then the chosen codes the pupil does not have yet
  // are appended to ALUMASG and saved. Ninguno when the guard let them run.
  CampoIdentidad BotonComunes();
  CampoIdentidad BotonOptativas();
  // "Pendientes": appends to ALUMASGP the subjects the pupil failed in the previous school year
  // that are not yet among his pending ones. A reason to stop is shown as a message.
  void BotonPendientes();

  // ---- deletions ----
  // Deletes the current ALUMASG row through the dataset (its beforeDelete asks and cascades).
  void BorrarAsignatura();
  // While true, deleting an ALUMASG row neither asks nor touches grades and absences: the whole
  // pupil is being deleted and the cascade of the pupil takes care of them.
  void setBorrandoAlumno(bool b) { borrandoAlumno_ = b; }

  // ---- for tests: answers instead of the dialogs ----
  void setElegirComunes(ElegirComunes f) { elegirComunes_ = std::move(f); }
  void setElegirOptativas(ElegirOptativas f) { elegirOptativas_ = std::move(f); }

 private:
  void AntesDeBorrarAsignatura();
  void CambioIdentidad(const QString& campo, const QString& nuevo);
  void RecordarIdentidad();
  void BorrarTodasLasAsignaturas();
  void AnadirAsignatura(const QString& codigo, const QString& tipo, const QString& div);
  QString Valor(const QString& campo) const;
  QString Expediente() const;

  common::ContextoPrincipal& principal_;
  data::TableDataset& alumnos_;
  data::TableDataset& asignaturas_;
  data::TableDataset& pendientes_;
  QWidget* owner_;

  QStringList comunes_, marcas_, optativas_;
  QStringList asignaturasAlumno_, pendientesAlumno_;
  // NIVEL, CURSO and OPCION as the pupil's subjects were enrolled under.
  QString nivel_, curso_, opcion_;
  QMetaObject::Connection movido_;
  bool borrandoAlumno_ = false;
  bool cambiando_ = false;
  ElegirComunes elegirComunes_;
  ElegirOptativas elegirOptativas_;
};

}  // namespace tav::pupils
