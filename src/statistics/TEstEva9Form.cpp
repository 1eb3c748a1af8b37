/*
 * Counts the final results of one level for each shift, course and subject, and shows them in a
 * grid that can be corrected and printed. Choosing a level loads its final evaluations into
 * Evaluaciones_, and Contar relies on them, so the choice must come before the count. Contar walks
 * the pupils, adds up counters in memory, has them written to TempEst9 and reopens that table as
 * Tabla_ for the grid. The grid only borrows Tabla_, so it has to be detached before the table is
 * closed or replaced.
 */
#include "statistics/TEstEva9Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/Servicios.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using dbf::FieldDef;

namespace {

// Shared by the writing and the reopening of the table, which must name the same one.
const QString kTempEst9 = QStringLiteral("TempEst9");

ui::GridColumn columna(const char* campo, int ancho, const char* titulo) {
  return {.field = QLatin1String(campo), .title = QString::fromUtf8(titulo), .width = ancho};
}

// The subject names of ASIGNOM, each looked up once by its code.
class NombresAsignaturas {
 public:
  // Opened on COD because nombre() searches by subject code.
  explicit NombresAsignaturas(const data::Databases& bases)
      : asignom_(data::TableDataset::openOn(&bases, nullptr, data::kTavDatos,
                                            QStringLiteral("ASIGNOM"), QStringLiteral("COD"),
                                            {.readOnly = true})) {}
  // The name cut to 30, or the code followed by " ???" when ASIGNOM lacks it.
  QString nombre(const QString& codigo) {
    auto it = nombres_.constFind(codigo);
    if (it != nombres_.cend()) return *it;
    const QString n =
        asignom_->findKey(codigo)
            ? common::Clipper::RTrim(asignom_->field(QStringLiteral("ASIGNATURA"))->asString())
                  .left(30)
            : codigo + QStringLiteral(" ???");
    nombres_.insert(codigo, n);
    return n;
  }

 private:
  std::unique_ptr<data::TableDataset> asignom_;
  QHash<QString, QString> nombres_;
};

}  // namespace

// Builds the controls first, then connects them, and runs FormCreate last because it uses the
// combo, the print button, the panel and the labels.
TEstEva9Form::TEstEva9Form(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("EstEva9Form"));
  setWindowTitle(QString::fromUtf8("Resultados Académicos por Asignaturas y Niveles"));
  setModal(true);
  setProperty("helpContext", 20900);  // the topic of every evaluation statistic

  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFocusPolicy(Qt::StrongFocus);
  auto* arriba = new QHBoxLayout(Panel4);
  ComboBoxNiveles = common::ListaDesplegable(QStringLiteral("ComboBoxNiveles"), Panel4);
  common::AnadeRotulado(arriba, QStringLiteral("Nivel"), ComboBoxNiveles);
  BotonContar = common::Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                              QString::fromUtf8("Efectuar los cálculos"), Panel4);
  BotonImprimir = common::Boton(QStringLiteral("BotonImprimir"), QStringLiteral("Imprimir"),
                                QString::fromUtf8("imprimir estadísticas"), Panel4);
  BotonSalir = common::Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                             QStringLiteral("salir"), Panel4);
  for (QPushButton* b : {BotonContar, BotonImprimir}) arriba->addWidget(b, 0, Qt::AlignBottom);
  arriba->addStretch();
  arriba->addWidget(BotonSalir, 0, Qt::AlignBottom);

  const common::PanelRecuentos resultado = common::CreaPanelRecuentos(this, true);
  Panel1 = resultado.Panel1;
  GrupoLabel = resultado.GrupoLabel;
  TipoLabel = resultado.TipoLabel;
  RecuentosDbGrid1 = resultado.RecuentosDBGrid;
  RecuentosDbGrid1->setObjectName(QStringLiteral("RecuentosDbGrid1"));
  // Cells may be corrected in place before printing.
  RecuentosDbGrid1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
  RecuentosDbGrid1->horizontalHeader()->setSectionsClickable(true);

  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Panel4);
  capas->addWidget(Panel1, 1);
  resize(900, 560);

  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TEstEva9Form::ComboBoxNivelesChange);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TEstEva9Form::BotonContarClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TEstEva9Form::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  // The header reports a section number, while the sorting works by field name. A section beyond
  // the grid's columns is ignored, which also covers a grid that has none yet.
  connect(RecuentosDbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int seccion) {
            ui::guarded(this, [this, seccion] {
              if (seccion < RecuentosDbGrid1->columns().size())
                RecuentosDbGrid1TitleButtonClick(RecuentosDbGrid1->columns()[seccion].field);
            });
          });
  ui::guarded(this, [this] { FormCreate(); });
}

// Tabla_ is destroyed right after this body, but the grid, a child widget, lives on until the
// QWidget base is destroyed. Detaching it here keeps it from pointing at a table already gone.
TEstEva9Form::~TEstEva9Form() { RecuentosDbGrid1->setDataset(nullptr); }

void TEstEva9Form::FormCreate() {
  {
    // Adding items to an empty combo selects the first one, which would run ComboBoxNivelesChange
    // and perhaps show its error before the user has chosen anything. With signals blocked and the
    // index put back to -1 the form opens with no level.
    const QSignalBlocker bloqueo(ComboBoxNiveles);
    ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
    ComboBoxNiveles->setCurrentIndex(-1);
  }
  BotonImprimir->setEnabled(false);
  Panel1->hide();
  GrupoLabel->hide();
  TipoLabel->hide();
}

void TEstEva9Form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, such as restoring a minimized window; the
  // focus is then left where the user had it.
  if (!e->spontaneous()) Panel4->setFocus();
}

void TEstEva9Form::ComboBoxNivelesChange() {
  // Replaced on each change, even by a level without evaluations, so results of the previous level
  // can't linger. The message doesn't stop the user; Contar makes its own test of the ordinary
  // evaluation.
  Evaluaciones_ = LeeEvaluacionesFinales(Principal.Bases, ComboBoxNiveles->currentText().trimmed());
  if (!Evaluaciones_.definidas)
    ui::showMessage(this, QString::fromUtf8("ERROR: El Nivel no tiene definidas Evaluaciones"));
}

void TEstEva9Form::BotonContarClick() {
  common::EjecutarEnEspera(Principal,
                           [this](common::TWaitForm& espera) { Contar(espera.Progreso()); });
}

// Both checks come before anything is taken down, so a refused count leaves the previous results
// on show. The progress callback is empty by default, hence the test before calling it.
void TEstEva9Form::Contar(const common::Avance& avance) {
  if (avance) avance({}, 0, 0);
  const QString nivel = ComboBoxNiveles->currentText().trimmed();
  if (nivel.isEmpty()) {
    ui::showMessage(this, kDatosIncompletos);
    return;
  }
  if (Evaluaciones_.ordinaria.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Evaluaciones mal definidas en el Nivel"));
    return;
  }
  // The grid lets go first, then the table is closed, since CrearTablaTempEva9 is going to write
  // TempEst9 again. Printing stays disabled from here until the new results are ready, also if the
  // count is cut short by an exception.
  RecuentosDbGrid1->setDataset(nullptr);
  Tabla_.reset();
  Panel1->hide();
  GrupoLabel->hide();
  TipoLabel->hide();
  BotonImprimir->setEnabled(false);
  {
    // The block limits the hourglass and the tables used for reading: they are released before the
    // results are opened.
    const ui::HourglassCursor reloj;
    const CodigosNota escala = CodigosNota::Lee(Principal.Bases, nivel);
    // A blank grade or a code the scale does not hold is no pass.
    const auto aprueba = [&](const QString& nota) { return Aprueba(escala, nota).value_or(false); };
    LectorNotas notas(Principal.Bases);
    NombresAsignaturas nombres(Principal.Bases);
    TablaContadores filas;
    RecorreAlumnosNivel(Principal.Bases, nivel, avance, [&](const AlumnoSeleccionado& a) {
      // The row of a subject of this pupil's shift and course, made when first reached.
      const auto fila = [&](const QString& asig) -> FilaContadores& {
        // The key joins shift, level, course and subject without padding them here: "D", "ESO",
        // "1" and "MAT" give "DESO1MAT". Both loops below go through this lambda, so a subject met
        // only in the extraordinary evaluation still gets a row.
        const QString clave = a.turno + nivel + a.curso + asig;
        return filas.Fila(clave, [&](FilaContadores& f) {
          f.campos = {{QStringLiteral("TNCASIG"), clave},   {QStringLiteral("CURSO"), a.curso},
                      {QStringLiteral("NIVEL"), nivel},     {QStringLiteral("COD_ASIG"), asig},
                      {QStringLiteral("ASIGNATUR"), nombres.nombre(asig)},
                      {QStringLiteral("TURNO"), a.turno}};
        });
      };
      bool suspendio = false;
      for (const FilaNota& n : NotasFinales(notas, a.exped, Evaluaciones_.ordinaria)) {
        FilaContadores& f = fila(n.asig);
        const bool aprobada = aprueba(n.nota);
        // Must stay ahead of the test for a blank grade: a blank counts as not passed and sends
        // the pupil on to the extraordinary evaluation. With one pass and one blank, both subjects
        // add 1 to TOTALUM1, but only the first adds to ALUMEVALU and APROB_JUN1.
        suspendio = suspendio || !aprobada;
        f.suma(QStringLiteral("TOTALUM1"));
        if (n.nota.isEmpty()) continue;
        f.suma(QStringLiteral("ALUMEVALU"));
        if (aprobada) f.suma(QStringLiteral("APROB_JUN1"));
      }
      // Ends the work on this pupil only, not the walk. A pupil without ordinary grade rows also
      // leaves here, as nothing has set the flag.
      if (!suspendio) return;
      // Every graded subject of the extraordinary evaluation, those passed in June included.
      for (const FilaNota& n : NotasFinales(notas, a.exped, Evaluaciones_.extraordinaria))
        if (!n.nota.isEmpty())
          fila(n.asig).suma(aprueba(n.nota) ? QStringLiteral("APROB_SEP1")
                                            : QStringLiteral("SUSP_SEP1"));
    });
    CrearTablaTempEva9(filas);
  }
  GrupoLabel->setText(QString::fromUtf8("Resultados Académicos Finales por Asignaturas"));
  TipoLabel->clear();
  // Opened for writing because the grid lets cells be corrected, and on TNCASIG so that the rows
  // start out by shift, level, course and subject.
  Tabla_ = data::openTable(Principal.Bases, Principal.PathTerminal, kTempEst9,
                           QStringLiteral("TNCASIG"), data::Access::Writable);
  RecuentosDbGrid1->setDataset(Tabla_.get());
  // No totals row here: a corrected cell is only marked.
  common::PermiteCorregirRecuento(RecuentosDbGrid1, Tabla_.get(), {});
  // The field names have to be those created in CrearTablaTempEva9. TNCASIG is left out, as its
  // parts have columns of their own.
  RecuentosDbGrid1->setColumns(
      {columna("TURNO", 1, "Turno"), columna("NIVEL", 6, "Nivel"), columna("CURSO", 3, "Curso"),
       columna("COD_ASIG", 6, "Cod.~Asig."), columna("ASIGNATUR", 31, "Asignatura"),
       columna("TOTALUM1", 7, "Alumnos~Totales"), columna("ALUMEVALU", 7, "Alumnos~Evaluad."),
       columna("APROB_JUN1", 7, "Aprob.~Junio"), columna("APROB_SEP1", 7, "Aprob.~Sept."),
       columna("SUSP_SEP1", 7, "Susp.~Sept.")});
  RecuentosDbGrid1->setFixedColumns(2);
  Panel1->show();
  GrupoLabel->show();
  TipoLabel->show();
  BotonImprimir->setEnabled(true);
}

void TEstEva9Form::CrearTablaTempEva9(const TablaContadores& filas) {
  // TNCASIG is 13 wide to hold its parts: 1 of TURNO, 5 of NIVEL, 3 of CURSO and 4 of COD_ASIG.
  // Widening one of them means widening the key. The counter names must match those summed in
  // Contar.
  const QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("TNCASIG"), 13),   FieldDef::C(QStringLiteral("COD_ASIG"), 4),
      FieldDef::C(QStringLiteral("ASIGNATUR"), 30), FieldDef::C(QStringLiteral("NIVEL"), 5),
      FieldDef::C(QStringLiteral("TURNO"), 1),      FieldDef::C(QStringLiteral("CURSO"), 3),
      Contador(QStringLiteral("TOTALUM1")),         Contador(QStringLiteral("ALUMEVALU")),
      Contador(QStringLiteral("APROB_JUN1")),       Contador(QStringLiteral("APROB_SEP1")),
      Contador(QStringLiteral("SUSP_SEP1"))};
  // These three tags are the orders that a click on a title can ask for.
  filas.Escribe(Principal, kTempEst9, campos,
                TagsDeCampos({QStringLiteral("TNCASIG"), QStringLiteral("COD_ASIG"),
                              QStringLiteral("ASIGNATUR")}));
}

// Subject code and subject name sort by their own tag; a click on another column returns to the
// TNCASIG order. Moving to the first row afterwards shows the new order from its start. Before a
// count there is no table to sort.
void TEstEva9Form::RecuentosDbGrid1TitleButtonClick(const QString& campo) {
  if (!Tabla_) return;
  const bool propio = campo == QLatin1String("COD_ASIG") || campo == QLatin1String("ASIGNATUR");
  Tabla_->setTagName(propio ? campo : QStringLiteral("TNCASIG"));
  Tabla_->first();
}

void TEstEva9Form::BotonImprimirClick() {
  // The heading goes into its own table before the report is launched. The rows come from
  // TempEst9, with the corrections made in the grid.
  EscribeCabeceraNivel(Principal, QStringLiteral("TempEs9a"), ComboBoxNiveles->currentText());
  Principal.Servicios().LanzarInforme(QStringLiteral("EstEva9.TSE"));
}

}  // namespace tav::statistics
