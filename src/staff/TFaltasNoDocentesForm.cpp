#include "staff/TFaltasNoDocentesForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Formats.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/SearchDialog.h"

namespace tav::staff {

using data::Field;
using data::TableDataset;
using dbf::FieldDef;
using ui::NavButton;

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }

void poner(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QString::fromLatin1(campo))->setValue(valor);
}

constexpr double kHorasDia = 7;

}  // namespace

TFaltasNoDocentesForm::TFaltasNoDocentesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FaltasNoDocentesForm"));
  setWindowTitle(QStringLiteral("Control de Asistencia Personal No Docente"));
  auto abre = [this](const char* nombre, const char* tabla, const char* tag, bool lectura) {
    auto* ds = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                    QLatin1String(tabla), QLatin1String(tag), {.readOnly = lectura});
    ds->setObjectName(QLatin1String(nombre));
    return ds;
  };
  wwNoDocentesTable = abre("wwNoDocentesTable", "NODOCENT", "NOMBRE", true);
  wwFaltasNDTable = abre("wwFaltasNDTable", "FALTASND", "CLAVE", false);
  Faltas2 = abre("Faltas2", "FALTASND", "CLAVE", true);

  TableDataset& f = *wwFaltasNDTable;
  f.field(QStringLiteral("HORAS"))->setDisplayLabel(QStringLiteral("Horas "));
  f.field(QStringLiteral("DIA_ENTERO"))->onChange = [this](Field& c) {
    if (c.asBoolean()) wwFaltasNDTable->field(QStringLiteral("HORAS"))->setValue(kHorasDia);
  };
  f.field(QStringLiteral("CAUSA"))->onChange = [this](Field& c) { wwFaltasNDTableCAUSAChange(c); };
  f.afterInsert = [this](TableDataset&) { wwFaltasNDTableAfterInsert(); };
  f.beforePost = [this](TableDataset& ds) { AntesDeGuardar(ds, ClaveActual()); };
  f.afterPost = [this](TableDataset&) { ActualizaEstad(); };
  connect(wwFaltasNDTable, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { wwFaltasDBGridRowChanged(); }); });
  connect(wwNoDocentesTable, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { PersonaMostrada(); }); });

  CrearTablaAux2();

  auto* cuerpo = new QVBoxLayout(this);
  auto* cabecera = new QWidget(this);
  ConstruirCabecera(cabecera);
  cuerpo->addWidget(cabecera);
  auto* panel = new QWidget(this);
  ConstruirFaltas(panel);
  cuerpo->addWidget(panel, 1);
  resize(1000, 660);

  // The current month of this year, which shows the first person's rows of it.
  const QDate hoy = QDate::currentDate();
  MesComboBox->setCurrentIndex(hoy.month() - 1);
  AnoEdit->setValue(hoy.year());
  PersonaMostrada();
}

TFaltasNoDocentesForm::~TFaltasNoDocentesForm() = default;

void TFaltasNoDocentesForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  BotonOk->setVisible(!ui::isReadOnlyForm(this));
}

void TFaltasNoDocentesForm::CrearTablaAux2() {
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TemFNoD2"),
      {FieldDef::N(QStringLiteral("nMes"), 2), FieldDef::C(QStringLiteral("Mes"), 12),
       CampoReal("TOTALES"), FieldDef::N(QStringLiteral("MOSCOSOS"), 4)},
      {common::makeTag(QStringLiteral("nMes"), QStringLiteral("nMes"), false, false)});
  Resumen = std::make_unique<TableDataset>(&Principal.Bases);
  Resumen->setDatabaseName(data::kTavTerminal);
  Resumen->setTableName(QStringLiteral("TemFNoD2"));
  Resumen->setTagName(QStringLiteral("nMes"));
  Resumen->open();
  for (int n = 1; n <= 12; ++n) {
    const int mes = MesDeOrden(n);
    Resumen->append();
    poner(*Resumen, "nMes", n);
    poner(*Resumen, "Mes", core::monthName(mes));
    Resumen->post();
  }
}

void TFaltasNoDocentesForm::ConstruirCabecera(QWidget* cabecera) {
  auto* fila = new QHBoxLayout(cabecera);
  fila->setContentsMargins(0, 0, 0, 0);
  BotonBuscar = new QPushButton(QStringLiteral("Buscar Profesor/a"), cabecera);
  BotonBuscar->setObjectName(QStringLiteral("BotonBuscar"));
  ProfesoresDBNavigator = new ui::DbNavigator(cabecera);
  ProfesoresDBNavigator->setObjectName(QStringLiteral("ProfesoresDBNavigator"));
  ProfesoresDBNavigator->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                                    NavButton::Last);
  ProfesoresDBNavigator->setDataset(wwNoDocentesTable);
  NombreLabel = new QLabel(cabecera);
  NombreLabel->setObjectName(QStringLiteral("NombreLabel"));
  QFont negrita = NombreLabel->font();
  negrita.setBold(true);
  negrita.setPointSize(negrita.pointSize() + 2);
  NombreLabel->setFont(negrita);
  BotonImprimirInforme = new QPushButton(QStringLiteral("Informe"), cabecera);
  BotonImprimirInforme->setObjectName(QStringLiteral("BotonImprimirInforme"));
  BotonCerrar = ui::speedButton(cabecera, QStyle::SP_DialogCloseButton,
                                t("Volver al Menú Principal"), QStringLiteral("BotonCerrar"));
  fila->addWidget(BotonBuscar);
  fila->addWidget(ProfesoresDBNavigator);
  fila->addWidget(NombreLabel, 1);
  fila->addWidget(BotonImprimirInforme);
  fila->addWidget(BotonCerrar);

  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                     &TFaltasNoDocentesForm::BotonBuscarClick);
  ui::connectGuarded(BotonImprimirInforme, &QPushButton::clicked, this,
                     &TFaltasNoDocentesForm::BotonImprimirInformeClick);
  connect(BotonCerrar, &QToolButton::clicked, this, &QDialog::reject);
}

void TFaltasNoDocentesForm::ConstruirFaltas(QWidget* panel) {
  auto* rejilla = new QGridLayout(panel);

  auto* mes = new QHBoxLayout;
  MesComboBox = new QComboBox(panel);
  MesComboBox->setObjectName(QStringLiteral("MesComboBox"));
  LlenaMeses(MesComboBox);
  AnoEdit = new QSpinBox(panel);
  AnoEdit->setObjectName(QStringLiteral("AnoEdit"));
  AnoEdit->setRange(1, 9999);
  DBNavigator1 = new ui::DbNavigator(panel);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                           NavButton::Last | NavButton::Insert | NavButton::Delete |
                           NavButton::Post | NavButton::Cancel);
  DBNavigator1->setDataset(wwFaltasNDTable);
  mes->addWidget(new QLabel(QStringLiteral("Mes"), panel));
  mes->addWidget(MesComboBox);
  mes->addWidget(new QLabel(t("Año"), panel));
  mes->addWidget(AnoEdit);
  mes->addWidget(DBNavigator1);
  mes->addStretch();
  rejilla->addLayout(mes, 0, 0, 1, 2);

  DetallesGroupBox = new QGroupBox(QStringLiteral("DETALLES"), panel);
  DetallesGroupBox->setObjectName(QStringLiteral("DetallesGroupBox"));
  auto* detalles = new QGridLayout(DetallesGroupBox);
  auto* fecha = new ui::DbDateEdit(DetallesGroupBox);
  fecha->setObjectName(QStringLiteral("FechaEdit"));
  fecha->setField(wwFaltasNDTable, QStringLiteral("FECHA"));
  LabelFecha = new QLabel(DetallesGroupBox);
  LabelFecha->setObjectName(QStringLiteral("LabelFecha"));
  detalles->addWidget(new QLabel(QStringLiteral("Fecha"), DetallesGroupBox), 0, 0);
  detalles->addWidget(fecha, 0, 1);
  detalles->addWidget(LabelFecha, 0, 2, 1, 2);
  int n = 0;
  for (const auto& [campo, titulo] :
       {std::pair{"JUSTIFICAD", "JUSTIFICADA"}, std::pair{"DOCJUSTIF", "Docum. Justificativo"},
        std::pair{"HUELGA", "HUELGA"}, std::pair{"SUSTITUIDO", "Sustitución"},
        std::pair{"DIA_ENTERO", "DÍA ENTERO"}}) {
    auto* marca = new ui::DbCheckBox(t(titulo), DetallesGroupBox);
    marca->setObjectName(QString::fromLatin1(campo) + QStringLiteral("CheckBox"));
    marca->setField(wwFaltasNDTable, QString::fromLatin1(campo));
    detalles->addWidget(marca, 1 + n / 2, (n % 2) * 2, 1, 2);
    ++n;
  }
  auto* horas = new ui::DbEdit(DetallesGroupBox);
  horas->setObjectName(QStringLiteral("HorasEdit"));
  horas->setField(wwFaltasNDTable, QStringLiteral("HORAS"));
  horas->setMaximumWidth(70);
  detalles->addWidget(new QLabel(QStringLiteral("Horas "), DetallesGroupBox), 3, 2);
  detalles->addWidget(horas, 3, 3);
  auto* causa = new ui::DbComboBox(DetallesGroupBox);
  causa->setObjectName(QStringLiteral("wwCausaDBComboBox"));
  causa->setField(wwFaltasNDTable, QStringLiteral("CAUSA"));
  causa->setItems(CausasFormulario(true));
  causa->setAllowClear(true);
  detalles->addWidget(new QLabel(QStringLiteral("Causa"), DetallesGroupBox), 4, 0);
  detalles->addWidget(causa, 4, 1, 1, 3);
  for (const auto& [campo, titulo, fila] : {std::tuple{"SUSTITUC", "Sustituto/a", 5},
                                            std::tuple{"OBSERVAC", "Observaciones", 6}}) {
    auto* e = new ui::DbEdit(DetallesGroupBox);
    e->setObjectName(QString::fromLatin1(campo) + QStringLiteral("Edit"));
    e->setField(wwFaltasNDTable, QString::fromLatin1(campo));
    e->setUpperCase(true);
    detalles->addWidget(new QLabel(t(titulo), DetallesGroupBox), fila, 0);
    detalles->addWidget(e, fila, 1, 1, 3);
  }
  rejilla->addWidget(DetallesGroupBox, 1, 0);

  auto* derecha = new QVBoxLayout;
  EstadGrid = new ui::DbGrid(panel);
  EstadGrid->setObjectName(QStringLiteral("EstadGrid"));
  EstadGrid->setDataset(Resumen.get());
  EstadGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* resumen = new QGroupBox(t("Resumen Estadístico"), panel);
  auto* caja = new QVBoxLayout(resumen);
  caja->addWidget(EstadGrid);
  derecha->addWidget(resumen, 1);
  auto* periodos = new QHBoxLayout;
  IncluirPeriodo = new QPushButton(QStringLiteral("Incluir Periodo"), panel);
  IncluirPeriodo->setObjectName(QStringLiteral("IncluirPeriodo"));
  BorrarPeriodo = new QPushButton(QStringLiteral("Borrar Periodo"), panel);
  BorrarPeriodo->setObjectName(QStringLiteral("BorrarPeriodo"));
  periodos->addWidget(IncluirPeriodo);
  periodos->addWidget(BorrarPeriodo);
  derecha->addLayout(periodos);
  rejilla->addLayout(derecha, 1, 1);

  wwFaltasDBGrid = new ui::DbGrid(panel);
  wwFaltasDBGrid->setObjectName(QStringLiteral("wwFaltasDBGrid"));
  wwFaltasDBGrid->setDataset(wwFaltasNDTable);
  QList<ui::GridColumn> columnas;
  for (const char* campo : {"FECHA", "CLAVE", "CLAVEFECHA", "JUSTIFICAD", "DOCJUSTIF", "CAUSA",
                            "MOTIVO", "OBSERVAC", "HUELGA", "HORAS"})
    columnas.append({.field = QLatin1String(campo), .title = QLatin1String(campo)});
  wwFaltasDBGrid->setColumns(columnas);
  rejilla->addWidget(wwFaltasDBGrid, 2, 0, 1, 2);
  rejilla->setRowStretch(2, 1);

  auto* botones = new QHBoxLayout;
  BotonOk = new QPushButton(QStringLiteral("&Guardar"), panel);
  BotonOk->setObjectName(QStringLiteral("BotonOk"));
  BotonOk->setDefault(true);
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), panel);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  botones->addStretch();
  botones->addWidget(BotonOk);
  botones->addWidget(BotonCerrar2);
  rejilla->addLayout(botones, 3, 0, 1, 2);

  for (QPushButton* b : {IncluirPeriodo, BorrarPeriodo, BotonOk}) ui::setWritesData(b);
  connect(MesComboBox, &QComboBox::activated, this,
          [this] { ui::guarded(this, [this] { MesComboBoxChange(); }); });
  connect(AnoEdit, &QSpinBox::valueChanged, this,
          [this] { ui::guarded(this, [this] { MesComboBoxChange(); }); });
  ui::connectGuarded(IncluirPeriodo, &QPushButton::clicked, this,
                     &TFaltasNoDocentesForm::IncluirPeriodoClick);
  ui::connectGuarded(BorrarPeriodo, &QPushButton::clicked, this,
                     &TFaltasNoDocentesForm::BorrarPeriodoClick);
  ui::connectGuarded(BotonOk, &QPushButton::clicked, this, &TFaltasNoDocentesForm::BotonOkClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFaltasNoDocentesForm::ClaveActual() const {
  if (wwNoDocentesTable->isEmpty()) return {};
  return wwNoDocentesTable->field(QStringLiteral("CLAVE"))->asString().trimmed();
}

void TFaltasNoDocentesForm::PersonaMostrada() {
  NombreLabel->setText(
      wwNoDocentesTable->isEmpty()
          ? QString()
          : wwNoDocentesTable->field(QStringLiteral("NOMBRE"))->asString().trimmed());
  MesComboBoxChange();
  ActualizaEstad();
}

void TFaltasNoDocentesForm::MesComboBoxChange() {
  RestringeAlMes(*wwFaltasNDTable, ClaveActual(), MesElegido(MesComboBox), AnoEdit->value());
  wwFaltasDBGridRowChanged();
}

void TFaltasNoDocentesForm::BotonBuscarClick() {
  auto* dialogo = new ui::SearchDialog(wwNoDocentesTable, this, QStringLiteral("NOMBRE"));
  dialogo->setWindowTitle(QStringLiteral("Search"));
  dialogo->setUpperCase(true);
  if (MostrarDialogo) {
    std::unique_ptr<QDialog> propio(dialogo);
    MostrarDialogo(*dialogo);
  } else {
    ui::execAndDelete(dialogo);
  }
  PersonaMostrada();
}

void TFaltasNoDocentesForm::ActualizaEstad() {
  std::array<double, 12> dias{};
  std::array<int, 12> moscosos{};
  TotalDias_ = 0;
  TotalMoscosos_ = 0;
  if (!ClaveActual().isEmpty()) {
    RestringeAPersona(*Faltas2, ClaveActual());
    Faltas2->forEachRow([&] {
      const QDate fecha = Faltas2->field(QStringLiteral("FECHA"))->asDate();
      if (!fecha.isValid()) return true;
      const int n = MesEscolar(fecha.month()) - 1;
      const double d = DiasEquivalentes(Faltas2->field(QStringLiteral("DIA_ENTERO"))->asBoolean(),
                                        Faltas2->field(QStringLiteral("HORAS"))->asFloat());
      dias[n] += d;
      TotalDias_ += d;
      // As the printout counts them: a personal-matter day only when it is justified.
      if (Faltas2->field(QStringLiteral("JUSTIFICAD"))->asBoolean() &&
          Faltas2->field(QStringLiteral("CAUSA"))->asString().trimmed() ==
              QLatin1String(kCausaMoscosos)) {
        ++moscosos[n];
        ++TotalMoscosos_;
      }
      return true;
    });
  }
  for (bool hay = Resumen->first(); hay && !Resumen->eof(); hay = Resumen->next()) {
    const int n = Resumen->field(QStringLiteral("nMes"))->asInteger() - 1;
    if (n < 0 || n >= 12) continue;
    Resumen->edit();
    poner(*Resumen, "TOTALES", dias[n] != 0 ? QVariant(dias[n]) : QVariant());
    poner(*Resumen, "MOSCOSOS", moscosos[n] != 0 ? QVariant(moscosos[n]) : QVariant());
    Resumen->post();
  }
  Resumen->first();
  EstadGrid->setColumns(
      {{.field = QStringLiteral("Mes"), .title = QStringLiteral("Mes"), .width = 11},
       {.field = QStringLiteral("TOTALES"),
        .title = t("Total~Días"),
        .width = 8,
        .footer = ui::GridColumn::Footer::Text,
        .footerText = core::formatNumber(TotalDias_, 2, true)},
       {.field = QStringLiteral("MOSCOSOS"),
        .title = QStringLiteral("Mos-~cosos"),
        .width = 6,
        .footer = ui::GridColumn::Footer::Text,
        .footerText = QString::number(TotalMoscosos_)}});
  EstadGrid->refreshFooter();
}

void TFaltasNoDocentesForm::wwFaltasNDTableAfterInsert() {
  TableDataset& f = *wwFaltasNDTable;
  const QDate hoy = Hoy();
  poner(f, "FECHA", hoy);
  for (const char* marca : {"JUSTIFICAD", "DOCJUSTIF", "HUELGA", "SUSTITUIDO", "DIA_ENTERO"})
    poner(f, marca, false);
  LabelFecha->setText(TextoDia(hoy));
}

void TFaltasNoDocentesForm::wwFaltasNDTableCAUSAChange(Field& causa) {
  const QString codigo = causa.asString().trimmed();
  // A medical visit or "other reasons" may last some hours; any other cause takes the day.
  if (codigo.isEmpty() || codigo == QLatin1String("D") || codigo == QLatin1String("F")) return;
  TableDataset& f = *wwFaltasNDTable;
  poner(f, "DIA_ENTERO", true);
  poner(f, "JUSTIFICAD", true);
  poner(f, "HORAS", kHorasDia);
}

void TFaltasNoDocentesForm::wwFaltasDBGridRowChanged() {
  if (!wwFaltasNDTable->isActive() || wwFaltasNDTable->isEmpty()) {
    LabelFecha->clear();
    return;
  }
  LabelFecha->setText(TextoDia(wwFaltasNDTable->field(QStringLiteral("FECHA"))->asDate()));
}

void TFaltasNoDocentesForm::IncluirPeriodoClick() {
  const QString clave = ClaveActual();
  if (clave.isEmpty()) return;
  PeriodoFaltas p;
  if (!PidePeriodo(p, this, MostrarDialogo)) return;
  IncluyePeriodo(
      *wwFaltasNDTable, clave, p.Desde, p.Hasta, [](const QDate&) { return true; },
      [&](TableDataset& f, const QDate& dia) {
        poner(f, "CLAVE", clave);
        poner(f, "FECHA", dia);
        poner(f, "JUSTIFICAD", p.Justificada);
        poner(f, "DOCJUSTIF", p.Justificante);
        poner(f, "HUELGA", p.Huelga);
        poner(f, "SUSTITUIDO", p.Sustituido);
        // After the marks: the cause's rule may make the day a justified whole day.
        poner(f, "CAUSA", p.Causa);
        poner(f, "SUSTITUC", p.Sustitucion);
        poner(f, "OBSERVAC", p.Observaciones);
      });
  MesComboBoxChange();
}

void TFaltasNoDocentesForm::BorrarPeriodoClick() {
  if (ClaveActual().isEmpty()) return;
  PeriodoFaltas periodo;
  if (!PideQuitarPeriodo(periodo, this, MostrarDialogo)) return;
  QuitaPeriodo(this, *wwFaltasNDTable, ClaveActual(), periodo.Desde, periodo.Hasta);
  MesComboBoxChange();
  ActualizaEstad();
}

void TFaltasNoDocentesForm::BotonOkClick() {
  if (!ui::commitEdits(wwFaltasNDTable)) return;
  if (wwFaltasNDTable->isEditing()) wwFaltasNDTable->post();
}

void TFaltasNoDocentesForm::BotonImprimirInformeClick() {
  LlenaTablasInforme(
      Principal.Bases, QStringLiteral("TemFNoD0"), *wwNoDocentesTable, QStringLiteral("FALTASND"),
      QStringLiteral("TemFNoD1"),
      {FieldDef::D(QStringLiteral("FECHA")), FieldDef::C(QStringLiteral("CLAVE"), 4),
       CampoReal("HORAS"), FieldDef::L(QStringLiteral("HUELGA")),
       FieldDef::C(QStringLiteral("CAUSA"), 50), FieldDef::L(QStringLiteral("JUSTIFICAD")),
       FieldDef::L(QStringLiteral("DOCJUSTIF")), CampoReal("TOTALES"),
       FieldDef::N(QStringLiteral("MOSCOSOS"), 4)},
      [](const TableDataset& falta, TableDataset& linea) {
        auto valor = [&](const char* c) { return falta.field(QLatin1String(c))->value(); };
        for (const char* c : {"FECHA", "CLAVE", "HORAS", "HUELGA", "JUSTIFICAD", "DOCJUSTIF"})
          poner(linea, c, valor(c));
        poner(linea, "TOTALES",
              DiasEquivalentes(valor("DIA_ENTERO").toBool(), valor("HORAS").toDouble()));
        if (valor("JUSTIFICAD").toBool()) {
          const QString causa = valor("CAUSA").toString().trimmed();
          poner(linea, "CAUSA", CausaImpresa(causa, true));
          if (causa == QLatin1String(kCausaMoscosos)) poner(linea, "MOSCOSOS", 1);
        }
      });
  Principal.Servicios().LanzarInforme(QStringLiteral("FaltND.TLF"));
}

}  // namespace tav::staff
