/*
 * Moves one pupil to another shift, level, course, group and option, pairing each current subject
 * with the one that replaces it. EligeAlumno loads the pupil and copies the subjects from ALUMASG
 * into a work table, which the grid edits. The boxes for the new enrolment feed one another, level
 * to courses to groups, and decide which subjects the grid offers. BotonCambiarClick gathers the
 * pairs, shows the planned effects and applies them if accepted. Two members tell the state:
 * exped_ is empty when no pupil is chosen, and Temporal is null when there is no work table.
 */
#include "pupils/matricula/TCambioDeGrupoForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "pupils/Pupils.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using dbf::FieldDef;
using ui::NavButton;

namespace {

// The same name is used to create the work table and to open it, so it is kept in one place.
const QString kTemporal = QStringLiteral("Temporal");

// Each row joins an old subject to its replacement. The ASIG_OLD and NOM_OLD columns are filled by
// EligeAlumno; the other four are for the user.
dbf::TableDef definicionTemporal() {
  dbf::TableDef d;
  d.fields = {
      FieldDef::C(QStringLiteral("ASIG_OLD"), 4), FieldDef::C(QStringLiteral("NOM_OLD"), 30),
      FieldDef::C(QStringLiteral("ASIG_NEW"), 4), FieldDef::C(QStringLiteral("DIV"), 1),
      FieldDef::C(QStringLiteral("EXENTA"), 1),   FieldDef::L(QStringLiteral("ANULADA"))};
  return d;
}

// Makes a disabled box: the current enrolment is shown for comparison and cannot be edited.
QLineEdit* cajaActual(QWidget* padre, const char* nombre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(QString::fromLatin1(nombre));
  e->setEnabled(false);
  e->setMaximumWidth(70);
  return e;
}

}  // namespace

TCambioDeGrupoForm::TCambioDeGrupoForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("CambioDeGrupoForm"));
  setWindowTitle(QStringLiteral("Cambio de Grupo"));
  resize(760, 600);
  // Search dialogs are shown through this member rather than by calling exec directly, so another
  // way of showing them can be put in its place.
  MostrarDialogo = [](QDialog& d) { return d.exec(); };

  BotonBuscarPorNombre = new QToolButton(this);
  BotonBuscarPorNombre->setObjectName(QStringLiteral("BotonBuscarPorNombre"));
  BotonBuscarPorNombre->setText(QStringLiteral("Buscar alumno/a"));
  BotonBuscarPorNombre->setToolTip(QStringLiteral("Búsqueda de un alumno/a por su nombre"));
  AlumnoLabel = new QLabel(this);
  AlumnoLabel->setObjectName(QStringLiteral("AlumnoLabel"));
  Instruccion = new QLabel(
      QStringLiteral("Indique el Turno, Nivel, Curso y Grupo en el desee ubicar al alumno"), this);

  TurnoActual = cajaActual(this, "TurnoActual");
  NivelActual = cajaActual(this, "NivelActual");
  CursoActual = cajaActual(this, "CursoActual");
  GrupoActual = cajaActual(this, "GrupoActual");
  TurnoEdit = EdicionTurno(this, "TurnoEdit");
  NivelBoxEdit = ListaSeleccion(this, "NivelBoxEdit");
  CursoBoxEdit = ListaSeleccion(this, "CursoBoxEdit");
  GrupoBoxEdit = ListaSeleccion(this, "GrupoBoxEdit");
  OpcionComboBox = ListaSeleccion(this, "OpcionComboBox");
  OpcionComboBox->addItem(QString());
  // Ten options from A to J follow the blank one. The blank comes first and is what the form
  // starts with, so no subjects are offered until an option is picked.
  for (char c = 'A'; c <= 'J'; ++c) OpcionComboBox->addItem(QString(QLatin1Char(c)));
  // The change signals are not connected yet, so filling the levels here does not run
  // NivelBoxEditChange.
  RellenaLista(NivelBoxEdit, NivelesDe(Principal.PathDatos));

  auto* actual = new QGroupBox(QStringLiteral("Matrícula Actual"), this);
  auto* nueva = new QGroupBox(QStringLiteral("Nueva Matrícula"), this);
  auto* ga = new QGridLayout(actual);
  auto* gn = new QGridLayout(nueva);
  const QStringList titulos = {QStringLiteral("Turno"), QStringLiteral("Nivel"),
                               QStringLiteral("Curso"), QStringLiteral("Grupo"),
                               QStringLiteral("Opción")};
  const QList<QWidget*> cajasA = {TurnoActual, NivelActual, CursoActual, GrupoActual};
  const QList<QWidget*> cajasN = {TurnoEdit, NivelBoxEdit, CursoBoxEdit, GrupoBoxEdit,
                                  OpcionComboBox};
  // Titles and boxes are matched by position. The current enrolment has four boxes and the new one
  // five, so at i = 4 only "Opción" under the new enrolment is added.
  for (int i = 0; i < cajasN.size(); ++i) {
    if (i < cajasA.size()) {
      ga->addWidget(new QLabel(titulos[i], actual), 0, i);
      ga->addWidget(cajasA[i], 1, i);
    }
    gn->addWidget(new QLabel(titulos[i], nueva), 0, i);
    gn->addWidget(cajasN[i], 1, i);
  }

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Navegador = new ui::DbNavigator(this);
  // Insert lets the user add a new subject that replaces none: ASIG_OLD is read-only in the grid,
  // so it stays blank in such a row. There is no delete button, as the rows of current subjects
  // must remain to be paired.
  Navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                        NavButton::Insert | NavButton::Post | NavButton::Cancel);
  Nota = new QLabel(QStringLiteral("Empareje cada asignatura actual con la nueva que la sustituye "
                                   "y recuerde que si no introduce Asignaturas Nuevas se borrarán "
                                   "las antiguas."),
                    this);
  Nota->setWordWrap(true);
  BotonAnular = new QPushButton(QStringLiteral("&Anular nuevas"), this);
  BotonAnular->setObjectName(QStringLiteral("BotonAnular"));
  BotonCambiar = new QPushButton(QStringLiteral("&Cambiar de Grupo"), this);
  BotonCambiar->setObjectName(QStringLiteral("BotonCambiar"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));

  ui::connectGuarded(BotonBuscarPorNombre, &QToolButton::clicked, this,
                     &TCambioDeGrupoForm::BotonBuscarPorNombreClick);
  ui::connectGuarded(NivelBoxEdit, &QComboBox::currentTextChanged, this,
                     &TCambioDeGrupoForm::NivelBoxEditChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TCambioDeGrupoForm::CursoBoxEditChange);
  // The groups depend on the shift as well as on level and course, so the shift shares the
  // course's handler. editingFinished waits for Enter or for the box to lose the focus instead of
  // reacting to every key.
  ui::connectGuarded(TurnoEdit, &QLineEdit::editingFinished, this,
                     &TCambioDeGrupoForm::CursoBoxEditChange);
  ui::connectGuarded(OpcionComboBox, &QComboBox::currentTextChanged, this,
                     &TCambioDeGrupoForm::OpcionComboBoxExit);
  ui::connectGuarded(BotonAnular, &QPushButton::clicked, this,
                     &TCambioDeGrupoForm::BotonAnularClick);
  ui::connectGuarded(BotonCambiar, &QPushButton::clicked, this,
                     &TCambioDeGrupoForm::BotonCambiarClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(BotonBuscarPorNombre);
  arriba->addWidget(AlumnoLabel, 1);
  auto* matriculas = new QHBoxLayout;
  matriculas->addWidget(actual);
  matriculas->addWidget(nueva, 1);
  auto* botones = new QHBoxLayout;
  botones->addWidget(Navegador);
  botones->addStretch();
  botones->addWidget(BotonAnular);
  botones->addWidget(BotonCambiar);
  botones->addWidget(BotonCerrar);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(arriba);
  todo->addWidget(Instruccion);
  todo->addLayout(matriculas);
  todo->addWidget(Rejilla, 1);
  todo->addWidget(Nota);
  todo->addLayout(botones);

  // Everything that makes sense only with a pupil chosen. The search and close buttons are left
  // out and stay visible. The list is filled once all these widgets exist, and hiding them is the
  // last step.
  ocultos_ = {AlumnoLabel, Instruccion, actual,      nueva,       Rejilla,
              Navegador,   Nota,        BotonAnular, BotonCambiar};
  muestraControles(false);
}

void TCambioDeGrupoForm::muestraControles(bool visibles) {
  for (QWidget* w : ocultos_) w->setVisible(visibles);
}

// The search dialog's outcome is read from the names held in Principal, which PosicionarPorNombre
// uses to move the pupil table. The controls are hidden first, so a failed search does not leave
// the former pupil on screen.
void TCambioDeGrupoForm::BotonBuscarPorNombreClick() {
  muestraControles(false);
  TBuscaNomAlumnoForm dialogo(Principal, this);
  const bool aceptado = MostrarDialogo(dialogo) == QDialog::Accepted;
  // The pupil must be the one searched for: an empty or cancelled search takes nobody, rather
  // than whoever happened to be current.
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"));
  // The tests run in this order and stop at the first failure: the table is positioned only if the
  // dialog was accepted and there are pupils to look through.
  if (!aceptado || alumnos->isEmpty() ||
      !PosicionarPorNombre(*alumnos, Principal.Apellido1Buscado, Principal.Apellido2Buscado,
                           Principal.NombreBuscado)) {
    // With exped_ empty, BotonCambiarClick refuses to go on, even if the work table of an earlier
    // pupil is still open.
    exped_.clear();
    ui::information(this, QStringLiteral("No se ha elegido ningún alumno."));
    return;
  }
  // Positioning can succeed and still leave the table past its last row, where there is no pupil
  // to read.
  if (alumnos->eof()) {
    exped_.clear();
    ui::information(this, QStringLiteral("No se ha encontrado ningún alumno con ese nombre."));
    return;
  }
  // Only the number is passed on; EligeAlumno opens the pupil table for itself, ordered by EXPED.
  EligeAlumno(data::text(*alumnos, "EXPED").trimmed());
}

void TCambioDeGrupoForm::EligeAlumno(const QString& Exped) {
  muestraControles(false);
  // The old work table must be closed before its file is created anew below. Setting the pointer
  // to null also tells the other methods that there is nothing to edit if this one returns early.
  if (Temporal) {
    Temporal->close();
    delete Temporal;
    Temporal = nullptr;
  }
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("EXPED"));
  exped_.clear();
  // An unknown number ends here, with no pupil, no work table and the controls still hidden.
  if (!alumnos->findKey(Exped.trimmed())) return;
  exped_ = Exped.trimmed();
  AlumnoLabel->setText(exped_ + QStringLiteral("  ") +
                       NombreCompleto(data::text(*alumnos, "APELLIDO1").trimmed(),
                                      data::text(*alumnos, "APELLIDO2").trimmed(),
                                      data::text(*alumnos, "NOMBRE").trimmed()));
  TurnoActual->setText(data::text(*alumnos, "TURNO").trimmed());
  NivelActual->setText(data::text(*alumnos, "NIVEL").trimmed());
  CursoActual->setText(data::text(*alumnos, "CURSO").trimmed());
  GrupoActual->setText(data::text(*alumnos, "GRUPO").trimmed());

  // A new table is made for each pupil, so pairings typed for the previous one do not carry over.
  // It is created in the workstation folder, apart from the school data.
  CreaTablaTrabajo(Principal.PathTerminal, kTemporal, definicionTemporal());
  Temporal = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal, kTemporal);
  auto asg = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                             QStringLiteral("EXPED"));
  // Using the same number at both ends of the range limits ALUMASG, ordered by EXPED, to this
  // pupil's subjects.
  asg->setRange(exped_, exped_);
  // A pupil without subjects gives an empty range: the loop does not run and the work table stays
  // empty, ready for inserted rows.
  for (bool hay = asg->first(); hay && !asg->eof(); hay = asg->next()) {
    Temporal->append();
    const QString cod = data::text(*asg, "ASIG").trimmed();
    Temporal->field(QStringLiteral("ASIG_OLD"))->setValue(cod);
    Temporal->field(QStringLiteral("NOM_OLD"))
        ->setValue(NombreAsignatura(Principal.PathDatos, cod));
    Temporal->post();
  }
  Temporal->first();
  // The grid and the navigator are bound after the table is filled and back on its first row, so
  // they do not follow every append.
  Rejilla->setDataset(Temporal);
  Navegador->setDataset(Temporal);
  // Needs Temporal to be open: it is this call that gives the grid its columns, and without a
  // table it leaves before doing so.
  rellenaOfrecidas();
  muestraControles(true);
}

// The direct call refreshes groups and offered subjects even when refilling the course list brings
// no change of text and so no signal.
void TCambioDeGrupoForm::NivelBoxEditChange() {
  RellenaLista(CursoBoxEdit, CursosDe(Principal.PathDatos, NivelBoxEdit->currentText()));
  CursoBoxEditChange();
}

// Groups can be listed only for a known level and course, so the list is emptied while either is
// missing. The offered subjects depend on the same boxes and are worked out again in both cases.
void TCambioDeGrupoForm::CursoBoxEditChange() {
  const QString nivel = NivelBoxEdit->currentText(), curso = CursoBoxEdit->currentText();
  if (nivel.isEmpty() || curso.isEmpty())
    RellenaLista(GrupoBoxEdit, {});
  else
    RellenaLista(GrupoBoxEdit, GruposDe(Principal.PathDatos, TurnoEdit->text(), nivel, curso));
  rellenaOfrecidas();
}

// Despite its name it is connected to the change of text, so it runs on each new option and not
// when the box is left.
void TCambioDeGrupoForm::OpcionComboBoxExit() { rellenaOfrecidas(); }

// Works out the subjects offered for the chosen level, course and option, then rebuilds the grid
// columns so that the pick list shows them.
void TCambioDeGrupoForm::rellenaOfrecidas() {
  const QString nivel = NivelBoxEdit->currentText(), curso = CursoBoxEdit->currentText(),
                opcion = OpcionComboBox->currentText();
  // All three values are needed; with one blank the list is empty. Level and course are joined
  // into a single key with nothing between them, so "ESO" and "1" are looked up as "ESO1".
  ofrecidas_ = nivel.isEmpty() || curso.isEmpty() || opcion.isEmpty()
                   ? QStringList()
                   : AsignaturasOfrecidas(Principal.PathDatos, nivel + curso, opcion);
  // ofrecidas_ is brought up to date even without a pupil; only the columns have to wait for a
  // work table.
  if (!Temporal) return;
  QList<QPair<QString, QString>> opciones;
  for (const QString& c : ofrecidas_) opciones.append({c, c});
  // The choices belong to the column definition, so new choices mean setting all the columns
  // again. The rows are not touched: codes already picked in ASIG_NEW stay there.
  Rejilla->setColumns({{.field = QStringLiteral("ASIG_OLD"),
                        .title = QStringLiteral("Asig.~actual"),
                        .readOnly = true},
                       {.field = QStringLiteral("NOM_OLD"),
                        .title = QStringLiteral("Asignaturas actuales"),
                        .readOnly = true},
                       {.field = QStringLiteral("ASIG_NEW"),
                        .title = QStringLiteral("Asig.~nuevas"),
                        .editor = ui::GridColumn::Editor::PickList,
                        .pickList = opciones},
                       {.field = QStringLiteral("DIV"), .title = QStringLiteral("Div.")},
                       {.field = QStringLiteral("EXENTA"),
                        .title = QStringLiteral("Exenta"),
                        .editor = ui::GridColumn::Editor::PickList,
                        .pickList = {{QStringLiteral("C"), QStringLiteral("C")},
                                     {QStringLiteral("E"), QStringLiteral("E")}}},
                       {.field = QStringLiteral("ANULADA"), .title = QStringLiteral("Anulada")}});
}

// Empties what the user typed in every row and keeps the old subjects, so that the pairing can
// start over. The rows themselves remain, inserted ones included.
void TCambioDeGrupoForm::BotonAnularClick() {
  if (!Temporal) return;
  Temporal->checkBrowseMode();
  for (bool hay = Temporal->first(); hay && !Temporal->eof(); hay = Temporal->next()) {
    // Each row is edited and posted on its own, before next moves away from it.
    Temporal->edit();
    for (const char* campo : {"ASIG_NEW", "DIV", "EXENTA"})
      Temporal->field(QString::fromLatin1(campo))->clear();
    // The mark is set to false rather than cleared, which leaves a definite "no" in the logical
    // field.
    Temporal->field(QStringLiteral("ANULADA"))->setValue(false);
    Temporal->post();
  }
  Temporal->first();
}

// Collects the rows and the new enrolment, has the effects planned, asks, and only then writes.
// Each return before CambiaDeGrupo leaves the pupil's data unchanged.
void TCambioDeGrupoForm::BotonCambiarClick() {
  if (exped_.isEmpty() || !Temporal) {
    ui::information(this, QStringLiteral("Busque antes el alumno que cambia de grupo."));
    return;
  }
  // The cell's text goes to the dataset first and the row is settled after that. In the other
  // order the last value typed could be missing from the pairs. A value the grid refuses stops the
  // change.
  if (!Rejilla->commitEdit()) return;
  Temporal->checkBrowseMode();
  QVector<ParAsignaturas> pares;
  Temporal->forEachRow([&] {
    // The values are given by position, so their order must match the members of ParAsignaturas:
    // old subject, new subject, division, exemption and annulled mark. An inserted row has an
    // empty old subject, and a row left unpaired an empty new one.
    pares.append({data::text(*Temporal, "ASIG_OLD").trimmed(),
                  data::text(*Temporal, "ASIG_NEW").trimmed(),
                  data::text(*Temporal, "DIV").trimmed(), data::text(*Temporal, "EXENTA").trimmed(),
                  Temporal->field(QStringLiteral("ANULADA"))->asBoolean()});
    return true;
  });
  // Also filled by position: shift, level, course, group and option. The shift is trimmed because
  // it is typed by hand, while the rest come from lists.
  const Matricula nueva{TurnoEdit->text().trimmed(), NivelBoxEdit->currentText(),
                        CursoBoxEdit->currentText(), GrupoBoxEdit->currentText(),
                        OpcionComboBox->currentText()};
  // Empty boxes would leave the pupil without level and course.
  if (nueva.Nivel.isEmpty() || nueva.Curso.isEmpty()) {
    ui::information(this, QStringLiteral("Indique el Nivel y el Curso de la nueva matrícula."));
    return;
  }
  // The plan is made from the same arguments as the change below, so the effects the user reads
  // belong to the change that is applied. Keep both calls in step.
  const PlanCambioGrupo plan = PlaneaCambioDeGrupo(Principal, exped_, nueva, pares);
  QString pregunta;
  // With no effects to list, the question is asked alone, without the heading.
  if (!plan.Efectos.isEmpty())
    pregunta = QStringLiteral("Se hará lo siguiente:\n") + plan.Efectos.join(u'\n') +
               QStringLiteral("\n\n");
  pregunta += QStringLiteral("¿Está seguro de querer cambiar al alumno de Grupo?");
  // The change may delete subjects with their grades and absences: not on a hasty Enter.
  if (ui::messageBox(this, pregunta, QStringLiteral("Cambio de Grupo"), ui::Icon::Question,
                     ui::Button::Ok | ui::Button::Cancel, ui::Button::Cancel) != ui::Button::Ok)
    return;
  // An exception here leaves through the guarded connection, so the closing message is not shown
  // for a change that failed.
  CambiaDeGrupo(Principal, exped_, nueva, pares);
  EligeAlumno(exped_);
  ui::information(this, QStringLiteral("Proceso de transferencia concluido"));
}

}  // namespace tav::pupils
