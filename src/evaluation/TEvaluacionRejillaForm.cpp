/*
 * Runs a dialog that loads many pupils' grades into one grid, lets them be edited and writes them
 * back; a definition passed to the constructor decides whether the rows are one group's pupils or
 * a course's pupils with pending subjects. The combo handlers narrow the later lists and fill
 * Seleccion, which the search completes and checks. The search then gathers the pupils and
 * AsignaturasGrupo through BuscaGrupo or BuscaPendientes and hands everything to Rejilla. Saving,
 * cancelling and closing each end in Rejilla.Cerrar. An evaluation has to be picked in its combo
 * before a search, because that handler is what sets claveEval and the open or closed state.
 */
#include "TEvaluacionRejillaForm.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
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

// Fields not assigned here keep the struct's defaults: no fixed position, and a date box that
// stays empty until an evaluation is picked.
DefinicionEvaluacionRejilla DefinicionEvaluacionPorGrupo() {
  DefinicionEvaluacionRejilla d;
  d.objeto = QStringLiteral("EvaluacionPorGrupoForm");
  d.titulo = QStringLiteral("Evaluación de un Grupo");
  d.tamano = QSize(900, 600);
  d.ayuda = 20200;
  d.encabezado = QStringLiteral("Label3");
  d.prefijoEncabezado = QStringLiteral("Evaluando Nota: ");
  // Contents are numbered from 1 in list order, so the number of the last content offered is also
  // the count of items to offer.
  d.contenidos = kContenidoGeneral;
  d.marcadores = true;
  d.preguntaAlDescartar = true;
  d.alumnos = AlumnosRejilla::DelGrupo;
  d.tipo = TipoRejillaGrupo();
  return d;
}

// Bookmarks and preguntaAlDescartar stay at false, so cancelling or closing this member drops the
// changes without a question.
DefinicionEvaluacionRejilla DefinicionEvaluacionPendientes() {
  DefinicionEvaluacionRejilla d;
  d.objeto = QStringLiteral("EvaluacionPendientesForm");
  d.titulo = QStringLiteral("Evaluación de Asignaturas Pendientes");
  d.posicion = QPoint(7, 0);
  d.tamano = QSize(650, 570);
  d.ayuda = 20300;
  d.encabezado = QStringLiteral("Label4");
  d.prefijoEncabezado = QStringLiteral("Nota: ");
  d.contenidos = kContenidoObs;  // no general observations: pending subjects have no card
  // Paired with the test in ComboBoxEvaluacionesChange, which leaves this date alone when the
  // chosen evaluation has no date row.
  d.fechaDeHoy = true;
  d.alumnos = AlumnosRejilla::ConPendientes;
  d.tipo = TipoRejillaPendientes();
  return d;
}

// Members are initialised in the order the class declares them, so Definicion is complete before
// Rejilla reads its tipo. The initialiser must use Definicion and not def, which has been moved
// from by then; moving Rejilla above Definicion in the class would break this.
TEvaluacionRejillaForm::TEvaluacionRejillaForm(common::ContextoPrincipal& principal,
                                               DefinicionEvaluacionRejilla def, QWidget* parent)
    : QDialog(parent),
      Definicion(std::move(def)),
      Principal(principal),
      Rejilla(principal, Definicion.tipo) {
  setObjectName(Definicion.objeto);
  setWindowTitle(Definicion.titulo);
  if (Definicion.posicion)
    setGeometry(QRect(*Definicion.posicion, Definicion.tamano));
  else
    resize(Definicion.tamano);

  const bool delGrupo = Definicion.alumnos == AlumnosRejilla::DelGrupo;
  TurnoEdit = TurnoSeleccion(this);
  ComboBoxNiveles = ComboSeleccion(this, QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = ComboSeleccion(this, QStringLiteral("CursoBoxEdit"));
  // One of the two combos is created and the other stays null. The shared handlers rely on that
  // null to skip the absent box, so any new use of either needs the same test.
  if (delGrupo)
    GrupoBoxEdit = ComboSeleccion(this, QStringLiteral("GrupoBoxEdit"));
  else
    CursoAnteriorBoxEdit = ComboSeleccion(this, QStringLiteral("CursoAnteriorBoxEdit"));
  ComboBoxEvaluaciones = ComboSeleccion(this, QStringLiteral("ComboBoxEvaluaciones"));
  ContEvaluacionComboBox = ComboSeleccion(this, QStringLiteral("ContEvaluacionComboBox"));
  // The offered items have to be the first ones of the full list, without gaps: the search takes
  // the combo's index plus one as the content number.
  ContEvaluacionComboBox->addItems(ContenidosEvaluacion().mid(0, Definicion.contenidos));
  ContEvaluacionComboBox->setCurrentIndex(-1);
  DateEvalEdit = FechaSeleccion(this);
  if (Definicion.fechaDeHoy) DateEvalEdit->setText(core::formatDate(QDate::currentDate()));
  const CampoSeleccion cuarto =
      delGrupo ? CampoSeleccion{QStringLiteral("Grupo"), GrupoBoxEdit}
               : CampoSeleccion{QStringLiteral("Asignaturas Pendientes de..."), CursoAnteriorBoxEdit};
  Controles = CreaControlesRejilla(this, Definicion.encabezado,
                                   {{QStringLiteral("Turno"), TurnoEdit},
                                    {QStringLiteral("Nivel"), ComboBoxNiveles},
                                    {QStringLiteral("Curso"), CursoBoxEdit},
                                    cuarto,
                                    {QStringLiteral("Evaluación"), ComboBoxEvaluaciones},
                                    {QStringLiteral("Contenidos"), ContEvaluacionComboBox},
                                    {QStringLiteral("Fecha"), DateEvalEdit}});
  // Adds to the buttons the navigator already has instead of replacing the set.
  if (Definicion.marcadores)
    Controles.navegador->setButtons(Controles.navegador->buttons() | ui::NavButton::Bookmark |
                                    ui::NavButton::GotoBookmark);

  ComboBoxNiveles->addItems(NivelesDe(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);

  // The activated signal fires when the user picks an item, not when code changes the combo. The
  // handlers can therefore clear and refill the boxes that follow without setting each other off.
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::activated, this,
                     &TEvaluacionRejillaForm::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::activated, this,
                     &TEvaluacionRejillaForm::CursoBoxEditChange);
  ui::connectGuarded(ComboBoxEvaluaciones, &QComboBox::activated, this,
                     &TEvaluacionRejillaForm::ComboBoxEvaluacionesChange);
  ui::connectGuarded(Controles.BotonBuscar, &QToolButton::clicked, this,
                     &TEvaluacionRejillaForm::BotonBuscarClick);
  ui::connectGuarded(Controles.BotonGuardar, &QPushButton::clicked, this,
                     &TEvaluacionRejillaForm::BotonGuardarClick);
  ui::connectGuarded(Controles.BotonCancelar, &QPushButton::clicked, this,
                     &TEvaluacionRejillaForm::BotonCancelarClick);
  ui::connectGuarded(Controles.BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, Definicion.ayuda); });
}

TEvaluacionRejillaForm::~TEvaluacionRejillaForm() = default;

// Refills what depends on the level and leaves each list without a selection, so a course of the
// former level cannot stay chosen.
void TEvaluacionRejillaForm::ComboBoxNivelesChange() {
  const QString nivel = ComboBoxNiveles->currentText();
  const QStringList cursos = CursosDe(Principal.Bases, nivel);
  for (QComboBox* c : {CursoBoxEdit, CursoAnteriorBoxEdit}) {
    // GrupoBoxEdit's counterpart is null in the group member, so this loop then fills the one
    // course combo.
    if (!c) continue;
    c->clear();
    c->addItems(cursos);
    c->setCurrentIndex(-1);
  }
  // The pending member offers every evaluation of the level at once; the group member those
  // with a date row for the course, once the course is chosen.
  if (Definicion.alumnos == AlumnosRejilla::ConPendientes) {
    ComboBoxEvaluaciones->clear();
    ComboBoxEvaluaciones->addItems(EvaluacionesDe(Principal.Bases, nivel));
    ComboBoxEvaluaciones->setCurrentIndex(-1);
  }
}

// Does nothing in the pending member, whose evaluations were already listed when the level was
// chosen. In the group member it lists the evaluations of the course and then its groups.
void TEvaluacionRejillaForm::CursoBoxEditChange() {
  if (!GrupoBoxEdit) return;
  GrupoBoxEdit->clear();
  const QString nivel = ComboBoxNiveles->currentText(), curso = CursoBoxEdit->currentText();
  if (nivel.isEmpty() || curso.isEmpty()) return;
  ComboBoxEvaluaciones->clear();
  ComboBoxEvaluaciones->addItems(EvaluacionesDe(Principal.Bases, nivel, curso));
  ComboBoxEvaluaciones->setCurrentIndex(-1);

  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOS", "TNCG");
  const QString turno = AllTrim(TurnoEdit->text());
  QStringList grupos;
  // Shift, level and course are the leading part of the TNCG key, so one walk passes through the
  // pupils of all the course's groups.
  for (TableDataset& alumno :
       data::walk(*alumnos, {"TURNO", "NIVEL", "CURSO"}, {turno, AllTrim(nivel), AllTrim(curso)})) {
    const QString grupo = data::text(alumno, "GRUPO");
    // The walk yields a row per pupil, so a group of 25 pupils turns up 25 times and is added
    // once.
    if (!grupos.contains(grupo)) grupos << grupo;
  }
  grupos.sort();
  GrupoBoxEdit->addItems(grupos);
  GrupoBoxEdit->setCurrentIndex(-1);
}

// Stores the key, name, related keys and state of the picked evaluation in Seleccion.
// BotonBuscarClick does not look them up again: it refuses to search while claveEval is blank and
// later reads estado to decide whether the grid may be edited.
void TEvaluacionRejillaForm::ComboBoxEvaluacionesChange() {
  const EvaluacionElegida e =
      EligeEvaluacion(Principal.Bases, ComboBoxNiveles->currentText(), CursoBoxEdit->currentText(),
                      ComboBoxEvaluaciones->currentText());
  if (!e.nivelDefinido) {
    ui::showMessage(this, QStringLiteral("ERROR: La Evaluación no está definida para el Nivel"));
    return;
  }
  Seleccion.claveEval = e.claveEval;
  Seleccion.evaluacion = ComboBoxEvaluaciones->currentText();
  Seleccion.claves = e.claves;
  Seleccion.estado = e.estado;
  // A course without a date row for the evaluation keeps today's date where the form starts on it.
  if (e.estado.definida || !Definicion.fechaDeHoy)
    DateEvalEdit->setText(core::formatDate(e.estado.fecha));
}

// Builds AsignaturasGrupo from the study plan and then trims it to the pupils given. True means
// that the plan has subjects, not that some column survives the trimming; SinAsignaturas is set
// just for an empty plan.
bool TEvaluacionRejillaForm::QueAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos) {
  auto plan = data::openTable(Principal.Bases, data::kTavDatos, "ASIGCUR", "NIV_CUR");
  // The NIV_CUR key is level and course joined without a separator: level "ESO" and course "3" are
  // looked up as "ESO3".
  const QString nivCur = AllTrim(Seleccion.nivel) + AllTrim(Seleccion.curso);
  QStringList candidatas;
  for (TableDataset& fila : data::walk(*plan, "NIV_CUR", nivCur)) {
    // The sort key is ORDEN cut or zero-filled to two digits, followed by the subject code. ORDEN
    // "3" with code "MAT" gives "03MAT" and ORDEN "112" gives "12MAT". Without the zero, "3" would
    // sort after "12".
    const QString orden = AllTrim(fila.field(QStringLiteral("ORDEN"))->asString());
    candidatas << common::Clipper::Right(QStringLiteral("00") + orden, 2) +
                      data::text(fila, "CODASIG");
  }
  if (candidatas.isEmpty())
    ui::showMessage(this, QStringLiteral("El Nivel/Curso indicado no existe"));
  // The whole text is compared, so subjects with the same two digits fall in order of their codes,
  // ignoring case.
  std::stable_sort(candidatas.begin(), candidatas.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  if (candidatas.isEmpty()) {
    SinAsignaturas = true;
    ui::showMessage(this, QStringLiteral("No se han definido Asignaturas para este Nivel/Curso"));
    return false;
  }
  // The two leading digits have done their work in the sort and mid(2) drops them: "03MAT" becomes
  // the column "MAT".
  AsignaturasGrupo.clear();
  // A plan of more subjects than the grid has columns keeps the first ones in its order.
  for (const QString& c : candidatas.mid(0, kMaxAsignaturasRejilla)) AsignaturasGrupo << c.mid(2);
  AjustarAsignaturasTNCG(alumnos);
  return true;
}

// Keeps the columns taken by at least one of the pupils, in their existing order. With columns
// MAT, LEN, FIS and pupils who take just MAT and FIS, the counts are above zero at 0 and 2, and
// LEN goes.
void TEvaluacionRejillaForm::AjustarAsignaturasTNCG(const QList<AlumnoRejilla>& alumnos) {
  QList<int> cuenta(AsignaturasGrupo.size(), 0);
  // A pupil's subjects are one string of four-character pieces, so piece i starts at i * 4. "MAT
  // LEN " gives "MAT" at 0 and "LEN" at 4. The size test ends the loop at the end of the string,
  // and the other limit caps the pieces read per pupil.
  for (const AlumnoRejilla& a : alumnos)
    for (int i = 0; i < kMaxAsignaturasRejilla && i * 4 < a.asignaturas.size(); ++i) {
      const QString pieza = AllTrim(a.asignaturas.mid(i * 4, 4));
      if (pieza.isEmpty()) continue;
      // A subject that is not among the columns gives -1 and is not counted; it never adds a
      // column.
      const int hueco = int(AsignaturasGrupo.indexOf(pieza));  // ExisteAsigEnAlumno, 0-based
      if (hueco >= 0) ++cuenta[hueco];
    }
  QStringList tomadas;
  for (int i = 0; i < AsignaturasGrupo.size(); ++i)
    if (cuenta[i] > 0) tomadas << AsignaturasGrupo[i];
  AsignaturasGrupo = tomadas;
}

// Checks access to the group before any pupil is read, then builds a row per pupil and leaves the
// columns to QueAsignaturasTNCG, which needs the finished list. An empty group is refused before
// the plan is looked at.
bool TEvaluacionRejillaForm::BuscaGrupo(QList<AlumnoRejilla>& lista) {
  if (!common::GrupoPermitido(Principal, Seleccion.turno, AllTrim(Seleccion.nivel),
                              AllTrim(Seleccion.curso), AllTrim(Seleccion.grupo))) {
    ui::showMessage(this,
                    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo"));
    return false;
  }
  Controles.encabezado->setText(EncabezadoContenido(Principal.Bases, Seleccion.tipoContenido,
                                                    Definicion.prefijoEncabezado));
  ui::HourglassCursor reloj;
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOS", "TNCG");
  auto asignaturas = data::openTable(Principal.Bases, data::kTavDatos, "ALUMASG", "EXPED");
  std::unique_ptr<TableDataset> notas;
  // The earlier grades matter just in the extraordinary evaluation. Otherwise notas stays null,
  // which later leaves aprobadas empty.
  if (Seleccion.extraordinaria())
    notas = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOT", "EXPEDEVAL");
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
      // Padding to four characters is what lets AjustarAsignaturasTNCG cut the string at fixed
      // steps; an unpadded "MAT" would shift the pieces after it.
      const QString asig = PadR(data::text(fila, "ASIG"), 4);
      a.asignaturas += asig;
      const QString exenta = data::text(fila, "EXENTA");
      if (exenta == QLatin1String("E")) a.conExencion += asig;
      if (exenta == QLatin1String("C")) a.convalidadas += asig;
      // An annulled subject joins those marked E or C in exentas, but not in conExencion or
      // convalidadas. Entries in exentas end in a comma, so "MAT " is stored as "MAT ,", while the
      // other two lists are plain four-character pieces.
      if (exenta == QLatin1String("E") || exenta == QLatin1String("C") ||
          fila.field(QStringLiteral("ANULADA"))->asBoolean())
        a.exentas += asig + QLatin1Char(',');
    }
    if (notas)
      a.aprobadas = CadenaAprobadasJunio(*notas, a.exped, Seleccion.claves.ClaveEvalOrdinaria,
                                         Seleccion.tipoContenido,
                                         Codigos_.listas.escala(std::max(1, Seleccion.tipoContenido)));
    lista << a;
  }
  if (lista.isEmpty()) {
    ui::showMessage(this, QStringLiteral("El Curso indicado no existe o no tiene alumnos"));
    return false;
  }
  return QueAsignaturasTNCG(lista);
}

// Works without a study plan: the columns come from the pending subjects found on the pupils
// themselves, in the order they are met. It appends to AsignaturasGrupo, so the caller has to
// clear that list first.
bool TEvaluacionRejillaForm::BuscaPendientes(QList<AlumnoRejilla>& lista) {
  Controles.encabezado->setText(EncabezadoContenido(Principal.Bases, Seleccion.tipoContenido,
                                                    Definicion.prefijoEncabezado));
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOS", "TNCGAAN");
  const QString turno = Seleccion.turno, nivel = AllTrim(Seleccion.nivel),
                curso = AllTrim(Seleccion.curso), pendiente = AllTrim(Seleccion.cursoPendiente);
  // The walk is kept in a variable because it is used twice: to tell an empty course from one
  // without pending subjects, which has its own message, and then to visit the pupils.
  const data::KeyWalk delCurso =
      data::walk(*alumnos, {"TURNO", "NIVEL", "CURSO"}, {turno, nivel, curso});
  if (delCurso.empty()) {
    ui::showMessage(this, QStringLiteral("El Curso indicado no existe o no tiene alumnos"));
    return false;
  }

  ui::HourglassCursor reloj;
  auto pendientes = data::openTable(Principal.Bases, data::kTavDatos, "ALUMASGP", "EXPED");
  std::unique_ptr<TableDataset> notas;
  if (Seleccion.extraordinaria())
    notas = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOTP", "EXPEDEVAL");

  // One walk finds the columns (the course's pending subjects as first met) and the pupils with
  // any pending subject at all.
  for (TableDataset& alumno : delCurso) {
    AlumnoRejilla a;
    a.exped = data::text(alumno, "EXPED");
    bool alguna = false;
    for (TableDataset& fila : data::walk(*pendientes, "EXPED", a.exped)) {
      // Set before the course is compared, so a pupil whose pending subjects all belong to another
      // course still gets a row, with asignaturas empty. A pupil without pending subjects gets
      // none.
      alguna = true;
      if (data::text(fila, "CURSO") != pendiente) continue;
      const QString asig = data::text(fila, "ASIG");
      a.asignaturas += PadR(asig, 4);
      // Several pupils can owe the same subject; the test keeps it to one column.
      if (!AsignaturasGrupo.contains(asig)) AsignaturasGrupo << asig;
    }
    if (!alguna) continue;
    a.dni = data::text(alumno, "DNI");
    a.nombre = NombreRejilla(data::text(alumno, "APELLIDO1"), data::text(alumno, "APELLIDO2"),
                             data::text(alumno, "NOMBRE"));
    a.info = data::text(alumno, "GRUPO");
    // The pending course goes along because the grades in ALUMNOTP are kept by subject and pending
    // course.
    if (notas)
      a.aprobadas = CadenaAprobadasJunio(*notas, a.exped, Seleccion.claves.ClaveEvalOrdinaria,
                                         Seleccion.tipoContenido,
                                         Codigos_.listas.escala(Seleccion.tipoContenido), &pendiente);
    lista << a;
  }
  // Can happen with pupils already in the list, when what they owe comes from courses other than
  // the chosen one.
  if (AsignaturasGrupo.isEmpty()) {
    SinAsignaturas = true;
    ui::showMessage(
        this, QStringLiteral("Los alumnos de este Nivel/Curso/Grupo no tiene asignaturas "
                             "pendientes de ") +
                  Seleccion.cursoPendiente);
    return false;
  }
  // Cut to the grid's width after the walk, so the columns kept are the first ones met.
  AsignaturasGrupo = AsignaturasGrupo.mid(0, kMaxAsignaturasRejilla);
  return true;
}

void TEvaluacionRejillaForm::Editando(bool si) {
  // The pending course stays selectable: the search's one is used until the next search.
  Controles.Editando(si, {TurnoEdit, ComboBoxNiveles, CursoBoxEdit, ComboBoxEvaluaciones,
                          ContEvaluacionComboBox});
  if (GrupoBoxEdit) GrupoBoxEdit->setEnabled(!si);
  // Runs after Controles.Editando so that this decision on the button is the last one. SoloLectura
  // must already be settled, which is why the search calls Editando(true) at its end.
  if (si) Controles.BotonGuardar->setVisible(!SoloLectura && !GuardarRetirado_);
}

void TEvaluacionRejillaForm::BotonBuscarClick() {
  // Has to be read on the first search, before Editando touches the button. On later searches a
  // hidden button could be the result of an earlier read-only grid and would say nothing about the
  // user.
  if (!Buscado_) GuardarRetirado_ = Controles.BotonGuardar->isHidden();
  Buscado_ = true;
  Rejilla.Cerrar();
  const bool delGrupo = Definicion.alumnos == AlumnosRejilla::DelGrupo;
  Seleccion.turno = AllTrim(TurnoEdit->text());
  Seleccion.nivel = ComboBoxNiveles->currentText();
  Seleccion.curso = CursoBoxEdit->currentText();
  if (delGrupo)
    Seleccion.grupo = GrupoBoxEdit->currentText();
  else
    Seleccion.cursoPendiente = CursoAnteriorBoxEdit->currentText();
  // No selection is index -1 and becomes 0, which the completeness test below rejects.
  Seleccion.tipoContenido = ContEvaluacionComboBox->currentIndex() + 1;
  // Worked out afresh on each search, because a closed evaluation may have set it to true in the
  // previous one.
  SoloLectura = property("Tag").toInt() == 2;
  SinAsignaturas = false;

  const QString cuarto = delGrupo ? Seleccion.grupo : Seleccion.cursoPendiente;
  if (Seleccion.nivel.isEmpty() || Seleccion.curso.isEmpty() || cuarto.isEmpty() ||
      ComboBoxEvaluaciones->currentIndex() < 0 || Seleccion.claveEval.trimmed().isEmpty() ||
      Seleccion.tipoContenido == 0) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  // Emptied before either search runs, or the pending member would keep the columns of the
  // previous search.
  AsignaturasGrupo.clear();
  CreaListasCodNotas(Principal.Bases, Seleccion.nivel, Codigos_);
  QList<AlumnoRejilla> alumnos;
  if (!(delGrupo ? BuscaGrupo(alumnos) : BuscaPendientes(alumnos))) return;

  // A closed evaluation: every cell read-only and nothing to save, and the form says why and
  // where it is opened again.
  const bool abierta = Seleccion.tipoContenido == kTiposNota ? Seleccion.estado.abreRecup
                                                             : Seleccion.estado.abreNota;
  // The closed state counts just for grid types with conEstado. The text doubles as the flag: when
  // it is not empty the grid becomes read-only, and the same text goes to the notice and to the
  // grid.
  const QString cerrada =
      !abierta && Definicion.tipo.conEstado ? MensajeEvaluacionCerrada(Seleccion) : QString();
  if (!cerrada.isEmpty()) SoloLectura = true;
  Controles.aviso->setText(cerrada);
  // The general content belongs to the pupil and not to a subject, so the grid gets no subject
  // columns even though AsignaturasGrupo is filled.
  const QStringList columnas =
      Seleccion.tipoContenido == kContenidoGeneral ? QStringList() : AsignaturasGrupo;
  // Crear comes first because it makes the scratch data that Enlazar shows and that
  // Temporal()->first() moves through.
  Rejilla.Crear(Seleccion, Codigos_, columnas, alumnos, SoloLectura, cerrada);
  Rejilla.Enlazar(*Controles.rejilla);
  Rejilla.Temporal()->first();
  Editando(true);
}

// A false result leaves the grid open and the selection boxes locked, so what was typed can still
// be saved. The summary is taken after Cerrar and so depends on Rejilla keeping its selection and
// result once closed.
void TEvaluacionRejillaForm::BotonGuardarClick() {
  if (!Rejilla.Guardar(this)) return;
  Rejilla.Cerrar();
  Editando(false);
  ui::showMessage(this, TextoResumenGuardado(Rejilla.Seleccion(), Rejilla.Guardado()));
}

// The question is asked just when the definition wants it, the grid is editable and something has
// changed. No is the default button, and an answer other than Yes keeps the grid as it is.
void TEvaluacionRejillaForm::BotonCancelarClick() {
  if (Definicion.preguntaAlDescartar && !SoloLectura && Rejilla.HayCambios() &&
      ui::messageBox(this, QStringLiteral("¿CANCELAR sin Guardar las Modificaciones?"), {},
                     ui::Icon::Information, ui::Button::Yes | ui::Button::No,
                     ui::Button::No) != ui::Button::Yes)
    return;
  // A row still being edited is abandoned before the grid closes, so its half-typed values are not
  // posted.
  if (Rejilla.Temporal() && Rejilla.Temporal()->isEditing()) Rejilla.Temporal()->cancel();
  Rejilla.Cerrar();
  Editando(false);
}

// QDialog also routes the Escape key and the window's close button here, so the question covers
// those ways out. The grid may not exist yet, hence the test of Temporal() before asking about
// changes.
void TEvaluacionRejillaForm::reject() {
  if (Definicion.preguntaAlDescartar && Rejilla.Temporal() && !SoloLectura &&
      Rejilla.HayCambios() &&
      ui::messageBox(this, QStringLiteral("¿SALIR sin Guardar las Modificaciones?"), {},
                     ui::Icon::Information, ui::Button::Yes | ui::Button::No,
                     ui::Button::No) != ui::Button::Yes)
    return;
  if (Rejilla.Temporal() && Rejilla.Temporal()->isEditing()) Rejilla.Temporal()->cancel();
  Rejilla.Cerrar();
  QDialog::reject();
}

}  // namespace tav::evaluation
