/*
 * Edits a three-step hierarchy: levels (NIVELES), their courses (NIVCUR) and the modalities of
 * each course (MODAL), each table following the current row of the one above. A new course
 * receives its key NIVCURSO when first saved, and modalities are filed under that key, so it holds
 * the lower steps together even when the course code is edited. Deleting a level or course first
 * counts its pupils and asks, then removes the dependent rows before the row itself goes. Saving
 * runs from the levels down.
 */
#include "setup/TNivelesEducativosForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "setup/PlanEstudios.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::setup {

namespace {

// The pupils of the year enrolled in `nivel` (and `curso`, when given): what the deletion of the
// level or course leaves without its study plan.
int AlumnosMatriculados(const common::ContextoPrincipal& p, const QString& nivel,
                        const QString& curso) {
  // Without a pupils table the count is 0, so a level or course can still be deleted and the
  // question simply omits the pupils.
  if (!tav::dbf::Table::exists(p.Bases.tablePath(tav::data::kTavDatos, QStringLiteral("ALUMNOS"))))
    return 0;
  auto t = tav::data::openTable(p.Bases, tav::data::kTavDatos, QStringLiteral("ALUMNOS"));
  tav::data::Condition c = tav::data::Condition::equal(QStringLiteral("NIVEL"), nivel);
  // Deleting a level passes an empty curso, which leaves only the condition on NIVEL and so counts
  // the pupils of all its courses together.
  if (!curso.isEmpty()) c = c && tav::data::Condition::equal(QStringLiteral("CURSO"), curso);
  t->setFilter(c);
  int n = 0;
  // The filter has already limited the rows, so each one visited is a pupil to count; returning
  // true continues the walk.
  t->forEachRow([&] {
    ++n;
    return true;
  });
  return n;
}

// The line of the deletion question that names the pupils concerned; empty when none.
QString LineaAlumnos(int n) {
  if (n == 0) return {};
  return QStringLiteral("Hay %1 alumno(s) matriculado(s) en él.\n\r").arg(n);
}

}  // namespace

using common::ContextoPrincipal;
using common::MostrarAyuda;
using common::SoloLectura;

using tav::data::DatasetState;
using tav::data::Field;
using tav::data::kTavDatos;
using tav::data::TableDataset;
using tav::data::ValidationError;
using tav::ui::GridColumn;

namespace {

// A field whose mask refuses a value as soon as it is written, not only when the row is saved.
void conMascara(TableDataset* ds, const QString& campo, const QString& mascara, bool requerido) {
  Field* f = ds->field(campo);
  f->setEditMask(mascara);
  f->setRequired(requerido);
  f->addValidator(&Field::checkMask);
}

// Keys are built and compared from this text, so the blanks around a value are removed; otherwise
// the padding of a field would become part of the key.
QString valor(const TableDataset* ds, const QString& campo) {
  return ds->field(campo)->normalisedText().trimmed();
}

QLabel* texto(const QString& t, QWidget* parent) {
  auto* l = new QLabel(t, parent);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// The order of these calls matters, as each uses what earlier ones created: the rules and grids
// need the datasets, the navigator needs the grids, and Componer arranges widgets that must
// already exist.
TNivelesEducativosForm::TNivelesEducativosForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("NivelesEducativosForm"));
  setWindowTitle(QStringLiteral("Niveles Educativos, Cursos y Modalidades"));

  AbrirTablas();
  ReglasDeCampos();
  CrearRejillas();
  CrearBotones();
  Componer();
}

// The levels, and the courses and modalities following them.
void TNivelesEducativosForm::AbrirTablas() {
  Niveles = TableDataset::openOn(&Principal.Bases, this, kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  Cursos = TableDataset::openOn(&Principal.Bases, this, kTavDatos, QStringLiteral("NIVCUR"),
                                QStringLiteral("NIVEL"));
  // Moving to another level changes the courses shown, and through the second link below, the
  // modalities as well.
  Cursos->setMaster(Niveles, {QStringLiteral("NIVELES")}, {QStringLiteral("NIVEL")});
  Modalidades = TableDataset::openOn(&Principal.Bases, this, kTavDatos, QStringLiteral("MODAL"),
                                     QStringLiteral("NIVCUR"));
  Niveles->setObjectName(QStringLiteral("wwNivelesTable"));
  Cursos->setObjectName(QStringLiteral("wwCursosTable"));
  Modalidades->setObjectName(QStringLiteral("wwModalidadesTable"));
  // The link uses the saved key and not the level and course codes. A course whose code is edited
  // therefore still shows its modalities.
  Modalidades->setMaster(Cursos, {QStringLiteral("NIVCURSO")}, {QStringLiteral("NIVCUR")});
}

// The masks, checks and events of the three tables.
void TNivelesEducativosForm::ReglasDeCampos() {
  conMascara(Niveles, QStringLiteral("NIVELES"), QStringLiteral("&[!][!][!][!]"), true);
  conMascara(Niveles, QStringLiteral("DESCRIPCIO"), QStringLiteral("!*39[!]"), true);
  Niveles->field(QStringLiteral("NIVELES"))->addValidator([this](Field& f) {
    wwNivelesTableNIVELESValidate(f);
  });
  conMascara(Cursos, QStringLiteral("CURSO"), QStringLiteral("!*2[!]"), true);
  // No grid shows NIVCURSO, so the user cannot fill it in; wwCursosTableBeforePost sets it for a
  // new course.
  Cursos->field(QStringLiteral("NIVCURSO"))->setRequired(true);
  Cursos->beforePost = [this](TableDataset&) { wwCursosTableBeforePost(); };
  Cursos->beforeDelete = [this](TableDataset&) { wwCursosTableBeforeDelete(); };
  Niveles->beforeDelete = [this](TableDataset&) { wwNivelesTableBeforeDelete(); };
  // The dependent rows were deleted through Principal.Bases and not through these two datasets, so
  // both are read again. Courses come first because the modalities follow the current course.
  Niveles->afterDelete = [this](TableDataset&) {
    Cursos->refresh();
    Modalidades->refresh();
  };
  conMascara(Modalidades, QStringLiteral("OPCION"), QStringLiteral("&"), true);
  conMascara(Modalidades, QStringLiteral("CODIGO"), QStringLiteral("!*4[!]"), true);
  conMascara(Modalidades, QStringLiteral("MODALIDAD"), QStringLiteral("!*39[!]"), true);
  // SUBMODAL is the only masked field here that may be left empty.
  conMascara(Modalidades, QStringLiteral("SUBMODAL"), QStringLiteral("!*39[!]"), false);
  Modalidades->field(QStringLiteral("OPCION"))->addValidator([this](Field& f) {
    wwModalidadesTableOPCIONValidate(f);
  });
  Modalidades->beforePost = [this](TableDataset&) { wwModalidadesTableBeforePost(); };
}

// The grids of levels, courses and modalities.
void TNivelesEducativosForm::CrearRejillas() {
  RejillaNiveles = new tav::ui::DbGrid(this);
  RejillaNiveles->setObjectName(QStringLiteral("wwNivelesGrid"));
  RejillaNiveles->setDataset(Niveles);
  RejillaNiveles->setColumns({{.field = QStringLiteral("NIVELES"),
                               .title = QStringLiteral("Nivel"),
                               .width = 6,
                               .upperCase = true},
                              {.field = QStringLiteral("DESCRIPCIO"),
                               .title = QStringLiteral("Descripción"),
                               .width = 36,
                               .upperCase = true}});
  RejillaCursos = new tav::ui::DbGrid(this);
  RejillaCursos->setObjectName(QStringLiteral("wwCursosGrid"));
  RejillaCursos->setDataset(Cursos);
  RejillaCursos->setColumns(
      {{.field = QStringLiteral("CURSO"),
        .title = QStringLiteral("Cursos~del Nivel"),
        .width = 8,
        .upperCase = true},
       {.field = QStringLiteral("NUMCUR"), .title = QStringLiteral("Nº de~orden"), .width = 6}});
  QList<QPair<QString, QString>> letras;
  // Each letter is both the text shown and the value stored, so OPCION holds just what the user
  // picks.
  for (const QChar c : kOpcionesPlan) letras << qMakePair(QString(c), QString(c));
  RejillaModalidades = new tav::ui::DbGrid(this);
  RejillaModalidades->setObjectName(QStringLiteral("wwModalidadesGrid"));
  RejillaModalidades->setDataset(Modalidades);
  RejillaModalidades->setColumns({{.field = QStringLiteral("OPCION"),
                                   .title = QStringLiteral("Opc.~Matric."),
                                   .width = 6,
                                   .editor = GridColumn::Editor::PickList,
                                   .pickList = letras,
                                   .upperCase = true},
                                  {.field = QStringLiteral("CODIGO"),
                                   .title = QStringLiteral("Código~Modal."),
                                   .width = 7,
                                   .upperCase = true},
                                  {.field = QStringLiteral("MODALIDAD"),
                                   .title = QStringLiteral("Modalidad / Familia"),
                                   .width = 30,
                                   .upperCase = true},
                                  {.field = QStringLiteral("SUBMODAL"),
                                   .title = QStringLiteral("Opción / Subfamilia / Itinerario"),
                                   .width = 30,
                                   .upperCase = true}});
}

// The navigator and the buttons, with their handlers.
void TNivelesEducativosForm::CrearBotones() {
  Navegador = new tav::ui::DbNavigator(this);
  Navegador->setObjectName(QStringLiteral("Navegador"));
  Navegador->setButtons(tav::ui::NavButton::First | tav::ui::NavButton::Prior |
                        tav::ui::NavButton::Next | tav::ui::NavButton::Last |
                        tav::ui::NavButton::Insert | tav::ui::NavButton::Delete |
                        tav::ui::NavButton::Post | tav::ui::NavButton::Cancel);
  // The navigator starts on the levels; following the three grids lets this one bar serve all
  // three tables.
  Navegador->setDataset(Niveles);
  for (auto* g : {RejillaNiveles, RejillaCursos, RejillaModalidades}) Navegador->followGrid(g);

  BotonImprimir = tav::ui::speedButton(this, QStyle::SP_FileDialogDetailedView,
                                       QStringLiteral("Imprimir"), QStringLiteral("SpeedButton3"));
  BotonSalir = tav::ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                                    QStringLiteral("BotonSalir"));
  BotonOk = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonOk->setObjectName(QStringLiteral("BotonGuardar"));
  BotonOk->setDefault(true);
  BotonCancelar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  tav::ui::connectGuarded(BotonOk, &QPushButton::clicked, this,
                          &TNivelesEducativosForm::BotonOkClick);
  tav::ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                          &TNivelesEducativosForm::SpeedButton3Click);
  // This button and the one in the top bar share Cerrar, so both ways out ask mayClose first.
  tav::ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                          &TNivelesEducativosForm::Cerrar);
  tav::ui::connectGuarded(BotonSalir, &QToolButton::clicked, this, &TNivelesEducativosForm::Cerrar);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });
}

// The window: the bar, the levels beside their courses, the modalities below, the buttons.
void TNivelesEducativosForm::Componer() {
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(Navegador);
  arriba->addStretch();
  arriba->addWidget(BotonImprimir);
  arriba->addWidget(BotonSalir);

  auto* rejillas = new QGridLayout;
  rejillas->addWidget(
      texto(QStringLiteral("Para cada Nivel pueden definirse cuantos cursos se desee."), this), 0,
      0);
  rejillas->addWidget(
      texto(QStringLiteral("Puede usar la abreviatura que desee para designar los Cursos de cada "
                           "Nivel, pero debe indicar su nº de orden"),
            this),
      0, 1);
  rejillas->addWidget(RejillaNiveles, 1, 0);
  rejillas->addWidget(RejillaCursos, 1, 1);
  // The levels get about three times the width of the courses, whose two columns are short.
  rejillas->setColumnStretch(0, 3);
  rejillas->setColumnStretch(1, 1);

  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(BotonOk);
  abajo->addWidget(BotonCancelar);
  abajo->addWidget(BotonAyuda);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addLayout(rejillas, 1);
  layout->addWidget(texto(
      QStringLiteral("Cada Curso-Nivel puede tener hasta 10 Opciones de matrícula (A, B, C....), "
                     "que permiten definir otras tantas Modalidades de Estudios."),
      this));
  // The same stretch of 1 as the upper grids makes both areas share the extra height when the
  // window grows.
  layout->addWidget(RejillaModalidades, 1);
  layout->addLayout(abajo);
  // The modality columns add up to 6 + 7 + 30 + 30 = 73 characters, so a width of 80 leaves some
  // room, and the 120 pixels are added on top.
  resize(RejillaModalidades->charsToPixels(80) + 120, 560);
}

TNivelesEducativosForm::~TNivelesEducativosForm() = default;

// Text still in a cell is first handed to its dataset in all three grids, and only then are rows
// saved. A refusal at either stage returns at once and leaves the form open, so the user can
// correct the entry.
void TNivelesEducativosForm::BotonOkClick() {
  for (auto* g : {RejillaNiveles, RejillaCursos, RejillaModalidades})
    if (!g->commitEdit()) return;
  // Masters are saved before their details: a new course takes its level's code, and a modality is
  // filed under its course's key, which is set when the course is saved. The reverse order could
  // file a modality before that key exists.
  for (auto* ds : {Niveles, Cursos, Modalidades}) {
    if (!tav::ui::commitEdits(ds)) return;
    if (ds->isEditing()) ds->post();
  }
  // Only a modal form closes after saving; otherwise it stays open for further work.
  if (isModal()) accept();
}

void TNivelesEducativosForm::SpeedButton3Click() {
  Principal.Servicios().LanzarInforme(QStringLiteral("NIVELES.TLD"));
}

// Closing discards whatever row is still being typed.
void TNivelesEducativosForm::Cerrar() {
  if (tav::ui::mayClose(this)) reject();
}

void TNivelesEducativosForm::wwNivelesTableNIVELESValidate(Field& campo) {
  // The search covers the other rows, so a level that keeps its own code is not taken for a
  // duplicate. The error thrown from the validator refuses the value.
  if (Niveles->valueStoredInOtherRow(QStringLiteral("NIVELES"), campo.normalisedText()))
    throw ValidationError(QStringLiteral("YA EXISTE OTRO NIVEL EDUCATIVO CON IGUAL CÓDIGO"));
}

void TNivelesEducativosForm::wwCursosTableBeforePost() {
  // The key is made once, when the course is first saved; an edited course keeps it, and with it
  // its modalities and study-plan rows.
  if (Cursos->state() != DatasetState::Insert) return;
  const QString curso = valor(Cursos, QStringLiteral("CURSO"));
  // No key is built from the level alone. CURSO is a required field, so a course without a code is
  // not a valid row anyway.
  if (curso.isEmpty()) return;
  const QString nivel = valor(Niveles, QStringLiteral("NIVELES"));
  const QString clave = ClaveNivelCurso(nivel, curso);
  // The whole key is compared, not just the course code, so two levels may each have a course with
  // the same code. The check comes before the fields are set, so a refused course has not been
  // given a key.
  if (Cursos->valueStoredInOtherRow(QStringLiteral("NIVCURSO"), clave))
    throw ValidationError(QStringLiteral("ESTE CURSO YA EXISTE EN EL NIVEL SELECCIONADO"));
  Cursos->field(QStringLiteral("NIVEL"))->setValue(nivel);
  Cursos->field(QStringLiteral("NIVCURSO"))->setValue(clave);
}

// The saved key wins, and one is worked out from the typed codes only while the course has none.
// If a course was saved as "1" and its code is now "2", this still returns the key made from "1",
// under which its modalities are stored. The option check and the saving of modalities both rely
// on this, so they agree on the course.
QString TNivelesEducativosForm::ClaveCursoActual() const {
  const QString guardada = Cursos->field(QStringLiteral("NIVCURSO"))->asString().trimmed();
  if (!guardada.isEmpty()) return guardada;
  return ClaveNivelCurso(valor(Niveles, QStringLiteral("NIVELES")),
                         valor(Cursos, QStringLiteral("CURSO")));
}

void TNivelesEducativosForm::wwModalidadesTableOPCIONValidate(Field& campo) {
  // An empty option is left to the required rule set in ReglasDeCampos; this check deals only with
  // a letter that was given.
  if (campo.isNull()) return;
  const QString opcion = campo.normalisedText().trimmed();
  // Each option letter names a column of the study plan, OPC_A to OPC_J.
  if (ColumnaOpcion(opcion).isEmpty())
    throw ValidationError(
        QStringLiteral("La Opción de Matrícula debe ser una letra de la A a la J"));
  // NIVCUROPC is the course key followed by the letter, so "B" can be used once in each course but
  // again in another. The key must be put together here in the same way as in
  // wwModalidadesTableBeforePost, or duplicates would go unnoticed.
  if (Modalidades->valueStoredInOtherRow(QStringLiteral("NIVCUROPC"), ClaveCursoActual() + opcion))
    throw ValidationError(
        QStringLiteral("Esta Opción de Matrícula ya tiene asignada una modalidad"));
}

void TNivelesEducativosForm::wwModalidadesTableBeforePost() {
  // Filed under the course's own key, so that a modality of a course whose code was edited stays
  // with its course.
  const QString clave = ClaveCursoActual();
  // NIVEL and CURSO take the codes as they stand now, while NIVCUR takes the saved key. After a
  // course is edited from "1" to "2", a modality saved under it has CURSO "2" but a NIVCUR made
  // from "1".
  Modalidades->field(QStringLiteral("NIVEL"))->setValue(valor(Niveles, QStringLiteral("NIVELES")));
  Modalidades->field(QStringLiteral("CURSO"))->setValue(valor(Cursos, QStringLiteral("CURSO")));
  // This must equal the course's NIVCURSO, since the master link selects on it; with any other
  // value the modality would not appear under its course.
  Modalidades->field(QStringLiteral("NIVCUR"))->setValue(clave);
  // Rebuilt at every save, so a modality moved from option A to option B has a key ending in "B"
  // and leaves "A" free for another.
  Modalidades->field(QStringLiteral("NIVCUROPC"))
      ->setValue(clave + valor(Modalidades, QStringLiteral("OPCION")));
}

// Runs before the course is removed, and throwing is what stops the deletion. The pupils are
// counted by the current level and course codes, not by the saved key.
void TNivelesEducativosForm::wwCursosTableBeforeDelete() {
  const int alumnos = AlumnosMatriculados(Principal, valor(Niveles, QStringLiteral("NIVELES")),
                                          valor(Cursos, QStringLiteral("CURSO")));
  // Cancel is the default button, and any answer other than Ok counts as a refusal, so nothing has
  // been deleted when the error is thrown.
  if (tav::ui::messageBox(this,
                          QStringLiteral("Borrar un curso implica eliminar sus asignaturas\n\r") +
                              LineaAlumnos(alumnos) + QStringLiteral("¿Está seguro?"),
                          QStringLiteral("Borrar Cursos"), tav::ui::Icon::Warning,
                          tav::ui::Button::Ok | tav::ui::Button::Cancel,
                          tav::ui::Button::Cancel) != tav::ui::Button::Ok)
    throw ValidationError(QStringLiteral("Borrado de Curso cancelado"));
  // The study-plan rows first, then (by the caller) the course. They are filed under the key the
  // course was saved with, which stays when its code is edited; rows filed under the key of its
  // current code go too, as they do when a whole level is deleted.
  const QString guardada = Cursos->field(QStringLiteral("NIVCURSO"))->asString().trimmed();
  const QString actual = ClaveNivelCurso(valor(Niveles, QStringLiteral("NIVELES")),
                                         valor(Cursos, QStringLiteral("CURSO")));
  BorrarDependientesCurso(Principal.Bases, guardada);
  // The two keys differ only after the course's code was edited. For a course saved as "1" and now
  // "2", the rows under both keys are deleted; when they are equal the first call has done all the
  // work.
  if (actual != guardada) BorrarDependientesCurso(Principal.Bases, actual);
}

void TNivelesEducativosForm::wwNivelesTableBeforeDelete() {
  // The empty course makes the count cover the whole level.
  const int alumnos =
      AlumnosMatriculados(Principal, valor(Niveles, QStringLiteral("NIVELES")), QString());
  if (tav::ui::messageBox(
          this,
          QStringLiteral("Borrar un Nivel implica eliminar sus Cursos, Modalidades y "
                         "Asignaturas\n\r") +
              LineaAlumnos(alumnos) + QStringLiteral("¿Está seguro?"),
          QStringLiteral("Borrar Nivel"), tav::ui::Icon::Warning,
          tav::ui::Button::Ok | tav::ui::Button::Cancel,
          tav::ui::Button::Cancel) != tav::ui::Button::Ok)
    throw ValidationError(QStringLiteral("Borrado de Nivel cancelado"));
  // A course or modality being typed under this level goes with it.
  for (auto* ds : {Modalidades, Cursos})
    if (ds->isEditing()) ds->cancel();
  // Reached only after Ok, so a refused deletion also leaves any row being typed as it was. The
  // level itself goes afterwards, and then the afterDelete handler reloads the courses and
  // modalities.
  BorrarDependientesNivel(Principal.Bases, valor(Niveles, QStringLiteral("NIVELES")));
}

}  // namespace tav::setup
