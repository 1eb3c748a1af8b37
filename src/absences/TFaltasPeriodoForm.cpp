/*
 * Lets the absences of one group in one subject be typed over a run of consecutive days, with a
 * row per pupil and a column per day. BotonBuscarClick checks the selection, works out the days in
 * Dias_, and copies the pupils and their stored codes into a scratch table that the grid edits;
 * Cargados_ remembers each code as it was loaded. Typing changes only the scratch table: on saving
 * or leaving, Celdas pairs every editable cell's loaded code with its present one and hands the
 * list to GuardaCeldas or DescartaCeldas. A non-null wwTable1 means that a grid is loaded, and the
 * selectors are locked for that time. CerrarGrid ends that state, whether by saving, cancelling or
 * leaving.
 */
#include "absences/TFaltasPeriodoForm.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "absences/CambiosRejilla.h"
#include "absences/NucleoFaltas.h"
#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::Condition;
using data::TableDataset;
using data::ValidationError;
using ui::GridColumn;
using ui::NavButton;

namespace {

// The constructor deletes the files of this table by their upper-case names, so a new name here
// has to be carried over there.
const QString kTemporal = QStringLiteral("TempFPer");
const QString kInstrucciones = QStringLiteral(
    "En cada celda pulse 1, 2, 3, 4 o 5 para indicar el nº de horas de Falta Injustificada o "
    "bien  R, E o J según sea Retraso, Expulsión o F. Justificada.");

// Puts `items` into a selector and keeps what was chosen when it is still among them.
void LlenarLista(QComboBox* lista, const QStringList& items) {
  // The text is read before clear() wipes it. Qt selects item 0 by itself when items enter an
  // empty combo box, so the index is always set explicitly afterwards: with "2" chosen and a new
  // list 1, 2, 3 it becomes 1, and with "2" gone it becomes -1, nothing chosen.
  const QString antes = lista->currentText();
  lista->clear();
  lista->addItems(items);
  lista->setCurrentIndex(items.contains(antes) ? int(items.indexOf(antes)) : -1);
}

}  // namespace

// Builds the kDiasPeriodo days starting at `desde`, school days or not, so the columns follow the
// calendar without gaps. The caller has to pass a valid date; BotonBuscarClick turns a null one
// away first.
QList<DiaPeriodo> DiasDelPeriodo(const QDate& desde, const CalendarioLectivo& lectivos) {
  QList<DiaPeriodo> dias;
  for (int i = 0; i < kDiasPeriodo; ++i) {
    // Qt numbers Monday 1 to Sunday 7, so % 7 + 1 turns Sunday into 1, Monday into 2 and Saturday
    // into 7.
    const QDate d = desde.addDays(i);
    // DayShortName counts Sunday as 1.
    const QString semana = common::Clipper::DayShortName(d.dayOfWeek() % 7 + 1);
    // The field name is "d" plus eight digits, nine characters in all, which fits the ten a dBASE
    // field name may have. BotonBuscarClick builds the same name from the date of an absence row
    // to find its column, so both places must use one format.
    dias << DiaPeriodo{d, QStringLiteral("d") + d.toString(QStringLiteral("yyyyMMdd")),
                       semana + QStringLiteral(". ") + QString::number(d.day()),
                       lectivos.esDiaLectivo(d)};
  }
  return dias;
}

// ---------------------------------------------------------------------------------------------
// Construction

TFaltasPeriodoForm::TFaltasPeriodoForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FaltasPeriodoForm"));
  setWindowTitle(QStringLiteral("Faltas por intervalo temporal"));
  // These two tables are only read: the first fills the subject selector, the second gives the
  // subjects of each pupil while the grid is loaded.
  wwAsigCurTable =
      TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("ASIGCUR"),
                           QStringLiteral("NIV_CUR"), {.readOnly = true});
  AlumAsigTable =
      TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("ALUMASG"),
                           QStringLiteral("EXPED"), {.readOnly = true});
  Lectivos_ = std::make_unique<CalendarioLectivo>(Principal);

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  // Only the display is translated; the scratch table keeps the raw code, which is what gets
  // validated and saved. The day is looked up at each call because Dias_ changes with every load.
  wwDBGrid1->setCellText([this](const ui::GridRow&, const GridColumn& c, const QString& valor) {
    return DiaDeCampo(c.field) ? TextoCodigo(valor) : valor;
  });
  wwDBGrid1->setCellStyle([this](const ui::GridRow& fila, const GridColumn& c, ui::CellStyle& e) {
    const DiaPeriodo* dia = DiaDeCampo(c.field);
    if (!dia) return;
    const QColor boton = palette().button().color();
    // Text and background get the same colour, so a cell that cannot be filled in looks blank even
    // if it holds a code. This covers whole columns (days without school) and whole rows (pupils
    // who do not take the subject).
    if (!dia->lectivo || !CursaAsignatura(fila.value(QStringLiteral("ASIGNATURA")).toString())) {
      e.background = boton;
      e.foreground = boton;
    } else if (CodigoEnRojo(fila.value(c.field).toString())) {
      e.foreground = Qt::red;
    }
  });
  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setButtons(NavButton::First | NavButton::BackPage | NavButton::Prior |
                           NavButton::Next | NavButton::ForwardPage | NavButton::Last);
  DBNavigator1->setPageSize(10);
  Label1 = new QLabel(kInstrucciones, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);

  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TFaltasPeriodoForm::BotonGuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                     &TFaltasPeriodoForm::BotonCancelarClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, 0); });

  auto* pie = new QHBoxLayout;
  pie->addWidget(DBNavigator1);
  pie->addWidget(Label1, 1);
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCancelar);
  pie->addWidget(BotonAyuda);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CrearSelectores());
  layout->addWidget(wwDBGrid1, 1);
  layout->addLayout(pie);
  resize(1100, 600);

  // FormCreate: no scratch table left from before, the selectors empty, today's date.
  QFile::remove(QDir(Principal.PathTerminal).filePath(QStringLiteral("TEMPFPER.DBF")));
  // QFile::remove merely returns false when there is no such file, so a first run needs no check.
  QFile::remove(QDir(Principal.PathTerminal).filePath(QStringLiteral("TEMPFPER.MDX")));
  // The selector signals are already connected by now, so filling the levels also runs the
  // handlers that fill courses and groups; the -1 that follows leaves them without a level.
  LlenarLista(ComboBoxNiveles, ListaNiveles(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);
  EditDate1->setDate(QDate::currentDate());
  OcultaControles();
  // The help button is hidden here and not in OcultaControles: the first loaded grid shows it and
  // it stays visible after that grid is closed.
  ui::showControls({BotonAyuda}, false);
  // Coming back to the form leaves a loaded grid as it is: hiding it would leave only the
  // closing of the form, and the cells typed would be lost.
  ui::onActivate(this, [this] {
    if (!wwTable1) OcultaControles();
  });
}

TFaltasPeriodoForm::~TFaltasPeriodoForm() = default;

// A form on which the property was never set gives 0, the editing mode. With 2 the save button
// stays hidden and leaving asks no question.
int TFaltasPeriodoForm::Tag() const { return property("Tag").toInt(); }

QWidget* TFaltasPeriodoForm::CrearSelectores() {
  auto* panel = new QWidget(this);
  auto* g = new QGridLayout(panel);
  g->setContentsMargins(0, 0, 0, 0);
  TurnoEdit = new QLineEdit(panel);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setMaximumWidth(ui::widthForChars(TurnoEdit, 2, 16));
  // textEdited is emitted for typing but not for setText, so putting the text in capitals does not
  // call this handler again.
  connect(TurnoEdit, &QLineEdit::textEdited, TurnoEdit, [this](const QString& s) {
    if (s != s.toUpper()) TurnoEdit->setText(s.toUpper());
  });
  auto lista = [panel](const char* nombre, int chars) {
    auto* c = new QComboBox(panel);
    c->setObjectName(QLatin1String(nombre));
    c->setMinimumWidth(ui::widthForChars(c, chars, 30));
    return c;
  };
  ComboBoxNiveles = lista("ComboBoxNiveles", 6);
  CursoBoxEdit = lista("CursoBoxEdit", 4);
  GrupoBoxEdit = lista("GrupoBoxEdit", 3);
  ComboBoxAsig = lista("ComboBoxAsig", 5);
  ComboBoxAsig->setMaxVisibleItems(30);
  EditDate1 = new ui::DateLineEdit(panel);
  EditDate1->setObjectName(QStringLiteral("EditDate1"));
  EditDate1->setMaximumWidth(ui::widthForChars(EditDate1, 12, 30));
  BotonBuscar = new QToolButton(panel);
  BotonBuscar->setObjectName(QStringLiteral("BotonBuscar"));
  BotonBuscar->setText(QStringLiteral("Mostrar Faltas"));
  BotonBuscar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  BotonBuscar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonCerrar =
      ui::speedButton(panel, QStyle::SP_DialogCloseButton,
                      QStringLiteral("Volver al Menú Principal"), QStringLiteral("BotonCerrar"));

  const std::pair<const char*, QWidget*> partes[] = {
      {"Turno", TurnoEdit},    {"Nivel", ComboBoxNiveles},   {"Curso", CursoBoxEdit},
      {"Grupo", GrupoBoxEdit}, {"Asignatura", ComboBoxAsig}, {"a partir de...", EditDate1}};
  int c = 0;
  for (const auto& [etiqueta, control] : partes) {
    g->addWidget(new QLabel(QString::fromUtf8(etiqueta), panel), 0, c);
    // Label and control share a column, and the counter moves on only after the second. Six pairs
    // take columns 0 to 5, which leaves 6 for the search button, 7 for the stretch and 8 for the
    // close button.
    g->addWidget(control, 1, c++);
  }
  g->addWidget(BotonBuscar, 1, c++);
  g->setColumnStretch(c++, 1);
  g->addWidget(BotonCerrar, 1, c);

  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentIndexChanged, this,
                     &TFaltasPeriodoForm::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TFaltasPeriodoForm::CursoBoxEditChange);
  // The groups depend on the shift as well as on the course. The handler reads all the selectors
  // itself, so one method serves both signals.
  ui::connectGuarded(TurnoEdit, &QLineEdit::editingFinished, this,
                     &TFaltasPeriodoForm::CursoBoxEditChange);
  ui::connectGuarded(BotonBuscar, &QToolButton::clicked, this,
                     &TFaltasPeriodoForm::BotonBuscarClick);
  // reject is virtual, so this reaches the override below and its question about unsaved cells.
  connect(BotonCerrar, &QToolButton::clicked, this, &QDialog::reject);
  ComboBoxAsig->installEventFilter(this);
  return panel;
}

// The subject list is filled when its selector receives the focus, since it depends on the level
// and course chosen by then. The event is passed on afterwards, so the combo box still takes the
// focus normally.
bool TFaltasPeriodoForm::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == ComboBoxAsig && evento->type() == QEvent::FocusIn)
    ui::guarded(this, [this] { ComboBoxAsigEnter(); });
  return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------------------------
// Selectors

void TFaltasPeriodoForm::ComboBoxNivelesChange() {
  const QString nivel = ComboBoxNiveles->currentText().trimmed();
  LlenarLista(CursoBoxEdit, CursosDeNivel(Principal.Bases, nivel));
  // Called directly because a course list that was empty and stays empty emits no index change,
  // while the groups depend on the level too.
  CursoBoxEditChange();
}

void TFaltasPeriodoForm::CursoBoxEditChange() {
  LlenarLista(GrupoBoxEdit, GruposDeCurso(Principal.Bases, TurnoEdit->text().trimmed(),
                                          ComboBoxNiveles->currentText().trimmed(),
                                          CursoBoxEdit->currentText().trimmed()));
}

void TFaltasPeriodoForm::ComboBoxAsigEnter() {
  const QString nivel = ComboBoxNiveles->currentText().trimmed();
  const QString curso = CursoBoxEdit->currentText().trimmed();
  // The list is left as it was, and the focus is not held back.
  if (nivel.isEmpty() || curso.isEmpty()) {
    ui::showMessage(this, QStringLiteral("ATENCIÓN: Nivel y/o Curso sin seleccionar"));
    return;
  }
  QStringList codigos;
  // NIV_CUR holds level and course run together: level "E" with course "3" is looked up as "E3".
  wwAsigCurTable->setFilter(Condition::equal(QStringLiteral("NIV_CUR"), nivel + curso));
  wwAsigCurTable->forEachRow([&] {
    codigos << data::text(*wwAsigCurTable, QStringLiteral("CODASIG"));
    return true;
  });
  // The table stays open as long as the form, so the filter must not outlive this search.
  wwAsigCurTable->clearFilter();
  std::sort(codigos.begin(), codigos.end());
  // Entering the selector again keeps the subject already chosen if the course still offers it.
  LlenarLista(ComboBoxAsig, codigos);
}

// While a grid is loaded its selection is frozen, and the search button disappears so that no
// second load can replace cells not yet saved.
void TFaltasPeriodoForm::HabilitarSelectores(bool si) {
  for (QWidget* w : std::initializer_list<QWidget*>{TurnoEdit, ComboBoxNiveles, CursoBoxEdit,
                                                    GrupoBoxEdit, ComboBoxAsig, EditDate1})
    w->setEnabled(si);
  BotonBuscar->setVisible(si);
}

void TFaltasPeriodoForm::OcultaControles() {
  ui::showControls({DBNavigator1, wwDBGrid1, Label1, BotonCancelar, BotonGuardar}, false);
}

void TFaltasPeriodoForm::MuestraControles() {
  ui::showControls({wwDBGrid1, DBNavigator1, Label1, BotonCancelar, BotonAyuda}, true);
  // With Tag 2 the grid is shown without a way to save it.
  ui::showControls({BotonGuardar}, Tag() != 2);
}

// ---------------------------------------------------------------------------------------------
// The grid

const DiaPeriodo* TFaltasPeriodoForm::DiaDeCampo(const QString& campo) const {
  // Returns null for columns that are not days, such as NOMBRE, so callers also use it as the test
  // for a day column. The pointer leads into Dias_ and is no longer valid once a new load replaces
  // that list. Letter case is ignored, so it does not matter how the table spells its field names.
  for (const DiaPeriodo& d : Dias_)
    if (d.campo.compare(campo, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

bool TFaltasPeriodoForm::CursaAsignatura(const QString& cadenaAsig) const {
  // Compares with the subject that was loaded, not with what the selector shows.
  return TomaAsignatura(cadenaAsig, Asig_);
}

void TFaltasPeriodoForm::ValidarTipo(data::Field& campo) {
  // Validator of every day column: it returns to accept a value and throws ValidationError to
  // refuse it. The loaded code is found by the pupil's EXPED and the column, so the current row
  // must be the one being edited.
  const QString valor = campo.asString();
  const DiaPeriodo* dia = DiaDeCampo(campo.name());
  const QString cargado =
      dia ? Cargados_.value(data::text(campo.dataset(), QStringLiteral("EXPED"))).value(dia->campo)
          : QString();
  // A cell loaded with kCodigoMasDeCinco is locked: only that same code passes, and even clearing
  // it is refused. This has to come before the test for empty values, which would otherwise let
  // the cell be cleared.
  if (cargado == kCodigoMasDeCinco) {
    if (valor.trimmed() != cargado) throw ValidationError(kMasDeCincoNoEditable);
    return;
  }
  // Clearing any other cell is allowed without further checks.
  if (valor.trimmed().isEmpty()) return;
  if (!dia) throw ValidationError(QStringLiteral("Problemas para encontrar el día"));
  if (!dia->lectivo) throw ValidationError(QStringLiteral("día no lectivo"));
  // The grid can make a whole column read-only but not a single row, so pupils who do not take the
  // subject are turned away here.
  if (!CursaAsignatura(data::text(campo.dataset(), QStringLiteral("ASIGNATURA"))))
    throw ValidationError(QStringLiteral("El alumno/a no cursa esta Asignatura"));
  CompruebaCodigo(valor);
}

void TFaltasPeriodoForm::CrearTablaFaltasGrupoPer() {
  using dbf::FieldDef;
  // EXPED and ASIGNATURA are not shown in the grid. EXPED ties a row to its entry in Cargados_,
  // and ASIGNATURA holds the pupil's subjects so that painting and validating need not search
  // ALUMASG for each cell. A day takes one character because a code is one character long.
  QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("DNI"), 8), FieldDef::C(QStringLiteral("EXPED"), 6),
      FieldDef::C(QStringLiteral("NOMBRE"), 40), FieldDef::C(QStringLiteral("OPC"), 1),
      FieldDef::C(QStringLiteral("ASIGNATURA"), 100)};
  for (const DiaPeriodo& d : Dias_) campos << FieldDef::C(d.campo, 1);
  dbf::TagDef nombre;
  nombre.name = nombre.expression = QStringLiteral("NOMBRE");
  data::createScratchTable(Principal.Bases, data::kTavTerminal, kTemporal, campos, {nombre});
}

void TFaltasPeriodoForm::PrepararColumnas() {
  QList<GridColumn> columnas = {{.field = QStringLiteral("NOMBRE"),
                                 .title = QStringLiteral("Nombre"),
                                 .width = 34,
                                 .readOnly = true},
                                {.field = QStringLiteral("OPC"),
                                 .title = QStringLiteral("Op"),
                                 .width = 3,
                                 .readOnly = true}};
  for (const DiaPeriodo& d : Dias_) {
    // Validators belong to the fields of this table, which is deleted with each grid, so they are
    // added again on every load. Dias_ and wwTable1 must both be set by now.
    wwTable1->field(d.campo)->addValidator([this](data::Field& f) { ValidarTipo(f); });
    columnas << GridColumn{.field = d.campo,
                           .title = d.etiqueta,
                           .width = 5,
                           .readOnly = !d.lectivo,
                           .upperCase = true,
                           .mask = kMascaraCodigo,
                           .refusal = kCodigoAsistenciaNoValido};
  }
  wwDBGrid1->setDataset(wwTable1);
  wwDBGrid1->setColumns(columnas);
  // Name and option, the two columns listed first above, are the fixed ones.
  wwDBGrid1->setFixedColumns(2);
  DBNavigator1->setDataset(wwTable1);
}

void TFaltasPeriodoForm::CerrarTemporal() {
  // Grid and navigator let go of the table before it is deleted, or they would keep a dangling
  // pointer. Deleting null does nothing, so this can also be called with no grid loaded.
  wwDBGrid1->setDataset(nullptr);
  DBNavigator1->setDataset(nullptr);
  delete wwTable1;
  wwTable1 = nullptr;
}

void TFaltasPeriodoForm::BotonBuscarClick() {
  // The selection is copied into members because saving, validating and the final message must
  // refer to what was loaded. The shift is not among the required values below and may be empty.
  Turno_ = TurnoEdit->text().trimmed();
  Nivel_ = ComboBoxNiveles->currentText().trimmed();
  Curso_ = CursoBoxEdit->currentText().trimmed();
  Grupo_ = GrupoBoxEdit->currentText().trimmed();
  Asig_ = ComboBoxAsig->currentText().trimmed();
  Desde_ = EditDate1->date();
  if (Nivel_.isEmpty() || Curso_.isEmpty() || Grupo_.isEmpty() || Asig_.isEmpty() ||
      Desde_.isNull()) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  // The TNCG key is the four values run together: "N", "E", "3" and "A" give "NE3A". The teacher's
  // list holds the same key followed by the subject.
  const QString grupo = Turno_ + Nivel_ + Curso_ + Grupo_;
  // An empty list means that the user is not limited to certain subjects.
  if (!Principal.ListaProfAsig.isEmpty() && !Principal.ListaProfAsig.contains(grupo + Asig_)) {
    ui::showMessage(
        this, QStringLiteral("No tiene Autorizacíón para acceder a las Faltas de esta Asignatura"));
    return;
  }
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  // Success leaves the table on the first pupil of the group, where the loop below starts. Nothing
  // has been created yet, so the refusals can simply return.
  if (!alumnos->findKey(grupo)) {
    ui::showMessage(
        this, QStringLiteral("El Turno-Nivel-Curso-Grupo indicado no existe o no tiene alumnos"));
    return;
  }
  if (!common::GrupoPermitido(Principal, Turno_, Nivel_, Curso_, Grupo_)) {
    ui::showMessage(this,
                    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo"));
    return;
  }

  ui::HourglassCursor reloj;
  // The days come first, since both the scratch table and the columns are built from them. The
  // previous table is closed before its namesake is created again.
  Dias_ = DiasDelPeriodo(Desde_, *Lectivos_);
  CerrarTemporal();
  Cargados_.clear();
  CrearTablaFaltasGrupoPer();
  wwTable1 = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal, kTemporal,
                                  QStringLiteral("NOMBRE"));
  try {
    PrepararColumnas();
    // Keeps the grid from following each row while the table is being filled; both ways out of the
    // try block enable it again.
    wwTable1->disableControls();
    const std::unique_ptr<TableDataset> faltas = AbreFaltasa(Principal.Bases, true);
    const Condition delGrupo = Condition::equal(QStringLiteral("TURNO"), Turno_) &&
                               Condition::equal(QStringLiteral("NIVEL"), Nivel_) &&
                               Condition::equal(QStringLiteral("CURSO"), Curso_) &&
                               Condition::equal(QStringLiteral("GRUPO"), Grupo_);
    do {
      // A key made by joining values can fit two groups: "E1" + "2" and "E" + "12" both read
      // "E12". Comparing the separate fields sorts them out. In a do-while loop continue jumps to
      // the condition, so next() still moves on.
      if (!alumnos->test(delGrupo)) continue;
      const QString exped = data::text(*alumnos, QStringLiteral("EXPED"));
      wwTable1->append();
      auto pon = [this](const char* campo, const QString& v) {
        wwTable1->field(QLatin1String(campo))->setValue(v);
      };
      pon("DNI", data::text(*alumnos, QStringLiteral("DNI")));
      pon("EXPED", exped);
      pon("NOMBRE", AllTrim(data::text(*alumnos, QStringLiteral("APELLIDO1"))) + QLatin1Char(' ') +
                        AllTrim(data::text(*alumnos, QStringLiteral("APELLIDO2"))) +
                        QStringLiteral(", ") +
                        AllTrim(data::text(*alumnos, QStringLiteral("NOMBRE"))));
      pon("OPC", data::text(*alumnos, QStringLiteral("OPCION")));
      pon("ASIGNATURA", CadenaAsignaturas(*AlumAsigTable, exped));
      wwTable1->post();
      // Desde_ is day 0, so the last column lies kDiasPeriodo - 1 days later. The range covers
      // every subject of the pupil, and the others are skipped row by row.
      faltas->setRange(ClaveExpedDia(exped, Desde_),
                       ClaveExpedDia(exped, Desde_.addDays(kDiasPeriodo - 1)));
      // Of two rows of one day the first is the cell's, as the save acts on the first.
      QHash<QString, QString>& cargado = Cargados_[exped];
      QSet<QDate> vistos;
      faltas->forEachRow([&] {
        if (data::text(*faltas, QStringLiteral("ASIG")) != Asig_) return true;
        const QDate dia = faltas->field(QStringLiteral("DIA"))->asDate();
        if (vistos.contains(dia)) return true;
        // The day is marked before its code is looked at, so a first row that yields no code still
        // keeps a second row of that day out of the cell. Cargados_ could not serve for this, as
        // it records only cells that have a code.
        vistos.insert(dia);
        const QString codigo = CodigoCelda(LeeFilaFalta(*faltas), RejillaFaltas::Periodo);
        const DiaPeriodo* columna =
            DiaDeCampo(QStringLiteral("d") + dia.toString(QStringLiteral("yyyyMMdd")));
        if (codigo.isEmpty() || !columna) return true;
        // Recorded before the cell is set, because ValidarTipo recognises a locked
        // kCodigoMasDeCinco cell by this entry.
        cargado.insert(columna->campo, codigo);
        wwTable1->edit();
        wwTable1->field(columna->campo)->setValue(codigo);
        wwTable1->post();
        return true;
      });
    } while (alumnos->next() && data::text(*alumnos, QStringLiteral("TNCG")) == grupo);
    wwTable1->enableControls();
  } catch (...) {
    // A half-filled grid is never shown: the row in progress is dropped, the table is closed and
    // the error is passed on. The selectors are still enabled, as they are locked only after a
    // complete load, so the user can search again.
    if (wwTable1) {
      wwTable1->cancel();
      wwTable1->enableControls();
    }
    CerrarTemporal();
    throw;
  }
  wwTable1->first();
  MuestraControles();
  HabilitarSelectores(false);
}

QList<CeldaFalta> TFaltasPeriodoForm::Celdas() const {
  // Lists changed and unchanged cells alike, each with its loaded and present code: 20 pupils who
  // take the subject and 5 school days give 100 entries. Without a grid the list is empty.
  QList<CeldaFalta> celdas;
  if (!wwTable1) return celdas;
  wwTable1->forEachRow([&] {
    // Rows and days greyed out in the grid are left out, so whatever was loaded for them is not
    // submitted for saving.
    if (!CursaAsignatura(data::text(*wwTable1, QStringLiteral("ASIGNATURA")))) return true;
    const QString exped = data::text(*wwTable1, QStringLiteral("EXPED"));
    const QHash<QString, QString> cargado = Cargados_.value(exped);
    for (const DiaPeriodo& d : Dias_)
      if (d.lectivo)
        celdas << CeldaFalta{exped,
                             data::text(*wwTable1, QStringLiteral("NOMBRE")),
                             d.dia,
                             Asig_,
                             cargado.value(d.campo),
                             data::text(*wwTable1, d.campo)};
    return true;
  });
  return celdas;
}

bool TFaltasPeriodoForm::DescartaCambios(const QString& pregunta) {
  // True means that the caller may go on and close. With no grid, or in the mode without saving,
  // there is nothing to ask about.
  if (!wwTable1 || Tag() == 2) return true;
  // The cell still being typed goes into the table first, since Celdas reads the table and not the
  // editor.
  wwDBGrid1->commitEdit();
  wwTable1->checkBrowseMode();
  return DescartaCeldas(this, Celdas(), pregunta);
}

void TFaltasPeriodoForm::BotonGuardarClick() {
  if (!wwTable1) return;
  // When the cell being typed cannot be committed, the save stops and the grid stays open for
  // correcting it.
  if (!wwDBGrid1->commitEdit()) return;
  wwTable1->checkBrowseMode();
  std::optional<FaltasGuardadas> guardadas;
  {
    ui::HourglassCursor reloj;
    guardadas = GuardaCeldas(Principal.Bases, this, Celdas(), RejillaFaltas::Periodo);
    // No result means that nothing is to be reported: the grid stays loaded with the typed cells.
    // The inner block ends the hourglass before the message box opens.
    if (!guardadas) return;
  }
  CerrarGrid();
  // Closing the grid leaves the copied selection untouched, so the message can still name group,
  // subject and days.
  const QString donde = QStringLiteral("%1, %2, del %3 al %4")
                            .arg(pupils::TextoCurso(Nivel_, Curso_, Grupo_), common::Clipper::AllTrim(Asig_),
                                 core::formatDate(Desde_),
                                 core::formatDate(Desde_.addDays(kDiasPeriodo - 1)));
  ui::showMessage(this, TextoFaltasGuardadas(*guardadas, donde));
}

void TFaltasPeriodoForm::BotonCancelarClick() {
  if (!DescartaCambios(QStringLiteral("¿CANCELAR sin Guardar las Modificaciones?"))) return;
  CerrarGrid();
}

void TFaltasPeriodoForm::CerrarGrid() {
  // An edit in progress is dropped before the table goes. The steps also work with no grid loaded,
  // which reject relies on.
  if (wwTable1) wwTable1->cancel();
  CerrarTemporal();
  OcultaControles();
  HabilitarSelectores(true);
}

void TFaltasPeriodoForm::reject() {
  // Escape and the window's close button come through here as well as the close button of the
  // form, so none of them skips the question. The grid is closed before the dialog hides, and a
  // form shown again starts with its selectors enabled.
  if (!DescartaCambios(QStringLiteral("¿SALIR sin Guardar las Modificaciones?"))) return;
  CerrarGrid();
  QDialog::reject();
}

}  // namespace tav::absences
