/*
 * Builds the part of the dialog that the label forms share and runs the gathering of pupils into a
 * scratch table shown in a grid. FormCreate fills the levels; a change of level refills the
 * courses, and a change of course refills the groups. Contar checks the choices, and CrearTabla
 * passes them as a CondicionesEtiquetas to ElaboraEtiquetas, then opens the table it wrote.
 * MostrarResultado hides or shows the outcome, and derived forms supply the columns. The flag
 * Seleccionables decides which scratch table is used and whether a group is compulsory.
 */
#include "pupils/oficina/TEtiquetasBase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

TEtiquetasBase::TEtiquetasBase(common::ContextoPrincipal& principal, QWidget* parent,
                               bool seleccionables)
    : QDialog(parent), Principal(principal), Seleccionables(seleccionables) {
  setWindowTitle(QStringLiteral("Etiquetas de Direcciones por Grupos"));
  Raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  BotonContar = ui::speedButton(this, QStyle::SP_MediaPlay, QStringLiteral("Efectuar los cálculos"),
                                QStringLiteral("BotonContar"));
  BotonContar->setText(QStringLiteral("&Elaborar"));
  BotonContar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonImprimir = ui::speedButton(this, QStyle::SP_DialogSaveButton,
                                  QStringLiteral("imprimir estadísticas"),
                                  QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir"));
  BotonImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton1 = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                                 QStringLiteral("SpeedButton1"));
  connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
  barra->addWidget(BotonContar);
  barra->addWidget(BotonImprimir);
  barra->addStretch();
  barra->addWidget(SpeedButton1);
  Raiz->addLayout(barra);

  Elecciones = new QGridLayout;
  Raiz->addLayout(Elecciones);
  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setFixedWidth(30);
  // Hooked to textEdited, which Qt emits for typing but not for setText, so writing the capital
  // back does not call this again.
  connect(TurnoEdit, &QLineEdit::textEdited, TurnoEdit, [this](const QString& t) {
    if (t != t.toUpper()) TurnoEdit->setText(t.toUpper());
  });
  AnadirEleccion(QStringLiteral("Turno"), TurnoEdit, 0);
  NivelBoxEdit = ListaSeleccion(this, "NivelBoxEdit");
  CursoBoxEdit = ListaSeleccion(this, "CursoBoxEdit");
  GrupoBoxEdit = ListaSeleccion(this, "GrupoBoxEdit");
  // Typed as well as chosen: a value typed stays until a refill no longer offers it.
  for (QComboBox* c : {NivelBoxEdit, CursoBoxEdit, GrupoBoxEdit}) c->setEditable(true);
  AnadirEleccion(QStringLiteral("Nivel"), NivelBoxEdit, 1);
  AnadirEleccion(QStringLiteral("Curso"), CursoBoxEdit, 2);
  AnadirEleccion(QStringLiteral("Grupo"), GrupoBoxEdit, 3);
  DirigidaBox = ListaSeleccion(this, "DirigidaBox", 90);
  DomicilioBox = ListaSeleccion(this, "DomicilioBox", 90);
  for (QComboBox* c : {DirigidaBox, DomicilioBox}) c->addItems(OpcionesEtiqueta());
  AnadirEleccion(QStringLiteral("Dirigida a..."), DirigidaBox, 4);
  AnadirEleccion(QStringLiteral("domicilio"), DomicilioBox, 5);
  // AnadirEleccion puts each caption in row 0 above its control in row 1, so the captions of
  // columns 4 and 5 are fetched back from the grid. Changing those column numbers means changing
  // them here too.
  DirigidaLabel = qobject_cast<QLabel*>(Elecciones->itemAtPosition(0, 4)->widget());
  DomicilioLabel = qobject_cast<QLabel*>(Elecciones->itemAtPosition(0, 5)->widget());
  Elecciones->setColumnStretch(6, 1);
  Label1 = new QLabel(
      QStringLiteral(
          "Pulse el botón 'Elaborar' cada vez que cambie las condiones de elaboración "),
      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Raiz->addWidget(Label1);

  Tabla = std::make_unique<data::TableDataset>(&Principal.Bases);
  RecuentosDBGrid = new ui::DbGrid(this);
  RecuentosDBGrid->setObjectName(QStringLiteral("RecuentosDBGrid"));
  Raiz->addWidget(RecuentosDBGrid, 1);
  Label2 = new QLabel(QStringLiteral("....."), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Raiz->addWidget(Label2);

  ui::connectGuarded(NivelBoxEdit, &QComboBox::currentTextChanged, this,
                     &TEtiquetasBase::NivelBoxEditChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TEtiquetasBase::CursoBoxEditChange);
  resize(720, 560);
}

// Members are destroyed before the QWidget base deletes its children, so without an explicit
// delete the grid would outlive Tabla while still holding a pointer to it.
TEtiquetasBase::~TEtiquetasBase() {
  // The grid goes before the table it shows.
  delete RecuentosDBGrid;
}

void TEtiquetasBase::AnadirEleccion(const QString& etiqueta, QWidget* control, int columna) {
  auto* l = new QLabel(etiqueta, this);
  l->setBuddy(control);
  Elecciones->addWidget(l, 0, columna);
  Elecciones->addWidget(control, 1, columna);
}

// Kept apart from the constructor because MostrarResultado is virtual: called while the base is
// being built, it would not reach the override of the derived form.
void TEtiquetasBase::FormCreate() {
  RellenaLista(NivelBoxEdit, NivelesDe(Principal.PathDatos));
  MostrarResultado(false);
}

void TEtiquetasBase::NivelBoxEditChange() {
  RellenaLista(CursoBoxEdit, CursosDe(Principal.PathDatos, NivelBoxEdit->currentText().trimmed()));
  // Called directly, so the groups are worked out again for the new level even if the refill
  // leaves the text of the course unchanged, when Qt sends no currentTextChanged.
  CursoBoxEditChange();
}

void TEtiquetasBase::CursoBoxEditChange() {
  // Both boxes can be typed in, hence the trimming. While level or course is blank the group list
  // is emptied without querying.
  const QString nivel = NivelBoxEdit->currentText().trimmed(),
                curso = CursoBoxEdit->currentText().trimmed();
  // The shift is compared as typed: with none, only the pupils without one.
  RellenaLista(GrupoBoxEdit, nivel.isEmpty() || curso.isEmpty()
                                 ? QStringList()
                                 : GruposDe(Principal.PathDatos, TurnoEdit->text().trimmed(),
                                            nivel, curso));
}

CondicionesEtiquetas TEtiquetasBase::Condiciones() const {
  CondicionesEtiquetas c;
  c.Turno = TurnoEdit->text().trimmed();
  c.Nivel = NivelBoxEdit->currentText().trimmed();
  c.Curso = CursoBoxEdit->currentText().trimmed();
  c.Grupo = GrupoBoxEdit->currentText().trimmed();
  // The index is turned straight into the enumeration, so OpcionesEtiqueta must list its texts in
  // the order of OpcionEtiqueta. With nothing chosen the index is -1, and qMax makes it 0, the
  // first option.
  c.Dirigida = OpcionEtiqueta(qMax(0, DirigidaBox->currentIndex()));
  c.Domicilio = OpcionEtiqueta(qMax(0, DomicilioBox->currentIndex()));
  return c;
}

void TEtiquetasBase::MostrarResultado(bool hay) {
  ui::showControls({RecuentosDBGrid, Label2}, hay);
  BotonImprimir->setEnabled(hay);
}

void TEtiquetasBase::GuardarEdicion() {
  // If the grid does not accept the value being typed, nothing is posted and the row stays as it
  // is.
  if (!RecuentosDBGrid->commitEdit()) return;
  if (Tabla->isActive() && Tabla->isEditing()) Tabla->post();
}

int TEtiquetasBase::CrearTabla(const std::function<void(int, int)>& avance) {
  // Closed first because the table behind it is about to be written again. It is reopened only
  // when rows were written, so after a result of zero or less Tabla stays closed.
  Tabla->close();
  const int n = ElaboraEtiquetas(Principal, Condiciones(), Seleccionables, avance);
  if (n > 0) {
    Tabla->setDatabaseName(data::kTavTerminal);
    Tabla->setTableName(Seleccionables ? kTempEGrS : kTempEGru);
    Tabla->setTagName(QStringLiteral("AAN"));
    Tabla->open();
    RecuentosDBGrid->setDataset(Tabla.get());
    RecuentosDBGrid->setColumns(Columnas());
  }
  return n;
}

bool TEtiquetasBase::Contar() {
  const CondicionesEtiquetas c = Condiciones();
  // The group may be left blank only in the form with selectable pupils; the other form needs all
  // three.
  if (c.Nivel.isEmpty() || c.Curso.isEmpty() || (!Seleccionables && c.Grupo.isEmpty())) {
    ui::showMessage(this, Seleccionables
                              ? QStringLiteral("DATOS INCOMPLETOS.\r\nAl menos debe indicar el "
                                               "NIVEL y el CURSO.")
                              : QStringLiteral("DATOS INCOMPLETOS.\r\nAl menos debe indicar el "
                                               "NIVEL, el CURSO y el GRUPO."));
    return false;
  }
  int n = 0;
  common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
    espera.Fase(QString(), 100);
    // Progress goes out as a percentage of the 100 steps announced: 30 of 120 pupils gives 100 *
    // 30 / 120 = 25. A total of 0 is divided as 1.
    n = CrearTabla([&](int hechos, int total) { espera.Paso(100 * hechos / qMax(1, total)); });
  });
  // Done before the messages, so a list left from an earlier run is already hidden when the user
  // reads that nobody was found.
  MostrarResultado(n > 0);
  if (n < 0) {
    ui::showMessage(this, QStringLiteral("No existen alumnos con tales condiciones"));
    return false;
  }
  if (n == 0) {
    ui::showMessage(this, QStringLiteral("No hay alumnos con tales condiciones"));
    return false;
  }
  Label2->setText(QString::number(n) + QStringLiteral(" alumnos"));
  return true;
}

}  // namespace tav::pupils
