/*
 * Builds the attendance window of the non-teaching staff on top of TFaltasPersonalForm, which
 * receives a definition of tables, marks and printout. The constructor hooks the field and
 * navigation events, makes the twelve-row summary table, then lays out the widgets and shows the
 * first person. From then on, a change of person refreshes the name, the rows of the chosen month
 * and the summary. The summary is recomputed in memory from the person's rows and written over its
 * twelve fixed rows, so that table has to exist before its grid is built.
 */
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
using dbf::FieldDef;

namespace {

using tav::core::u;

void poner(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QString::fromLatin1(campo))->setValue(valor);
}

// Hours written to HORAS whenever a row becomes a whole day, whether through DIA_ENTERO or through
// the cause.
constexpr double kHorasDia = 7;

}  // namespace

// Returns plain data plus one callback; the constructor hands it straight to the base form. Table
// and field names here must match the stored tables, since they are looked up by text.
DefinicionFaltasPersonal DefinicionFaltasNoDocentes() {
  DefinicionFaltasPersonal d;
  d.objeto = QStringLiteral("FaltasNoDocentesForm");
  d.titulo = QStringLiteral("Control de Asistencia Personal No Docente");
  d.tamano = QSize(1000, 660);
  d.tablaPersonas = QStringLiteral("NODOCENT");
  d.ordenPersonas = QStringLiteral("NOMBRE");
  d.nombrePersonas = QStringLiteral("wwNoDocentesTable");
  d.tablaFaltas = QStringLiteral("FALTASND");
  d.nombreFaltas = QStringLiteral("wwFaltasNDTable");
  d.nombreTodas = QStringLiteral("Faltas2");
  d.conNoDocentes = true;
  d.marcas = {{"JUSTIFICAD", "JUSTIFICADA"}, {"DOCJUSTIF", "Docum. Justificativo"},
              {"HUELGA", "HUELGA"}, {"SUSTITUIDO", "Sustitución"}, {"DIA_ENTERO", "DÍA ENTERO"}};
  d.filaMarcas = 1;
  d.textoBuscar = QStringLiteral("Buscar Profesor/a");
  d.textoInforme = QStringLiteral("Informe");
  d.textoIncluir = QStringLiteral("Incluir Periodo");
  d.textoBorrar = QStringLiteral("Borrar Periodo");
  d.nombreGrande = true;
  d.fichaInforme = QStringLiteral("TemFNoD0");
  d.lineasInforme = QStringLiteral("TemFNoD1");
  d.plantilla = QStringLiteral("FaltND.TLF");
  // Each column that lineaInforme fills must be declared here under the same name. CAUSA is 50
  // wide because it receives the text from CausaImpresa instead of the stored code.
  d.camposInforme = {FieldDef::D(QStringLiteral("FECHA")), FieldDef::C(QStringLiteral("CLAVE"), 4),
                     CampoReal("HORAS"), FieldDef::L(QStringLiteral("HUELGA")),
                     FieldDef::C(QStringLiteral("CAUSA"), 50),
                     FieldDef::L(QStringLiteral("JUSTIFICAD")),
                     FieldDef::L(QStringLiteral("DOCJUSTIF")), CampoReal("TOTALES"),
                     FieldDef::N(QStringLiteral("MOSCOSOS"), 4)};
  // Turns one absence row into one printed line: the shared fields are copied as they are, while
  // TOTALES is worked out in days from the whole-day mark and the hours.
  d.lineaInforme = [](const TableDataset& falta, TableDataset& linea) {
    auto valor = [&](const char* c) { return falta.field(QLatin1String(c))->value(); };
    for (const char* c : {"FECHA", "CLAVE", "HORAS", "HUELGA", "JUSTIFICAD", "DOCJUSTIF"})
      poner(linea, c, valor(c));
    poner(linea, "TOTALES",
          DiasEquivalentes(valor("DIA_ENTERO").toBool(), valor("HORAS").toDouble()));
    // Cause and personal-matter day are filled only for a justified absence; otherwise both
    // columns are left unset on the line. A justified row whose trimmed cause equals
    // kCausaMoscosos puts 1 in MOSCOSOS, so adding up the column gives the number of such days.
    if (valor("JUSTIFICAD").toBool()) {
      const QString causa = valor("CAUSA").toString().trimmed();
      poner(linea, "CAUSA", CausaImpresa(causa, true));
      if (causa == QLatin1String(kCausaMoscosos)) poner(linea, "MOSCOSOS", 1);
    }
  };
  return d;
}

TFaltasNoDocentesForm::TFaltasNoDocentesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TFaltasPersonalForm(principal, DefinicionFaltasNoDocentes(), parent) {
  TableDataset& f = *Faltas;
  f.field(QStringLiteral("HORAS"))->setDisplayLabel(QStringLiteral("Horas "));
  // Ticking the whole-day mark sets the hours to 7; unticking it leaves the hours as they were,
  // for the user to correct.
  f.field(QStringLiteral("DIA_ENTERO"))->onChange = [this](Field& c) {
    if (c.asBoolean()) Faltas->field(QStringLiteral("HORAS"))->setValue(kHorasDia);
  };
  f.field(QStringLiteral("CAUSA"))->onChange = [this](Field& c) { CausaCambiada(c); };
  // The handler uses the name label, Resumen and the summary grid, all made further down, so
  // Personas must not be moved before the constructor has finished building them.
  connect(Personas, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { PersonaMostrada(); }); });

  // Has to precede ConstruirFaltas, which hands Resumen's pointer to the grid.
  CrearTablaAux2();

  auto* cuerpo = new QVBoxLayout(this);
  auto* cabecera = new QWidget(this);
  ConstruirCabecera(cabecera);
  cuerpo->addWidget(cabecera);
  auto* panel = new QWidget(this);
  ConstruirFaltas(panel);
  cuerpo->addWidget(panel, 1);

  // The current month of this year, which shows the first person's rows of it.
  const QDate hoy = QDate::currentDate();
  // The combo index counts from 0, so March (month 3) is index 2. Setting the year may already
  // reload the month through valueChanged, but that signal is silent when the value doesn't
  // change, hence the explicit PersonaMostrada afterwards.
  MesComboBox->setCurrentIndex(hoy.month() - 1);
  AnoEdit->setValue(hoy.year());
  PersonaMostrada();
}

TFaltasNoDocentesForm::~TFaltasNoDocentesForm() = default;

void TFaltasNoDocentesForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  BotonOk->setVisible(!ui::isReadOnlyForm(this));
}

// Creates the summary with one row per month, numbered 1 to 12 in school-year order; MesDeOrden
// gives the calendar month used for the name. ActualizaEstad only edits these rows and never
// appends, so all twelve must be here from the start.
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

// The Crea calls make the widgets held by the base form, so they run before the layout takes them.
void TFaltasNoDocentesForm::ConstruirCabecera(QWidget* cabecera) {
  auto* fila = new QHBoxLayout(cabecera);
  fila->setContentsMargins(0, 0, 0, 0);
  CreaPersona(cabecera);
  CreaInforme(cabecera);
  fila->addWidget(BotonBuscar);
  fila->addWidget(ProfesoresDBNavigator);
  fila->addWidget(NombreLabel, 1);
  fila->addWidget(BotonImprimirInforme);
  fila->addWidget(BotonCerrar);
  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                     &TFaltasNoDocentesForm::BotonBuscarClick);
}

void TFaltasNoDocentesForm::ConstruirFaltas(QWidget* panel) {
  auto* rejilla = new QGridLayout(panel);

  auto* mes = new QHBoxLayout;
  CreaMes(panel);
  CreaNavegador(panel);
  mes->addWidget(new QLabel(QStringLiteral("Mes"), panel));
  mes->addWidget(MesComboBox);
  mes->addWidget(new QLabel(u("Año"), panel));
  mes->addWidget(AnoEdit);
  mes->addWidget(DBNavigator1);
  mes->addStretch();
  rejilla->addLayout(mes, 0, 0, 1, 2);

  CreaDetalles(panel);
  CreaMarcas();
  auto* horas = new ui::DbEdit(DetallesGroupBox);
  horas->setObjectName(QStringLiteral("HorasEdit"));
  horas->setField(Faltas, QStringLiteral("HORAS"));
  horas->setMaximumWidth(70);
  // Beside the last mark, the day's hours.
  Detalles->addWidget(new QLabel(QStringLiteral("Horas "), DetallesGroupBox), FilaCausa - 1, 2);
  Detalles->addWidget(horas, FilaCausa - 1, 3);
  CreaCausa();
  // Rows are counted from FilaCausa: the hours sit one above the cause, the substitute one below
  // and the remarks two below. Each of these two editors spans columns 1 to 3.
  for (const auto& [campo, titulo, fila] : {std::tuple{"SUSTITUC", "Sustituto/a", FilaCausa + 1},
                                            std::tuple{"OBSERVAC", "Observaciones", FilaCausa + 2}}) {
    auto* e = new ui::DbEdit(DetallesGroupBox);
    e->setObjectName(QString::fromLatin1(campo) + QStringLiteral("Edit"));
    e->setField(Faltas, QString::fromLatin1(campo));
    e->setUpperCase(true);
    Detalles->addWidget(new QLabel(u(titulo), DetallesGroupBox), fila, 0);
    Detalles->addWidget(e, fila, 1, 1, 3);
  }
  rejilla->addWidget(DetallesGroupBox, 1, 0);

  auto* derecha = new QVBoxLayout;
  EstadGrid = new ui::DbGrid(panel);
  EstadGrid->setObjectName(QStringLiteral("EstadGrid"));
  EstadGrid->setDataset(Resumen.get());
  // The figures are computed, so typing in the grid is disabled; a typed value would be lost at
  // the next recount.
  EstadGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* resumen = new QGroupBox(u("Resumen Estadístico"), panel);
  auto* caja = new QVBoxLayout(resumen);
  caja->addWidget(EstadGrid);
  derecha->addWidget(resumen, 1);
  auto* periodos = new QHBoxLayout;
  CreaPeriodos(panel);
  periodos->addWidget(IncluirPeriodo);
  periodos->addWidget(BorrarPeriodo);
  derecha->addLayout(periodos);
  rejilla->addLayout(derecha, 1, 1);

  CreaRejilla(panel);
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
  CreaCerrar(panel);
  botones->addStretch();
  botones->addWidget(BotonOk);
  botones->addWidget(BotonCerrar2);
  rejilla->addLayout(botones, 3, 0, 1, 2);

  ui::setWritesData(BotonOk);
  // A new year reloads the rows just as a new month does. The summary is left alone, because it
  // doesn't depend on the month or year chosen.
  connect(AnoEdit, &QSpinBox::valueChanged, this,
          [this] { ui::guarded(this, [this] { MesComboBoxChange(); }); });
  ui::connectGuarded(BotonOk, &QPushButton::clicked, this, &TFaltasNoDocentesForm::BotonOkClick);
}

// Empty when there are no people, which ActualizaEstad takes as "nothing to count".
QString TFaltasNoDocentesForm::ClaveActual() const {
  if (Personas->isEmpty()) return {};
  return Personas->field(QStringLiteral("CLAVE"))->asString().trimmed();
}

// Runs on navigation, after a search and once at the end of construction. With no people the label
// is cleared and the summary comes out blank.
void TFaltasNoDocentesForm::PersonaMostrada() {
  NombreLabel->setText(Personas->isEmpty()
                           ? QString()
                           : Personas->field(QStringLiteral("NOMBRE"))->asString().trimmed());
  MesComboBoxChange();
  ActualizaEstad();
}

void TFaltasNoDocentesForm::BotonBuscarClick() {
  auto* dialogo = new ui::SearchDialog(Personas, this, QStringLiteral("NOMBRE"));
  dialogo->setWindowTitle(QStringLiteral("Search"));
  MuestraBusqueda(dialogo);
  PersonaMostrada();
}

// Adds up the person's rows in two arrays indexed by school month, then copies them to the summary
// table and the grid footer. Also reached through Totales(). The totals are reset first, so
// repeated calls don't accumulate.
void TFaltasNoDocentesForm::ActualizaEstad() {
  std::array<double, 12> dias{};
  std::array<int, 12> moscosos{};
  TotalDias_ = 0;
  TotalMoscosos_ = 0;
  if (!ClaveActual().isEmpty()) {
    RestringeAPersona(*Todas, ClaveActual());
    Todas->forEachRow([&] {
      const QDate fecha = Todas->field(QStringLiteral("FECHA"))->asDate();
      // Returning true continues the walk; a row without a valid date is left out of both the
      // months and the totals.
      if (!fecha.isValid()) return true;
      // Same numbering as nMes, less one: the month with nMes 1 goes to dias[0] and the one with
      // nMes 12 to dias[11].
      const int n = MesEscolar(fecha.month()) - 1;
      const double d = DiasEquivalentes(Todas->field(QStringLiteral("DIA_ENTERO"))->asBoolean(),
                                        Todas->field(QStringLiteral("HORAS"))->asFloat());
      dias[n] += d;
      TotalDias_ += d;
      // As the printout counts them: a personal-matter day only when it is justified.
      if (Todas->field(QStringLiteral("JUSTIFICAD"))->asBoolean() &&
          Todas->field(QStringLiteral("CAUSA"))->asString().trimmed() ==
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
    // A month with nothing to show gets a null instead of 0, which also wipes the figure left by
    // the previous person.
    poner(*Resumen, "TOTALES", dias[n] != 0 ? QVariant(dias[n]) : QVariant());
    poner(*Resumen, "MOSCOSOS", moscosos[n] != 0 ? QVariant(moscosos[n]) : QVariant());
    Resumen->post();
  }
  Resumen->first();
  // The columns are set again on every recount because the footer texts carrying the totals are
  // part of their definition.
  EstadGrid->setColumns(
      {{.field = QStringLiteral("Mes"), .title = QStringLiteral("Mes"), .width = 11},
       {.field = QStringLiteral("TOTALES"),
        .title = u("Total~Días"),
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

// Runs when CAUSA changes. With "D", "F" or a blank the row is left untouched, so marks set by an
// earlier cause stay. Any other code sets whole day, justified and 7 hours; writing HORAS here
// gives that result without relying on the DIA_ENTERO handler.
void TFaltasNoDocentesForm::CausaCambiada(Field& causa) {
  const QString codigo = causa.asString().trimmed();
  // A medical visit or "other reasons" may last some hours; any other cause takes the day.
  if (codigo.isEmpty() || codigo == QLatin1String("D") || codigo == QLatin1String("F")) return;
  TableDataset& f = *Faltas;
  poner(f, "DIA_ENTERO", true);
  poner(f, "JUSTIFICAD", true);
  poner(f, "HORAS", kHorasDia);
}

void TFaltasNoDocentesForm::BotonOkClick() {
  // What is still being typed must reach the row before it is posted; if that is refused, nothing
  // is saved and the row stays as it is.
  if (!ui::commitEdits(Faltas)) return;
  if (Faltas->isEditing()) Faltas->post();
}

}  // namespace tav::staff
