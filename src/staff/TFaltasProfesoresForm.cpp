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
#include <memory>
#include <tuple>

#include "absences/Absences.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/SearchDialog.h"

namespace tav::staff {

using data::Field;
using data::TableDataset;
using ui::NavButton;

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }

constexpr int kAyudaAsistencia = 40400;

// The day prefixes of PROFESOR's planned hours, by QDate::dayOfWeek (1 Monday .. 7 Sunday).
const char* const kPrefijosDia[] = {"LUNES", "MARTES", "MIERCOL", "JUEVES",
                                    "VIERNES", "SABADO", "DOMINGO"};

void poner(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QString::fromLatin1(campo))->setValue(valor);
}

}  // namespace

TFaltasProfesoresForm::TFaltasProfesoresForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FaltasProfesoresForm"));
  setWindowTitle(QStringLiteral("Profesores. Fatas de Asistencia "));
  auto abre = [this](const char* nombre, const char* tabla, const char* tag, bool lectura) {
    auto* ds = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                    QLatin1String(tabla), QLatin1String(tag), {.readOnly = lectura});
    ds->setObjectName(QLatin1String(nombre));
    return ds;
  };
  const data::Condition actuales =
      data::Condition::equal(QStringLiteral("PROFACTUAL"), true);
  wwProfesTable = abre("wwProfesTable", "PROFESOR", "CLAVE", true);
  wwProfesTable->setFilter(actuales);
  wwProfesNombreTable = abre("wwProfesNombreTable", "PROFESOR", "NOMBRE", true);
  wwProfesNombreTable->setFilter(actuales);
  wwFaltasProfTable = abre("wwFaltasProfTable", "FALTASP", "CLAVE", false);
  wwFaltasProf2 = abre("wwFaltasProf2", "FALTASP", "CLAVE", true);

  TableDataset& f = *wwFaltasProfTable;
  f.field(QStringLiteral("FECHA"))->setDisplayLabel(QStringLiteral("Fecha"));
  f.field(QStringLiteral("FECHA"))->onValidate = [this](Field& c) {
    wwFaltasProfTableFECHAValidate(c);
  };
  f.field(QStringLiteral("FECHA"))->onChange = [this](Field& c) {
    wwFaltasProfTableFECHAChange(c);
  };
  f.afterInsert = [this](TableDataset&) { wwFaltasProfTableAfterInsert(); };
  f.beforePost = [this](TableDataset& ds) { AntesDeGuardar(ds, Clave); };
  f.afterPost = [this](TableDataset&) { GroupoTotales(); };
  connect(wwFaltasProfTable, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { wwFaltasDBGridRowChanged(); }); });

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
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  pie->addStretch();
  pie->addWidget(BotonAyuda);
  pie->addWidget(BotonCerrar2);
  cuerpo->addLayout(pie);
  resize(940, 660);

  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kAyudaAsistencia); });
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);

  AnoEdit->setValue(QDate::currentDate().year());

  MostrarElegido(false);
  ui::onActivate(this, [this] { FormActivate(); });
}

void TFaltasProfesoresForm::ConstruirCabecera(QWidget* cabecera) {
  auto* fila = new QHBoxLayout(cabecera);
  fila->setContentsMargins(0, 0, 0, 0);
  wwEligeClaveProfeDBLookupComboDlg = new QComboBox(cabecera);
  wwEligeClaveProfeDBLookupComboDlg->setObjectName(
      QStringLiteral("wwEligeClaveProfeDBLookupComboDlg"));
  // Code first: two teachers of the same name are told apart by it.
  wwProfesTable->forEachRow([this] {
    const QString clave = wwProfesTable->field(QStringLiteral("CLAVE"))->asString().trimmed();
    const QString nombre = wwProfesTable->field(QStringLiteral("NOMBRE"))->asString().trimmed();
    wwEligeClaveProfeDBLookupComboDlg->addItem(clave + QStringLiteral("  ") + nombre.toUpper(),
                                               clave);
    return true;
  });
  wwEligeClaveProfeDBLookupComboDlg->setCurrentIndex(-1);
  wwEligeClaveProfeDBLookupComboDlg->setMinimumWidth(260);
  BotonBuscar = new QPushButton(QStringLiteral("Buscar"), cabecera);
  BotonBuscar->setObjectName(QStringLiteral("BotonBuscar"));
  ProfesoresDBNavigator = new ui::DbNavigator(cabecera);
  ProfesoresDBNavigator->setObjectName(QStringLiteral("ProfesoresDBNavigator"));
  ProfesoresDBNavigator->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                                    NavButton::Last);
  ProfesoresDBNavigator->setDataset(wwProfesTable);
  NombreLabel = new QLabel(cabecera);
  NombreLabel->setObjectName(QStringLiteral("NombreLabel"));
  QFont negrita = NombreLabel->font();
  negrita.setBold(true);
  NombreLabel->setFont(negrita);
  MesComboBox = new QComboBox(cabecera);
  MesComboBox->setObjectName(QStringLiteral("MesComboBox"));
  LlenaMeses(MesComboBox);
  AnoEdit = new QSpinBox(cabecera);
  AnoEdit->setObjectName(QStringLiteral("AnoEdit"));
  AnoEdit->setRange(1, 9999);
  BotonImprimir = new QPushButton(QStringLiteral("Imprimir"), cabecera);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  BotonImprimirInforme = new QPushButton(QStringLiteral("Informe Faltas"), cabecera);
  BotonImprimirInforme->setObjectName(QStringLiteral("BotonImprimirInforme"));
  BotonCerrar = ui::speedButton(cabecera, QStyle::SP_DialogCloseButton,
                                t("Volver al Menú Principal"), QStringLiteral("BotonCerrar"));
  fila->addWidget(new QLabel(QStringLiteral("Profesor/a"), cabecera));
  fila->addWidget(wwEligeClaveProfeDBLookupComboDlg);
  fila->addWidget(BotonBuscar);
  fila->addWidget(ProfesoresDBNavigator);
  fila->addWidget(NombreLabel, 1);
  fila->addWidget(new QLabel(QStringLiteral("Mes"), cabecera));
  fila->addWidget(MesComboBox);
  fila->addWidget(new QLabel(t("Año"), cabecera));
  fila->addWidget(AnoEdit);
  fila->addWidget(BotonImprimir);
  fila->addWidget(BotonImprimirInforme);
  fila->addWidget(BotonCerrar);

  connect(wwEligeClaveProfeDBLookupComboDlg, &QComboBox::activated, this, [this] {
    ui::guarded(this, [this] { wwEligeClaveProfeDBLookupComboDlgChange(); });
  });
  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                     &TFaltasProfesoresForm::BotonBuscarClick);
  connect(ProfesoresDBNavigator, &ui::DbNavigator::clicked, this, [this] {
    ui::guarded(this, [this] { ProfesoresDBNavigatorClick(); });
  });
  connect(MesComboBox, &QComboBox::activated, this,
          [this] { ui::guarded(this, [this] { MesComboBoxChange(); }); });
  for (QPushButton* b : {BotonImprimir, BotonImprimirInforme})
    ui::connectGuarded(b, &QPushButton::clicked, this, &TFaltasProfesoresForm::BotonImprimirClick);
  connect(BotonCerrar, &QToolButton::clicked, this, &QDialog::reject);
}

void TFaltasProfesoresForm::ConstruirPaginaFaltas() {
  PaginaFaltas = new QWidget(this);
  PaginaFaltas->setObjectName(QStringLiteral("PaginaFaltas"));
  auto* fila = new QHBoxLayout(PaginaFaltas);

  auto* izquierda = new QVBoxLayout;
  wwFaltasDBGrid = new ui::DbGrid(PaginaFaltas);
  wwFaltasDBGrid->setObjectName(QStringLiteral("wwFaltasDBGrid"));
  wwFaltasDBGrid->setDataset(wwFaltasProfTable);
  wwFaltasDBGrid->setColumns(
      {{.field = QStringLiteral("FECHA"), .title = QStringLiteral("Fecha"), .width = 11}});
  wwFaltasDBGrid->setFixedWidth(170);
  izquierda->addWidget(wwFaltasDBGrid, 1);
  DBNavigator1 = new ui::DbNavigator(PaginaFaltas);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                           NavButton::Last | NavButton::Insert | NavButton::Delete |
                           NavButton::Post | NavButton::Cancel);
  DBNavigator1->setDataset(wwFaltasProfTable);
  izquierda->addWidget(DBNavigator1);
  fila->addLayout(izquierda);

  auto* derecha = new QVBoxLayout;
  DetallesGroupBox = new QGroupBox(QStringLiteral("DETALLES"), PaginaFaltas);
  DetallesGroupBox->setObjectName(QStringLiteral("DetallesGroupBox"));
  auto* detalles = new QGridLayout(DetallesGroupBox);
  auto* fecha = new ui::DbDateEdit(DetallesGroupBox);
  fecha->setObjectName(QStringLiteral("FechaEdit"));
  fecha->setField(wwFaltasProfTable, QStringLiteral("FECHA"));
  LabelFecha = new QLabel(DetallesGroupBox);
  LabelFecha->setObjectName(QStringLiteral("LabelFecha"));
  detalles->addWidget(new QLabel(QStringLiteral("Fecha"), DetallesGroupBox), 0, 0);
  detalles->addWidget(fecha, 0, 1);
  detalles->addWidget(LabelFecha, 0, 2, 1, 2);
  int n = 0;
  for (const auto& [campo, titulo, pista] :
       {std::tuple{"LECTIVAS", "Docencia", "Horas de docencia directa"},
        std::tuple{"CARGOS", "Cargos", ""}, std::tuple{"COMPLEMENT", "H. indiv.", ""},
        std::tuple{"COMPUTO_M", "mensual", ""}}) {
    auto* horas = new ui::DbEdit(DetallesGroupBox);
    horas->setObjectName(QString::fromLatin1(campo) + QStringLiteral("Edit"));
    horas->setField(wwFaltasProfTable, QString::fromLatin1(campo));
    horas->setToolTip(t(pista));
    horas->setMaximumWidth(70);
    detalles->addWidget(new QLabel(t(titulo), DetallesGroupBox), 1 + n / 2, (n % 2) * 2);
    detalles->addWidget(horas, 1 + n / 2, (n % 2) * 2 + 1);
    ++n;
  }
  n = 0;
  for (const auto& [campo, titulo] :
       {std::pair{"JUSTIFICAD", "JUSTIFICADA"}, std::pair{"DOCJUSTIF", "Docum. Justificativo"},
        std::pair{"HUELGA", "HUELGA"}, std::pair{"SUSTITUIDO", "SUSTITUCIÓN"}}) {
    auto* marca = new ui::DbCheckBox(t(titulo), DetallesGroupBox);
    marca->setObjectName(QString::fromLatin1(campo) + QStringLiteral("CheckBox"));
    marca->setField(wwFaltasProfTable, QString::fromLatin1(campo));
    detalles->addWidget(marca, 3 + n / 2, (n % 2) * 2, 1, 2);
    ++n;
  }
  auto* causa = new ui::DbComboBox(DetallesGroupBox);
  causa->setObjectName(QStringLiteral("wwCausaDBComboBox"));
  causa->setField(wwFaltasProfTable, QStringLiteral("CAUSA"));
  causa->setItems(CausasFormulario(false));
  causa->setAllowClear(true);
  detalles->addWidget(new QLabel(QStringLiteral("Causa"), DetallesGroupBox), 5, 0);
  detalles->addWidget(causa, 5, 1, 1, 3);
  derecha->addWidget(DetallesGroupBox);

  auto* textos = new QGridLayout;
  SustitucionEdit = new ui::DbEdit(PaginaFaltas);
  SustitucionEdit->setObjectName(QStringLiteral("SustitucionEdit"));
  SustitucionEdit->setField(wwFaltasProfTable, QStringLiteral("SUSTITUC"));
  SustitucionEdit->setUpperCase(true);
  ObservacionesEdit = new ui::DbEdit(PaginaFaltas);
  ObservacionesEdit->setObjectName(QStringLiteral("ObservacionesEdit"));
  ObservacionesEdit->setField(wwFaltasProfTable, QStringLiteral("OBSERVAC"));
  ObservacionesEdit->setUpperCase(true);
  textos->addWidget(new QLabel(QStringLiteral("Sustituto/a"), PaginaFaltas), 0, 0);
  textos->addWidget(SustitucionEdit, 0, 1);
  textos->addWidget(new QLabel(QStringLiteral("Observaciones"), PaginaFaltas), 1, 0);
  textos->addWidget(ObservacionesEdit, 1, 1);
  derecha->addLayout(textos);

  auto* periodos = new QHBoxLayout;
  IncluirPeriodo = new QPushButton(QStringLiteral("   Incluir Periodo"), PaginaFaltas);
  IncluirPeriodo->setObjectName(QStringLiteral("IncluirPeriodo"));
  BorrarPeriodo = new QPushButton(QStringLiteral(" Borrar Periodo"), PaginaFaltas);
  BorrarPeriodo->setObjectName(QStringLiteral("BorrarPeriodo"));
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
  QLabel** etiquetas[][2] = {{&CLTotLabel, &CLJusLabel},
                             {&OCTotLabel, &OCJusLabel},
                             {&CCTotLabel, &CCJusLabel}};
  const char* const nombres[][2] = {
      {"CLTotLabel", "CLJusLabel"}, {"OCTotLabel", "OCJusLabel"}, {"CCTotLabel", "CCJusLabel"}};
  const char* const titulos[] = {"Docencia directa", "R. Cargos y C. Didác. ",
                                 "Complementarias"};
  for (int r = 0; r < 3; ++r) {
    totales->addWidget(new QLabel(t(titulos[r]), TotalesGroupBox), r + 1, 0);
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
    auto* titulo = new QLabel(t(columnas[c]), HorasGroupBox);
    titulo->setWordWrap(true);
    horas->addWidget(titulo, 0, c + 1);
  }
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

  for (QPushButton* b : {IncluirPeriodo, BorrarPeriodo}) ui::setWritesData(b);
  ui::connectGuarded(IncluirPeriodo, &QPushButton::clicked, this,
                     &TFaltasProfesoresForm::IncluirPeriodoClick);
  ui::connectGuarded(BorrarPeriodo, &QPushButton::clicked, this,
                     &TFaltasProfesoresForm::BorrarPeriodoClick);
}

void TFaltasProfesoresForm::MostrarElegido(bool visible) {
  ui::showControls({NombreLabel, wwFaltasDBGrid, DetallesGroupBox, DBNavigator1, SustitucionEdit,
                    ObservacionesEdit, IncluirPeriodo, BorrarPeriodo, TotalesGroupBox,
                    ProfesoresDBNavigator, Paginas},
                   visible);
}

void TFaltasProfesoresForm::FormActivate() {
  MostrarElegido(false);
  wwFaltasProfTable->close();
  if (!Clave.isEmpty()) ElegirProfesor(Clave);
}

void TFaltasProfesoresForm::ElegirProfesor(const QString& clave) {
  const int i = wwEligeClaveProfeDBLookupComboDlg->findData(clave.trimmed());
  if (i < 0) return;
  wwEligeClaveProfeDBLookupComboDlg->setCurrentIndex(i);
  wwEligeClaveProfeDBLookupComboDlgChange();
}

void TFaltasProfesoresForm::wwEligeClaveProfeDBLookupComboDlgChange() {
  const QString clave = wwEligeClaveProfeDBLookupComboDlg->currentData().toString();
  if (clave.isEmpty() || !wwProfesTable->findKey(clave)) return;
  Clave = clave;
  NombreLabel->setText(wwProfesTable->field(QStringLiteral("NOMBRE"))->asString().trimmed());
  if (!wwFaltasProfTable->isActive()) wwFaltasProfTable->open();
  if (MesElegido(MesComboBox) == 0) MesComboBox->setCurrentIndex(Hoy().month() - 1);
  RestringeAlMes(*wwFaltasProfTable, Clave, MesElegido(MesComboBox), AnoEdit->value());
  GroupoTotales();
  MostrarHorasDeClase();
  MostrarElegido(true);
  Paginas->setCurrentWidget(PaginaFaltas);
  wwFaltasDBGridRowChanged();
  wwFaltasDBGrid->setFocus();
}

void TFaltasProfesoresForm::ProfesoresDBNavigatorClick() {
  if (wwProfesTable->isEmpty()) return;
  ElegirProfesor(wwProfesTable->field(QStringLiteral("CLAVE"))->asString());
}

void TFaltasProfesoresForm::BotonBuscarClick() {
  auto* dialogo = new ui::SearchDialog(wwProfesNombreTable, this);
  dialogo->setUpperCase(true);
  int r;
  if (MostrarDialogo) {
    std::unique_ptr<QDialog> propio(dialogo);
    r = MostrarDialogo(*dialogo);
  } else {
    r = ui::execAndDelete(dialogo);
  }
  if (r != QDialog::Accepted || wwProfesNombreTable->isEmpty()) return;
  ElegirProfesor(wwProfesNombreTable->field(QStringLiteral("CLAVE"))->asString());
}

void TFaltasProfesoresForm::MesComboBoxChange() {
  if (Clave.isEmpty() || !wwFaltasProfTable->isActive()) return;
  RestringeAlMes(*wwFaltasProfTable, Clave, MesElegido(MesComboBox), AnoEdit->value());
  wwFaltasDBGridRowChanged();
}

double TFaltasProfesoresForm::Horas(int diaSemana, const char* clase) const {
  if (diaSemana < 1 || diaSemana > 7 || wwProfesTable->isEmpty()) return 0;
  const QString campo = QLatin1String(kPrefijosDia[diaSemana - 1]) + QLatin1String(clase);
  return wwProfesTable->field(campo)->asFloat();
}

void TFaltasProfesoresForm::MostrarHorasDeClase() {
  const char* const clases[] = {"CL", "OC", "CC"};
  for (int d = 1; d <= 6; ++d)
    for (int c = 0; c < 3; ++c)
      HorasLabels[(d - 1) * 3 + c]->setText(NumeroCorto(Horas(d, clases[c])));
}

void TFaltasProfesoresForm::wwFaltasProfTableAfterInsert() {
  TableDataset& f = *wwFaltasProfTable;
  for (const char* marca : {"JUSTIFICAD", "DOCJUSTIF", "HUELGA", "SUSTITUIDO"})
    poner(f, marca, false);
  // A new row starts on today when today is a school day; otherwise it starts undated, for the
  // user (or the period) to give it its day: only a date chosen is checked.
  const QDate hoy = Hoy();
  if (!absences::EsDiaLectivo(Principal, hoy)) {
    LabelFecha->clear();
    return;
  }
  poner(f, "FECHA", hoy);  // its hours follow, through the date's change
  LabelFecha->setText(TextoDia(hoy));
}

void TFaltasProfesoresForm::PonHorasDelDia(int dia) {
  TableDataset& f = *wwFaltasProfTable;
  poner(f, "LECTIVAS", Horas(dia, "CL"));
  poner(f, "COMPLEMENT", Horas(dia, "CC"));
  // The other periods of the day go to both fields: the form sums OTRAS and the monthly report
  // CARGOS.
  poner(f, "OTRAS", Horas(dia, "OC"));
  poner(f, "CARGOS", Horas(dia, "OC"));
}

void TFaltasProfesoresForm::wwFaltasProfTableFECHAValidate(Field& fecha) {
  if (fecha.isNull()) return;
  if (!absences::EsDiaLectivo(Principal, fecha.asDate()))
    throw data::ValidationError(QStringLiteral("Ha seleccionado un Día NO LECTIVO"));
}

void TFaltasProfesoresForm::wwFaltasProfTableFECHAChange(Field& fecha) {
  const int dia = fecha.asDate().dayOfWeek();
  if (fecha.isNull() || dia > 5) return;
  PonHorasDelDia(dia);
}

void TFaltasProfesoresForm::wwFaltasDBGridRowChanged() {
  if (!wwFaltasProfTable->isActive() || wwFaltasProfTable->isEmpty()) {
    LabelFecha->clear();
    return;
  }
  LabelFecha->setText(TextoDia(wwFaltasProfTable->field(QStringLiteral("FECHA"))->asDate()));
}

void TFaltasProfesoresForm::GroupoTotales() {
  RestringeAPersona(*wwFaltasProf2, Clave);
  const data::Condition justificadas = data::Condition::equal(QStringLiteral("JUSTIFICAD"), true);
  const std::pair<const char*, std::pair<QLabel*, QLabel*>> sumas[] = {
      {"LECTIVAS", {CLTotLabel, CLJusLabel}},
      {"OTRAS", {OCTotLabel, OCJusLabel}},
      {"COMPLEMENT", {CCTotLabel, CCJusLabel}}};
  for (const auto& [campo, etiquetas] : sumas) {
    etiquetas.first->setText(NumeroCorto(data::sumOf(*wwFaltasProf2, QLatin1String(campo))));
    etiquetas.second->setText(
        NumeroCorto(data::sumOf(*wwFaltasProf2, QLatin1String(campo), justificadas)));
  }
}

void TFaltasProfesoresForm::IncluirPeriodoClick() {
  if (Clave.isEmpty()) return;
  PeriodoFaltas p;
  if (!PidePeriodo(p, this, MostrarDialogo)) return;
  const absences::CalendarioLectivo calendario(Principal);
  IncluyePeriodo(
      *wwFaltasProfTable, Clave, p.Desde, p.Hasta,
      [&](const QDate& dia) { return calendario.esDiaLectivo(dia); },
      [&](TableDataset& f, const QDate& dia) {
        poner(f, "CLAVE", Clave);
        poner(f, "FECHA", dia);
        const int d = dia.dayOfWeek();
        // Whole hours, halves to the even hour; a Sunday taught counts one hour.
        poner(f, "LECTIVAS", d == 7 ? 1.0 : common::Clipper::RedondeaPar(Horas(d, "CL")));
        poner(f, "OTRAS", d == 7 ? 0.0 : common::Clipper::RedondeaPar(Horas(d, "OC")));
        poner(f, "CARGOS", d == 7 ? 0.0 : common::Clipper::RedondeaPar(Horas(d, "OC")));
        poner(f, "COMPLEMENT", d == 7 ? 0.0 : common::Clipper::RedondeaPar(Horas(d, "CC")));
        poner(f, "JUSTIFICAD", p.Justificada);
        poner(f, "DOCJUSTIF", p.Justificante);
        poner(f, "HUELGA", p.Huelga);
        poner(f, "SUSTITUIDO", p.Sustituido);
        // The reports read the cause of a justified absence only: none is kept for the rest.
        poner(f, "CAUSA", p.Justificada ? p.Causa : QString());
        poner(f, "SUSTITUC", p.Sustitucion);
        poner(f, "OBSERVAC", p.Observaciones);
      });
  MesComboBoxChange();
}

void TFaltasProfesoresForm::BorrarPeriodoClick() {
  if (Clave.isEmpty()) return;
  PeriodoFaltas periodo;
  if (!PideQuitarPeriodo(periodo, this, MostrarDialogo)) return;
  QuitaPeriodo(this, *wwFaltasProfTable, Clave, periodo.Desde, periodo.Hasta);
  MesComboBoxChange();
  GroupoTotales();
}

void TFaltasProfesoresForm::BotonImprimirClick() {
  using dbf::FieldDef;
  LlenaTablasInforme(
      Principal.Bases, QStringLiteral("TemFPro0"), *wwProfesTable, QStringLiteral("FALTASP"),
      QStringLiteral("TemFPro1"),
      {FieldDef::D(QStringLiteral("FECHA")), FieldDef::C(QStringLiteral("CLAVE"), 4),
       CampoReal("LECTIVAS"), CampoReal("COMPLEMENT"), CampoReal("COMPUTO_M"), CampoReal("OTRAS"),
       FieldDef::L(QStringLiteral("HUELGA")), FieldDef::C(QStringLiteral("CAUSA"), 50),
       FieldDef::L(QStringLiteral("JUSTIFICAD")), FieldDef::L(QStringLiteral("DOCJUSTIF"))},
      [](const TableDataset& falta, TableDataset& linea) {
        auto valor = [&](const char* c) { return falta.field(QLatin1String(c))->value(); };
        for (const char* c : {"FECHA", "CLAVE", "LECTIVAS", "OTRAS", "COMPLEMENT", "COMPUTO_M",
                              "HUELGA", "JUSTIFICAD", "DOCJUSTIF"})
          poner(linea, c, valor(c));
        if (valor("JUSTIFICAD").toBool())
          poner(linea, "CAUSA", CausaImpresa(valor("CAUSA").toString(), false));
      });
  Principal.Servicios().LanzarInforme(QStringLiteral("FaltProf.TLF"));
}

}  // namespace tav::staff
