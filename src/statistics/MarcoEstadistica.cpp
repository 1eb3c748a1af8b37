/*
 * Runs a modal dialog that takes a selection, has a derived class count, and shows and prints the
 * result. Contar calls Recuento and, if that returns a result, closes the old tables, stores the
 * result with its header texts and lets MuestraResultado open the count and percentage tables
 * again. Grupo_ and Porcentajes_ say which group and which of the two tables are on show; the step
 * and switch buttons change them and then renew the filter or the grid. The grid points at tables
 * this class owns, so it must be detached before they are closed.
 */
#include "statistics/MarcoEstadistica.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/Servicios.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using common::AnadeRotulado;
using common::Boton;
using common::ListaDesplegable;

namespace {

constexpr int kAyudaEstadisticas = 20900;

// The items become `elementos`; the text chosen stays when it is among them, else none is.
void PonElementos(QComboBox* lista, const QStringList& elementos) {
  // Read before clear(), which wipes the current text.
  const QString elegido = lista->currentText();
  lista->clear();
  lista->addItems(elementos);
  // indexOf gives -1 for a text that is gone, and Qt takes -1 as no choice. With items 1, 2, 3 an
  // earlier "2" returns to index 1 and an earlier "4" leaves the box empty. Without this call Qt
  // would select the first item of the refilled box.
  lista->setCurrentIndex(int(elementos.indexOf(elegido)));
}

QLineEdit* CajaMayusculas(const QString& nombre, QWidget* padre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setFixedWidth(40);
  // textEdited is emitted for typing but not for setText, so the correction does not run this
  // handler again. setText also sends the cursor to the end, so text already in capitals is left
  // untouched and can be edited in the middle.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t != t.toUpper()) e->setText(t.toUpper());
  });
  return e;
}

}  // namespace

ui::GridColumn Columna(const QString& campo, const QString& titulo, int ancho) {
  ui::GridColumn c;
  c.field = campo;
  c.title = titulo;
  c.width = ancho;
  c.readOnly = true;
  return c;
}

MarcoEstadistica::MarcoEstadistica(common::ContextoPrincipal& principal,
                                   const DescripcionMarco& descripcion, QWidget* parent)
    : QDialog(parent), Principal(principal), Descripcion_(descripcion) {
  setObjectName(descripcion.clase);
  setWindowTitle(descripcion.titulo);
  setModal(true);

  FilaSeleccion = new QHBoxLayout;
  TurnoEdit = common::CajaTurno(this);
  AnadeRotulado(FilaSeleccion, QStringLiteral("Turno"), TurnoEdit);
  ComboBoxNiveles = ListaDesplegable(QStringLiteral("ComboBoxNiveles"), this);
  AnadeRotulado(FilaSeleccion, QStringLiteral("Nivel"), ComboBoxNiveles);
  CursoBoxEdit = ListaDesplegable(QStringLiteral("CursoBoxEdit"), this);
  AnadeRotulado(FilaSeleccion, QStringLiteral("Curso"), CursoBoxEdit);
  OpcionEdit = CajaMayusculas(QStringLiteral("OpcionEdit"), this);
  AnadeRotulado(FilaSeleccion, QStringLiteral("Opción"), OpcionEdit);
  // Without this control the pointer stays null, so code that uses ComboBoxEvaluaciones has to
  // test it first. The same holds for the two step buttons below.
  if (descripcion.conEvaluacion) {
    ComboBoxEvaluaciones = ListaDesplegable(QStringLiteral("ComboBoxEvaluaciones"), this);
    ComboBoxEvaluaciones->setMinimumWidth(140);
    AnadeRotulado(FilaSeleccion, QStringLiteral("Evaluación"), ComboBoxEvaluaciones);
  }
  SexoComboBox = ListaDesplegable(QStringLiteral("SexoComboBox"), this);
  SexoComboBox->addItems(
      {QStringLiteral("Todos"), QStringLiteral("Hombres"), QStringLiteral("Mujeres")});
  SexoComboBox->setCurrentIndex(-1);
  SexoComboBox->setToolTip(QStringLiteral("Tipo de alumnos"));
  AnadeRotulado(FilaSeleccion, QStringLiteral("Alumnos/as"), SexoComboBox);
  FilaSeleccion->addStretch();

  FilaBotones = new QHBoxLayout;
  BotonContar = Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                      QStringLiteral("Efectuar los cálculos"), this);
  BotonCommutar = Boton(QStringLiteral("BotonCommutar"), QStringLiteral("&Porcentajes"),
                        QStringLiteral("Commutar entre datos absolutos y relativos"), this);
  FilaBotones->addWidget(BotonContar);
  FilaBotones->addWidget(BotonCommutar);
  if (descripcion.conPasos) {
    BotonSiguiente = Boton(QStringLiteral("BotonSiguiente"), QStringLiteral("G.&Siguiente"),
                           QStringLiteral("Mostrar datos del Grupo siguiente"), this);
    BotonAnterior = Boton(QStringLiteral("BotonAnterior"), QStringLiteral("G. &Anterior"),
                          QStringLiteral("Mostrar datos del Grupo anterior"), this);
    FilaBotones->addWidget(BotonSiguiente);
    FilaBotones->addWidget(BotonAnterior);
    ui::connectGuarded(BotonSiguiente, &QPushButton::clicked, this,
                       &MarcoEstadistica::BotonSiguienteClick);
    ui::connectGuarded(BotonAnterior, &QPushButton::clicked, this,
                       &MarcoEstadistica::BotonAnteriorClick);
  }
  BotonImprimir = Boton(QStringLiteral("BotonImprimir"), descripcion.textoImprimir,
                        descripcion.pistaImprimir, this);
  BotonSalir = Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                     QStringLiteral("salir"), this);
  FilaBotones->addWidget(BotonImprimir);
  FilaBotones->addStretch();
  FilaBotones->addWidget(BotonSalir);

  const common::PanelRecuentos resultados = common::CreaPanelRecuentos(this, true);
  Panel1 = resultados.Panel1;
  GrupoLabel = resultados.GrupoLabel;
  TipoLabel = resultados.TipoLabel;
  RecuentosDBGrid = resultados.RecuentosDBGrid;
  CapaResultado = resultados.Capa;
  TipoLabel->setFont(GrupoLabel->font());  // both bold
  // On the right of the row, whatever the length of its text.
  TipoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TipoLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  if (auto* rotulos = qobject_cast<QBoxLayout*>(CapaResultado->itemAt(0)->layout()))
    rotulos->setStretchFactor(TipoLabel, 1);

  // Installed on the dialog itself; the two rows were created without a parent and get their owner
  // through addLayout.
  Capas = new QVBoxLayout(this);
  Capas->addLayout(FilaSeleccion);
  Capas->addLayout(FilaBotones);
  Capas->addWidget(Panel1, 1);
  // Takes the height the hidden results leave, so that the selection and the buttons stay at the
  // top before the first count; with the results on show it gets nothing (they stretch, it not).
  Capas->addStretch();
  resize(860, 540);

  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &MarcoEstadistica::ComboBoxNivelesChange);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &MarcoEstadistica::BotonContarClick);
  ui::connectGuarded(BotonCommutar, &QPushButton::clicked, this,
                     &MarcoEstadistica::BotonCommutarClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &MarcoEstadistica::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  // F1 opens the help of the evaluation statistics, one topic for all of them.
  setProperty("helpContext", kAyudaEstadisticas);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
          [this] { common::MostrarAyuda(this, Principal, kAyudaEstadisticas); });

  // FormCreate: the levels, nothing counted yet.
  ui::guarded(this, [this] {
    ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
    // The box is already connected, so when filling it selects the first level,
    // ComboBoxNivelesChange runs for that level. Going back to -1 runs it again with an empty
    // text, which is what the course and evaluation lists start from.
    ComboBoxNiveles->setCurrentIndex(-1);
  });
  // Comes last because it touches the panel, the grid and the buttons, which must all exist by
  // now. The tables are still null, so resetting them does nothing.
  OcultaResultado();
}

// The table members are destroyed right after this body, while the grid, a child widget, lives
// until the QWidget base destructor. Without the detach it would keep a pointer to a destroyed
// table in between.
MarcoEstadistica::~MarcoEstadistica() {
  // The grid lets go of the table before it closes.
  RecuentosDBGrid->setDataset(nullptr);
}

// Both dependent lists are refilled through PonElementos, so a course or evaluation that also
// exists in the new level stays chosen and one that does not is cleared.
void MarcoEstadistica::ComboBoxNivelesChange() {
  const QString nivel = ComboBoxNiveles->currentText();
  PonElementos(CursoBoxEdit, CursosDeNivel(Principal.Bases, nivel));
  if (ComboBoxEvaluaciones)
    PonElementos(ComboBoxEvaluaciones,
                 Descripciones(EvaluacionesDeNivel(Principal.Bases, nivel)));
}

// Reads the controls at each call and stores nothing, so changing the panel after a count changes
// this value but not the result on show.
Seleccion MarcoEstadistica::SeleccionActual() const {
  return Seleccion::De(TurnoEdit->text(), ComboBoxNiveles->currentText(),
                       CursoBoxEdit->currentText(), OpcionEdit->text(),
                       SexoComboBox->currentText());
}

data::TableDataset* MarcoEstadistica::TablaMostrada() const {
  return Porcentajes_ ? Tabla2_.get() : Tabla1_.get();
}

// Can be repeated without harm: Recuento may call it and Contar calls it again. Resultado_,
// Cabecera_ and Grupo_ keep their values; only the tables and what is visible change.
void MarcoEstadistica::OcultaResultado() {
  Panel1->hide();
  RecuentosDBGrid->hide();
  GrupoLabel->hide();
  TipoLabel->hide();
  BotonCommutar->setEnabled(false);
  BotonImprimir->setEnabled(false);
  if (BotonSiguiente) BotonSiguiente->setEnabled(false);
  if (BotonAnterior) BotonAnterior->setEnabled(false);
  // The tables are closed, so that the count can delete and create them again.
  RecuentosDBGrid->setDataset(nullptr);
  // A null Tabla1_ is what the switch and step handlers take as nothing on show.
  Tabla1_.reset();
  Tabla2_.reset();
}

// Qt keeps override cursors on a stack: the arrow covers the hourglass of a running count, and the
// restore brings the hourglass back. The two calls must stay paired.
void MarcoEstadistica::Aviso(const QString& texto) {
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  ui::showMessage(this, texto);
  QApplication::restoreOverrideCursor();
}

void MarcoEstadistica::Avisos(const QStringList& textos) {
  for (const QString& t : textos) Aviso(t);
}

std::optional<QString> MarcoEstadistica::BuscaClaveEval() {
  // A form without the evaluation list searches with an empty text, so a missing key is reported
  // here only if the level has no evaluations.
  const QString descripcion =
      ComboBoxEvaluaciones ? ComboBoxEvaluaciones->currentText() : QString();
  const ClaveEvaluacion c =
      BuscaClaveEvaluacion(Principal.Bases, ComboBoxNiveles->currentText(), descripcion);
  // An empty description is the panel's "Datos incompletos", said by the count itself.
  if (c.nivelSinEvaluaciones || (!c.clave && !descripcion.isEmpty()))
    Aviso(kEvaluacionNoDefinida);
  // Stored even when nothing was found, so that the key of an earlier count does not linger in
  // ClaveEval().
  ClaveEval_ = c.clave.value_or(QString());
  return c.clave;
}

void MarcoEstadistica::BotonContarClick() {
  common::EjecutarEnEspera(Principal,
                           [this](common::TWaitForm& espera) { Contar(espera.Progreso()); });
}

void MarcoEstadistica::Contar(const common::Avance& avance) {
  std::optional<ResultadoRecuento> r;
  {
    const ui::HourglassCursor reloj;
    // Contar can be called without a progress callback, hence the test. Recuento gets the same
    // object and has to allow for an empty one too.
    if (avance) avance(QString(), 0, 0);
    r = Recuento(avance);
  }
  // Leaves Resultado_ and Cabecera_ untouched, so a result that is still on show goes on matching
  // its header.
  if (!r) return;
  OcultaResultado();
  // Has to precede CabeceraImpresion, which copies the headings out of Resultado_; the other way
  // round the printout would carry those of the previous count.
  Resultado_ = *r;
  Cabecera_ = CabeceraImpresion();
  MuestraResultado();
}

void MarcoEstadistica::MuestraResultado() {
  const auto abre = [this](const QString& tabla) {
    return data::openTable(Principal.Bases, data::kTavTerminal, tabla, QStringLiteral("TNCGASIG"));
  };
  Tabla1_ = abre(kTempEst1);
  Tabla2_ = abre(kTempEst2);
  // Every new result starts at its first group and on the numbers. Both fields are set before
  // MuestraGrupo and MuestraTabla, which read them.
  Grupo_ = 0;
  Porcentajes_ = false;
  BotonCommutar->setText(Descripcion_.textoPorcentajes);
  TipoLabel->setText(QStringLiteral("números"));
  // Needs both tables open, since it sets the filter on each of them without a null test.
  MuestraGrupo();
  MuestraTabla();
  Panel1->show();
  RecuentosDBGrid->show();
  GrupoLabel->show();
  TipoLabel->show();
  BotonCommutar->setEnabled(true);
  BotonImprimir->setEnabled(true);
  if (BotonSiguiente) BotonSiguiente->setEnabled(true);
  if (BotonAnterior) BotonAnterior->setEnabled(true);
}

void MarcoEstadistica::MuestraGrupo() {
  // value() returns an empty string when the index is outside the list, so a result without groups
  // does not fail here.
  const QString grupo = Resultado_.grupos.value(Grupo_);
  GrupoLabel->setText(QStringLiteral("Grupo ") + grupo);
  // With filtraGrupo off the tables keep all their rows, and stepping changes just the label.
  if (!Descripcion_.filtraGrupo) return;
  // The value goes in as an operand, never spelt into a filter text.
  const data::Condition filtro = data::Condition::equal(QStringLiteral("GRUPO"), grupo);
  // Both tables get the filter, not only the visible one, so switching between numbers and
  // percentages stays on the same group without filtering again.
  for (data::TableDataset* t : {Tabla1_.get(), Tabla2_.get()}) {
    t->setFilter(filtro);
    t->first();
  }
}

// Each table has its own column list in the result, so the dataset and the columns are changed
// together.
void MarcoEstadistica::MuestraTabla() {
  RecuentosDBGrid->setDataset(TablaMostrada());
  RecuentosDBGrid->setColumns(Porcentajes_ ? Resultado_.columnasPct : Resultado_.columnas);
}

void MarcoEstadistica::BotonCommutarClick() {
  if (!Tabla1_) return;
  Porcentajes_ = !Porcentajes_;
  // The button names what the next click will show and the label what is on show now: after the
  // first click the button reads "Números" and the label "porcentajes".
  BotonCommutar->setText(Porcentajes_ ? QStringLiteral("Números") : Descripcion_.textoPorcentajes);
  TipoLabel->setText(Porcentajes_ ? QStringLiteral("porcentajes") : QStringLiteral("números"));
  MuestraTabla();
}

void MarcoEstadistica::BotonSiguienteClick() {
  // With three groups the index stops at 2. With none, size() - 1 is -1 and the test already holds
  // at 0, so the index does not move.
  if (!Tabla1_ || Grupo_ >= Resultado_.grupos.size() - 1) return;
  ++Grupo_;
  MuestraGrupo();
}

void MarcoEstadistica::BotonAnteriorClick() {
  if (!Tabla1_ || Grupo_ <= 0) return;
  --Grupo_;
  MuestraGrupo();
}

Cabecera MarcoEstadistica::CabeceraImpresion() const {
  Cabecera c;
  c.turno = TurnoEdit->text();
  c.nivel = ComboBoxNiveles->currentText();
  c.curso = CursoBoxEdit->currentText();
  // Without the evaluation list, eval keeps its default value.
  if (ComboBoxEvaluaciones) c.eval = ComboBoxEvaluaciones->currentText();
  c.alumnos = SexoComboBox->currentText();
  c.columnas = Resultado_.cabeceras;
  return c;
}

void MarcoEstadistica::BotonImprimirClick() {
  // Writes the header saved when the count ended, not the panel's present texts, and does so
  // before the report is launched. The template follows Porcentajes_, so it matches the table on
  // show.
  EscribeCabecera(Principal, Cabecera_);
  Principal.Servicios().LanzarInforme(Porcentajes_ ? Descripcion_.plantillaPorcentajes
                                                   : Descripcion_.plantillaNumeros);
}

}  // namespace tav::statistics
