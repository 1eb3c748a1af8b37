/*
 * Edits the teacher of each division of a subject, straight on the writable DIVISIO table. The
 * grid and the navigator share one dataset, so both stand on the same row. The three boxes feed
 * Filtrar, which rebuilds the dataset's filter; a new level refills the course box before that.
 * Recounting and saving both commit pending grid edits first and stop when the commit fails.
 * Printing first has its data written from Principal, without the filter in use, and then launches
 * the report.
 */
#include "absences/TDivisionesForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "absences/Divisiones.h"
#include "absences/NucleoFaltas.h"
#include "absences/TablasFaltas.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using ui::connectGuarded;

namespace {

// Help topic that the Ayuda button hands to MostrarAyuda.
constexpr int kAyuda = 40110;

// Word wrap lets the long notes follow the dialog's width instead of forcing it wider. The label
// belongs to the parent passed in.
QLabel* nota(const QString& texto, QWidget* padre) {
  auto* l = new QLabel(texto, padre);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// The order matters: the table is opened before the widgets that show it, and the signals are
// connected before the level list is filled, because filling it already runs the slots.
TDivisionesForm::TDivisionesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DivisionesForm"));
  setWindowTitle(QStringLiteral("Divisiones en Asignaturas y Cursos"));
  resize(820, 560);

  // Opened for writing because the grid stores teachers in it and the recount updates it. The rows
  // come in the order of the TNCAD tag.
  Divisiones = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("DIVISIO"),
                               QStringLiteral("TNCAD"), data::Access::Writable);

  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setFixedWidth(40);
  // textEdited reports only what the user types, so the setText inside does not call this again.
  // setText still emits textChanged when it alters the text, and that is the signal the filter
  // listens to.
  connect(TurnoEdit, &QLineEdit::textEdited, TurnoEdit,
          [this](const QString& t) { TurnoEdit->setText(t.toUpper()); });
  NivelBoxEdit = new QComboBox(this);
  NivelBoxEdit->setObjectName(QStringLiteral("NivelBoxEdit"));
  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  for (QComboBox* c : {NivelBoxEdit, CursoBoxEdit}) c->setMinimumWidth(90);
  auto* filtro = new QGridLayout;
  const std::pair<const char*, QWidget*> cajas[] = {
      {"Turno", TurnoEdit}, {"Nivel", NivelBoxEdit}, {"Curso", CursoBoxEdit}};
  // The bound has to match the number of entries in cajas. Labels go in row 0 and their boxes in
  // row 1, which leaves column 3 for the note.
  for (int i = 0; i < 3; ++i) {
    filtro->addWidget(new QLabel(QString::fromLatin1(cajas[i].first), this), 0, i);
    filtro->addWidget(cajas[i].second, 1, i);
  }
  filtro->addWidget(
      nota(QStringLiteral("Indique el Nivel-Curso si desea restringir las Divisiones a visualizar"),
           this),
      1, 3);
  filtro->setColumnStretch(3, 1);

  // The only column that can be edited; the pick list below supplies its values.
  const QString profesor = QStringLiteral("PROF");
  QList<QPair<QString, QString>> profesores;
  {
    // Needed only while the list is built, so the table closes at the end of this block. It is
    // read by the NOMBRE tag, which puts the names in order in the drop-down.
    auto tabla = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                                 QStringLiteral("NOMBRE"));
    // Each entry pairs the name shown with the code stored. Trailing blanks are cut from both, so
    // that they reach neither the list nor the PROF field.
    for (tabla->first(); !tabla->eof() && !tabla->isEmpty(); tabla->next())
      profesores.append({core::trimRight(tabla->field(QStringLiteral("NOMBRE"))->asString()),
                         core::trimRight(tabla->field(QStringLiteral("CLAVE"))->asString())});
  }
  DivisionesDBGrid = new ui::DbGrid(this);
  DivisionesDBGrid->setObjectName(QStringLiteral("DivisionesDBGrid"));
  DivisionesDBGrid->setDataset(Divisiones.get());
  // Builds a column that cannot be edited. These fields identify a division or come from the
  // recount, so they are not typed here.
  auto fija = [](const char* campo, const char* titulo) {
    return ui::GridColumn{.field = QString::fromLatin1(campo), .title = QString::fromUtf8(titulo),
                          .readOnly = true};
  };
  DivisionesDBGrid->setColumns(
      {fija("TURNO", "Turno"), fija("NIVEL", "Nivel"), fija("CURSO", "Curso"),
       fija("ASIG", "Asig."), fija("DIV", "Div."), fija("GRUPOS", "Grupos"),
       ui::GridColumn{.field = profesor, .title = QStringLiteral("Profesor/a"), .width = 30,
                      .editor = ui::GridColumn::Editor::PickList, .pickList = profesores,
                      .upperCase = true}});
  wwDBNavigator1 = new ui::DbNavigator(this);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::BackPage | ui::NavButton::Prior |
                             ui::NavButton::Next | ui::NavButton::ForwardPage | ui::NavButton::Last);
  wwDBNavigator1->setDataset(Divisiones.get());

  BotonContar = ui::speedButton(this, QStyle::SP_BrowserReload,
                                QStringLiteral("Efectuar los cálculos"), QStringLiteral("BotonContar"));
  BotonContar->setText(QStringLiteral("&Recalcular"));
  BotonContar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ui::setWritesData(BotonContar);
  Barra = new QProgressBar(this);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->hide();
  BotonImprimir = ui::speedButton(this, QStyle::SP_FileDialogDetailedView,
                                  QStringLiteral("imprimir estadísticas"),
                                  QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir"));
  BotonImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton1 = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                                 QStringLiteral("SpeedButton1"));
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  // In a dialog, Qt makes push buttons auto-default, and Enter in a text box would then click one
  // of them. Turning it off keeps Enter in the shift box from saving.
  for (QPushButton* b : {BotonGuardar, BotonAyuda, BotonCancelar}) b->setAutoDefault(false);

  auto* barraSuperior = new QHBoxLayout;
  barraSuperior->addWidget(BotonContar);
  barraSuperior->addWidget(BotonImprimir);
  barraSuperior->addStretch();
  barraSuperior->addWidget(SpeedButton1);
  auto* botones = new QHBoxLayout;
  botones->addWidget(wwDBNavigator1);
  botones->addStretch();
  botones->addWidget(BotonGuardar);
  botones->addWidget(BotonAyuda);
  botones->addWidget(BotonCancelar);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(barraSuperior);
  capas->addLayout(filtro);
  capas->addWidget(nota(QStringLiteral("Las Divisiones que se muestran son las que han sido "
                                       "establecidas desde la ficha del Alumno. Indique el "
                                       "profesor que imparte cada una de las materias"),
                        this));
  capas->addWidget(DivisionesDBGrid, 1);
  capas->addWidget(Barra);
  capas->addWidget(nota(QStringLiteral("Pulse 'Recalcular' cuando haya creado nuevas Divisiones "
                                       "al matricular Alumnos."),
                        this));
  capas->addLayout(botones);

  connectGuarded(TurnoEdit, &QLineEdit::textChanged, this, &TDivisionesForm::Filtrar);
  connectGuarded(NivelBoxEdit, &QComboBox::currentTextChanged, this,
                 &TDivisionesForm::NivelBoxEditChange);
  connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this, &TDivisionesForm::Filtrar);
  connectGuarded(BotonContar, &QToolButton::clicked, this, &TDivisionesForm::BotonContarClick);
  connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TDivisionesForm::BotonGuardarClick);
  connectGuarded(BotonImprimir, &QToolButton::clicked, this, &TDivisionesForm::BotonImprimirClick);
  connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                 [this] { common::MostrarAyuda(this, Principal, kAyuda); });
  connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);

  // Adding items to an empty, non-editable combo selects the first one, which runs
  // NivelBoxEditChange. Going to -1 clears the choice and runs it again with an empty level, so
  // the form does not open restricted to the first level.
  NivelBoxEdit->addItems(ListaNiveles(Principal.Bases));
  NivelBoxEdit->setCurrentIndex(-1);
  BotonContar->setEnabled(true);
}

// Divisiones is a member and is destroyed before the QDialog base deletes its child widgets.
// Without these calls the grid and the navigator would outlive the dataset they point to.
TDivisionesForm::~TDivisionesForm() {
  DivisionesDBGrid->setDataset(nullptr);
  wwDBNavigator1->setDataset(nullptr);
}

// The courses depend on the level, so the list is replaced first. Filtrar is then called directly,
// since the course text may not change and its signal would not fire.
void TDivisionesForm::NivelBoxEditChange() {
  PonerElementos(CursoBoxEdit, CursosDeNivel(Principal.Bases, NivelBoxEdit->currentText()));
  Filtrar();
}

void TDivisionesForm::Filtrar() {
  // The old filter goes first because an empty condition sets no new one: with nothing to restrict
  // by, all the rows come back.
  Divisiones->clearFilter();
  const data::Condition filtro = FiltroDivisiones(TurnoEdit->text().trimmed(),
                                                  NivelBoxEdit->currentText(),
                                                  CursoBoxEdit->currentText());
  if (!filtro.isEmpty()) Divisiones->setFilter(filtro);
  // The row that was current may have been filtered out, so the grid restarts at the top.
  Divisiones->first();
}

void TDivisionesForm::BotonContarClick() {
  // A teacher still being picked in the grid is stored first: the recount keeps it.
  if (!ui::commitEdits(Divisiones.get())) return;
  const ui::HourglassCursor reloj;
  // Painting stops while the recount changes the very dataset the grid is showing, so the user
  // does not see it jump from row to row.
  DivisionesDBGrid->setUpdatesEnabled(false);
  Barra->setValue(0);
  Barra->show();
  // The maximum is set before the value because QProgressBar ignores a value outside its range.
  // With a total of 300, a step of 150 would be dropped while the maximum was still the default
  // 100.
  RecuentoDivisiones(Principal, *Divisiones, [this](int k, int total) {
    Barra->setMaximum(total);
    Barra->setValue(k);
  });
  Barra->hide();
  DivisionesDBGrid->setUpdatesEnabled(true);
  // Reads the rows again, now that the recount is over and the grid paints once more.
  Divisiones->refresh();
}

void TDivisionesForm::BotonGuardarClick() {
  // A failed commit leaves the record as it is and ends the save here. The post that follows is
  // for a record still in edit mode after a successful commit.
  if (!ui::commitEdits(Divisiones.get())) return;
  if (Divisiones->isEditing()) Divisiones->post();
}

void TDivisionesForm::BotonImprimirClick() {
  // Declared outside the block so that it survives it: the cursor object ends with the braces,
  // before a message can open.
  int cursos = 0;
  {
    const ui::HourglassCursor reloj;
    cursos = EscribirTempDivi(Principal);
  }
  // With no courses written there is nothing to list, so the report is not launched and the user
  // is told how to obtain the divisions.
  if (cursos == 0) {
    ui::showMessage(this, QStringLiteral("No hay Divisiones que imprimir. Pulse 'Recalcular' para "
                                         "obtenerlas de las fichas de los alumnos."));
    return;
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("Division.TLP"));
}

}  // namespace tav::absences
