/*
 * Makes the shared absences dialog into the teachers' one, with its definition, its chooser, the
 * planned hours of each weekday and the accumulated totals. Combo, search, navigator and
 * activation all end in wwEligeClaveProfeDBLookupComboDlgChange, which places Personas on the
 * teacher, sets Clave, restricts Faltas to the month and refreshes the rest. Horas reads whatever
 * row Personas stands on, so Personas must stay on the teacher whose absences are edited. Planned
 * hours enter a row by PonHorasDelDia when its date changes, or by RellenaHoras for the days of a
 * period.
 */
#include "staff/TFaltasProfesoresForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/SearchDialog.h"

namespace tav::staff {

using data::Field;
using data::TableDataset;

namespace {

using tav::core::u;

constexpr int kAyudaAsistencia = 40400;

// The day prefixes of PROFESOR's planned hours, by QDate::dayOfWeek (1 Monday .. 7 Sunday).
const char* const kPrefijosDia[] = {"LUNES", "MARTES", "MIERCOL", "JUEVES",
                                    "VIERNES", "SABADO", "DOMINGO"};

void poner(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QString::fromLatin1(campo))->setValue(valor);
}

}  // namespace

// Fills in what the base class needs to know about teachers. The field and table names are looked
// up at run time, so a wrong one is not caught when compiling.
DefinicionFaltasPersonal DefinicionFaltasProfesores() {
  using dbf::FieldDef;
  DefinicionFaltasPersonal d;
  d.objeto = QStringLiteral("FaltasProfesoresForm");
  d.titulo = QStringLiteral("Profesores. Faltas de Asistencia ");
  d.tamano = QSize(940, 660);
  d.ayuda = kAyudaAsistencia;
  d.tablaPersonas = QStringLiteral("PROFESOR");
  d.ordenPersonas = QStringLiteral("CLAVE");
  d.nombrePersonas = QStringLiteral("wwProfesTable");
  d.soloActuales = true;
  d.tablaFaltas = QStringLiteral("FALTASP");
  d.nombreFaltas = QStringLiteral("wwFaltasProfTable");
  d.nombreTodas = QStringLiteral("wwFaltasProf2");
  // Governs three things in the base: the check on FECHA, the undated new row when today has no
  // school, and the calendar that leaves days out of a period.
  d.soloDiasLectivos = true;
  // The reports read the cause of a justified absence only.
  d.causaSoloJustificada = true;
  d.marcas = {{"JUSTIFICAD", "JUSTIFICADA"}, {"DOCJUSTIF", "Docum. Justificativo"},
              {"HUELGA", "HUELGA"}, {"SUSTITUIDO", "SUSTITUCIÓN"}};
  // The four hour fields, two to a row, take rows 1 and 2. The four marks then fill rows 3 and 4,
  // and the cause falls in row 5.
  d.filaMarcas = 3;  // after the hours
  d.textoBuscar = QStringLiteral("Buscar");
  d.textoInforme = QStringLiteral("Informe Faltas");
  d.textoIncluir = QStringLiteral("   Incluir Periodo");
  d.textoBorrar = QStringLiteral(" Borrar Periodo");
  d.fichaInforme = QStringLiteral("TemFPro0");
  d.lineasInforme = QStringLiteral("TemFPro1");
  d.plantilla = QStringLiteral("FaltProf.TLF");
  // The names lineaInforme writes must all be among these fields; one added there has to be added
  // here as well.
  d.camposInforme = {FieldDef::D(QStringLiteral("FECHA")), FieldDef::C(QStringLiteral("CLAVE"), 4),
                     CampoReal("LECTIVAS"), CampoReal("COMPLEMENT"), CampoReal("COMPUTO_M"),
                     CampoReal("OTRAS"), FieldDef::L(QStringLiteral("HUELGA")),
                     FieldDef::C(QStringLiteral("CAUSA"), 50),
                     FieldDef::L(QStringLiteral("JUSTIFICAD")),
                     FieldDef::L(QStringLiteral("DOCJUSTIF"))};
  // Called with an absence and the report line to fill from it. Fields of the same name are copied
  // as they are, and the cause goes through CausaImpresa.
  d.lineaInforme = [](const TableDataset& falta, TableDataset& linea) {
    auto valor = [&](const char* c) { return falta.field(QLatin1String(c))->value(); };
    for (const char* c : {"FECHA", "CLAVE", "LECTIVAS", "OTRAS", "COMPLEMENT", "COMPUTO_M",
                          "HUELGA", "JUSTIFICAD", "DOCJUSTIF"})
      poner(linea, c, valor(c));
    // Without justification CAUSA is not written and the line keeps its blank, even if the absence
    // itself holds a cause.
    if (valor("JUSTIFICAD").toBool())
      poner(linea, "CAUSA", CausaImpresa(valor("CAUSA").toString(), false));
  };
  return d;
}

TFaltasProfesoresForm::TFaltasProfesoresForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TFaltasPersonalForm(principal, DefinicionFaltasProfesores(), parent) {
  // A separate view of PROFESOR in name order for the search dialog. Searching moves this one and
  // leaves Personas on the teacher shown, whose planned hours depend on that row.
  wwProfesNombreTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                             QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"),
                                             {.readOnly = true});
  wwProfesNombreTable->setObjectName(QStringLiteral("wwProfesNombreTable"));
  // The same condition that soloActuales puts on Personas, so the search does not offer teachers
  // the combo lacks.
  wwProfesNombreTable->setFilter(data::Condition::equal(QStringLiteral("PROFACTUAL"), true));

  TableDataset& f = *Faltas;
  f.field(QStringLiteral("FECHA"))->setDisplayLabel(QStringLiteral("Fecha"));
  f.field(QStringLiteral("FECHA"))->onChange = [this](Field& fecha) {
    // Its hours follow a school day's date; a weekend day taught keeps what it has.
    const int dia = fecha.asDate().dayOfWeek();
    // A null date gives day 0, which the comparison with 5 would let through, hence the separate
    // test. A Wednesday gives 3 and has its hours filled in; a Saturday gives 6 and is left alone.
    if (fecha.isNull() || dia > 5) return;
    PonHorasDelDia(dia);
  };

  auto* cuerpo = new QVBoxLayout(this);
  auto* cabecera = new QWidget(this);
  ConstruirCabecera(cabecera);
  cuerpo->addWidget(cabecera);
  Paginas = new QTabWidget(this);
  Paginas->setObjectName(QStringLiteral("Paginas"));
  ConstruirPaginaFaltas();
  Paginas->addTab(PaginaFaltas, QStringLiteral("Faltas"));
  cuerpo->addWidget(Paginas, 1);
  auto* pie = new QHBoxLayout;
  // Made after the header and the page, so the Tab key reaches these two buttons last.
  CreaAyuda(this);
  CreaCerrar(this);
  pie->addStretch();
  pie->addWidget(BotonAyuda);
  pie->addWidget(BotonCerrar2);
  cuerpo->addLayout(pie);

  AnoEdit->setValue(QDate::currentDate().year());

  // No teacher is chosen yet, so the controls that depend on one start hidden.
  MostrarElegido(false);
  ui::onActivate(this, [this] { FormActivate(); });
}

// Builds the row of controls at the top. Personas must already be open and filtered, since the
// combo is filled from it here, once. Widgets are created in the order the Tab key should follow
// and only then laid out.
void TFaltasProfesoresForm::ConstruirCabecera(QWidget* cabecera) {
  auto* fila = new QHBoxLayout(cabecera);
  fila->setContentsMargins(0, 0, 0, 0);
  wwEligeClaveProfeDBLookupComboDlg = new QComboBox(cabecera);
  wwEligeClaveProfeDBLookupComboDlg->setObjectName(
      QStringLiteral("wwEligeClaveProfeDBLookupComboDlg"));
  // Code first: two teachers of the same name are told apart by it.
  Personas->forEachRow([this] {
    // The key is trimmed before it is stored as item data because ElegirProfesor trims the one it
    // looks for; a key padded with blanks would not be found otherwise.
    const QString clave = Personas->field(QStringLiteral("CLAVE"))->asString().trimmed();
    const QString nombre = Personas->field(QStringLiteral("NOMBRE"))->asString().trimmed();
    wwEligeClaveProfeDBLookupComboDlg->addItem(clave + QStringLiteral("  ") + nombre.toUpper(),
                                               clave);
    return true;
  });
  // Adding items selects the first one, which would look like a chosen teacher while nothing is
  // loaded.
  wwEligeClaveProfeDBLookupComboDlg->setCurrentIndex(-1);
  wwEligeClaveProfeDBLookupComboDlg->setMinimumWidth(260);
  CreaPersona(cabecera);
  CreaMes(cabecera);
  BotonImprimir = new QPushButton(QStringLiteral("Imprimir"), cabecera);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  CreaInforme(cabecera);
  fila->addWidget(new QLabel(QStringLiteral("Profesor/a"), cabecera));
  fila->addWidget(wwEligeClaveProfeDBLookupComboDlg);
  fila->addWidget(BotonBuscar);
  fila->addWidget(ProfesoresDBNavigator);
  fila->addWidget(NombreLabel, 1);
  fila->addWidget(new QLabel(QStringLiteral("Mes"), cabecera));
  fila->addWidget(MesComboBox);
  fila->addWidget(new QLabel(u("Año"), cabecera));
  fila->addWidget(AnoEdit);
  fila->addWidget(BotonImprimir);
  fila->addWidget(BotonImprimirInforme);
  fila->addWidget(BotonCerrar);

  // Runs for a choice made by the user. ElegirProfesor sets the index in code, which does not emit
  // activated, and so calls the handler itself.
  connect(wwEligeClaveProfeDBLookupComboDlg, &QComboBox::activated, this, [this] {
    ui::guarded(this, [this] { wwEligeClaveProfeDBLookupComboDlgChange(); });
  });
  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                     &TFaltasProfesoresForm::BotonBuscarClick);
  connect(ProfesoresDBNavigator, &ui::DbNavigator::clicked, this, [this] {
    ui::guarded(this, [this] { ProfesoresDBNavigatorClick(); });
  });
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TFaltasProfesoresForm::BotonImprimirClick);
}

// Builds the page with the dates on the left and, on the right, the details of the row, the texts,
// the period buttons, the totals and the planned hours. Within the details the order is fixed:
// CreaDetalles makes the grid the hours go into, and CreaMarcas works out the row CreaCausa uses.
void TFaltasProfesoresForm::ConstruirPaginaFaltas() {
  PaginaFaltas = new QWidget(this);
  PaginaFaltas->setObjectName(QStringLiteral("PaginaFaltas"));
  auto* fila = new QHBoxLayout(PaginaFaltas);

  auto* izquierda = new QVBoxLayout;
  CreaRejilla(PaginaFaltas);
  wwFaltasDBGrid->setColumns(
      {{.field = QStringLiteral("FECHA"), .title = QStringLiteral("Fecha"), .width = 11}});
  wwFaltasDBGrid->setFixedWidth(170);
  izquierda->addWidget(wwFaltasDBGrid, 1);
  CreaNavegador(PaginaFaltas);
  izquierda->addWidget(DBNavigator1);
  fila->addLayout(izquierda);

  auto* derecha = new QVBoxLayout;
  CreaDetalles(PaginaFaltas);
  int n = 0;
  for (const auto& [campo, titulo, pista] :
       {std::tuple{"LECTIVAS", "Docencia", "Horas de docencia directa"},
        std::tuple{"CARGOS", "Cargos", ""}, std::tuple{"COMPLEMENT", "H. indiv.", ""},
        std::tuple{"COMPUTO_M", "mensual", ""}}) {
    auto* horas = new ui::DbEdit(DetallesGroupBox);
    horas->setObjectName(QString::fromLatin1(campo) + QStringLiteral("Edit"));
    horas->setField(Faltas, QString::fromLatin1(campo));
    horas->setToolTip(u(pista));
    horas->setMaximumWidth(70);
    // A caption and its field take two columns: n = 0 uses row 1, columns 0 and 1; n = 1 uses row
    // 1, columns 2 and 3; n = 3, the monthly count, uses row 2, columns 2 and 3.
    Detalles->addWidget(new QLabel(u(titulo), DetallesGroupBox), 1 + n / 2, (n % 2) * 2);
    Detalles->addWidget(horas, 1 + n / 2, (n % 2) * 2 + 1);
    ++n;
  }
  CreaMarcas();
  CreaCausa();
  derecha->addWidget(DetallesGroupBox);

  auto* textos = new QGridLayout;
  SustitucionEdit = new ui::DbEdit(PaginaFaltas);
  SustitucionEdit->setObjectName(QStringLiteral("SustitucionEdit"));
  SustitucionEdit->setField(Faltas, QStringLiteral("SUSTITUC"));
  SustitucionEdit->setUpperCase(true);
  ObservacionesEdit = new ui::DbEdit(PaginaFaltas);
  ObservacionesEdit->setObjectName(QStringLiteral("ObservacionesEdit"));
  ObservacionesEdit->setField(Faltas, QStringLiteral("OBSERVAC"));
  ObservacionesEdit->setUpperCase(true);
  textos->addWidget(new QLabel(QStringLiteral("Sustituto/a"), PaginaFaltas), 0, 0);
  textos->addWidget(SustitucionEdit, 0, 1);
  textos->addWidget(new QLabel(QStringLiteral("Observaciones"), PaginaFaltas), 1, 0);
  textos->addWidget(ObservacionesEdit, 1, 1);
  derecha->addLayout(textos);

  auto* periodos = new QHBoxLayout;
  CreaPeriodos(PaginaFaltas);
  periodos->addWidget(IncluirPeriodo);
  periodos->addWidget(BorrarPeriodo);
  periodos->addStretch();
  derecha->addLayout(periodos);

  auto* abajo = new QHBoxLayout;
  TotalesGroupBox = new QGroupBox(QStringLiteral("Faltas Totales acumuladas"), PaginaFaltas);
  TotalesGroupBox->setObjectName(QStringLiteral("TotalesGroupBox"));
  auto* totales = new QGridLayout(TotalesGroupBox);
  totales->addWidget(new QLabel(QStringLiteral("Totales"), TotalesGroupBox), 0, 1);
  totales->addWidget(new QLabel(QStringLiteral("Justific."), TotalesGroupBox), 0, 2);
  // Holds the addresses of the label members so that the loop can create them. Its rows must keep
  // the order of nombres and titulos, or a sum would appear under another caption.
  QLabel** etiquetas[][2] = {{&CLTotLabel, &CLJusLabel},
                             {&OCTotLabel, &OCJusLabel},
                             {&CCTotLabel, &CCJusLabel}};
  const char* const nombres[][2] = {
      {"CLTotLabel", "CLJusLabel"}, {"OCTotLabel", "OCJusLabel"}, {"CCTotLabel", "CCJusLabel"}};
  const char* const titulos[] = {"Docencia directa", "R. Cargos y C. Didác. ",
                                 "Complementarias"};
  for (int r = 0; r < 3; ++r) {
    totales->addWidget(new QLabel(u(titulos[r]), TotalesGroupBox), r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      *etiquetas[r][c] = new QLabel(QStringLiteral("0"), TotalesGroupBox);
      (*etiquetas[r][c])->setObjectName(QLatin1String(nombres[r][c]));
      (*etiquetas[r][c])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      totales->addWidget(*etiquetas[r][c], r + 1, c + 1);
    }
  }
  abajo->addWidget(TotalesGroupBox);

  HorasGroupBox = new QGroupBox(QStringLiteral("Horas de clase"), PaginaFaltas);
  HorasGroupBox->setObjectName(QStringLiteral("HorasGroupBox"));
  auto* horas = new QGridLayout(HorasGroupBox);
  const char* const columnas[] = {"Docencia directa", "R. cargos y C. Didac.",
                                  "Comple- mentarias"};
  for (int c = 0; c < 3; ++c) {
    auto* titulo = new QLabel(u(columnas[c]), HorasGroupBox);
    titulo->setWordWrap(true);
    horas->addWidget(titulo, 0, c + 1);
  }
  // Monday to Saturday, with no row for Sunday. The labels are appended day by day and, within a
  // day, by kind of hours; MostrarHorasDeClase finds them by that position.
  for (int d = 1; d <= 6; ++d) {
    horas->addWidget(new QLabel(core::dayName(d), HorasGroupBox), d, 0);
    for (int c = 0; c < 3; ++c) {
      auto* valor = new QLabel(HorasGroupBox);
      valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      valor->setFrameShape(QFrame::StyledPanel);
      horas->addWidget(valor, d, c + 1);
      HorasLabels << valor;
    }
  }
  HorasGroupBox->setEnabled(false);
  abajo->addWidget(HorasGroupBox);
  derecha->addLayout(abajo);
  derecha->addStretch();
  fila->addLayout(derecha, 1);

}

// Shows or hides together what makes sense with a teacher chosen. The people's navigator is among
// them, so the first teacher has to come from the combo or the search.
void TFaltasProfesoresForm::MostrarElegido(bool visible) {
  ui::showControls({NombreLabel, wwFaltasDBGrid, DetallesGroupBox, DBNavigator1, SustitucionEdit,
                    ObservacionesEdit, IncluirPeriodo, BorrarPeriodo, TotalesGroupBox,
                    ProfesoresDBNavigator, Paginas},
                   visible);
}

// Starts from a closed, hidden state and, if a teacher was already chosen, loads that teacher
// again. When the key is not in the combo the form simply stays hidden, with Faltas closed.
void TFaltasProfesoresForm::FormActivate() {
  MostrarElegido(false);
  Faltas->close();
  if (!Clave.isEmpty()) ElegirProfesor(Clave);
}

// Common way in for a key that comes from elsewhere than the combo. A key the combo lacks changes
// nothing: the present teacher stays.
void TFaltasProfesoresForm::ElegirProfesor(const QString& clave) {
  const int i = wwEligeClaveProfeDBLookupComboDlg->findData(clave.trimmed());
  if (i < 0) return;
  wwEligeClaveProfeDBLookupComboDlg->setCurrentIndex(i);
  wwEligeClaveProfeDBLookupComboDlgChange();
}

void TFaltasProfesoresForm::wwEligeClaveProfeDBLookupComboDlgChange() {
  const QString clave = wwEligeClaveProfeDBLookupComboDlg->currentData().toString();
  // findKey does more than test: it moves Personas to the teacher, and the name and planned hours
  // below are read from that row. Clave changes only once this has succeeded.
  if (clave.isEmpty() || !Personas->findKey(clave)) return;
  Clave = clave;
  NombreLabel->setText(Personas->field(QStringLiteral("NOMBRE"))->asString().trimmed());
  if (!Faltas->isActive()) Faltas->open();
  // MesElegido counts from 1 and gives 0 for no month, while the combo counts from 0: in March the
  // index is 2. A month already chosen is kept when passing from one teacher to another.
  if (MesElegido(MesComboBox) == 0) MesComboBox->setCurrentIndex(Hoy().month() - 1);
  RestringeAlMes(*Faltas, Clave, MesElegido(MesComboBox), AnoEdit->value());
  GroupoTotales();
  MostrarHorasDeClase();
  MostrarElegido(true);
  Paginas->setCurrentWidget(PaginaFaltas);
  // The label must follow the first row of the new selection, or be cleared when the teacher has
  // no absences that month.
  FilaCambiada();
  wwFaltasDBGrid->setFocus();
}

// The navigator has already moved Personas by now; going through ElegirProfesor brings the combo,
// the rows and the totals into line with it.
void TFaltasProfesoresForm::ProfesoresDBNavigatorClick() {
  if (Personas->isEmpty()) return;
  ElegirProfesor(Personas->field(QStringLiteral("CLAVE"))->asString());
}

void TFaltasProfesoresForm::BotonBuscarClick() {
  const int r = MuestraBusqueda(new ui::SearchDialog(wwProfesNombreTable, this));
  // The dialog is gone at this point, so the result is read from the dataset it moved. A cancelled
  // search or an empty list leaves the teacher unchanged.
  if (r != QDialog::Accepted || wwProfesNombreTable->isEmpty()) return;
  ElegirProfesor(wwProfesNombreTable->field(QStringLiteral("CLAVE"))->asString());
}

// Reads the planned hours of a weekday from the teacher's own row by putting the field name
// together: day 3 with "CL" reads MIERCOLCL. A day outside 1 to 7, such as the 0 of a null date,
// gives 0 before the prefix table is touched.
double TFaltasProfesoresForm::Horas(int diaSemana, const char* clase) const {
  if (diaSemana < 1 || diaSemana > 7 || Personas->isEmpty()) return 0;
  const QString campo = QLatin1String(kPrefijosDia[diaSemana - 1]) + QLatin1String(clase);
  return Personas->field(campo)->asFloat();
}

// The label for day d and kind c is at (d - 1) * 3 + c, so Wednesday's "CC" is at 2 * 3 + 2 = 8.
// The order of clases must match the column titles set when the page was built.
void TFaltasProfesoresForm::MostrarHorasDeClase() {
  const char* const clases[] = {"CL", "OC", "CC"};
  for (int d = 1; d <= 6; ++d)
    for (int c = 0; c < 3; ++c)
      HorasLabels[(d - 1) * 3 + c]->setText(NumeroCorto(Horas(d, clases[c])));
}

// Copies the plan as it stands, fractions included, whereas RellenaHoras passes it through
// RedondeaPar. COMPUTO_M is left as it was.
void TFaltasProfesoresForm::PonHorasDelDia(int dia) {
  TableDataset& f = *Faltas;
  poner(f, "LECTIVAS", Horas(dia, "CL"));
  poner(f, "COMPLEMENT", Horas(dia, "CC"));
  // The other periods of the day go to both fields: the form sums OTRAS and the monthly report
  // CARGOS.
  poner(f, "OTRAS", Horas(dia, "OC"));
  poner(f, "CARGOS", Horas(dia, "OC"));
}

// Sums over Todas, so the figures cover the teacher's absences of every month and not the one
// shown. With 3 justified hours and 2 unjustified, the labels read 5 and 3.
void TFaltasProfesoresForm::GroupoTotales() {
  RestringeAPersona(*Todas, Clave);
  const data::Condition justificadas = data::Condition::equal(QStringLiteral("JUSTIFICAD"), true);
  const std::pair<const char*, std::pair<QLabel*, QLabel*>> sumas[] = {
      {"LECTIVAS", {CLTotLabel, CLJusLabel}},
      {"OTRAS", {OCTotLabel, OCJusLabel}},
      {"COMPLEMENT", {CCTotLabel, CCJusLabel}}};
  for (const auto& [campo, etiquetas] : sumas) {
    etiquetas.first->setText(NumeroCorto(data::sumOf(*Todas, QLatin1String(campo))));
    etiquetas.second->setText(
        NumeroCorto(data::sumOf(*Todas, QLatin1String(campo), justificadas)));
  }
}

// Fills the hours of a day within a period. A Sunday counts as one teaching hour and nothing else,
// without looking at the plan; the other days, Saturday included, take their planned hours through
// RedondeaPar. OTRAS and CARGOS get the same figure, as in PonHorasDelDia.
void TFaltasProfesoresForm::RellenaHoras(TableDataset& f, const QDate& dia) {
  const int d = dia.dayOfWeek();
  poner(f, "LECTIVAS", d == 7 ? 1.0 : common::Clipper::RedondeaPar(Horas(d, "CL")));
  poner(f, "OTRAS", d == 7 ? 0.0 : common::Clipper::RedondeaPar(Horas(d, "OC")));
  poner(f, "CARGOS", d == 7 ? 0.0 : common::Clipper::RedondeaPar(Horas(d, "OC")));
  poner(f, "COMPLEMENT", d == 7 ? 0.0 : common::Clipper::RedondeaPar(Horas(d, "CC")));
}

}  // namespace tav::staff
