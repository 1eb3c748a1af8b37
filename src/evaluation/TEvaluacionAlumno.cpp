/*
 * Finds a pupil and shows his grades, observations and average for one evaluation, to be edited
 * when that evaluation is open. A search ends in TrasBuscar, which loads his evaluations and
 * subject lists; choosing an evaluation runs AbrirEvaluacion, which builds the key of pupil and
 * evaluation and limits the three grade tables to it. Moving to another pupil passes through
 * CambioDePosicion, which opens the same evaluation for him. conNotas_ tells whether those tables
 * show an opened card, and the saving code checks it. GuardarFichaMostrada has to run before the
 * key changes, because pending edits and the average belong to the old one.
 */
#include "evaluation/TEvaluacionAlumno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using data::TableDataset;
using ui::GridColumn;
using ui::NavButton;

namespace {

constexpr int kContextoAyuda = 20100;

const QString kGrupoNoPermitido =
    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo");
const QString kSinAsignaturas = QStringLiteral("Alumno sin asignaturas en la Matrícula");
const QString kEvaluacionNoDefinida =
    QStringLiteral("Este Curso no tiene definida esta Evaluación");
// A row kept for a subject that left the pupil's enrolment takes no grade.
const QString kNoMatriculada =
    QStringLiteral("El alumno/a no está matriculado/a en esta Asignatura");

// The width of the key field: a key shorter than it would match keys that start with it
// (evaluation "1" would take in "1F").
constexpr int kAnchoExpedEval = 9;

QLineEdit* edicionFija(QWidget* padre, const QString& nombre, int chars) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setReadOnly(true);
  e->setFixedWidth(ui::widthForChars(e, chars, 16));
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEvaluacionAlumno::TEvaluacionAlumno(common::ContextoPrincipal& principal, QWidget* parent)
    : BusquedasAlumno(principal, parent, QStringLiteral("TNCGAAN")) {
  setObjectName(QStringLiteral("EvaluacionAlumno"));
  setWindowTitle(QStringLiteral("Evaluación por Alumno"));
  // The tables come first because the widgets created below are bound to them as they are built.
  AbrirTablas();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CrearBarraAlumno(
      {.pistaAleatoria = QStringLiteral("Búsqueda aleatoria de un alumno/a"),
       .botones = int(NavButton::First | NavButton::BackPage | NavButton::Prior | NavButton::Next |
                      NavButton::ForwardPage | NavButton::Last | NavButton::Bookmark |
                      NavButton::GotoBookmark | NavButton::Filter),
       .pagina = 10}));
  wwDBNavigator1->button(NavButton::BackPage)
      ->setToolTip(QStringLiteral("retroceder 10 registros"));
  wwDBNavigator1->button(NavButton::ForwardPage)
      ->setToolTip(QStringLiteral("avanzar 10 registros"));
  layout->addWidget(CrearPanelAlumno(
      pupils::DisenoPanelAlumno::Notas(pupils::DisenoPanelAlumno::Medida::Caracteres)));
  // A second name for the same label, not another widget; PonNombre writes through it.
  LabelNombre = NombreLabel;
  layout->addWidget(CrearEvaluacion());
  layout->addWidget(CrearRejillas(), 1);
  layout->addWidget(CrearFicha());

  auto* botones = new QHBoxLayout;
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  botones->addStretch();
  for (QPushButton* b : {BotonGuardar, BotonSalir, BotonAyuda}) botones->addWidget(b);
  layout->addLayout(botones);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TEvaluacionAlumno::BotonGuardarClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kContextoAyuda); });
  // The save button belongs to the grade controls, so it hides and shows with them.
  controlesNotas_ << BotonGuardar;

  // Needs both grids, because it rewrites the titles of their columns.
  CaptionsDeTextos();
  resize(980, 720);

  // Nothing but the searches until a pupil is found.
  OcultaControlesNotas();
  MostrarEvaluacion(false);
  MuestraDatosAlumno(false);
  ui::showControls({wwDBNavigator1, BotonOrdenTNCG, BotonOrdenNombre, BotonOrdenClave}, false);
}

TEvaluacionAlumno::~TEvaluacionAlumno() = default;

void TEvaluacionAlumno::AbrirTablas() {
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, QLatin1String(tabla),
                                QLatin1String(tag), {.readOnly = lectura});
  };
  const QString datos = data::kTavDatos;
  // The pupils are only browsed here; the grade tables become writable when an open evaluation
  // is chosen.
  wwNotasAlumnoTable = abre(datos, "ALUMNOT", "EXPEDEVAL", true);
  wwNotasPAlumnoTable = abre(datos, "ALUMNOTP", "EXPEDEVAL", true);
  wwAlumObsTable = abre(datos, "ALUMOBS", "EXPEDEVAL", true);
  wwEvaluacionesTable = abre(datos, "EVALUACI", "CLAVE", true);
  AsignaturasTabla = abre(datos, "ASIGNOM", "COD", true);
  wwPromoTable = abre(datos, "PROMO", "CODIGO", true);
  wwConsejoTable = abre(datos, "CONSEJO", "CODIGO", true);
  wwObservacTable = abre(datos, "OBSERVAC", "ABREVOBS", true);
  wwComentarTable = abre(datos, "COMENTAR", "ABREVCOM", true);

  // No pupil yet: the grade tables show nothing.
  for (TableDataset* ds : {wwNotasAlumnoTable, wwNotasPAlumnoTable, wwAlumObsTable})
    ds->setRange(QString(kAnchoExpedEval, QLatin1Char('~')),
                 QString(kAnchoExpedEval, QLatin1Char('~')));

  wwNotasAlumnoTable->addLookupField(QStringLiteral("Asignatura"), QStringLiteral("ASIG"),
                                     AsignaturasTabla, QStringLiteral("COD"),
                                     QStringLiteral("ASIGNATURA"), 40);
  wwNotasPAlumnoTable->ensureCalculatedField(QStringLiteral("Asignatura"),
                                             dbf::FieldType::Character, 26);
  // A pending subject belongs to an earlier course, so the course is put after its name, as in
  // "MATEMATICAS (2)". The name is trimmed first, or its padding would separate it from the
  // bracket.
  wwNotasPAlumnoTable->onCalcFields = [this](TableDataset& ds) {
    const QString nombre = core::trimRight(
        AsignaturasTabla
            ->lookup(QStringLiteral("COD"), data::text(ds, "ASIG"), QStringLiteral("ASIGNATURA"))
            .toString());
    ds.field(QStringLiteral("Asignatura"))
        ->setValue(nombre + QStringLiteral(" (") + data::text(ds, "CURSO") + QLatin1Char(')'));
  };
  // The observation lists show the code beside its text.
  wwObservacTable->ensureCalculatedField(QStringLiteral("Lista"), dbf::FieldType::Character, 76);
  wwObservacTable->onCalcFields = [](TableDataset& ds) {
    ds.field(QStringLiteral("Lista"))
        ->setValue(data::text(ds, "ABREVOBS") + QStringLiteral(" - ") + data::text(ds, "OBSERVAC"));
  };

  // A row kept for a subject the pupil no longer takes cannot be changed; then the teacher's
  // restriction and the code tests of the core.
  wwNotasAlumnoTable->beforeEdit = [this](TableDataset& ds) {
    if (!listas_.ListaAsigMatricula.contains(data::text(ds, "ASIG"), Qt::CaseInsensitive))
      throw data::ValidationError(kNoMatriculada);
  };
  ConectaValidacionAlumnot(*wwNotasAlumnoTable, reglas_);
  ConectaValidacionAlumnotp(*wwNotasPAlumnoTable, reglas_);
  // The card always carries the average of the grades it goes with.
  wwAlumObsTable->beforePost = [this](TableDataset& ds) {
    // Runs on each post of the card, whichever control changed it. The grade table must be ranged
    // to the same pupil and evaluation as the card at that moment, or the card would take the
    // average of other grades.
    PonNotaMedia(ds, CalculaNota(*wwNotasAlumnoTable, listas_));
  };
}

void TEvaluacionAlumno::CaptionsDeTextos() {
  auto textos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("TEXTOS"),
                                QStringLiteral("TEXTODEF"));
  // Row "N3" of TEXTOS gives the title of column NOT3 in both grids. Five titles can be replaced
  // this way; the sixth column keeps the one given in CrearRejillas.
  for (int n = 1; n <= 5; ++n) {
    const QString caption =
        core::trimRight(textos
                            ->lookup(QStringLiteral("TEXTODEF"), QStringLiteral("N%1").arg(n),
                                     QStringLiteral("TEXTO"))
                            .toString());
    // A missing or blank text keeps the Roman numeral set when the grid was built.
    if (caption.isEmpty()) continue;
    for (ui::DbGrid* grid : {wwNotasDBGrid, wwNotasPtesDBGrid}) {
      // This is a copy of the grid's columns, so the new title takes effect when the list is set
      // again below.
      QList<GridColumn> columnas = grid->columns();
      for (GridColumn& c : columnas)
        if (c.field == QStringLiteral("NOT%1").arg(n)) c.title = caption;
      grid->setColumns(columnas);
    }
  }
}

QWidget* TEvaluacionAlumno::CrearEvaluacion() {
  auto* fila = new QWidget(this);
  auto* v = new QVBoxLayout(fila);
  v->setContentsMargins(0, 0, 0, 0);
  auto* l = new QHBoxLayout;
  auto* l2 = new QHBoxLayout;
  v->addLayout(l);
  v->addLayout(l2);
  LabelEvaluacion = new QLabel(QStringLiteral("Evaluación"), fila);
  wwDBEvaluacionCombo = new QComboBox(fila);
  wwDBEvaluacionCombo->setObjectName(QStringLiteral("wwDBEvaluacionCombo"));
  wwDBEvaluacionCombo->setMinimumContentsLength(22);
  // llenando_ is raised while the code itself fills or resets the box. Without that test each
  // refill would act as if the user had chosen an evaluation.
  connect(wwDBEvaluacionCombo, &QComboBox::currentIndexChanged, this, [this] {
    if (!llenando_) ui::guarded(this, [this] { wwDBEvaluacionComboChange(); });
  });
  // This field and the date next to it are for display alone: AbrirEvaluacion writes them, and
  // they are both read-only and disabled.
  EditClaveEval = edicionFija(fila, QStringLiteral("EditClaveEval"), 4);
  EditClaveEval->setEnabled(false);
  EditFecha = edicionFija(fila, QStringLiteral("EditFecha"), 11);
  EditFecha->setEnabled(false);

  // The card keeps the CODIGO of the promotion while the list shows its DESCRIPCIO; the counsel
  // box below works in the same way.
  auto* promo = new ui::DbLookupCombo(fila);
  promo->setObjectName(QStringLiteral("ComboPROMO"));
  promo->setField(wwAlumObsTable, QStringLiteral("PROMO"));
  promo->setLookup(wwPromoTable, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCIO"));
  promo->setAllowClear(true);
  auto* consejo = new ui::DbLookupCombo(fila);
  consejo->setObjectName(QStringLiteral("ComboCONSEJO"));
  consejo->setField(wwAlumObsTable, QStringLiteral("CONSEJO"));
  consejo->setLookup(wwConsejoTable, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCIO"));
  consejo->setAllowClear(true);
  promo->setMinimumContentsLength(20);
  consejo->setMinimumContentsLength(30);
  EditNotaMedia = new ui::DbEdit(fila);
  EditNotaMedia->setObjectName(QStringLiteral("EditNOTAMEDIA"));
  EditNotaMedia->setField(wwAlumObsTable, QStringLiteral("NOTAMEDIA"));
  EditNotaMedia->setFixedWidth(ui::widthForChars(EditNotaMedia, 6, 16));
  BotonCalcular = new QPushButton(QStringLiteral("Calcular"), fila);
  BotonCalcular->setObjectName(QStringLiteral("BotonCalcular"));
  ui::setWritesData(BotonCalcular);
  ui::connectGuarded(BotonCalcular, &QPushButton::clicked, this,
                     &TEvaluacionAlumno::BotonCalcularNotaClick);

  auto* lEval = new QLabel(QStringLiteral("Eval."), fila);
  auto* lFecha = new QLabel(QStringLiteral("Fecha"), fila);
  auto* lPromo = new QLabel(QStringLiteral("Promoción"), fila);
  auto* lConsejo = new QLabel(QStringLiteral("Consejo orientador"), fila);
  auto* lMedia = new QLabel(QStringLiteral("Nota Media"), fila);
  for (QWidget* w : {static_cast<QWidget*>(LabelEvaluacion),
                     static_cast<QWidget*>(wwDBEvaluacionCombo), static_cast<QWidget*>(lEval),
                     static_cast<QWidget*>(EditClaveEval), static_cast<QWidget*>(lFecha),
                     static_cast<QWidget*>(EditFecha), static_cast<QWidget*>(lMedia),
                     static_cast<QWidget*>(EditNotaMedia), static_cast<QWidget*>(BotonCalcular)})
    l->addWidget(w);
  l->addStretch();
  for (QWidget* w : {static_cast<QWidget*>(lPromo), static_cast<QWidget*>(promo),
                     static_cast<QWidget*>(lConsejo), static_cast<QWidget*>(consejo)})
    l2->addWidget(w);
  l2->addStretch();
  // The evaluation label and its box are left out on purpose: they must remain usable while the
  // grades are hidden, or no evaluation could be chosen. MostrarEvaluacion switches them
  // separately.
  controlesNotas_ << lEval << EditClaveEval << lFecha << EditFecha << lPromo << promo << lConsejo
                  << consejo << lMedia << EditNotaMedia << BotonCalcular;
  return fila;
}

QWidget* TEvaluacionAlumno::CrearRejillas() {
  auto* caja = new QWidget(this);
  auto* l = new QVBoxLayout(caja);
  l->setContentsMargins(0, 0, 0, 0);
  // Builds both grids, so they have the same columns. pendientes decides two things: whether the
  // first three grades are forced to upper case, and which colour rules apply.
  auto rejilla = [&](TableDataset* ds, const char* nombre, int anchoAsignatura, bool pendientes) {
    auto* g = new ui::DbGrid(caja);
    g->setObjectName(QLatin1String(nombre));
    g->setDataset(ds);
    QList<GridColumn> columnas{{.field = QStringLiteral("Asignatura"),
                                .title = QStringLiteral("Asignatura"),
                                .width = anchoAsignatura,
                                .readOnly = true}};
    // Indexed by n - 1 in the loop below, so it needs at least kTiposNota entries.
    const char* titulos[] = {"I", "II", "III", "IV", "V", "Rec"};
    for (int n = 1; n <= kTiposNota; ++n)
      columnas << GridColumn{.field = QStringLiteral("NOT%1").arg(n),
                             .title = QLatin1String(titulos[n - 1]),
                             .width = 5,
                             // the pending grid's first three grades take a capital letter or digit
                             .upperCase = pendientes && n <= 3};
    columnas << GridColumn{.field = QStringLiteral("OBS"),
                           .title = QStringLiteral("Obs."),
                           .width = 4,
                           .upperCase = true};
    g->setColumns(columnas);
    g->setFixedColumns(1);
    ColoresRejilla(g, pendientes);
    return g;
  };
  LabelNotas = new QLabel(QStringLiteral("Asignaturas"), caja);
  wwNotasDBGrid = rejilla(wwNotasAlumnoTable, "wwNotasDBGrid", 34, false);
  LabelNotasPtes = new QLabel(QStringLiteral("Asignaturas Pendientes"), caja);
  wwNotasPtesDBGrid = rejilla(wwNotasPAlumnoTable, "wwNotasPtesDBGrid", 34, true);
  // The height is capped so that the extra room of a taller window goes to the grid of current
  // subjects.
  wwNotasPtesDBGrid->setMaximumHeight(84);
  l->addWidget(LabelNotas);
  l->addWidget(wwNotasDBGrid, 1);
  l->addWidget(LabelNotasPtes);
  l->addWidget(wwNotasPtesDBGrid);
  controlesNotas_ << LabelNotas << wwNotasDBGrid << LabelNotasPtes << wwNotasPtesDBGrid;
  return caja;
}

// Grade cells show the abbreviation of their scale ("ERR" for a code it lacks), failing codes in
// red, and the cells a grade may not go into greyed.
void TEvaluacionAlumno::ColoresRejilla(ui::DbGrid* grid, bool pendientes) {
  // ColumnaNota gives 0 for a column that holds no grade, and such text is shown unchanged. The
  // stored code itself is not altered, just its display. listas_ is read at each call, so the
  // scales of a new pupil apply without setting this up again.
  grid->setCellText([this](const ui::GridRow&, const GridColumn& c, const QString& valor) {
    const int n = ColumnaNota(c.field);
    return n ? TextoNota(listas_, n, valor) : valor;
  });
  grid->setCellStyle([this, grid, pendientes](const ui::GridRow& fila, const GridColumn& c,
                                              ui::CellStyle& estilo) {
    const QString asig = core::trimRight(fila.value(QStringLiteral("ASIG")).toString());
    const QString valor = fila.value(c.field).toString();
    // True for a single cell, the one where the current row and the current column cross.
    const bool resaltada =
        fila.isCurrent() && grid->currentIndex().column() == grid->columnOf(c.field);
    ColorCelda color = pendientes ? ColorCeldaAlumnotp(reglas_, c.field, valor, asig, resaltada)
                                  : ColorCeldaAlumnot(reglas_, c.field, valor, asig, resaltada);
    // Greys the rows that beforeEdit refuses to edit, so the user sees it before trying. Pending
    // subjects are not in the enrolment list and are left out of the test.
    if (!pendientes && !listas_.ListaAsigMatricula.contains(asig, Qt::CaseInsensitive))
      color.fondoBoton = true;
    PintaCelda(color, estilo);
  });
}

QWidget* TEvaluacionAlumno::CrearFicha() {
  auto* ficha = new QWidget(this);
  auto* l = new QHBoxLayout(ficha);
  l->setContentsMargins(0, 0, 0, 0);
  auto* obs = new QGroupBox(QStringLiteral("Obs.generales"), ficha);
  auto* lo = new QVBoxLayout(obs);
  auto* com = new QGroupBox(QStringLiteral("Comentarios"), ficha);
  auto* lc = new QVBoxLayout(com);
  // Each turn adds one observation and one comment box, tied to the fields that end in the same
  // number: turn 2 binds OBS2 and COM2.
  for (int i = 1; i <= 3; ++i) {
    auto* o = new ui::DbLookupCombo(obs);
    o->setObjectName(QStringLiteral("ComboOBS%1").arg(i));
    o->setField(wwAlumObsTable, QStringLiteral("OBS%1").arg(i));
    o->setLookup(wwObservacTable, QStringLiteral("ABREVOBS"), QStringLiteral("Lista"));
    o->setAllowClear(true);
    o->setMinimumContentsLength(30);
    lo->addWidget(o);
    auto* c = new ui::DbLookupCombo(com);
    c->setObjectName(QStringLiteral("ComboCOM%1").arg(i));
    c->setField(wwAlumObsTable, QStringLiteral("COM%1").arg(i));
    // The code is both what is stored and what is listed, unlike the observations, which list the
    // code with its text.
    c->setLookup(wwComentarTable, QStringLiteral("ABREVCOM"), QStringLiteral("ABREVCOM"));
    c->setAllowClear(true);
    lc->addWidget(c);
  }
  auto* informe = new QGroupBox(QStringLiteral("Informe"), ficha);
  auto* li = new QVBoxLayout(informe);
  auto* memo = new ui::DbMemo(informe);
  memo->setObjectName(QStringLiteral("MemoINFORME"));
  memo->setField(wwAlumObsTable, QStringLiteral("INFORME"));
  memo->setMaximumHeight(72);
  li->addWidget(memo);
  l->addWidget(obs, 2);
  l->addWidget(com, 1);
  l->addWidget(informe, 2);
  // Adding the three group boxes is enough, since hiding a widget hides its children as well.
  controlesNotas_ << obs << com << informe;
  return ficha;
}

// ---------------------------------------------------------------------------------------------
// Searching a pupil

// Every search starts without grades and ends on the pupil found. The browser hands the pupil
// over for the forms opened next; here the hand-over stays as the form found it, since a number
// left in it would open this form on that pupil alone the next time.
void TEvaluacionAlumno::Buscar(const std::function<bool()>& busqueda, bool porNombre) {
  // Must come first, while the tables are still ranged to the pupil on screen; otherwise what was
  // typed would have no card to go to.
  GuardarFichaMostrada();
  exped_.clear();
  clave_.clear();
  // Sets the box to "none chosen" without running its handler. If the cursor moves during the
  // search, CambioDePosicion then finds no evaluation selected and opens none.
  llenando_ = true;
  wwDBEvaluacionCombo->setCurrentIndex(-1);
  llenando_ = false;
  const QString entrega = Principal.ExpedActual;
  bool hecha = false;
  try {
    hecha = BusquedasAlumno::Buscar(busqueda);
  } catch (...) {
    // The number is also put back when the search fails, before the error goes on to the caller.
    Principal.ExpedActual = entrega;
    throw;
  }
  Principal.ExpedActual = entrega;
  if (hecha) TrasBuscar(porNombre);
}

// The grades of the pupil shown before go away with him; by name, his data too.
void TEvaluacionAlumno::SinAlumnoEncontrado(bool porNombre) {
  OcultaControlesNotas();
  if (porNombre) MuestraDatosAlumno(false);
}

void TEvaluacionAlumno::TrasBuscar(bool porNombre) {
  PonNombre();
  // CambioDePosicion compares the cursor's pupil with exped_, so setting it here makes later moves
  // that end on this same pupil count as no change.
  exped_ = Alumno("EXPED");
  if (!GrupoPermitidoAlumno(porNombre)) return;
  // AbrirEvaluacion reads these keys back from the shared state to recognise the extraordinary
  // evaluation, so they must be taken for this pupil's level before one is opened.
  TomaClavesEvaluacion(Principal.Bases, Alumno("NIVEL"), Principal.Estado<ClavesUltimoAlumno>());
  LlenarEvaluaciones();
  ListasDelAlumno();
  // Having pending subjects alone is enough to go on. With neither kind there is nothing to grade,
  // and the controls are not brought up.
  if (listas_.ListaAsigMatricula.isEmpty() && listas_.ListaAsigPendientes.isEmpty()) {
    ui::showMessage(this, kSinAsignaturas);
    return;
  }
  MuestraDatosAlumno(true);
  MostrarEvaluacion(true);
  ui::showControls({wwDBNavigator1, BotonOrdenTNCG, BotonOrdenNombre, BotonOrdenClave}, true);
  Navegador().Ordenar(pupils::NavegadorAlumnos::Orden::Grupo);
}

// More than a question: when the group is refused it also hides the controls and tells the user,
// so callers just return.
bool TEvaluacionAlumno::GrupoPermitidoAlumno(bool porNombre) {
  const QString turno = Alumno("TURNO"), nivel = Alumno("NIVEL"), curso = Alumno("CURSO"),
                grupo = Alumno("GRUPO");
  // A pupil with shift, level, course and group all blank belongs to no group and is let through.
  // If one of them is filled, the user's permission is asked.
  if ((turno + nivel + curso + grupo).isEmpty() ||
      common::GrupoPermitido(Principal, turno, nivel, curso, grupo))
    return true;
  OcultaControlesNotas();
  // After a search by name the pupil's data go as well; otherwise they stay and just the
  // evaluation box is hidden.
  if (porNombre)
    MuestraDatosAlumno(false);
  else
    MostrarEvaluacion(false);
  ui::showMessage(this, kGrupoNoPermitido);
  return false;
}

void TEvaluacionAlumno::ListasDelAlumno() {
  CreaListaAsigMatricula(Principal.Bases, Alumno("EXPED"), Alumno("NIVEL"), Alumno("CURSO"),
                         listas_);
  CreaListasCodigosNotas(Principal.Bases, Alumno("NIVEL"), listas_);
  // These two lists depend on the evaluation, not just on the pupil. They are emptied so that
  // nothing of the previous pupil remains until AbrirEvaluacion fills them again.
  listas_.ListaAsigAprobJunio.clear();
  listas_.ListaAsigPtesAprobJunio.clear();
  reglas_.profesor(Principal.ListaProfAsig, Alumno("TURNO"), Alumno("NIVEL"), Alumno("CURSO"),
                   Alumno("GRUPO"));
}

// The evaluations of the pupil's level, in the order of their codes.
void TEvaluacionAlumno::LlenarEvaluaciones() {
  const QString nivel = Alumno("NIVEL");
  // nivel is captured by value because the filter stays in use after this method returns.
  wwEvaluacionesTable->setFilterCallback(
      [nivel](TableDataset& ds) { return data::text(ds, "NIVEL") == nivel; });
  llenando_ = true;
  wwDBEvaluacionCombo->clear();
  wwEvaluacionesTable->forEachRow([this] {
    // The trimmed key travels with each item. AbrirEvaluacion reads it from there, and
    // ElegirEvaluacion trims its own argument before looking for it.
    wwDBEvaluacionCombo->addItem(
        data::text(*wwEvaluacionesTable, "DESCRIPCIO"),
        common::Clipper::AllTrim(data::text(*wwEvaluacionesTable, "CLAVE")));
    return true;
  });
  // Cancels the selection QComboBox makes when its first item is added.
  wwDBEvaluacionCombo->setCurrentIndex(-1);
  llenando_ = false;
  wwEvaluacionesTable->first();
}

// ---------------------------------------------------------------------------------------------
// The evaluation and the pupil shown

bool TEvaluacionAlumno::ElegirEvaluacion(const QString& clave) {
  const int i = wwDBEvaluacionCombo->findData(common::Clipper::AllTrim(clave));
  if (i < 0) return false;
  // Setting the index it already has would emit no signal, so the handler is called directly to
  // open the evaluation again. In the other case the signal does the work.
  if (i == wwDBEvaluacionCombo->currentIndex())
    wwDBEvaluacionComboChange();
  else
    wwDBEvaluacionCombo->setCurrentIndex(i);
  return true;
}

void TEvaluacionAlumno::wwDBEvaluacionComboChange() {
  // Covers both an empty selection and a box used before a pupil is found.
  if (wwDBEvaluacionCombo->currentIndex() < 0 || exped_.isEmpty()) {
    OcultaControlesNotas();
    return;
  }
  // Has to precede AbrirEvaluacion, which replaces the key and the ranges that the pending edits
  // belong to.
  GuardarFichaMostrada();
  AbrirEvaluacion(true);
}

// The evaluation chosen, for the pupil on the cursor: its flags for his course, the rows it
// lacks when it may be written, the grades ranged to his key, the average.
void TEvaluacionAlumno::AbrirEvaluacion(bool avisar) {
  // Stays false until the end, so if the opening stops half way the saving code finds nothing to
  // store.
  conNotas_ = false;
  const QString claveEval = wwDBEvaluacionCombo->currentData().toString();
  exped_ = Alumno("EXPED");
  clave_ = ClaveExpedEval(exped_, claveEval);
  estado_ = LeeEstadoEvaluacion(Principal.Bases, Alumno("NIVEL"), claveEval, Alumno("CURSO"));
  if (!estado_.definida) {
    // The message appears when the user picks the evaluation. While walking from pupil to pupil
    // avisar is false, or it would interrupt at each one.
    if (avisar) ui::showMessage(this, kEvaluacionNoDefinida);
    OcultaControlesNotas();
    return;
  }
  EditClaveEval->setText(claveEval);
  EditFecha->setText(estado_.fecha.isValid() ? estado_.fecha.toString(QStringLiteral("dd/MM/yyyy"))
                                             : QString());
  const bool soloLectura = SoloLectura();
  // Sets what may be written in the three tables before the average is saved below, since
  // GuardarNotaMedia asks the card whether it can be modified.
  AplicaEstadoEvaluacion(estado_, soloLectura, wwNotasAlumnoTable, wwNotasPAlumnoTable,
                         wwAlumObsTable);
  const ClavesEvaluacion& claves = Principal.Estado<ClavesUltimoAlumno>();
  // A level without an extraordinary evaluation has an empty key, which must not be compared as if
  // it were one.
  reglas_.extraordinaria = !claves.ClaveEvalExtraordinaria.isEmpty() &&
                           MismaEvaluacion(claveEval, claves.ClaveEvalExtraordinaria);
  // The extraordinary evaluation needs to know what was passed before, so it reads the same
  // pupil's rows under the key of the ordinary one. For other evaluations the lists are emptied,
  // or those of the last opening would still apply.
  if (reglas_.extraordinaria)
    CrearListasAsigAprobJunio(Principal.Bases, ClaveExpedEval(exped_, claves.ClaveEvalOrdinaria),
                              listas_);
  else {
    listas_.ListaAsigAprobJunio.clear();
    listas_.ListaAsigPtesAprobJunio.clear();
  }
  // Missing rows are created before the range is set, so that they appear in it. When the tables
  // cannot be written, no row is added.
  if (estado_.tablasEscribibles(soloLectura))
    CreaFilasEvaluacion(Principal.Bases, exped_, claveEval, estado_.fecha, listas_);
  // The order matters: the average is worked out from the ranged grades, and conNotas_ is raised
  // once the tables and the card agree.
  Rango();
  GuardarNotaMedia();
  conNotas_ = true;
  MuestraControlesNotas();
}

void TEvaluacionAlumno::Rango() {
  // Padding makes the key as wide as its field: one of seven characters gains two blanks. With
  // both limits equal, the range takes in that key and no longer one that begins with it.
  const QString clave = common::Clipper::PadR(clave_, kAnchoExpedEval);
  for (TableDataset* ds : {wwNotasAlumnoTable, wwNotasPAlumnoTable, wwAlumObsTable}) {
    // The widgets are held still while the range changes and catch up when it is done.
    ds->disableControls();
    ds->setRange(clave, clave);
    ds->enableControls();
  }
}

// The average as the saved grades give it, stored on the card when it changed or the card holds
// other changes: merely looking at a pupil leaves nothing pending, and a card never keeps an
// average its grades no longer give.
void TEvaluacionAlumno::GuardarNotaMedia() {
  if (!wwAlumObsTable->canModify() || wwAlumObsTable->isEmpty()) return;
  const QString media = CalculaNota(*wwNotasAlumnoTable, listas_);
  // A card not being edited whose average is already right is left alone: a computed "6.5 " and a
  // stored "6.5" are equal once trimmed. A card in edit is posted even with the same average,
  // because its other fields may have changed.
  if (!wwAlumObsTable->isEditing() &&
      core::trimRight(media) == data::text(*wwAlumObsTable, "NOTAMEDIA"))
    return;
  PonNotaMedia(*wwAlumObsTable, media);
  wwAlumObsTable->post();
}

// What is typed on the grades shown is stored: the grade rows, then the card with the average
// of its own pupil and evaluation. Before other grades come, and on "&Guardar".
void TEvaluacionAlumno::GuardarFichaMostrada() {
  if (!conNotas_) return;
  for (TableDataset* ds : {wwNotasAlumnoTable, wwNotasPAlumnoTable, wwAlumObsTable})
    ui::commitEdits(ds);
  // A grid that refuses the value being typed stops the saving here, so the average is not stored
  // from grades still in doubt.
  if (!wwNotasDBGrid->commitEdit() || !wwNotasPtesDBGrid->commitEdit()) return;
  wwNotasAlumnoTable->checkBrowseMode();
  wwNotasPAlumnoTable->checkBrowseMode();
  // Comes last because the average must count the grades just stored.
  GuardarNotaMedia();
}

void TEvaluacionAlumno::CambioDePosicion() {
  PonNombre();
  // Before the first search the evaluation box is empty, and moves of the cursor have nothing to
  // open.
  if (wwAlumnosTable->isEmpty() || wwDBEvaluacionCombo->count() == 0) return;
  const QString exped = Alumno("EXPED");
  // Moves that end on the same pupil, such as a change of order, keep the grades and the edit in
  // progress.
  if (exped == exped_) return;
  // The cursor is already on the new pupil, but the grade tables are still ranged to the old one,
  // so his edits go to his own card.
  GuardarFichaMostrada();
  exped_ = exped;
  conNotas_ = false;
  if (!GrupoPermitidoAlumno(false)) return;
  // Brings back the evaluation box, which stays hidden after passing over a pupil of a group the
  // user may not see.
  MostrarEvaluacion(true);
  // The lists have to be the new pupil's before the evaluation is opened, since creating rows and
  // working out the average both use them.
  ListasDelAlumno();
  if (wwDBEvaluacionCombo->currentIndex() < 0) {
    OcultaControlesNotas();
    return;
  }
  // The flags are read again for the new pupil's course: a pupil of a course whose evaluation
  // is closed must not find it open because the last one's was.
  AbrirEvaluacion(false);
}

void TEvaluacionAlumno::BotonGuardarClick() { GuardarFichaMostrada(); }

// The average shown again; walking the grades stores the one being typed, the card waits for
// "&Guardar".
void TEvaluacionAlumno::BotonCalcularNotaClick() {
  if (!conNotas_) return;
  // If the grid refuses the grade being typed, the average on screen is left as it was.
  if (!wwNotasDBGrid->commitEdit()) return;
  wwNotasAlumnoTable->checkBrowseMode();
  PonNotaMedia(*wwAlumObsTable, CalculaNota(*wwNotasAlumnoTable, listas_));
}

bool TEvaluacionAlumno::SoloLectura() const {
  // Two sources can make the form read-only: the access level kept in its "Tag" property and the
  // general mark for read-only forms. Either one is enough.
  return property("Tag").toInt() == common::AccesoLectura || ui::isReadOnlyForm(this);
}

bool TEvaluacionAlumno::TablasEscribibles() const {
  // estado_ keeps the flags of the last evaluation read, so they count just while its grades are
  // on screen.
  return conNotas_ && estado_.tablasEscribibles(SoloLectura());
}

// ---------------------------------------------------------------------------------------------
// What shows

void TEvaluacionAlumno::MuestraControlesNotas() {
  // Shows the whole set first, grids included; the lines below then hide the grid of a kind of
  // subject the pupil does not have. In the opposite order an empty grid would reappear.
  for (QWidget* w : controlesNotas_) ui::showControls({w}, true);
  ui::showControls({wwDBNavigator1, BotonOrdenTNCG, BotonOrdenNombre, BotonOrdenClave}, true);
  ui::showControls({LabelNotas, wwNotasDBGrid}, !listas_.ListaAsigMatricula.isEmpty());
  ui::showControls({LabelNotasPtes, wwNotasPtesDBGrid}, !listas_.ListaAsigPendientes.isEmpty());
  // Text and colour of the cells also depend on the lists and rules, which can change without any
  // change in the rows, so a repaint is asked for.
  wwNotasDBGrid->viewport()->update();
  wwNotasPtesDBGrid->viewport()->update();
}

void TEvaluacionAlumno::OcultaControlesNotas() {
  for (QWidget* w : controlesNotas_) ui::showControls({w}, false);
}

void TEvaluacionAlumno::MuestraDatosAlumno(bool si) {
  ui::showControls({PanelAlumno}, si);
  // The photo needs both the pupil's data on show and the program's setting for photos. It is set
  // after the panel, so the setting has the last word.
  PanelFoto->setVisible(si && Principal.MostrarFotos);
  if (si) pupils::AjustarFotoAlumno(PanelFoto, FotosDBImage);
}

void TEvaluacionAlumno::MostrarEvaluacion(bool si) {
  ui::showControls({LabelEvaluacion, wwDBEvaluacionCombo}, si);
}

void TEvaluacionAlumno::PonNombre() { LabelNombre->setText(NombreAlumno()); }

}  // namespace tav::evaluation
