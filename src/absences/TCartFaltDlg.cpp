/*
 * Counts the absences of a group or of one pupil and prints letters from the result. Recuento
 * reads the boxes into a Condiciones, has GenerarTablasFaltas make the count, filters or completes
 * the list in TFalt1 and then keeps the conditions in Contado. ImprimeCartas compares Contado with
 * the boxes, counts again when they differ, copies one row or the whole list to TEMPFA3 and
 * launches the chosen report. The constructor creates the widgets, lays them out, connects them
 * and finally runs FormCreate, which opens the list.
 */
#include "absences/TCartFaltDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "absences/NucleoFaltas.h"
#include "absences/TablasFaltas.h"
#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/TableSchema.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using common::Clipper::RTrim;
using data::TableDataset;
using dbf::FieldDef;
using ui::connectGuarded;

namespace {

const QString kTempFa3 = QStringLiteral("TEMPFA3");
// These names serve both to define the counter fields and to copy them into TEMPFA3, so the two
// cannot drift apart. The grid has its own list in FormCreate, which a new counter must join by
// hand.
const QStringList kContadores = {"FALT",  "FALTJUST",  "RET",  "EXP",
                                 "FALTT", "FALTJUSTT", "RETT", "EXPT"};
const QString kSinAlumnos = QStringLiteral(
    "No hay ningún alumno en la lista: no se imprime ninguna carta.\n\rEfectúe el recuento con "
    "las condiciones de selección deseadas.");

const QString kRecontadoElija = QStringLiteral(
    "Se ha efectuado el recuento con las condiciones de selección actuales.\n\rElija el alumno "
    "en la lista y pulse otra vez «Alumno seleccionado».");
// %1 takes the name read from the old list, because after the recount that row is gone.
const QString kElegidoFuera = QStringLiteral(
    "Las condiciones de selección habían cambiado desde el último recuento: se ha efectuado de "
    "nuevo y %1 ya no está en la lista.\n\rNo se imprime su carta.");

// The twelve fields of the dialog's TEMPFA1 and of the letter table TEMPFA3, the counters
// whole numbers.
QVector<FieldDef> camposCarta() {
  // Both tables are built from this one list, so ImprimeCartas can copy a row field by field under
  // the same names and widths.
  QVector<FieldDef> campos = {
      FieldDef::N(QStringLiteral("ORDEN"), 6), FieldDef::C(QStringLiteral("EXPED"), 6),
      FieldDef::C(QStringLiteral("NOMBRE"), 60), FieldDef::C(QStringLiteral("NOMBREPADR"), 60)};
  for (const QString& c : kContadores) campos << FieldDef::N(c, 6);
  return campos;
}

dbf::TagDef tag(const QString& campo) { return common::makeTag(campo, campo, false, false); }

QLabel* etiqueta(const QString& texto, QWidget* companero, QWidget* padre) {
  auto* l = new QLabel(texto, padre);
  l->setBuddy(companero);
  return l;
}

QLabel* nota(const QString& texto, QWidget* padre) {
  auto* l = new QLabel(texto, padre);
  l->setWordWrap(true);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

TCartFaltDlg::TCartFaltDlg(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TCartFaltDlg"));
  setWindowTitle(QStringLiteral("Comunicaciones de faltas"));
  setModal(true);

  // The order matters: Componer and Conectar use the widgets that the Crear methods make, and
  // FormCreate fills boxes whose signals must already be connected.
  QGroupBox* seleccion = CrearSeleccion();
  QGroupBox* intervalo = CrearIntervalo();
  CrearRecuento();
  QGroupBox* minimos = CrearMinimos();
  QGroupBox* todos = CrearTodos();
  QGroupBox* modelo = CrearModelo();
  CrearBotones();
  CrearRejilla();
  Componer(seleccion, intervalo, minimos, todos, modelo);
  Conectar();
  ui::guarded(this, [this] { FormCreate(); });
}

// ---- the constructor's steps ----

// The group or the pupil: shift, level, course, group and record number.
QGroupBox* TCartFaltDlg::CrearSeleccion() {
  auto* cajaSeleccion = new QGroupBox(QStringLiteral("Selección"), this);
  TurnoEdit = new QLineEdit(cajaSeleccion);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setFixedWidth(40);
  NivelCombo = new QComboBox(cajaSeleccion);
  NivelCombo->setObjectName(QStringLiteral("NivelCombo"));
  // The level may be typed as well as picked, which is why the handlers follow the text of the
  // combo and not its index.
  NivelCombo->setEditable(true);
  CursoEdit = new QComboBox(cajaSeleccion);
  CursoEdit->setObjectName(QStringLiteral("CursoEdit"));
  GrupoEdit = new QComboBox(cajaSeleccion);
  GrupoEdit->setObjectName(QStringLiteral("GrupoEdit"));
  // Courses and groups depend on the level, so both boxes stay closed until NivelComboChange finds
  // one.
  CursoEdit->setEnabled(false);
  GrupoEdit->setEnabled(false);
  NExpEdit = new QLineEdit(cajaSeleccion);
  NExpEdit->setObjectName(QStringLiteral("NExpEdit"));
  NExpEdit->setMaxLength(6);
  NExpEdit->setFixedWidth(80);
  for (QComboBox* c : {NivelCombo, CursoEdit, GrupoEdit}) c->setMinimumWidth(75);
  auto* rejillaSeleccion = new QGridLayout(cajaSeleccion);
  const std::pair<const char*, QWidget*> campos[] = {{"Turno", TurnoEdit},
                                                     {"Nivel", NivelCombo},
                                                     {"Curso", CursoEdit},
                                                     {"Grupo", GrupoEdit},
                                                     {"Nº de Expediente", NExpEdit}};
  // Captions go in row 0 and their boxes in row 1, one column for each pair of `campos`; the 5
  // must follow the length of that array.
  for (int i = 0; i < 5; ++i) {
    rejillaSeleccion->addWidget(
        etiqueta(QString::fromUtf8(campos[i].first), campos[i].second, cajaSeleccion), 0, i);
    rejillaSeleccion->addWidget(campos[i].second, 1, i);
  }
  return cajaSeleccion;
}

// The days counted.
QGroupBox* TCartFaltDlg::CrearIntervalo() {
  auto* cajaIntervalo = new QGroupBox(QStringLiteral("Intervalo temporal"), this);
  DesdeEditDate = new ui::DateLineEdit(cajaIntervalo);
  DesdeEditDate->setObjectName(QStringLiteral("DesdeEditDate"));
  HastaEditDate = new ui::DateLineEdit(cajaIntervalo);
  HastaEditDate->setObjectName(QStringLiteral("HastaEditDate"));
  auto* rejillaIntervalo = new QGridLayout(cajaIntervalo);
  rejillaIntervalo->addWidget(etiqueta(QStringLiteral("desde...."), DesdeEditDate, cajaIntervalo),
                              0, 0);
  rejillaIntervalo->addWidget(DesdeEditDate, 0, 1);
  rejillaIntervalo->addWidget(etiqueta(QStringLiteral("hasta..."), HastaEditDate, cajaIntervalo), 1,
                              0);
  rejillaIntervalo->addWidget(HastaEditDate, 1, 1);
  return cajaIntervalo;
}

// Step 1: the recount.
void TCartFaltDlg::CrearRecuento() {
  BRecuento = new QPushButton(QStringLiteral("&Efectuar recuento"), this);
  BRecuento->setObjectName(QStringLiteral("BRecuento"));
  BRecuento->setAutoDefault(false);
}

// Step 2: the minimums a pupil must go beyond, or every pupil.
QGroupBox* TCartFaltDlg::CrearMinimos() {
  auto* cajaMinimos = new QGroupBox(QStringLiteral("sólo alumnos que superen "), this);
  auto* filaMinimos = new QHBoxLayout(cajaMinimos);
  // Whole numbers only: nothing else can be typed, so a recount never stops on a minimum.
  auto minimoEdit = [&](const QString& nombre, const QString& texto, bool y) {
    auto* e = new QSpinBox(cajaMinimos);
    e->setObjectName(nombre);
    // The starting value 0 sets no condition, since Recuento keeps a pupil whose counter is equal
    // to the minimum or above it.
    e->setRange(0, 999);
    e->setFixedWidth(56);
    filaMinimos->addWidget(etiqueta(texto, e, cajaMinimos));
    filaMinimos->addWidget(e);
    if (y) filaMinimos->addWidget(new QLabel(QStringLiteral("y..."), cajaMinimos));
    return e;
  };
  MinFalt = minimoEdit(QStringLiteral("MinFalt"), QStringLiteral("Faltas"), true);
  MinRet = minimoEdit(QStringLiteral("MinRet"), QStringLiteral("Retrasos"), true);
  MinExp = minimoEdit(QStringLiteral("MinExp"), QStringLiteral("Expul."), false);
  return cajaMinimos;
}

// The box asks for every pupil in place of the minimums. The two choices undo each other: ticking
// it sets the minimums to 0, and a minimum other than 0 unticks it.
QGroupBox* TCartFaltDlg::CrearTodos() {
  auto* cajaTodos = new QGroupBox(QStringLiteral("todos"), this);
  CheckBoxTodos = new QCheckBox(cajaTodos);
  CheckBoxTodos->setObjectName(QStringLiteral("CheckBoxTodos"));
  auto* filaTodos = new QHBoxLayout(cajaTodos);
  filaTodos->addWidget(CheckBoxTodos);
  filaTodos->addWidget(etiqueta(QStringLiteral("alumnos"), CheckBoxTodos, cajaTodos));
  return cajaTodos;
}

// Step 3: the model of the letter.
QGroupBox* TCartFaltDlg::CrearModelo() {
  auto* cajaModelo = new QGroupBox(QStringLiteral("Modelo de Carta"), this);
  // The name goes to the visible box, while the member RadioGroup1 is the button group, which has
  // no window of its own and keeps the ids.
  cajaModelo->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1 = new QButtonGroup(this);
  auto* rejillaModelo = new QGridLayout(cajaModelo);
  for (int n = 0; n < 6; ++n) {
    auto* b = new QRadioButton(cajaModelo);
    // The id is the position from 0 to 5; ImprimeCartas adds 1 to it to name the report, so the
    // ids must stay consecutive.
    RadioGroup1->addButton(b, n);
    // Fills the grid by columns of three: n = 4 goes to row 1, column 1.
    rejillaModelo->addWidget(b, n % 3, n / 3);
  }
  // With one button checked from the start, checkedId() does not return -1 when the report name is
  // made.
  RadioGroup1->button(0)->setChecked(true);
  return cajaModelo;
}

// The print of the pupil chosen or of them all, and the way out.
void TCartFaltDlg::CrearBotones() {
  BImprimir = new QPushButton(QStringLiteral("&Alumno seleccionado"), this);
  BImprimir->setObjectName(QStringLiteral("BImprimir"));
  // Enter presses this button. The other buttons give up autoDefault, since in a QDialog a button
  // that has it becomes the default one when it takes the focus.
  BImprimir->setDefault(true);
  BImprimirTodas = new QPushButton(QStringLiteral("  &Todos los alumnos"), this);
  BImprimirTodas->setObjectName(QStringLiteral("BImprimirTodas"));
  BImprimirTodas->setAutoDefault(false);
  CancelBtn = new QPushButton(QStringLiteral("&Cerrar"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setAutoDefault(false);
}

// The pupils of the last recount.
void TCartFaltDlg::CrearRejilla() {
  // The dataset is still closed here; FormCreate creates its table, names it and opens it.
  TFalt1 = new TableDataset(&Principal.Bases, this);
  TFalt1->setObjectName(QStringLiteral("TFalt1"));
  DBGrid1 = new ui::DbGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setMinimumHeight(180);
  // There is nothing to show before the first count; Recuento makes the grid visible when it ends
  // well.
  DBGrid1->hide();
}

// The window: selection and days, step 1, step 2 with the pupils below, step 3 with the prints.
void TCartFaltDlg::Componer(QGroupBox* cajaSeleccion, QGroupBox* cajaIntervalo,
                            QGroupBox* cajaMinimos, QGroupBox* cajaTodos, QGroupBox* cajaModelo) {
  auto* fila1 = new QHBoxLayout;
  fila1->addWidget(cajaSeleccion);
  fila1->addWidget(cajaIntervalo);
  auto* paso1 = new QHBoxLayout;
  paso1->addWidget(nota(QStringLiteral("1.- Pulse el botón 'Efectuar recuento' para que el "
                                       "sistema calcule las Faltas de cada Alumno."),
                        this),
                   1);
  paso1->addWidget(BRecuento);
  auto* paso2 = new QHBoxLayout;
  paso2->addWidget(cajaMinimos);
  paso2->addWidget(cajaTodos);
  paso2->addStretch();
  auto* botones = new QVBoxLayout;
  botones->addWidget(BImprimir);
  botones->addWidget(BImprimirTodas);
  botones->addWidget(CancelBtn);
  botones->addStretch();
  auto* paso3 = new QHBoxLayout;
  paso3->addWidget(cajaModelo, 1);
  paso3->addLayout(botones);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(fila1);
  capas->addLayout(paso1);
  capas->addWidget(nota(QStringLiteral("2.- Establezca las condiciones para la selección de los "
                                       "alumnos "),
                        this));
  capas->addLayout(paso2);
  // The stretch of 1 gives the spare height of the window to the list.
  capas->addWidget(DBGrid1, 1);
  capas->addWidget(nota(QStringLiteral("3.- Seleccione el Modelo de Carta y pulse el botón de "
                                       "impresión adecuado."),
                        this));
  capas->addLayout(paso3);
}

void TCartFaltDlg::Conectar() {
  connectGuarded(NivelCombo, &QComboBox::currentTextChanged, this, &TCartFaltDlg::NivelComboChange);
  connectGuarded(CursoEdit, &QComboBox::currentTextChanged, this, &TCartFaltDlg::CursoEditChange);
  // clicked comes from the user's click and not from setChecked, so the handlers that untick the
  // box from code do not start CheckBoxTodosClick.
  connectGuarded(CheckBoxTodos, &QCheckBox::clicked, this, &TCartFaltDlg::CheckBoxTodosClick);
  for (QSpinBox* e : {MinFalt, MinRet, MinExp})
    connectGuarded(e, &QSpinBox::valueChanged, this, &TCartFaltDlg::MinimoChange);
  connectGuarded(NExpEdit, &QLineEdit::textChanged, this, &TCartFaltDlg::NExpEditChange);
  connectGuarded(BRecuento, &QPushButton::clicked, this, &TCartFaltDlg::BRecuentoClick);
  connectGuarded(BImprimir, &QPushButton::clicked, this, &TCartFaltDlg::BImprimirClick);
  connectGuarded(BImprimirTodas, &QPushButton::clicked, this, &TCartFaltDlg::BImprimirTodasClick);
  ui::makeCancelButton(this, CancelBtn);
}

TCartFaltDlg::~TCartFaltDlg() = default;

void TCartFaltDlg::FormCreate() {
  NivelCombo->addItems(ListaNiveles(Principal.Bases));
  // A combo that receives its first items selects one by itself. Index -1 takes that choice away,
  // and NivelComboChange, run by the signal, closes the course and group boxes again.
  NivelCombo->setCurrentIndex(-1);
  const QDate hoy = QDate::currentDate();
  // The interval proposed runs from the first of the current month to today: opened on 17 May, it
  // is 1 May to 17 May.
  DesdeEditDate->setDate(QDate(hoy.year(), hoy.month(), 1));
  HastaEditDate->setDate(hoy);

  // The table is created empty so that TFalt1 can be open before any count. It needs both tags,
  // because Recuento orders the list by one or the other.
  data::createScratchTable(Principal.Bases, Principal.PathTerminal, kTempFa1, camposCarta(),
                           {tag(QStringLiteral("ORDEN")), tag(QStringLiteral("EXPED"))});
  TFalt1->setDatabaseName(Principal.PathTerminal);
  TFalt1->setTableName(kTempFa1);
  TFalt1->setTagName(QStringLiteral("ORDEN"));
  TFalt1->open();
  QList<ui::GridColumn> columnas = {
      {.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 44}};
  // Titles and fields are paired by position, so the two lists must keep the same length and
  // order. Here each counter stands beside its total, unlike in kContadores.
  const QStringList titulos = {"Falt.", "T.Falt.", "Just.", "T.Just.",
                               "Ret.",  "T.Ret.",  "Exp.",  "T.Exp."};
  const QStringList campos = {"FALT", "FALTT", "FALTJUST", "FALTJUSTT",
                              "RET",  "RETT",  "EXP",      "EXPT"};
  for (int i = 0; i < campos.size(); ++i)
    columnas.append({.field = campos[i], .title = titulos[i], .width = 5});
  // The letters are copied from these rows, so a figure changed by hand in the grid would end up
  // in print.
  for (ui::GridColumn& c : columnas) c.readOnly = true;
  DBGrid1->setDataset(TFalt1);
  DBGrid1->setColumns(columnas);
  // Room for every column: the name and the eight counters.
  DBGrid1->setMinimumWidth(
      DBGrid1->horizontalHeader()->length() + DBGrid1->verticalHeader()->sizeHint().width() +
      DBGrid1->verticalScrollBar()->sizeHint().width() + 2 * DBGrid1->frameWidth());

  const common::DocIni doc(Principal.PathDatos);
  // The models are numbered from 1 and the buttons from 0: model 1 gives its text to button 0.
  for (int n = 1; n <= 6; ++n) RadioGroup1->button(n - 1)->setText(doc.modeloCartaFaltas(n));
}

// Closes both boxes first, so an empty level leaves them closed. With a level, it loads the
// courses; if that changes the text of CursoEdit, its signal runs CursoEditChange, which loads the
// groups.
void TCartFaltDlg::NivelComboChange() {
  CursoEdit->setEnabled(false);
  GrupoEdit->setEnabled(false);
  if (NivelCombo->currentText().isEmpty()) return;
  CursoEdit->setEnabled(true);
  GrupoEdit->setEnabled(true);
  PonerElementos(CursoEdit, CursosDeNivel(Principal.Bases, NivelCombo->currentText()));
}

// The groups depend on level and course together. When either is empty the old groups are cleared
// as well as closed, because CondicionesActuales reads the text of the box even when it is
// disabled.
void TCartFaltDlg::CursoEditChange() {
  if (NivelCombo->currentText().isEmpty() || CursoEdit->currentText().isEmpty()) {
    GrupoEdit->setEnabled(false);
    GrupoEdit->clear();
    return;
  }
  PonerElementos(GrupoEdit, GruposDeCurso(Principal.Bases, TurnoEdit->text(),
                                          NivelCombo->currentText(), CursoEdit->currentText()));
  GrupoEdit->setEnabled(true);
}

// Unticking changes nothing. Ticking sets the minimums to 0, and each change comes back through
// MinimoChange, which ignores the value 0 and so leaves the tick in place.
void TCartFaltDlg::CheckBoxTodosClick() {
  if (!CheckBoxTodos->isChecked()) return;
  for (QSpinBox* e : {MinFalt, MinRet, MinExp}) e->setValue(0);
}

// Any minimum above 0 contradicts the wish for every pupil, so the tick goes.
void TCartFaltDlg::MinimoChange(int valor) {
  if (valor != 0) CheckBoxTodos->setChecked(false);
}

// A record number asks for one pupil, so the tick for every pupil goes; emptying the box does not
// bring it back.
void TCartFaltDlg::NExpEditChange() {
  if (!NExpEdit->text().isEmpty()) CheckBoxTodos->setChecked(false);
}

// A snapshot of everything that decides the list, taken as the boxes hold it. ImprimeCartas
// compares it with Contado, so a new condition must be added here too. The letter model stays out,
// as choosing another one needs no recount.
TCartFaltDlg::Condiciones TCartFaltDlg::CondicionesActuales() const {
  return {.turno = TurnoEdit->text(),
          .nivel = NivelCombo->currentText(),
          .curso = CursoEdit->currentText(),
          .grupo = GrupoEdit->currentText(),
          .exped = NExpEdit->text(),
          .desde = DesdeEditDate->date(),
          .hasta = HastaEditDate->date(),
          .minFalt = MinFalt->value(),
          .minRet = MinRet->value(),
          .minExp = MinExp->value(),
          .todos = CheckBoxTodos->isChecked()};
}

void TCartFaltDlg::BRecuentoClick() { Recuento(); }

// Rebuilds the list from the boxes as they are now. It returns false when the data are incomplete
// or the group is not permitted; both tests come before the list is touched, so the previous list
// and Contado stay as they were.
bool TCartFaltDlg::Recuento() {
  const Condiciones c = CondicionesActuales();
  const QString &turno = c.turno, &nivel = c.nivel, &curso = c.curso, &grupo = c.grupo,
                &exped = c.exped;
  // A record number is enough by itself; without it level, course and group are all required,
  // while the shift may be empty.
  if (exped.isEmpty() && (nivel.isEmpty() || curso.isEmpty() || grupo.isEmpty())) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return false;
  }
  // The letters name the pupils and their families: only of a group the user may open (the
  // pupil's own group when one record number is given).
  if (!SeleccionPermitida(Principal, turno, nivel, curso, grupo, exped)) {
    ui::showMessage(this, kGrupoNoPermitido);
    return false;
  }

  const ui::HourglassCursor reloj;
  // The grid must not follow the closing, refilling and deleting of rows below. The local Reanuda
  // switches the controls on again on every way out, an exception included.
  TFalt1->disableControls();
  struct Reanuda {
    TableDataset* t;
    ~Reanuda() { t->enableControls(); }
  } reanuda{TFalt1};
  // The dataset is closed while GenerarTablasFaltas works and opened again afterwards, so that it
  // reads the new rows.
  TFalt1->close();
  Contado.reset();  // a count that stops half-way leaves a list of no known conditions
  GenerarTablasFaltas(Principal, turno, nivel, curso, grupo, exped, c.desde, c.hasta);
  TFalt1->open();
  const int minFalt = c.minFalt, minRet = c.minRet, minExp = c.minExp;

  if (c.todos) {
    // Every pupil of the group gets a line, those without absences after the others.
    int orden = data::maxOf(*TFalt1, QStringLiteral("ORDEN")).toInt();
    const QString clave = turno + nivel + curso + grupo;  // TNCG is eleven characters wide
    auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("TNCG"));
    // Walks the pupils of ALUMNOS whose TNCG matches the key. The minimums have no part in this
    // branch.
    for (TableDataset& alumno : data::walk(*alumnos, QStringLiteral("TNCG"), clave)) {
      if (common::AlumnoDeBaja(alumno)) continue;  // no letter for a pupil who has left
      const QString e = RTrim(alumno.field(QStringLiteral("EXPED"))->asString());
      // A pupil with counted absences already has his line, and a second one would give him two
      // letters.
      if (TFalt1->valueStoredInOtherRow(QStringLiteral("EXPED"), e)) continue;
      TFalt1->append();
      // Numbering goes on from the highest ORDEN of the count: if that is 12, the first pupil
      // added gets 13.
      TFalt1->field(QStringLiteral("ORDEN"))->setValue(++orden);
      TFalt1->field(QStringLiteral("EXPED"))->setValue(e);
      TFalt1->field(QStringLiteral("NOMBRE"))->setValue(NombreAlumno(alumno));
      TFalt1->field(QStringLiteral("NOMBREPADR"))
          ->setValue(alumno.field(QStringLiteral("CORREONOM"))->asString());
      TFalt1->post();
    }
    // The lines just added stand at the end by ORDEN, so the list is shown by record number
    // instead.
    OrdenExpediente = true;
  } else {
    // The pupils below any of the three minimums leave the list; reaching one is enough.
    TFalt1->first();
    while (!TFalt1->eof()) {
      // All three comparisons must hold. With minimums 5, 2 and 0, a pupil with 5 absences and 2
      // late arrivals stays, and one with 6 and 1 goes.
      if (TFalt1->field(QStringLiteral("FALT"))->asFloat() >= minFalt &&
          TFalt1->field(QStringLiteral("RET"))->asFloat() >= minRet &&
          TFalt1->field(QStringLiteral("EXP"))->asFloat() >= minExp) {
        if (!TFalt1->next()) break;
      } else {
        // There is no next() after a removal: the loop counts on the cursor standing on the
        // following row, and a further step would leave that row untested.
        TFalt1->remove();
      }
    }
  }
  TFalt1->setTagName(OrdenExpediente ? QStringLiteral("EXPED") : QStringLiteral("ORDEN"));
  TFalt1->first();
  DBGrid1->show();
  // Set last, from the snapshot taken at the start, so Contado has a value only when the list on
  // screen was finished under exactly those conditions.
  Contado = c;
  return true;
}

void TCartFaltDlg::BImprimirClick() { ImprimeCartas(false); }

void TCartFaltDlg::BImprimirTodasClick() { ImprimeCartas(true); }

// Prints from the list in TFalt1: the current row, or every row when `todas` is true. It first
// makes sure that the list answers to the conditions on screen.
void TCartFaltDlg::ImprimeCartas(bool todas) {
  // An empty Contado differs from any conditions, so printing before the first count, or after one
  // that stopped half-way, also comes in here.
  if (Contado != CondicionesActuales()) {
    // The list shown is that of other conditions (or there is none yet): the letters follow what
    // the screen asks for now. The pupil chosen in the old list keeps his letter only if he is
    // still in the new one.
    const bool habiaLista = Contado && TFalt1->isActive() && !TFalt1->isEmpty();
    // Number and name are read before Recuento, which replaces the rows and moves the cursor.
    const QString elegido = habiaLista ? data::text(*TFalt1, QStringLiteral("EXPED")) : QString();
    const QString nombre = habiaLista ? data::text(*TFalt1, QStringLiteral("NOMBRE")) : QString();
    // Recuento has already told the user why it refused, so nothing more is said here.
    if (!Recuento()) return;
    if (!todas && !TFalt1->isEmpty()) {
      // Without an earlier choice the cursor merely stands on the first row of the new list, and
      // printing it would send a letter for a pupil nobody picked.
      if (elegido.isEmpty()) {
        ui::showMessage(this, kRecontadoElija);
        return;
      }
      // When the pupil is found, locate leaves the cursor on his row, which is the one `copia`
      // takes below.
      if (!TFalt1->locate(QStringLiteral("EXPED"), elegido)) {
        ui::showMessage(this, kElegidoFuera.arg(nombre));
        return;
      }
    }
  }
  // Also reached after a recount that left no pupils, since the checks on the chosen pupil are
  // skipped for an empty list.
  if (!TFalt1->isActive() || TFalt1->isEmpty()) {
    ui::showMessage(this, kSinAlumnos);
    return;
  }
  // The letter table is made anew for each print, so it holds no letters of an earlier one.
  const QString ruta = data::createScratchTable(Principal.Bases, Principal.PathTerminal, kTempFa3,
                                                camposCarta(), {tag(QStringLiteral("ORDEN"))});
  {
    // Opened for exclusive use inside its own block: the table is closed at the closing brace,
    // before the report is launched.
    std::unique_ptr<dbf::Table> cartas = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
    auto copia = [&] {
      dbf::Record fila = cartas->blank();
      fila.setValue(QStringLiteral("ORDEN"), TFalt1->field(QStringLiteral("ORDEN"))->asInteger());
      for (const char* c : {"EXPED", "NOMBRE", "NOMBREPADR"})
        fila.setValue(QString::fromLatin1(c), TFalt1->field(QString::fromLatin1(c))->asString());
      // The counters of the letter are whole numbers, so a fraction is rounded: 2.6 becomes 3.
      for (const QString& c : kContadores) fila.setValue(c, qRound(TFalt1->field(c)->asFloat()));
      cartas->append(fila);
      return true;
    };
    // The same lambda serves both cases, as it reads whatever row TFalt1 stands on: forEachRow
    // takes it through the list, and a direct call copies the selected row.
    if (todas)
      TFalt1->forEachRow(copia);
    else
      copia();
  }
  // The id counts from 0 and the report files from 1: the third model, id 2, launches CARFAL3.TLF.
  Principal.Servicios().LanzarInforme(
      QStringLiteral("CARFAL%1.TLF").arg(RadioGroup1->checkedId() + 1));
}

}  // namespace tav::absences
