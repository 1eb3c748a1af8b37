/*
 * Gathers a shift, level, course, group, evaluation and kind of content, and shows one grid with
 * the group's pupils as rows and the subjects they take as columns. Level, course and evaluation
 * are chosen in that order, because each choice loads what the next one offers or stores codes the
 * search needs. The search checks the selection and the user's access, reads the pupils, derives
 * the columns from the course plan and those pupils, and only then creates the grid. SoloLectura,
 * worked out anew at each search, decides whether saving is offered and whether leaving asks about
 * changes.
 */
#include "TEvaluacionPorGrupoForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::TableDataset;

namespace {

constexpr int kAyuda = 20200;

}  // namespace

TEvaluacionPorGrupoForm::TEvaluacionPorGrupoForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : QDialog(parent), Principal(principal), Rejilla(principal, TipoRejillaGrupo()) {
  setObjectName(QStringLiteral("EvaluacionPorGrupoForm"));
  setWindowTitle(QStringLiteral("Evaluación de un Grupo"));
  resize(900, 600);

  TurnoEdit = TurnoSeleccion(this);
  ComboBoxNiveles = ComboSeleccion(this, QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = ComboSeleccion(this, QStringLiteral("CursoBoxEdit"));
  GrupoBoxEdit = ComboSeleccion(this, QStringLiteral("GrupoBoxEdit"));
  ComboBoxEvaluaciones = ComboSeleccion(this, QStringLiteral("ComboBoxEvaluaciones"));
  ContEvaluacionComboBox = ComboSeleccion(this, QStringLiteral("ContEvaluacionComboBox"));
  ContEvaluacionComboBox->addItems(ContenidosEvaluacion());
  ContEvaluacionComboBox->setCurrentIndex(-1);
  DateEvalEdit = FechaSeleccion(this);
  Controles = CreaControlesRejilla(this, QStringLiteral("Label3"),
                                   {{QStringLiteral("Turno"), TurnoEdit},
                                    {QStringLiteral("Nivel"), ComboBoxNiveles},
                                    {QStringLiteral("Curso"), CursoBoxEdit},
                                    {QStringLiteral("Grupo"), GrupoBoxEdit},
                                    {QStringLiteral("Evaluación"), ComboBoxEvaluaciones},
                                    {QStringLiteral("Contenidos"), ContEvaluacionComboBox},
                                    {QStringLiteral("Fecha"), DateEvalEdit}});
  // Adds the two bookmark buttons to those the navigator already has; setButtons takes the whole
  // set, so the current one is read first.
  Controles.navegador->setButtons(Controles.navegador->buttons() | ui::NavButton::Bookmark |
                                  ui::NavButton::GotoBookmark);

  ComboBoxNiveles->addItems(NivelesDe(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);

  // These signals come only from a choice made by the user. Code that sets a combo has to call the
  // handlers itself, level before course, or the dependent lists are not loaded.
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::activated, this,
                     &TEvaluacionPorGrupoForm::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::activated, this,
                     &TEvaluacionPorGrupoForm::CursoBoxEditChange);
  ui::connectGuarded(ComboBoxEvaluaciones, &QComboBox::activated, this,
                     &TEvaluacionPorGrupoForm::ComboBoxEvaluacionesChange);
  ui::connectGuarded(Controles.BotonBuscar, &QToolButton::clicked, this,
                     &TEvaluacionPorGrupoForm::BotonBuscarClick);
  ui::connectGuarded(Controles.BotonGuardar, &QPushButton::clicked, this,
                     &TEvaluacionPorGrupoForm::BotonGuardarClick);
  ui::connectGuarded(Controles.BotonCancelar, &QPushButton::clicked, this,
                     &TEvaluacionPorGrupoForm::BotonCancelarClick);
  ui::connectGuarded(Controles.BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kAyuda); });
}

TEvaluacionPorGrupoForm::~TEvaluacionPorGrupoForm() = default;

// Groups and evaluations are left alone here: they depend on the course too, and
// CursoBoxEditChange reloads them. Until then the empty course makes the search refuse.
void TEvaluacionPorGrupoForm::ComboBoxNivelesChange() {
  CursoBoxEdit->clear();
  CursoBoxEdit->addItems(CursosDe(Principal.Bases, ComboBoxNiveles->currentText()));
  CursoBoxEdit->setCurrentIndex(-1);
}

// Loads the evaluations of the level and course, and the groups found among the pupils themselves,
// so a group without pupils is not offered. The shift is read at this moment and narrows the
// groups, so it has to be filled in before the course is chosen.
void TEvaluacionPorGrupoForm::CursoBoxEditChange() {
  GrupoBoxEdit->clear();
  const QString nivel = ComboBoxNiveles->currentText(), curso = CursoBoxEdit->currentText();
  if (nivel.isEmpty() || curso.isEmpty()) return;
  ComboBoxEvaluaciones->clear();
  ComboBoxEvaluaciones->addItems(EvaluacionesDe(Principal.Bases, nivel, curso));
  ComboBoxEvaluaciones->setCurrentIndex(-1);

  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOS", "TNCG");
  const QString turno = AllTrim(TurnoEdit->text());
  QStringList grupos;
  for (TableDataset& alumno :
       data::walk(*alumnos, {"TURNO", "NIVEL", "CURSO"}, {turno, AllTrim(nivel), AllTrim(curso)})) {
    const QString grupo = data::text(alumno, "GRUPO");
    // Many pupils share a group, so each name is taken once; the sort afterwards makes the list
    // independent of the walk's order.
    if (!grupos.contains(grupo)) grupos << grupo;
  }
  grupos.sort();
  GrupoBoxEdit->addItems(grupos);
  GrupoBoxEdit->setCurrentIndex(-1);
}

void TEvaluacionPorGrupoForm::ComboBoxEvaluacionesChange() {
  const EvaluacionElegida e =
      EligeEvaluacion(Principal.Bases, ComboBoxNiveles->currentText(), CursoBoxEdit->currentText(),
                      ComboBoxEvaluaciones->currentText());
  if (!e.nivelDefinido) {
    ui::showMessage(this, QStringLiteral("ERROR: La Evaluación no está definida para el Nivel"));
    return;
  }
  Seleccion.claveEval = e.claveEval;
  Seleccion.claves = e.claves;
  // Kept because the search reads abreNota and abreRecup from it to decide whether the grid can be
  // written.
  Seleccion.estado = e.estado;
  DateEvalEdit->setText(core::formatDate(e.estado.fecha));
}

// Builds the columns: the subjects of the course plan in plan order, cut to the grid's width, then
// reduced to those some pupil takes. Returns false, with the message already shown and
// SinAsignaturas set, when the plan has no subjects. Seleccion must already hold the level and
// course, which are joined trimmed to form the key.
bool TEvaluacionPorGrupoForm::QueAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos) {
  auto plan = data::openTable(Principal.Bases, data::kTavDatos, "ASIGCUR", "NIV_CUR");
  const QString nivCur = AllTrim(Seleccion.nivel) + AllTrim(Seleccion.curso);
  QStringList candidatas;
  for (TableDataset& fila : data::walk(*plan, "NIV_CUR", nivCur)) {
    // The order is padded to two digits so that sorting as text follows the number: 3 becomes
    // "003" and then "03", while 12 becomes "0012" and then "12". Unpadded, "12" would come before
    // "3". The subject code follows the two digits.
    const QString orden = AllTrim(fila.field(QStringLiteral("ORDEN"))->asString());
    candidatas << common::Clipper::Right(QStringLiteral("00") + orden, 2) +
                      data::text(fila, "CODASIG");
  }
  if (candidatas.isEmpty())
    ui::showMessage(this, QStringLiteral("El Nivel/Curso indicado no existe"));
  // Subjects with the same order number are sorted by code, ignoring case; entries that compare
  // equal keep the order of the walk.
  std::stable_sort(candidatas.begin(), candidatas.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  if (candidatas.isEmpty()) {
    SinAsignaturas = true;
    ui::showMessage(this, QStringLiteral("No se han definido Asignaturas para este Nivel/Curso"));
    return false;
  }
  AsignaturasGrupo.clear();
  // A plan of more subjects than the grid has columns keeps the first ones in its order.
  for (const QString& c : candidatas.mid(0, kMaxAsignaturasRejilla)) AsignaturasGrupo << c.mid(2);
  // The cut to the grid's width has already been made, so this step can only remove columns, not
  // bring in a later subject of the plan.
  AjustarAsignaturasTNCG(alumnos);
  return true;
}

// Drops the subjects that none of the given pupils takes and keeps the order of the rest. With
// columns LEN, MAT, FIS and a single pupil holding "MAT LEN ", the counts are 1, 1, 0 and the
// result is LEN, MAT.
void TEvaluacionPorGrupoForm::AjustarAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos) {
  QList<int> cuenta(AsignaturasGrupo.size(), 0);
  for (const AlumnoRejilla& a : alumnos)
    for (int i = 0; i < kMaxAsignaturasRejilla && i * 4 < a.asignaturas.size(); ++i) {
      // Slots are four characters wide, as AlumnosDelGrupo writes them: slot 1 of "LEN MAT "
      // starts at 4 and trims to "MAT". Changing the width in one place breaks the other.
      const QString pieza = AllTrim(a.asignaturas.mid(i * 4, 4));
      if (pieza.isEmpty()) continue;
      const int hueco = int(AsignaturasGrupo.indexOf(pieza));  // ExisteAsigEnAlumno, 0-based
      // A subject outside the plan's columns gives -1 from indexOf and is not counted, which also
      // keeps the index within cuenta.
      if (hueco >= 0) ++cuenta[hueco];
    }
  QStringList tomadas;
  for (int i = 0; i < AsignaturasGrupo.size(); ++i)
    if (cuenta[i] > 0) tomadas << AsignaturasGrupo[i];
  AsignaturasGrupo = tomadas;
}

// Reads one entry per pupil of the selected group, with his subjects joined in fixed slots and the
// exempt ones marked. Rows follow the order of the ALUMNOS walk. An empty list is left for the
// caller to report.
QList<AlumnoRejilla> TEvaluacionPorGrupoForm::AlumnosDelGrupo(const CodigosRejilla& codigos) const {
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOS", "TNCG");
  auto asignaturas = data::openTable(Principal.Bases, data::kTavDatos, "ALUMASG", "EXPED");
  // Opened only for the extraordinary evaluation; a null pointer means there are no earlier passes
  // to look up.
  std::unique_ptr<TableDataset> notas;
  if (Seleccion.extraordinaria())
    notas = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOT", "EXPEDEVAL");
  QList<AlumnoRejilla> lista;
  const SeleccionNotas& s = Seleccion;
  for (TableDataset& alumno :
       data::walk(*alumnos, {"TURNO", "NIVEL", "CURSO", "GRUPO"},
                  {AllTrim(s.turno), AllTrim(s.nivel), AllTrim(s.curso), AllTrim(s.grupo)})) {
    AlumnoRejilla a;
    a.exped = data::text(alumno, "EXPED");
    a.dni = data::text(alumno, "DNI");
    a.nombre = NombreRejilla(data::text(alumno, "APELLIDO1"), data::text(alumno, "APELLIDO2"),
                             data::text(alumno, "NOMBRE"));
    a.info = data::text(alumno, "OPCION");
    // CrearCadenaAsigAlumno and CreaListaAsigExento in one walk of the pupil's subjects.
    for (TableDataset& fila : data::walk(*asignaturas, "EXPED", a.exped)) {
      const QString asig = PadR(data::text(fila, "ASIG"), 4);
      a.asignaturas += asig;
      const QString exenta = data::text(fila, "EXENTA");
      // "E" and "C" go to separate strings of plain four-character slots, while exentas gathers
      // both, plus the annulled subjects, with a comma after each. A subject "EF" marked "E" adds
      // "EF  " to conExencion and "EF  ," to exentas.
      if (exenta == QLatin1String("E")) a.conExencion += asig;
      if (exenta == QLatin1String("C")) a.convalidadas += asig;
      if (exenta == QLatin1String("E") || exenta == QLatin1String("C") ||
          fila.field(QStringLiteral("ANULADA"))->asBoolean())
        a.exentas += asig + QLatin1Char(',');
    }
    if (notas)
      a.aprobadas = CadenaAprobadasJunio(*notas, a.exped, Seleccion.claves.ClaveEvalOrdinaria,
                                         Seleccion.tipoContenido,
                                         codigos.listas.escala(std::max(1, Seleccion.tipoContenido)));
    lista << a;
  }
  return lista;
}

void TEvaluacionPorGrupoForm::Editando(bool si) {
  Controles.Editando(si, {TurnoEdit, ComboBoxNiveles, CursoBoxEdit, GrupoBoxEdit,
                          ComboBoxEvaluaciones, ContEvaluacionComboBox});
  // Comes after the general switch, and sets the button both ways, so a read-only grid hides it
  // and the next writable one shows it again.
  if (si) Controles.BotonGuardar->setVisible(!SoloLectura);
}

// Each refusal returns before the grid is created and before Editando(true), so the selection
// stays free to correct. Pupils are read before the subjects because the columns depend on what
// those pupils take.
void TEvaluacionPorGrupoForm::BotonBuscarClick() {
  Rejilla.Cerrar();
  Seleccion.turno = AllTrim(TurnoEdit->text());
  Seleccion.nivel = ComboBoxNiveles->currentText();
  Seleccion.curso = CursoBoxEdit->currentText();
  Seleccion.grupo = GrupoBoxEdit->currentText();
  Seleccion.tipoContenido = ContEvaluacionComboBox->currentIndex() + 1;
  // Starts again from the form's Tag on every search; otherwise a closed evaluation, which raises
  // the flag further down, would leave later searches read-only too.
  SoloLectura = property("Tag").toInt() == 2;
  SinAsignaturas = false;

  if (Seleccion.nivel.isEmpty() || Seleccion.curso.isEmpty() || Seleccion.grupo.isEmpty() ||
      ComboBoxEvaluaciones->currentIndex() < 0 || Seleccion.claveEval.trimmed().isEmpty() ||
      Seleccion.tipoContenido == 0) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  // Asked before the pupils and their subjects are read, so a user without access to the group
  // gets only the message.
  if (!common::GrupoPermitido(Principal, Seleccion.turno, AllTrim(Seleccion.nivel),
                              AllTrim(Seleccion.curso), AllTrim(Seleccion.grupo))) {
    ui::showMessage(this,
                    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo"));
    return;
  }
  Controles.encabezado->setText(EncabezadoContenido(Principal.Bases, Seleccion.tipoContenido,
                                                    QStringLiteral("Evaluando Nota: ")));
  AsignaturasGrupo.clear();

  ui::HourglassCursor reloj;
  CreaListasCodNotas(Principal.Bases, Seleccion.nivel, Codigos_);
  const QList<AlumnoRejilla> alumnos = AlumnosDelGrupo(Codigos_);
  if (alumnos.isEmpty()) {
    ui::showMessage(this, QStringLiteral("El Curso indicado no existe o no tiene alumnos"));
    return;
  }
  if (!QueAsignaturasTNCG(alumnos)) return;

  // A closed evaluation: every cell read-only and nothing to save.
  const bool abierta = Seleccion.tipoContenido == kTiposNota ? Seleccion.estado.abreRecup
                                                             : Seleccion.estado.abreNota;
  // The content numbered kTiposNota depends on abreRecup and the others on abreNota, so one
  // evaluation can be open for some contents and closed for others. The flag is only ever raised
  // here: an open evaluation does not lift the read-only state taken from the Tag.
  if (!abierta) SoloLectura = true;
  // The general content is not per subject, so it gets no subject columns. The plan has been
  // checked by then all the same, and a course without subjects is refused for this content too.
  const QStringList columnas =
      Seleccion.tipoContenido == kContenidoGeneral ? QStringList() : AsignaturasGrupo;
  Rejilla.Crear(Seleccion, Codigos_, columnas, alumnos, SoloLectura);
  Rejilla.Enlazar(*Controles.rejilla);
  Rejilla.Temporal()->first();
  Editando(true);
}

// A false from Guardar keeps the grid and the locked selection, so the user can go on from where
// he was.
void TEvaluacionPorGrupoForm::BotonGuardarClick() {
  if (!Rejilla.Guardar(this)) return;
  Rejilla.Cerrar();
  Editando(false);
}

// Asks only when the grid is writable and has changes; any answer but Yes leaves everything as it
// is. After that the row in edit is cancelled before the grid is closed, and the selection is
// released.
void TEvaluacionPorGrupoForm::BotonCancelarClick() {
  if (!SoloLectura && Rejilla.HayCambios() &&
      ui::messageBox(this, QStringLiteral("¿CANCELAR sin Guardar las Modificaciones?"), {},
                     ui::Icon::Information, ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
    return;
  if (Rejilla.Temporal() && Rejilla.Temporal()->isEditing()) Rejilla.Temporal()->cancel();
  Rejilla.Cerrar();
  Editando(false);
}

// Asks its own question instead of going through BotonCancelarClick, because a refusal has to stop
// the dialog from closing: the early return skips QDialog::reject. With no grid created Temporal()
// is null and the dialog closes without asking.
void TEvaluacionPorGrupoForm::reject() {
  if (Rejilla.Temporal() && !SoloLectura && Rejilla.HayCambios() &&
      ui::messageBox(this, QStringLiteral("¿SALIR sin Guardar las Modificaciones?"), {},
                     ui::Icon::Information, ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
    return;
  if (Rejilla.Temporal() && Rejilla.Temporal()->isEditing()) Rejilla.Temporal()->cancel();
  Rejilla.Cerrar();
  QDialog::reject();
}

}  // namespace tav::evaluation
