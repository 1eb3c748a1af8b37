/*
 * Shows the unjustified absences of one group in a grid with one row per pupil and one column per
 * subject. The selection boxes narrow each other with lists read from Principal.Bases.
 * BotonContarClick opens the wait window and runs Contar, which leaves the counting to
 * ContarPerdidas, keeps its answer in Resultado and opens the scratch table kTempLFa3 for the grid
 * and the navigator. Cell colours come from the rows of that table. Imprimir passes the same
 * Resultado to EscribirPerdidas, so a count has to come first, and the print buttons stay disabled
 * until one succeeds.
 */
#include "absences/TListFal4Form.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "absences/NucleoFaltas.h"
#include "absences/TablasFaltas.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using ui::connectGuarded;

namespace {

// The count of subject n is in CAMPOn and its limit in MF_CAMPOn of the same row, so n = 3
// compares CAMPO3 with MF_CAMPO3. Both fields must be present in the row even though the grid has
// no column for the limit.
bool perdidaEn(const ui::GridRow& fila, int n) {
  return PierdeDerecho(fila.value(QStringLiteral("CAMPO") + QString::number(n)).toDouble(),
                       fila.value(QStringLiteral("MF_CAMPO") + QString::number(n)).toInt());
}

}  // namespace

TListFal4Form::TListFal4Form(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ListFal4Form"));
  setWindowTitle(
      QStringLiteral("Pérdida del derecho a la Evaluación por Faltas de asistencia injustificadas"));
  resize(860, 540);

  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setFixedWidth(40);
  TurnoEdit->setToolTip(QStringLiteral("turno "));
  // textEdited fires only for typing, not for setText, so writing the upper-case text back does
  // not call this again.
  connect(TurnoEdit, &QLineEdit::textEdited, TurnoEdit,
          [this](const QString& t) { TurnoEdit->setText(t.toUpper()); });
  auto combo = [this](const char* nombre) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setMinimumWidth(90);
    return c;
  };
  ComboBoxNiveles = combo("ComboBoxNiveles");
  CursoBoxEdit = combo("CursoBoxEdit");
  GrupoBoxEdit = combo("GrupoBoxEdit");

  BotonContar = ui::speedButton(this, QStyle::SP_BrowserReload, QStringLiteral("Efectuar los cálculos"),
                                QStringLiteral("BotonContar"));
  BotonContar->setText(QStringLiteral("C&alcular"));
  BotonContar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonSalir = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                               QStringLiteral("BotonSalir"));

  // Row 0 holds the captions and row 1 the controls. The empty column 5 takes the spare width and
  // pushes the two buttons to the right edge.
  auto* seleccion = new QGridLayout;
  const std::pair<const char*, QWidget*> campos[] = {{"Turno", TurnoEdit},
                                                     {"Nivel", ComboBoxNiveles},
                                                     {"Curso", CursoBoxEdit},
                                                     {"Grupo", GrupoBoxEdit}};
  for (int i = 0; i < 4; ++i) {
    seleccion->addWidget(new QLabel(QString::fromLatin1(campos[i].first), this), 0, i);
    seleccion->addWidget(campos[i].second, 1, i);
  }
  seleccion->addWidget(new QLabel(QStringLiteral("Pulse Calcular cada vez que cambie las condiciones"),
                                  this),
                       1, 4);
  seleccion->setColumnStretch(5, 1);
  seleccion->addWidget(BotonContar, 1, 6);
  seleccion->addWidget(BotonSalir, 1, 7);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  BotonImprimirListado = new QPushButton(QStringLiteral("Listado"), Panel1);
  BotonImprimirListado->setObjectName(QStringLiteral("BotonImprimirListado"));
  BotonImprimirCartas = new QPushButton(QStringLiteral("Cartas"), Panel1);
  BotonImprimirCartas->setObjectName(QStringLiteral("BotonImprimirCartas"));
  // In a QDialog push buttons are auto-default, so without this Enter in one of the boxes could
  // start a printout.
  for (QPushButton* b : {BotonImprimirListado, BotonImprimirCartas}) {
    b->setToolTip(QStringLiteral("imprimir estadísticas"));
    b->setAutoDefault(false);
  }
  wwDBNavigator1 = new ui::DbNavigator(Panel1);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  // Only buttons that move are offered; together with the grid's NoEditTriggers this keeps the
  // counted rows read-only on screen.
  wwDBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::BackPage | ui::NavButton::Prior |
                             ui::NavButton::Next | ui::NavButton::ForwardPage | ui::NavButton::Last);
  auto* fila = new QHBoxLayout(Panel1);
  fila->setContentsMargins(0, 0, 0, 0);
  fila->addWidget(wwDBNavigator1);
  fila->addStretch();
  fila->addWidget(BotonImprimirListado);
  fila->addWidget(BotonImprimirCartas);

  RecuentosDBGrid = new ui::DbGrid(this);
  RecuentosDBGrid->setObjectName(QStringLiteral("RecuentosDBGrid"));
  RecuentosDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The grid asks for the style of each cell through this callback, so the colours follow the row
  // data and nothing has to be repainted by hand after a count.
  RecuentosDBGrid->setCellStyle(
      [this](const ui::GridRow& f, const ui::GridColumn& c, ui::CellStyle& s) {
        RecuentosDBGridCalcCellColors(f, c, s);
      });
  wwDBNavigator1->followGrid(RecuentosDBGrid);

  auto* capas = new QVBoxLayout(this);
  capas->addLayout(seleccion);
  capas->addWidget(Panel1);
  capas->addWidget(RecuentosDBGrid, 1);

  // The turno shares the handler of the level, since the groups offered further down depend on
  // both.
  connectGuarded(TurnoEdit, &QLineEdit::textChanged, this, &TListFal4Form::ComboBoxNivelesChange);
  connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                 &TListFal4Form::ComboBoxNivelesChange);
  connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                 &TListFal4Form::CursoBoxEditChange);
  connectGuarded(BotonContar, &QToolButton::clicked, this, &TListFal4Form::BotonContarClick);
  connectGuarded(BotonImprimirListado, &QPushButton::clicked, this, [this] { Imprimir(1); });
  connectGuarded(BotonImprimirCartas, &QPushButton::clicked, this, [this] { Imprimir(2); });
  connect(BotonSalir, &QToolButton::clicked, this, &QDialog::reject);

  // The signals are already connected here. Adding the first item to an empty combo selects it and
  // runs ComboBoxNivelesChange; going back to index -1 runs it again with an empty level, so the
  // form opens with no level chosen.
  ui::guarded(this, [this] {
    ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
    ComboBoxNiveles->setCurrentIndex(-1);
  });
  Mostrar(false);
}

TListFal4Form::~TListFal4Form() = default;

// Panel and print buttons change together, so nothing can be printed while no result is on screen.
// Contar calls it with false before it touches the table and with true only as its last step.
void TListFal4Form::Mostrar(bool si) {
  Panel1->setVisible(si);
  RecuentosDBGrid->setVisible(si);
  BotonImprimirListado->setEnabled(si);
  BotonImprimirCartas->setEnabled(si);
}

// Refills only the courses. The groups are left to CursoBoxEditChange, which the constructor ties
// to the text of CursoBoxEdit.
void TListFal4Form::ComboBoxNivelesChange() {
  PonerElementos(CursoBoxEdit, CursosDeNivel(Principal.Bases, ComboBoxNiveles->currentText()));
}

// With no level or no course there is nothing to look up, so the group box is emptied instead of
// keeping the groups of the former course.
void TListFal4Form::CursoBoxEditChange() {
  if (ComboBoxNiveles->currentText().isEmpty() || CursoBoxEdit->currentText().isEmpty()) {
    GrupoBoxEdit->clear();
    return;
  }
  // Every group of the course, withdrawn pupils' too, without the empty choice.
  QStringList grupos = GruposDeCurso(Principal.Bases, TurnoEdit->text(),
                                     ComboBoxNiveles->currentText(), CursoBoxEdit->currentText());
  // A null QString compares equal to an empty one, so this drops both kinds of blank entry.
  grupos.removeAll(QString());
  PonerElementos(GrupoBoxEdit, grupos);
}

void TListFal4Form::BotonContarClick() {
  // The wait window belongs to EjecutarEnEspera and is lent to Contar through Espera_ for the
  // length of this call. The pointer is cleared afterwards so that a later direct call to Contar
  // finds null and simply reports no progress.
  common::EjecutarEnEspera(Principal, [this](common::TWaitForm& espera) {
    espera.Paso(0);
    Espera_ = &espera;
    Contar();
  });
  Espera_ = nullptr;
}

void TListFal4Form::Contar() {
  Mostrar(false);
  // Grid and navigator hold a plain pointer to the table, so both must let go of it before reset
  // destroys it.
  RecuentosDBGrid->setDataset(nullptr);
  wwDBNavigator1->setDataset(nullptr);
  wwEstad1Tabla.reset();
  const GrupoPerdida g{TurnoEdit->text(), ComboBoxNiveles->currentText(),
                       CursoBoxEdit->currentText(), GrupoBoxEdit->currentText()};
  common::TWaitForm* espera = Espera_;
  {
    // The inner block ends the hourglass as soon as the count returns, before a message box can
    // open.
    const ui::HourglassCursor reloj;
    // Progress k of total is scaled to the length of the bar: with a maximum of 100, k = 3 and
    // total = 12 give 100 * 3 / 12 = 25. Multiplying first matters in integer arithmetic, as 3 /
    // 12 alone would be 0. The max with 1 avoids a division by zero when total is 0.
    Resultado = ContarPerdidas(Principal, g, [espera](int k, int total) {
      if (espera) espera->Paso(espera->BarraProgreso->maximum() * k / std::max(1, total));
    });
  }
  // On failure the form stays as it was cleared above: panel hidden, no table open, and Resultado
  // holding the failed answer with its message.
  if (!Resultado.hecho()) {
    ui::showMessage(this, Resultado.mensaje);
    return;
  }
  wwEstad1Tabla =
      data::openTable(Principal.Bases, data::kTavTerminal, kTempLFa3, QStringLiteral("NOMBRE"));
  QList<ui::GridColumn> columnas = {{.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 40},
                                    {.field = QStringLiteral("TOTAL"), .title = QStringLiteral("Total"), .width = 5}};
  // Position n in Resultado.asignaturas is also the number in the field name: the first subject
  // titles CAMPO0, the second CAMPO1. Reordering the list without the fields would put counts
  // under the wrong subject.
  for (int n = 0; n < Resultado.asignaturas.size(); ++n)
    columnas << ui::GridColumn{.field = QStringLiteral("CAMPO") + QString::number(n),
                               .title = Resultado.asignaturas[n], .width = 5};
  RecuentosDBGrid->setDataset(wwEstad1Tabla.get());
  RecuentosDBGrid->setColumns(columnas);
  // The two fixed columns are NOMBRE and TOTAL, so this number has to follow any change to the
  // start of the column list.
  RecuentosDBGrid->setFixedColumns(2);
  wwDBNavigator1->setDataset(wwEstad1Tabla.get());
  Mostrar(true);
}

// A name is red by the row's PERDIDA flag, a subject by its own count and limit. The number is
// what follows the five letters of CAMPO, so CAMPO12 gives 12. TOTAL matches neither test and
// stays black.
void TListFal4Form::RecuentosDBGridCalcCellColors(const ui::GridRow& fila,
                                                  const ui::GridColumn& columna,
                                                  ui::CellStyle& estilo) const {
  bool rojo = false;
  if (columna.field == QLatin1String("NOMBRE"))
    rojo = fila.value(QStringLiteral("PERDIDA")).toBool();
  else if (columna.field.startsWith(QLatin1String("CAMPO")))
    rojo = perdidaEn(fila, columna.field.mid(5).toInt());
  estilo.foreground = rojo ? QColor(Qt::red) : QColor(Qt::black);
}

void TListFal4Form::Imprimir(int modo) {
  const GrupoPerdida g{AllTrim(TurnoEdit->text()), ComboBoxNiveles->currentText(),
                       CursoBoxEdit->currentText(), GrupoBoxEdit->currentText()};
  int perdidos = 0;
  {
    const ui::HourglassCursor reloj;
    // Stops the grid from repainting while EscribirPerdidas works, and lets it paint again
    // straight after.
    RecuentosDBGrid->setUpdatesEnabled(false);
    perdidos = EscribirPerdidas(Principal, g, Resultado);
    RecuentosDBGrid->setUpdatesEnabled(true);
  }
  // Nobody to list or write to: said rather than printed empty.
  if (perdidos == 0) {
    ui::showMessage(this, kNingunaPerdida);
    return;
  }
  // Only 2 selects the letters; any other value prints the listing. Both templates run after
  // EscribirPerdidas has written the pupils.
  Principal.Servicios().LanzarInforme(modo == 2 ? QStringLiteral("PerdEval.TLF")
                                                : QStringLiteral("ListFal4.TLF"));
}

}  // namespace tav::absences
