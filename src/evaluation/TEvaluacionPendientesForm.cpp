/*
 * Gathers a shift, level, course, pending course, evaluation and kind of grade, and edits the
 * matching grades of pending subjects in one grid. Choosing a level refills the combos that depend
 * on it, and choosing an evaluation stores its codes in Seleccion, so it has to come before the
 * search. The search copies the other fields there, finds rows and columns in one walk of the
 * pupils and hands them to Rejilla. While the grid is up the selection fields are locked through
 * Editando; a successful save or a cancel closes the grid and releases them.
 */
#include "TEvaluacionPendientesForm.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::TableDataset;

namespace {

constexpr int kAyuda = 20300;
constexpr int kContenidos = 7;  // no general observations: pending subjects have no card

}  // namespace

TEvaluacionPendientesForm::TEvaluacionPendientesForm(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : QDialog(parent), Principal(principal), Rejilla(principal, TipoRejillaPendientes()) {
  setObjectName(QStringLiteral("EvaluacionPendientesForm"));
  setWindowTitle(QStringLiteral("Evaluación de Asignaturas Pendientes"));
  setGeometry(7, 0, 650, 570);

  TurnoEdit = TurnoSeleccion(this);
  ComboBoxNiveles = ComboSeleccion(this, QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = ComboSeleccion(this, QStringLiteral("CursoBoxEdit"));
  CursoAnteriorBoxEdit = ComboSeleccion(this, QStringLiteral("CursoAnteriorBoxEdit"));
  ComboBoxEvaluaciones = ComboSeleccion(this, QStringLiteral("ComboBoxEvaluaciones"));
  ContEvaluacionComboBox = ComboSeleccion(this, QStringLiteral("ContEvaluacionComboBox"));
  ContEvaluacionComboBox->addItems(ContenidosEvaluacion().mid(0, kContenidos));
  ContEvaluacionComboBox->setCurrentIndex(-1);
  DateEvalEdit = FechaSeleccion(this);
  // Today's date stands only until an evaluation with a defined date is chosen.
  DateEvalEdit->setText(core::formatDate(QDate::currentDate()));
  Controles = CreaControlesRejilla(
      this, QStringLiteral("Label4"),
      {{QStringLiteral("Turno"), TurnoEdit},
       {QStringLiteral("Nivel"), ComboBoxNiveles},
       {QStringLiteral("Curso"), CursoBoxEdit},
       {QStringLiteral("Asignaturas Pendientes de..."), CursoAnteriorBoxEdit},
       {QStringLiteral("Evaluación"), ComboBoxEvaluaciones},
       {QStringLiteral("Contenidos"), ContEvaluacionComboBox},
       {QStringLiteral("Fecha"), DateEvalEdit}});
  // The menu hides "Guardar" itself for a read-only user, before the form shows; the form never
  // shows it again, so only its row of buttons comes and goes.

  ComboBoxNiveles->addItems(NivelesDe(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);

  // QComboBox::activated fires only when the user picks an item, so filling or resetting the
  // combos from code does not run these handlers. Code that sets a combo itself has to call the
  // matching handler afterwards.
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::activated, this,
                     &TEvaluacionPendientesForm::ComboBoxNivelesChange);
  ui::connectGuarded(ComboBoxEvaluaciones, &QComboBox::activated, this,
                     &TEvaluacionPendientesForm::ComboBoxEvaluacionesChange);
  ui::connectGuarded(Controles.BotonBuscar, &QToolButton::clicked, this,
                     &TEvaluacionPendientesForm::BotonMostrarNotasClick);
  ui::connectGuarded(Controles.BotonGuardar, &QPushButton::clicked, this,
                     &TEvaluacionPendientesForm::BotonGuardarClick);
  ui::connectGuarded(Controles.BotonCancelar, &QPushButton::clicked, this,
                     &TEvaluacionPendientesForm::BotonCancelarClick);
  ui::connectGuarded(Controles.BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kAyuda); });
}

TEvaluacionPendientesForm::~TEvaluacionPendientesForm() = default;

// Both course combos get the same list, since the pending course belongs to the same level.
// Seleccion still holds the codes of the evaluation chosen before; the index of -1 left in
// ComboBoxEvaluaciones is what makes the search refuse until one is picked again.
void TEvaluacionPendientesForm::ComboBoxNivelesChange() {
  const QString nivel = ComboBoxNiveles->currentText();
  const QStringList cursos = CursosDe(Principal.Bases, nivel);
  for (QComboBox* c : {CursoBoxEdit, CursoAnteriorBoxEdit}) {
    c->clear();
    c->addItems(cursos);
    c->setCurrentIndex(-1);
  }
  ComboBoxEvaluaciones->clear();
  ComboBoxEvaluaciones->addItems(EvaluacionesDe(Principal.Bases, nivel));
  ComboBoxEvaluaciones->setCurrentIndex(-1);
}

void TEvaluacionPendientesForm::ComboBoxEvaluacionesChange() {
  const EvaluacionElegida e =
      EligeEvaluacion(Principal.Bases, ComboBoxNiveles->currentText(), CursoBoxEdit->currentText(),
                      ComboBoxEvaluaciones->currentText());
  if (!e.nivelDefinido) {
    ui::showMessage(this, QStringLiteral("ERROR: La Evaluación no está definida para el Nivel"));
    return;
  }
  Seleccion.claveEval = e.claveEval;
  Seleccion.claves = e.claves;
  // An evaluation that is not defined leaves the date on screen as it was.
  if (e.estado.definida) DateEvalEdit->setText(core::formatDate(e.estado.fecha));
}

void TEvaluacionPendientesForm::Editando(bool si) {
  // The pending course stays selectable: the search's one is used until the next search.
  Controles.Editando(si, {TurnoEdit, ComboBoxNiveles, CursoBoxEdit, ComboBoxEvaluaciones,
                          ContEvaluacionComboBox});
}

// Works in the order close, check, collect, create: the old grid goes first, so a refused search
// leaves no grid open. Each refusal returns before Rejilla.Crear and Editando(true), which keeps
// the selection fields free for another try.
void TEvaluacionPendientesForm::BotonMostrarNotasClick() {
  Rejilla.Cerrar();
  Seleccion.turno = AllTrim(TurnoEdit->text());
  Seleccion.nivel = ComboBoxNiveles->currentText();
  Seleccion.curso = CursoBoxEdit->currentText();
  Seleccion.cursoPendiente = CursoAnteriorBoxEdit->currentText();
  // With nothing chosen currentIndex() is -1 and the sum gives 0, which the test below refuses.
  // The first item gives 1 and the seventh gives 7.
  Seleccion.tipoContenido = ContEvaluacionComboBox->currentIndex() + 1;
  SinPendientes = false;
  if (Seleccion.nivel.isEmpty() || Seleccion.curso.isEmpty() || Seleccion.cursoPendiente.isEmpty() ||
      ComboBoxEvaluaciones->currentIndex() < 0 || Seleccion.claveEval.trimmed().isEmpty() ||
      Seleccion.tipoContenido == 0) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  Controles.encabezado->setText(
      EncabezadoContenido(Principal.Bases, Seleccion.tipoContenido, QStringLiteral("Nota: ")));
  AsignaturasGrupo.clear();

  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOS", "TNCGAAN");
  const QString turno = Seleccion.turno, nivel = AllTrim(Seleccion.nivel),
                curso = AllTrim(Seleccion.curso), pendiente = AllTrim(Seleccion.cursoPendiente);
  // The key stops at the course, so the walk takes in the pupils of all its groups; GRUPO is shown
  // per row instead.
  const data::KeyWalk delCurso =
      data::walk(*alumnos, {"TURNO", "NIVEL", "CURSO"}, {turno, nivel, curso});
  if (delCurso.empty()) {
    ui::showMessage(this, QStringLiteral("El Curso indicado no existe o no tiene alumnos"));
    return;
  }

  ui::HourglassCursor reloj;
  CodigosRejilla codigos;
  CreaListasCodNotas(Principal.Bases, Seleccion.nivel, codigos);
  auto pendientes = data::openTable(Principal.Bases, data::kTavDatos, "ALUMASGP", "EXPED");
  // Stays null outside the extraordinary evaluation, and the walk below uses that as its test for
  // whether to look up the grades already passed.
  std::unique_ptr<TableDataset> notas;
  if (Seleccion.extraordinaria())
    notas = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOTP", "EXPEDEVAL");

  // One walk finds the columns (the course's pending subjects as first met) and the pupils with
  // any pending subject at all.
  QList<AlumnoRejilla> lista;
  for (TableDataset& alumno : delCurso) {
    AlumnoRejilla a;
    a.exped = data::text(alumno, "EXPED");
    bool alguna = false;
    for (TableDataset& fila : data::walk(*pendientes, "EXPED", a.exped)) {
      // Set before the pending course is compared, so a pupil whose pending subjects are all from
      // other courses still gets a row, with an empty subject string. Only a pupil without any
      // pending subject is skipped.
      alguna = true;
      if (data::text(fila, "CURSO") != pendiente) continue;
      const QString asig = data::text(fila, "ASIG");
      // Codes are joined in fixed slots of four characters: "MA" and "LEN" give "MA  LEN ". The
      // column list below keeps the code unpadded and takes each subject once.
      a.asignaturas += PadR(asig, 4);
      if (!AsignaturasGrupo.contains(asig)) AsignaturasGrupo << asig;
    }
    if (!alguna) continue;
    a.dni = data::text(alumno, "DNI");
    a.nombre = NombreRejilla(data::text(alumno, "APELLIDO1"), data::text(alumno, "APELLIDO2"),
                             data::text(alumno, "NOMBRE"));
    a.info = data::text(alumno, "GRUPO");
    // The address of the pending course is passed as an extra argument here; the group form calls
    // the same function without it.
    if (notas)
      a.aprobadas = CadenaAprobadasJunio(*notas, a.exped, Seleccion.claves.ClaveEvalOrdinaria,
                                         Seleccion.tipoContenido,
                                         codigos.listas.escala(Seleccion.tipoContenido), &pendiente);
    lista << a;
  }
  // Tests the columns and not the rows: the list may hold pupils with subjects pending from other
  // courses, but without a column there is nothing to grade.
  if (AsignaturasGrupo.isEmpty()) {
    SinPendientes = true;
    ui::showMessage(
        this, QStringLiteral("Los alumnos de este Nivel/Curso/Grupo no tiene asignaturas "
                             "pendientes de ") +
                  Seleccion.cursoPendiente);
    return;
  }
  // Subjects met after the first kMaxAsignaturasRejilla get no column. The final false stands
  // where the group form passes its read-only flag.
  Rejilla.Crear(Seleccion, codigos, AsignaturasGrupo.mid(0, kMaxAsignaturasRejilla), lista, false);
  Rejilla.Enlazar(*Controles.rejilla);
  Rejilla.Temporal()->first();
  Editando(true);
}

// When Guardar returns false the grid stays open and the selection stays locked, so what was typed
// is not lost.
void TEvaluacionPendientesForm::BotonGuardarClick() {
  if (!Rejilla.Guardar(this)) return;
  Rejilla.Cerrar();
  Editando(false);
}

// Drops the changes without asking. Temporal() may be null when no grid has been created, hence
// the test, and a row still in edit is cancelled before its dataset is closed.
void TEvaluacionPendientesForm::BotonCancelarClick() {
  if (Rejilla.Temporal() && Rejilla.Temporal()->isEditing()) Rejilla.Temporal()->cancel();
  Rejilla.Cerrar();
  Editando(false);
}

// Escape and the window's close button also arrive here in a QDialog, so every such exit cancels
// the row in edit and closes the grid first.
void TEvaluacionPendientesForm::reject() {
  BotonCancelarClick();
  QDialog::reject();
}

}  // namespace tav::evaluation
