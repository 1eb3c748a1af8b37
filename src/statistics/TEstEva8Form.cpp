/*
 * Shows the final results of one level in a modal dialog, where the kind of level decides the
 * count, work table, grid and report template. BotonContarClick works out the kind and runs Contar
 * inside the wait window; Contar checks the level, counts, writes a temporary table and has
 * MuestraRecuento open it in the grid of its kind. From then on the buttons work on that open
 * table: Ambos, Hombres and Mujeres choose the rows on show, and Imprimir launches the report.
 */
#include "statistics/TEstEva8Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/DocIni.h"
#include "common/Servicios.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using dbf::FieldDef;
using dbf::TagDef;

namespace {

using tav::core::u;

const QColor kColorPromocion(255, 248, 223);
const QColor kColorNoPromocion(230, 254, 255);

// readOnly is not set here; MuestraRecuento decides it for all the columns of a kind at once.
ui::GridColumn columna(const char* campo, int ancho, const char* titulo) {
  return {.field = QLatin1String(campo), .title = u(titulo), .width = ancho,
          .alignment = Qt::AlignCenter};
}

QVector<FieldDef> contadores(const QStringList& nombres) {
  QVector<FieldDef> out;
  for (const QString& n : nombres) out.append(Contador(n));
  return out;
}

}  // namespace

TEstEva8Form::TEstEva8Form(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("EstEva8Form"));
  setWindowTitle(u("Resultados Académicos por Niveles"));
  setModal(true);
  setProperty("helpContext", 20900);  // the topic of every evaluation statistic

  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  // showEvent gives this panel the focus. A plain QWidget has no focus policy, so without this
  // line neither Tab nor a click could bring the focus back to it.
  Panel4->setFocusPolicy(Qt::StrongFocus);
  auto* arriba = new QHBoxLayout(Panel4);
  ComboBoxNiveles = common::ListaDesplegable(QStringLiteral("ComboBoxNiveles"), Panel4);
  common::AnadeRotulado(arriba, QStringLiteral("Nivel"), ComboBoxNiveles);
  BotonContar = common::Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                              u("Efectuar los cálculos"), Panel4);
  BotonAmbos = common::Boton(QStringLiteral("BotonAmbos"), QStringLiteral("Ambos"),
                             QStringLiteral("mostrar datos sin diferenciar sexo"), Panel4);
  BotonHombres = common::Boton(QStringLiteral("BotonHombres"), QStringLiteral("Hombres"),
                               QStringLiteral("mostrar datos del colectivo masculino"), Panel4);
  BotonMujeres = common::Boton(QStringLiteral("BotonMujeres"), QStringLiteral("Mujeres"),
                               QStringLiteral("mostrar datos del colectivo femenino"), Panel4);
  BotonImprimir = common::Boton(QStringLiteral("BotonImprimir"), QStringLiteral("Imprimir"),
                                u("imprimir estadísticas"), Panel4);
  BotonSalir = common::Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                             QStringLiteral("salir"), Panel4);
  for (QPushButton* b : {BotonContar, BotonAmbos, BotonHombres, BotonMujeres, BotonImprimir})
    arriba->addWidget(b, 0, Qt::AlignBottom);
  arriba->addStretch();
  arriba->addWidget(BotonSalir, 0, Qt::AlignBottom);
  Label1 = new QLabel(u("Salvo en ESO, para que los cálculos sean completos debe haberse "
                        "realizado la Evaluació Final Extraordinaria"),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);

  const common::PanelRecuentos resultado = common::CreaPanelRecuentos(this, true);
  Panel1 = resultado.Panel1;
  GrupoLabel = resultado.GrupoLabel;
  TipoLabel = resultado.TipoLabel;
  RecuentosDbGrid1 = resultado.RecuentosDBGrid;
  RecuentosDbGrid1->setObjectName(QStringLiteral("RecuentosDbGrid1"));
  // CreaPanelRecuentos supplies the first grid and the other two join the same layout. Contar
  // hides all three and MuestraRecuento shows one, so the grid of the current kind has the space
  // to itself.
  RecuentosDbGrid2 = new ui::DbGrid(Panel1);
  RecuentosDbGrid2->setObjectName(QStringLiteral("RecuentosDbGrid2"));
  // Grid 2 has no edit triggers, in step with the read-only columns and read-only table that
  // MuestraRecuento gives its kind; making it editable means changing all three.
  RecuentosDbGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RecuentosDbGrid3 = new ui::DbGrid(Panel1);
  RecuentosDbGrid3->setObjectName(QStringLiteral("RecuentosDbGrid3"));
  resultado.Capa->addWidget(RecuentosDbGrid2);
  resultado.Capa->addWidget(RecuentosDbGrid3);
  // The user may correct the counts of grids 1 and 3 before printing.
  for (ui::DbGrid* g : {RecuentosDbGrid1, RecuentosDbGrid3})
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
  RecuentosDbGrid1->setCellStyle(&TEstEva8Form::RecuentosDbGrid1CalcCellColors);
  RecuentosDbGrid3->setCellStyle(&TEstEva8Form::RecuentosDbGrid1CalcCellColors);
  RecuentosDbGrid2->setCellStyle(&TEstEva8Form::RecuentosDbGrid2CalcCellColors);

  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Panel4);
  capas->addWidget(Label1);
  capas->addWidget(Panel1, 1);
  resize(980, 560);

  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TEstEva8Form::BotonContarClick);
  ui::connectGuarded(BotonAmbos, &QPushButton::clicked, this, &TEstEva8Form::BotonAmbosClick);
  ui::connectGuarded(BotonHombres, &QPushButton::clicked, this,
                     &TEstEva8Form::BotonHombresClick);
  ui::connectGuarded(BotonMujeres, &QPushButton::clicked, this,
                     &TEstEva8Form::BotonMujeresClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TEstEva8Form::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  // Must come last: FormCreate fills, disables and hides the controls built above.
  ui::guarded(this, [this] { FormCreate(); });
}

TEstEva8Form::~TEstEva8Form() {
  // The table members are destroyed right after this body, while the child grids live on until the
  // QWidget base deletes them; detaching here keeps them from holding a dataset that no longer
  // exists.
  for (ui::DbGrid* g : {RecuentosDbGrid1, RecuentosDbGrid2, RecuentosDbGrid3})
    g->setDataset(nullptr);
}

void TEstEva8Form::FormCreate() {
  // The codes of the kinds, with the defaults this statistic has always used (the same as the
  // certificates'), each kept to 50 characters.
  const common::DocIni doc(Principal.PathDatos);
  const auto lee = [&](common::Estudio e) {
    return doc.estudios(e, common::LectorEstudios::Certificados).left(50);
  };
  ESO = lee(common::Estudio::ESO);
  BachCN = lee(common::Estudio::BachCN);
  BachCS = lee(common::Estudio::BachCS);
  BachAR = lee(common::Estudio::BachAR);
  BachTE = lee(common::Estudio::BachTE);
  COU = lee(common::Estudio::COU);
  ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);
  // Without a count there is nothing to print or filter; MuestraRecuento enables the buttons once
  // a table is open.
  for (QPushButton* b : {BotonImprimir, BotonAmbos, BotonHombres, BotonMujeres})
    b->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(TipoLabel), static_cast<QWidget*>(GrupoLabel), Panel1})
    w->hide();
}

void TEstEva8Form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored; the focus is then left where the user had it.
  if (!e->spontaneous()) Panel4->setFocus();
}

// The comparison is exact, against the codes FormCreate read. A level that matches none of these
// five is Resto, so no level is left without a kind; a COU level is normally one of them, and
// Contar tells the count about it with a separate flag.
TEstEva8Form::Tipo TEstEva8Form::TipoDe(const QString& nivel) const {
  if (nivel == ESO) return Tipo::ESO;
  for (const QString* b : {&BachCN, &BachCS, &BachTE, &BachAR})
    if (nivel == *b) return Tipo::Bachillerato;
  return Tipo::Resto;
}

data::TableDataset* TEstEva8Form::TablaDe(Tipo tipo) const {
  switch (tipo) {
    case Tipo::ESO: return TablaE8E_.get();
    case Tipo::Bachillerato: return TablaE8B_.get();
    case Tipo::Resto: break;
  }
  return TablaE8R_.get();
}

ui::DbGrid* TEstEva8Form::GridDe(Tipo tipo) const {
  switch (tipo) {
    case Tipo::ESO: return RecuentosDbGrid1;
    case Tipo::Bachillerato: return RecuentosDbGrid2;
    case Tipo::Resto: break;
  }
  return RecuentosDbGrid3;
}

void TEstEva8Form::BotonContarClick() {
  for (QPushButton* b : {BotonImprimir, BotonAmbos, BotonHombres, BotonMujeres})
    b->setEnabled(false);
  // The kind is worked out once, before the wait window opens, and captured by value for the task
  // that runs inside it.
  const Tipo tipo = TipoDe(ComboBoxNiveles->currentText());
  common::EjecutarEnEspera(Principal, [this, tipo](common::TWaitForm& espera) {
    switch (tipo) {
      case Tipo::ESO: ContarESO(espera.Progreso()); break;
      case Tipo::Bachillerato: ContarBAC(espera.Progreso()); break;
      case Tipo::Resto: ContarRESTO(espera.Progreso()); break;
    }
  });
  // MuestraRecuento sets no filter, and the table holds the rows of hombres, mujeres and ambos
  // together. Choosing this view leaves one set on show; otherwise every pupil would be counted in
  // two of the visible rows.
  BotonAmbosClick();
}

// These three fix the kind themselves and take only the level from the combo box. Called directly,
// they leave the table without the sex filter that BotonContarClick applies afterwards.
void TEstEva8Form::ContarESO(const common::Avance& avance) { Contar(Tipo::ESO, avance); }
void TEstEva8Form::ContarBAC(const common::Avance& avance) { Contar(Tipo::Bachillerato, avance); }
void TEstEva8Form::ContarRESTO(const common::Avance& avance) { Contar(Tipo::Resto, avance); }

void TEstEva8Form::CierraTablas() {
  // All three kinds are closed, not only the one about to be counted, so a result of another kind
  // does not stay open. The grids let go first, because resetting a table still in use would leave
  // its grid with a dangling pointer.
  for (Tipo t : {Tipo::ESO, Tipo::Bachillerato, Tipo::Resto}) GridDe(t)->setDataset(nullptr);
  TablaE8E_.reset();
  TablaE8B_.reset();
  TablaE8R_.reset();
}

void TEstEva8Form::Contar(Tipo tipo, const common::Avance& avance) {
  // The header's default argument is an empty avance, so it has to be tested before it is called.
  if (avance) avance({}, 0, 0);
  const QString nivel = ComboBoxNiveles->currentText();
  if (nivel.isEmpty()) {
    ui::showMessage(this, kDatosIncompletos);
    return;
  }
  // The work table is written again under the same name further down, so the form first closes its
  // own use of it. The check for an empty level comes earlier and leaves the previous tables open.
  CierraTablas();
  for (QWidget* w : {static_cast<QWidget*>(RecuentosDbGrid1),
                     static_cast<QWidget*>(RecuentosDbGrid2),
                     static_cast<QWidget*>(RecuentosDbGrid3), static_cast<QWidget*>(TipoLabel),
                     static_cast<QWidget*>(GrupoLabel), Panel1})
    w->hide();
  BotonImprimir->setEnabled(false);
  const EvaluacionesFinales eval = LeeEvaluacionesFinales(Principal.Bases, nivel);
  if (!eval.definidas)
    ui::showMessage(this, u("ERROR: El Nivel no tiene definidas Evaluaciones"));
  // Without an ordinary final evaluation nothing is counted: the method ends with the panel hidden
  // and BotonImprimir disabled, as set above.
  if (eval.ordinaria.isEmpty()) {
    ui::showMessage(this, u("El Nivel no tiene definida la Evaluación Final Ordinaria"));
    return;
  }

  {
    // The inner block destroys the cursor object before MuestraRecuento starts, so the hourglass
    // covers just the count and the writing.
    const ui::HourglassCursor reloj;
    // The count gives its rows in memory, and the Crear method of the kind lays out the fields and
    // writes them. A column that MuestraRecuento lists must therefore also be among the fields of
    // that Crear method.
    const TablaContadores filas =
        CuentaResultadosNivel(Principal.Bases, nivel, tipo, nivel == COU, eval, avance);
    switch (tipo) {
      case Tipo::ESO: CrearTablaTempE8E(filas); break;
      case Tipo::Bachillerato: CrearTablaTempE8B(filas); break;
      case Tipo::Resto: CrearTablaTempE8R(filas); break;
    }
  }
  MuestraRecuento(tipo);
}

void TEstEva8Form::MuestraRecuento(Tipo tipo) {
  GrupoLabel->setText(u("Resultados Académicos Finales"));
  TipoLabel->clear();
  for (QWidget* w : {static_cast<QWidget*>(GrupoLabel), static_cast<QWidget*>(TipoLabel), Panel1})
    w->show();
  struct Vista {
    // Points to the member that owns the table, not to the table itself, so the single reset below
    // serves all three kinds.
    std::unique_ptr<data::TableDataset>* tabla;
    const char* nombre;
    const char* tag;
    QList<ui::GridColumn> columnas;
  };
  Vista v{};
  switch (tipo) {
    case Tipo::ESO:
      // The second name is the index tag the table is opened with; it has to be one of those the
      // matching Crear method passes to TagsDeCampos.
      v = {&TablaE8E_, "TempE8E", "NIVCURSEX",
           {columna("NIVEL", 6, "Nivel"), columna("CURSO", 4, "Curso"),
            columna("SEXO", 7, "Sexo"), columna("MATRICUL", 6, "Matri-~culados"),
            columna("SUSP_0", 5, "Prom.~0 sus."), columna("SUSP_1", 5, "Prom.~1 sus."),
            columna("SUSP_2", 5, "Prom.~2 sus."), columna("SUSP_3", 5, "Prom.~3 sus."),
            columna("SUSP_4MAS", 5, "Prom.~4 o más"),
            columna("PROMOCIO", 6, "Promo-~cionan"),
            columna("REP_SIN_D", 6, "repite sin~Diversif"),
            columna("DIVERSIF", 6, "repite en~Diversif."),
            columna("GSOCIAL", 6, "se integra~G.Social"), columna("TOTAL", 6, "No~Prom.")}};
      break;
    case Tipo::Bachillerato:
      v = {&TablaE8B_, "TempE8B", "NIVOPCCURX",
           {columna("DESCRIPC", 40, "Modalidad"), columna("CURSO", 4, "Curso"),
            columna("SEXO", 7, "Sexo"), columna("MATRICUL", 5, "Matri-~culados"),
            columna("APROB_JUN", 5, "Aprob.~Junio"), columna("APROB_SEP", 5, "Aprob.~Sept."),
            columna("APROB_TOT", 5, "total~Aprob."), columna("SUSP_1", 5, "1~susp."),
            columna("SUSP_2", 5, "2~Susp."), columna("SUSP_3", 5, "3~susp."),
            columna("SUSP_4MAS", 5, "4 o más~susp."),
            columna("SUSP_TOT", 6, "total~Susp.")}};
      break;
    case Tipo::Resto:
      v = {&TablaE8R_, "TempE8R", "NIVCUROPC",
           {columna("TURNO", 1, "Turno"), columna("NIVEL", 7, "Nivel"),
            columna("CURSO", 5, "Cur."), columna("OPCION", 1, "Opc."),
            columna("SEXO", 7, "Sexo"), columna("MATRICUL", 8, "Matri-~culados"),
            columna("APROB_JUN", 8, "Aprob.~Junio"), columna("APROB_SEP", 5, "Aprob.~Sept."),
            columna("APROB_TOT", 5, "total~Aprob."), columna("SUSP_1", 5, "1 susp.~Sept"),
            columna("SUSP_2", 5, "2 susp.~Sept."),
            columna("SUSP_3MAS", 5, "3 o más~Susp. Sept."),
            columna("SUSP_TOT", 5, "total~Susp. Sept.")}};
      break;
  }
  // Grids 1 and 3 let the user correct a count before printing; grid 2 does not.
  for (ui::GridColumn& c : v.columnas) c.readOnly = tipo == Tipo::Bachillerato;
  // The unique_ptr takes ownership of the pointer that openOn returns. ESO and Resto open their
  // table writable because their grids accept corrections; Bachillerato opens it read-only.
  v.tabla->reset(data::TableDataset::openOn(&Principal.Bases, nullptr, Principal.PathTerminal,
                                            QLatin1String(v.nombre), QLatin1String(v.tag),
                                            {.readOnly = tipo == Tipo::Bachillerato}));
  ui::DbGrid* grid = GridDe(tipo);
  grid->setDataset(v.tabla->get());
  // The rows of both sexes are the ones shown first and corrected as they stand: a corrected
  // cell is only marked.
  if (tipo != Tipo::Bachillerato)
    common::PermiteCorregirRecuento(grid, v.tabla->get(), {},
                                    &TEstEva8Form::RecuentosDbGrid1CalcCellColors);
  grid->setColumns(v.columnas);
  grid->setFixedColumns(2);
  grid->show();
  // Printing is enabled nowhere else, so it needs a count that got as far as writing and opening
  // its table.
  BotonImprimir->setEnabled(true);
  BotonAmbos->setEnabled(false);
  BotonHombres->setEnabled(true);
  BotonMujeres->setEnabled(true);
}

void TEstEva8Form::CrearTablaTempE8E(const TablaContadores& filas) {
  // NIVCUR is 8 wide, the sum of NIVEL 5 and CURSO 3, and NIVCURSEX has one character more.
  // Changing the width of NIVEL or CURSO means looking at both keys.
  QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("VIRTUAL"), 5), FieldDef::C(QStringLiteral("NIVEL"), 5),
      FieldDef::C(QStringLiteral("DESCRIPC"), 40), FieldDef::C(QStringLiteral("CURSO"), 3),
      FieldDef::C(QStringLiteral("NIVCUR"), 8), FieldDef::C(QStringLiteral("NIVCURSEX"), 9)};
  campos += contadores({"MATRICUL", "SUSP_0", "SUSP_1", "SUSP_2", "SUSP_3", "SUSP_4MAS",
                        "PROMOCIO", "REP_SIN_D", "DIVERSIF", "GSOCIAL", "TOTAL"});
  // Seven characters hold "hombres" and "mujeres" exactly, the values MuestraVista filters by; a
  // narrower field would cut them and those views would come out empty.
  campos.append(FieldDef::C(QStringLiteral("SEXO"), 7));
  filas.Escribe(Principal, QStringLiteral("TempE8E"), campos, TagsDeCampos({"NIVCUR", "NIVCURSEX"}));
}

void TEstEva8Form::CrearTablaTempE8B(const TablaContadores& filas) {
  QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("NIVEL"), 5),     FieldDef::C(QStringLiteral("DESCRIPC"), 40),
      FieldDef::C(QStringLiteral("CURSO"), 3),     FieldDef::C(QStringLiteral("NIVCUR"), 8),
      FieldDef::C(QStringLiteral("NIVOPCCUR"), 9), FieldDef::C(QStringLiteral("NIVOPCCURX"), 10),
      FieldDef::C(QStringLiteral("TURNO"), 1)};
  // PROMOCIO is stored in this table but is not among the columns of grid 2, which stops at the
  // total of failures.
  campos += contadores({"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT", "SUSP_1", "SUSP_2",
                        "SUSP_3", "SUSP_4MAS", "SUSP_TOT", "PROMOCIO"});
  campos.append(FieldDef::C(QStringLiteral("SEXO"), 7));
  filas.Escribe(Principal, QStringLiteral("TempE8B"), campos, TagsDeCampos({"NIVOPCCUR", "NIVOPCCURX"}));
}

void TEstEva8Form::CrearTablaTempE8R(const TablaContadores& filas) {
  QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("NIVEL"), 5),     FieldDef::C(QStringLiteral("DESCRIPC"), 40),
      FieldDef::C(QStringLiteral("CURSO"), 3),     FieldDef::C(QStringLiteral("OPCION"), 1),
      FieldDef::C(QStringLiteral("NIVCUROPC"), 9), FieldDef::C(QStringLiteral("NIVCUROPCX"), 10),
      FieldDef::C(QStringLiteral("TURNO"), 1)};
  // Three or more failures share SUSP_3MAS here, where the other two kinds have SUSP_3 and
  // SUSP_4MAS: pupils with three and with five failed subjects fall in the same column.
  campos += contadores({"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT", "SUSP_1", "SUSP_2",
                        "SUSP_3MAS", "SUSP_TOT", "PROMOCIO"});
  campos.append(FieldDef::C(QStringLiteral("SEXO"), 7));
  filas.Escribe(Principal, QStringLiteral("TempE8R"), campos, TagsDeCampos({"NIVCUROPC", "NIVCUROPCX"}));
}

void TEstEva8Form::MuestraVista(const QString& sexo, const QString& rotulo,
                                QPushButton* elegido) {
  GrupoLabel->setText(rotulo);
  // The pointer is null when Contar stopped before opening a table, and BotonContarClick still
  // calls this view in that case, hence the test.
  if (data::TableDataset* t = TablaDe(TipoDe(ComboBoxNiveles->currentText()))) {
    t->setFilter(data::Condition::equal(QStringLiteral("SEXO"), sexo));
    // The row the table stood on may not pass the new filter, so the view starts again from the
    // first row that does.
    t->first();
  }
  for (QPushButton* b : {BotonAmbos, BotonHombres, BotonMujeres}) b->setEnabled(b != elegido);
}

void TEstEva8Form::BotonAmbosClick() {
  MuestraVista(QStringLiteral("ambos"), QStringLiteral("Datos Globales"), BotonAmbos);
}

void TEstEva8Form::BotonHombresClick() {
  MuestraVista(QStringLiteral("hombres"), QStringLiteral("Datos del colectivo masculino"),
               BotonHombres);
}

void TEstEva8Form::BotonMujeresClick() {
  MuestraVista(QStringLiteral("mujeres"), QStringLiteral("Datos del colectivo femenino"),
               BotonMujeres);
}

void TEstEva8Form::BotonImprimirClick() {
  // The level is written to TempEs8a before the template is launched, for all three kinds. Nothing
  // is counted again here, so corrections made in the work table are not overwritten.
  EscribeCabeceraNivel(Principal, QStringLiteral("TempEs8a"), ComboBoxNiveles->currentText());
  switch (TipoDe(ComboBoxNiveles->currentText())) {
    case Tipo::ESO: Principal.Servicios().LanzarInforme(QStringLiteral("EstEva8E.TSE")); break;
    case Tipo::Bachillerato:
      Principal.Servicios().LanzarInforme(QStringLiteral("EstEva8B.TSE"));
      break;
    case Tipo::Resto: Principal.Servicios().LanzarInforme(QStringLiteral("EstEva8R.TSE")); break;
  }
}

// The row is ignored: a column is coloured from its field name alone, whatever its counts, and the
// other columns keep the background they came with.
void TEstEva8Form::RecuentosDbGrid1CalcCellColors(const ui::GridRow&,
                                                  const ui::GridColumn& columna,
                                                  ui::CellStyle& estilo) {
  if (columna.field == QLatin1String("PROMOCIO")) estilo.background = kColorPromocion;
  if (columna.field == QLatin1String("TOTAL")) estilo.background = kColorNoPromocion;
}

void TEstEva8Form::RecuentosDbGrid2CalcCellColors(const ui::GridRow&,
                                                  const ui::GridColumn& columna,
                                                  ui::CellStyle& estilo) {
  if (columna.field == QLatin1String("SUSP_TOT")) estilo.background = kColorPromocion;
  if (columna.field == QLatin1String("APROB_TOT")) estilo.background = kColorNoPromocion;
}

}  // namespace tav::statistics
