/*
 * Shows the stored averages of the pupils of one level and course, one group at a time, lets them
 * be corrected in a grid and prints them. Contar turns the boxes into a filter on the pupils'
 * dataset and walks it once to gather the distinct groups; MuestraGrupo then narrows that filter
 * to one group. The grid and the navigator share that dataset, so changing its filter is what
 * changes the page. condicion_ and contada_ keep the selection as it was counted, so paging and
 * printing follow it even if the boxes change later. The paging and print buttons stay disabled
 * until a count finds pupils.
 */
#include "evaluation/TEditarNotasMediasForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/Servicios.h"
#include "common/TWaitForm.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "evaluation/ListEva4.h"
#include "evaluation/RejillaNotas.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

// An empty pista, the default, leaves the button without a tooltip. The test reads the first
// character, so the pointer must not be null.
QPushButton* Boton(QWidget* padre, const char* texto, const char* nombre, const char* pista = "") {
  auto* b = new QPushButton(u(texto), padre);
  b->setObjectName(QLatin1String(nombre));
  if (*pista) b->setToolTip(u(pista));
  return b;
}

}  // namespace

TEditarNotasMediasForm::TEditarNotasMediasForm(common::ContextoPrincipal& principal,
                                               QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("EditarNotasMediasForm"));
  setWindowTitle(QStringLiteral("Nota Media del curso anterior"));

  Alumnos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, u("ALUMNOS"),
                                 u("TNCGAAN"));
  // The name as the grid shows it (ALUMNOS's own AAN is stored without the comma).
  Alumnos->ensureCalculatedField(u("Alumno"), dbf::FieldType::Character, 40);
  // Builds the name from three stored fields: "GARCIA", "LOPEZ" and "ANA" give "GARCIA LOPEZ,
  // ANA".
  Alumnos->onCalcFields = [](TableDataset& ds) {
    ds.field(u("Alumno"))
        ->setValue(data::text(ds, "APELLIDO1") + u(" ") + data::text(ds, "APELLIDO2") + u(", ") +
                   data::text(ds, "NOMBRE"));
  };

  auto* l = new QVBoxLayout(this);
  auto* seleccion = new QGridLayout;
  TurnoEdit = TurnoSeleccion(this);
  ComboBoxNiveles = ComboSeleccion(this, u("ComboBoxNiveles"));
  ComboBoxNiveles->addItems(NivelesDe(Principal.Bases));
  // Nothing is chosen at the start, so Contar refuses to run until the user picks a level. The
  // signals are connected further down, so filling the boxes here runs no handler.
  ComboBoxNiveles->setCurrentIndex(-1);
  CursoBoxEdit = ComboSeleccion(this, u("CursoBoxEdit"));
  ComboBoxColegios = new QComboBox(this);
  ComboBoxColegios->setObjectName(u("ComboBoxColegios"));
  ComboBoxColegios->setMinimumContentsLength(30);
  // The blank first entry stands for "any centre": Centro() then returns an empty string and
  // Contar adds no condition on CENTROPROC.
  ComboBoxColegios->addItem(QString());
  {
    auto colegios = data::openTable(Principal.Bases, data::kTavDatos, u("COLEGIOS"), u("NOMBRE"));
    for (colegios->first(); !colegios->eof() && !colegios->isEmpty(); colegios->next())
      ComboBoxColegios->addItem(data::text(*colegios, "NOMBRE"));
  }
  Label2 = new QLabel(u("Centro Procedencia "), this);
  Label2->setObjectName(u("Label2"));
  seleccion->addWidget(new QLabel(u("Turno"), this), 0, 0);
  seleccion->addWidget(TurnoEdit, 1, 0);
  seleccion->addWidget(new QLabel(u("Nivel"), this), 0, 1);
  seleccion->addWidget(ComboBoxNiveles, 1, 1);
  seleccion->addWidget(new QLabel(u("Curso"), this), 0, 2);
  seleccion->addWidget(CursoBoxEdit, 1, 2);
  seleccion->addWidget(Label2, 0, 3);
  seleccion->addWidget(ComboBoxColegios, 1, 3);
  BotonContar = Boton(this, "&Calcular", "BotonContar", "Efectuar los cálculos");
  seleccion->addWidget(BotonContar, 1, 4);
  seleccion->setColumnStretch(5, 1);
  l->addLayout(seleccion);

  PanelGrid = new QFrame(this);
  PanelGrid->setObjectName(u("PanelGrid"));
  auto* lg = new QVBoxLayout(PanelGrid);
  lg->setContentsMargins(0, 0, 0, 0);
  auto* barra = new QHBoxLayout;
  GrupoLabel = new QLabel(this);
  GrupoLabel->setObjectName(u("GrupoLabel"));
  QFont negrita = GrupoLabel->font();
  negrita.setBold(true);
  GrupoLabel->setFont(negrita);
  wwDBNavigator1 = new ui::DbNavigator(PanelGrid);
  wwDBNavigator1->setObjectName(u("wwDBNavigator1"));
  using ui::NavButton;
  wwDBNavigator1->setButtons(NavButton::First | NavButton::BackPage | NavButton::Prior |
                             NavButton::Next | NavButton::ForwardPage | NavButton::Last |
                             NavButton::Post | NavButton::Cancel | NavButton::Refresh);
  wwDBNavigator1->setPageSize(10);
  wwDBNavigator1->setDataset(Alumnos);
  barra->addWidget(GrupoLabel);
  barra->addStretch();
  barra->addWidget(wwDBNavigator1);
  lg->addLayout(barra);
  RecuentosDBGrid = new ui::DbGrid(PanelGrid);
  RecuentosDBGrid->setObjectName(u("RecuentosDBGrid"));
  RecuentosDBGrid->setDataset(Alumnos);
  // The name is computed, so its column is read-only; the other three columns edit fields of
  // ALUMNOS directly.
  RecuentosDBGrid->setColumns(
      {{.field = u("Alumno"), .title = u("Almuno/a"), .width = 40, .readOnly = true},
       {.field = u("NUM6"), .title = u("Nota media"), .width = 10},
       {.field = u("NUM7"), .title = u("nº de Asig."), .width = 10},
       {.field = u("NUM8"), .title = u("nota Rel."), .width = 10}});
  RecuentosDBGrid->setFixedColumns(1);
  lg->addWidget(RecuentosDBGrid, 1);
  l->addWidget(PanelGrid, 1);

  PanelNotas = new QFrame(this);
  PanelNotas->setObjectName(u("PanelNotas"));
  PanelNotas->setFrameShape(QFrame::StyledPanel);
  auto* ln = new QVBoxLayout(PanelNotas);
  const char* notas[] = {
      "La ausencia de nota media en algunos alumnos se debe a la existencia de alguna asignatura "
      "pendiente o a la ausencia de datos del curso anterior",
      "Si ejecuta la a opción 'Cálcular Notas Medias del curso anterior', los resultados "
      "obtenidos reemplazarán los valores que se hayan introducido o modificado desde esta "
      "ventana",
      "Recuerde que puede introducir las notas de cursos anteriores de los alumnos procedentes "
      "de otros Centros desde la opción 'Notas cursos anteriores (otro Centro)' del menú "
      "Alumnos"};
  // Runs parallel to notas: entry i names the label that shows text i. The loop below counts to 3,
  // so a new text needs a name here and a higher bound there.
  const char* nombres[] = {"Label1", "Label3", "Label4"};
  for (int i = 0; i < 3; ++i) {
    auto* e = new QLabel(u(notas[i]), PanelNotas);
    e->setObjectName(QLatin1String(nombres[i]));
    e->setWordWrap(true);
    ln->addWidget(e);
  }
  l->addWidget(PanelNotas);

  auto* botones = new QHBoxLayout;
  BotonAnterior = Boton(this, "G. &Anterior", "BotonAnterior");
  BotonSiguiente = Boton(this, "G.&Siguiente", "BotonSiguiente");
  BotonImprimir = Boton(this, "Imprimir", "BotonImprimir", "imprimir estadísticas");
  BotonSalir = Boton(this, "&Salir", "BotonSalir");
  botones->addStretch();
  for (QPushButton* b : {BotonAnterior, BotonSiguiente, BotonImprimir, BotonSalir})
    botones->addWidget(b);
  l->addLayout(botones);

  // Changing the level reads the course list from the tables, which can fail, so the call is
  // guarded. Changing the centre just shows or hides a label and needs no guard.
  connect(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
          [this] { ui::guarded(this, [this] { ComboBoxNivelesChange(); }); });
  connect(ComboBoxColegios, &QComboBox::currentTextChanged, this,
          [this] { ComboBoxColegiosChange(); });
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, [this] {
    common::EjecutarEnEspera(Principal, [this](common::TWaitForm& espera) {
      espera.Fase({}, 100);
      Contar();
    });
  });
  ui::connectGuarded(BotonSiguiente, &QPushButton::clicked, this,
                     &TEditarNotasMediasForm::BotonSiguienteClick);
  ui::connectGuarded(BotonAnterior, &QPushButton::clicked, this,
                     &TEditarNotasMediasForm::BotonAnteriorClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TEditarNotasMediasForm::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  // Brings the widgets in line with the empty boxes before the first count. Mostrar(false) does
  // not touch PanelNotas, hence the separate hide.
  ComboBoxColegiosChange();
  Mostrar(false);
  PanelNotas->hide();
  resize(640, 560);
}

// A pending edit of an average is kept when the form closes.
TEditarNotasMediasForm::~TEditarNotasMediasForm() {
  if (Alumnos->isEditing()) {
    // An exception that left a destructor would end the program, so a failed post is reported here
    // and goes no further.
    try {
      Alumnos->post();
    } catch (const std::exception& e) {
      ui::showMessage(this, QString::fromUtf8(e.what()));
    }
  }
}

QString TEditarNotasMediasForm::Centro() const { return ComboBoxColegios->currentText(); }

void TEditarNotasMediasForm::ComboBoxNivelesChange() {
  CursoBoxEdit->clear();
  CursoBoxEdit->addItems(CursosDe(Principal.Bases, ComboBoxNiveles->currentText()));
  // QComboBox selects the first item added to an empty box. Undoing that makes the user choose a
  // course instead of counting the first one by accident.
  CursoBoxEdit->setCurrentIndex(-1);
}

void TEditarNotasMediasForm::ComboBoxColegiosChange() {
  Label2->setVisible(!Centro().isEmpty());
}

// Shows or hides the results and enables the buttons that work on them. It is not symmetric:
// PanelNotas is shown here but never hidden, so a caller that wants it gone must hide it itself.
void TEditarNotasMediasForm::Mostrar(bool si) {
  for (QWidget* w : {static_cast<QWidget*>(GrupoLabel), static_cast<QWidget*>(PanelGrid),
                     static_cast<QWidget*>(RecuentosDBGrid)})
    w->setVisible(si);
  if (si) PanelNotas->show();
  for (QPushButton* b : {BotonSiguiente, BotonAnterior, BotonImprimir}) b->setEnabled(si);
}

void TEditarNotasMediasForm::Contar() {
  RecuentosDBGrid->hide();
  const QString nivel = ComboBoxNiveles->currentText().trimmed();
  const QString curso = CursoBoxEdit->currentText().trimmed();
  // Level and course are required, shift and centre are optional. The test comes before the
  // filter, the groups and the stored selection are touched, so a refused count leaves those three
  // as they were.
  if (nivel.isEmpty() || curso.isEmpty()) {
    ui::showMessage(this, u("Datos incompletos"));
    return;
  }
  Mostrar(false);
  PanelNotas->hide();
  grupos_.clear();

  std::vector<Condition> partes;
  // Boxes left blank add no condition. With no shift, level "ESO", course "3" and no centre, the
  // filter asks for NIVEL "ESO" and CURSO "3" and nothing else.
  if (!TurnoEdit->text().trimmed().isEmpty())
    partes.push_back(Condition::equal(u("TURNO"), TurnoEdit->text().trimmed()));
  partes.push_back(Condition::equal(u("NIVEL"), nivel));
  partes.push_back(Condition::equal(u("CURSO"), curso));
  if (!Centro().isEmpty()) partes.push_back(Condition::equal(u("CENTROPROC"), Centro()));
  condicion_ = Condition::all(partes);
  contada_ = {TurnoEdit->text().trimmed(), nivel, curso, Centro()};

  QApplication::setOverrideCursor(Qt::WaitCursor);
  Alumnos->setFilter(condicion_);
  // One pass over the selected pupils collects each group once. Rows with groups B, A, B give the
  // list B, A, which the sort below turns into A, B, the order in which the paging buttons go
  // through them. A pupil with a blank group adds a blank entry of its own.
  for (Alumnos->first(); !Alumnos->eof() && !Alumnos->isEmpty(); Alumnos->next()) {
    const QString grupo = data::text(*Alumnos, "GRUPO");
    if (!grupos_.contains(grupo)) grupos_ << grupo;
  }
  grupos_.sort();
  QApplication::restoreOverrideCursor();

  // The results were hidden and the buttons disabled above, so returning here leaves no way to
  // page through an empty list.
  if (grupos_.isEmpty()) {
    ui::showMessage(this, u("No existen alumnos con tales condiciones"));
    return;
  }
  // The first group is filtered before the grid is shown, so the whole selection does not appear
  // for a moment.
  MuestraGrupo(0);
  Mostrar(true);
}

// indice must be a valid position in grupos_; it is not checked here, and the callers see to it.
// The filter is built from condicion_ each time, not from the current filter, so moving from group
// A to group B does not ask for both at once.
void TEditarNotasMediasForm::MuestraGrupo(int indice) {
  grupo_ = indice;
  GrupoLabel->setText(u("Grupo ") + grupos_[indice]);
  Alumnos->setFilter(condicion_ && Condition::equal(u("GRUPO"), grupos_[indice]));
  Alumnos->first();
}

void TEditarNotasMediasForm::BotonSiguienteClick() {
  // On the last group the button does nothing: with three groups, grupo_ 2 fails the test 3 < 3.
  if (grupo_ + 1 < grupos_.size()) MuestraGrupo(grupo_ + 1);
}

void TEditarNotasMediasForm::BotonAnteriorClick() {
  if (grupo_ > 0) MuestraGrupo(grupo_ - 1);
}

void TEditarNotasMediasForm::BotonImprimirClick() {
  // A value still being typed is stored first, so the printout includes it.
  if (Alumnos->isEditing()) Alumnos->post();
  // What was counted is printed, whatever the boxes were changed to since.
  const std::uint32_t marca = Alumnos->bookmark();
  LlenarTablasListEva4(Principal.Bases, contada_, *Alumnos);
  // Puts the cursor back on the pupil the user was on, since the dataset itself was handed over to
  // fill the tables of the printout.
  Alumnos->gotoBookmark(marca);
  Principal.Servicios().LanzarInforme(kPlantillaListEva4);
}

}  // namespace tav::evaluation
