/*
 * Turns the absences of one month into scratch tables and launches the printed template that reads
 * them. The month and year on screen become the date range Desde() to Hasta(), and BitBtn1Click
 * picks one of two paths. HojaDetalles goes teacher by teacher and writes a line of totals for
 * those absent in the month; HojaResumen adds up three figures for the whole staff. Both paths
 * re-create the header table through EscribeCabecera, and both launch their template only after
 * the block holding their open tables has ended.
 */
#include "staff/TParteMensualFaltasForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "absences/Absences.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/CalculosPersonal.h"
#include "staff/FaltasPersonal.h"
#include "staff/ListadosProfesores.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::Condition;
using data::CompareOp;
using data::TableDataset;

namespace {

// The width of the dates column FECHAS of the detail sheet's table, fixed by its template.
constexpr int kAnchoFechas = 40;

using tav::core::u;

// The fifteen counters of a teacher's line, in the order of the table.
const QStringList kContadores{
    QStringLiteral("JUST_A"),    QStringLiteral("JUST_B"),  QStringLiteral("JUST_C"),
    QStringLiteral("JUST_D"),    QStringLiteral("JUST_E"),  QStringLiteral("JUST_F"),
    QStringLiteral("NO_JUST"),   QStringLiteral("CARG_J"),  QStringLiteral("CARG_NO_J"),
    QStringLiteral("COMP_J"),    QStringLiteral("COMP_NO_J"), QStringLiteral("CMES_J"),
    QStringLiteral("CMES_NO_J"), QStringLiteral("HUELGA"),  QStringLiteral("BCDEF")};

// Both ends are included, so an absence on the first or the last day of the month counts.
Condition EnFechas(const QDate& desde, const QDate& hasta) {
  return Condition::compare(QStringLiteral("FECHA"), CompareOp::GreaterEqual, desde) &&
         Condition::compare(QStringLiteral("FECHA"), CompareOp::LessEqual, hasta);
}

// The field is dereferenced unchecked: campo must name a field that exists in ds.
double Num(const TableDataset& ds, const char* campo) {
  return ds.field(QLatin1String(campo))->asFloat();
}
bool Marca(const TableDataset& ds, const char* campo) {
  return ds.field(QLatin1String(campo))->asBoolean();
}

}  // namespace

TParteMensualFaltasForm::TParteMensualFaltasForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ParteMensualFaltasForm"));
  setWindowTitle(QStringLiteral("Profesorado. Parte Mensual de Faltas"));
  auto* cuerpo = new QVBoxLayout(this);
  auto* texto1 = new QLabel(this);
  texto1->setText(
      u("Seleccione el año y el mes del que desea obtener el Parte de Faltas y "
        "pulse el botón Elaborar"));
  texto1->setWordWrap(true);
  cuerpo->addWidget(texto1);
  auto* fila = new QHBoxLayout;
  MesComboBox = new QComboBox(this);
  MesComboBox->setObjectName(QStringLiteral("MesComboBox"));
  LlenaMeses(MesComboBox);
  AnnoEdit = new QSpinBox(this);
  AnnoEdit->setObjectName(QStringLiteral("AnnoEdit"));
  // A spin box starts with the range 0 to 99 and clamps what it is given, so without this a year
  // such as 2024 would show as 99.
  AnnoEdit->setRange(1, 9999);
  fila->addWidget(new QLabel(QStringLiteral("Mes"), this));
  fila->addWidget(MesComboBox);
  fila->addWidget(new QLabel(u("Año"), this));
  fila->addWidget(AnnoEdit);
  fila->addStretch();
  cuerpo->addLayout(fila);
  auto* grupo = new QGroupBox(QStringLiteral("Elaborar "), this);
  grupo->setObjectName(QStringLiteral("RadioGroup1"));
  auto* opciones = new QVBoxLayout(grupo);
  HojasDetalle = new QRadioButton(QStringLiteral("Hojas detalle"), grupo);
  HojaResumenBoton = new QRadioButton(QStringLiteral("Hoja resumen"), grupo);
  // Radio buttons of one parent exclude each other. With one checked from the start, a choice
  // exists at all times and BitBtn1Click needs to test only the other button.
  HojasDetalle->setChecked(true);
  opciones->addWidget(HojasDetalle);
  opciones->addWidget(HojaResumenBoton);
  cuerpo->addWidget(grupo);
  auto* texto2 = new QLabel(
      QStringLiteral("Recuerde que debe imprimir tanto las Hojas con el detalle de faltas de "
                     "cada profesor como la Hoja Resumen. "),
      this);
  texto2->setWordWrap(true);
  cuerpo->addWidget(texto2);
  BarraProgreso = new QProgressBar(this);
  BarraProgreso->setObjectName(QStringLiteral("BarraProgreso"));
  BarraProgreso->hide();
  cuerpo->addWidget(BarraProgreso);
  auto* botones = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("&Elaborar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  botones->addStretch();
  botones->addWidget(BitBtn1);
  botones->addWidget(BotonCerrar);
  cuerpo->addLayout(botones);
  ui::makeOkButton(this, BitBtn1, [this] { BitBtn1Click(); });
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, 300);
  // Runs last because it writes to MesComboBox and AnnoEdit, which must already exist and be
  // filled.
  FormActivate();
}

// Spontaneous show events come from the window system, as when a minimised window is restored.
// Skipping them keeps the month the user had chosen; a show made by the program goes back to the
// current one, and by then a replaced Hoy takes effect.
void TParteMensualFaltasForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormActivate();
}

void TParteMensualFaltasForm::FormActivate() {
  const QDate hoy = Hoy();
  AnnoEdit->setValue(hoy.year());
  // The list is taken to run from January at index 0, so month 3 selects index 2.
  MesComboBox->setCurrentIndex(hoy.month() - 1);
}

QDate TParteMensualFaltasForm::Desde() const {
  return QDate(AnnoEdit->value(), MesElegido(MesComboBox), 1);
}

QDate TParteMensualFaltasForm::Hasta() const {
  const int mes = MesElegido(MesComboBox);
  // The year is passed because of February: it ends on the 29th in 2024 and on the 28th in 2023.
  return QDate(AnnoEdit->value(), mes, common::Clipper::DaysInMonth(mes, AnnoEdit->value()));
}

void TParteMensualFaltasForm::BitBtn1Click() {
  if (HojaResumenBoton->isChecked())
    HojaResumen();
  else
    HojaDetalles();
}

// Without conResumen the fields R1 to R3 keep what the blank record holds, rather than receiving
// the default zeros of the parameters.
void TParteMensualFaltasForm::EscribeCabecera(double r1, double r2, double r3, bool conResumen) {
  auto tabla = RecreaTabla(Principal.Bases,
                           {QStringLiteral("TemFPM0"),
                            Campos(QStringLiteral("MES C12, ANNO I, R1 F, R2 F, R3 F")),
                            {}});
  dbf::Record r = tabla->blank();
  r.setValue(QStringLiteral("MES"), MesComboBox->currentText().toUpper());
  r.setValue(QStringLiteral("ANNO"), AnnoEdit->value());
  if (conResumen) {
    r.setValue(QStringLiteral("R1"), r1);
    r.setValue(QStringLiteral("R2"), r2);
    r.setValue(QStringLiteral("R3"), r3);
  }
  tabla->append(r);
}

void TParteMensualFaltasForm::HojaDetalles() {
  QStringList cortadas;  // the teachers whose dates do not fit
  {
    // The cursor, the progress bar and the tables live only in this block, so they are released
    // before the message to the user and the launch of the template.
    ui::HourglassCursor reloj;
    // Hides the bar from its destructor, so that it also disappears if an exception leaves the
    // block.
    struct Barra {
      QProgressBar* b;
      ~Barra() { b->hide(); }
    } barra{BarraProgreso};
    EscribeCabecera();
    QString campos =
        QStringLiteral("CLAVE C4, NOMBRE C45, DPTO C20, FECHAS C%1").arg(kAnchoFechas);
    // The same list names the columns here and the totals written to each line below, so a counter
    // must be in kContadores to reach the table.
    for (const QString& c : kContadores) campos += QStringLiteral(", ") + c + QStringLiteral(" F");
    auto lineas = RecreaTabla(Principal.Bases, {QStringLiteral("TemFPM1"), Campos(campos),
                                                {QStringLiteral("CLAVE"), QStringLiteral("NOMBRE")}});
    auto profes = data::openTable(Principal.Bases, data::kTavDatos, "PROFESOR", "CLAVE");
    profes->setFilter(CondicionCursoActual());
    auto faltas = data::openTable(Principal.Bases, data::kTavDatos, "FALTASP", "CLAVE");
    faltas->setFilter(EnFechas(Desde(), Hasta()));
    // A second view of the absences, without the date filter: faltas gives the month and todas
    // gives every row recorded for the teacher.
    auto todas = data::openTable(Principal.Bases, data::kTavDatos, "FALTASP", "CLAVE");
    const int n = profes->recordCount();
    BarraProgreso->setRange(0, n);
    BarraProgreso->setValue(0);
    BarraProgreso->show();
    int hechos = 0;
    profes->forEachRow([&] {
      BarraProgreso->setValue(++hechos);
      const QString clave = data::text(*profes, QStringLiteral("CLAVE"));
      faltas->setRange(clave, clave);
      // A teacher without absences in the month gets no line; returning true moves on to the next
      // one.
      if (faltas->isEmpty()) return true;
      QMap<QString, double> c;
      QStringList dias;
      faltas->forEachRow([&] {
        // The day number alone is enough, since the filter admits a single month.
        dias << QString::number(faltas->field(QStringLiteral("FECHA"))->asDate().day());
        if (Marca(*faltas, "JUSTIFICAD")) {
          // The length test matters because a text such as "BX" also sorts between "A" and "F" and
          // would add to JUST_BX, a key that is never written. A justified row with cause B, 3
          // LECTIVAS and 1 CARGOS adds 3 to JUST_B and 1 to CARG_J.
          const QString causa = data::text(*faltas, QStringLiteral("CAUSA"));
          // A cause outside A .. F still adds its other hours to the justified ones.
          if (causa.size() == 1 && causa >= QLatin1String("A") && causa <= QLatin1String("F"))
            c[QStringLiteral("JUST_") + causa] += Num(*faltas, "LECTIVAS");
          c[QStringLiteral("CARG_J")] += Num(*faltas, "CARGOS");
          c[QStringLiteral("COMP_J")] += Num(*faltas, "COMPLEMENT");
          c[QStringLiteral("CMES_J")] += Num(*faltas, "COMPUTO_M");
        } else {
          c[QStringLiteral("CARG_NO_J")] += Num(*faltas, "CARGOS");
          c[QStringLiteral("COMP_NO_J")] += Num(*faltas, "COMPLEMENT");
          c[QStringLiteral("CMES_NO_J")] += Num(*faltas, "COMPUTO_M");
          // A strike day counts as a day; its teaching hours go nowhere.
          if (Marca(*faltas, "HUELGA"))
            c[QStringLiteral("HUELGA")] += 1;
          else
            c[QStringLiteral("NO_JUST")] += Num(*faltas, "LECTIVAS");
        }
        return true;
      });
      todas->setRange(clave, clave);
      todas->forEachRow([&] {
        const QString causa = data::text(*todas, QStringLiteral("CAUSA"));
        // BCDEF is not limited to the month: it sums the justified teaching hours of all the
        // teacher's rows whose cause is neither empty nor A. With 2 hours under B last month and 3
        // under C in this one, it holds 5.
        if (Marca(*todas, "JUSTIFICAD") && !causa.isEmpty() && causa != QLatin1String("A"))
          c[QStringLiteral("BCDEF")] += Num(*todas, "LECTIVAS");
        return true;
      });
      dbf::Record r = lineas->blank();
      r.setValue(QStringLiteral("CLAVE"), clave);
      r.setValue(QStringLiteral("NOMBRE"), data::text(*profes, QStringLiteral("NOMBRE")));
      r.setValue(QStringLiteral("DPTO"), data::text(*profes, QStringLiteral("DEPARTAMEN")));
      QString fechas = AgrupaNumeros(dias.join(QLatin1Char(',')));
      // The sheet's column holds kAnchoFechas characters: a longer list ends in "..." so that
      // the sheet shows it is not whole, and the user is told whose.
      if (fechas.size() > kAnchoFechas) {
        // 37 characters plus the three dots fill the 40 of the column exactly.
        fechas = fechas.left(kAnchoFechas - 3) + QStringLiteral("...");
        cortadas << clave + QStringLiteral(" ") + data::text(*profes, QStringLiteral("NOMBRE"));
      }
      r.setValue(QStringLiteral("FECHAS"), fechas);
      // A counter that no absence touched is missing from the map, and value() then gives 0.
      for (const QString& k : kContadores) r.setValue(k, c.value(k));
      lineas->append(r);
      return true;
    });
  }
  if (!cortadas.isEmpty())
    ui::information(this, QStringLiteral("Los días de falta no caben completos en el parte de: "
                                         "%1. Aparecen acortados, terminados en \"...\".")
                              .arg(cortadas.join(QStringLiteral("; "))));
  Principal.Servicios().LanzarInforme(QStringLiteral("FalMesP1.TLF"));
}

void TParteMensualFaltasForm::HojaResumen() {
  double r1 = 0, r2 = 0, r3 = 0;
  {
    struct Barra {
      QProgressBar* b;
      ~Barra() { b->hide(); }
    } barra{BarraProgreso};
    const absences::CalendarioLectivo calendario(Principal);
    auto profes = data::openTable(Principal.Bases, data::kTavDatos, "PROFESOR", "CLAVE");
    // Only rows marked T enter r1 and r2, so other teachers add neither to the head count nor to
    // the planned hours.
    profes->setFilter(CondicionCursoActual() &&
                      Condition::equal(QStringLiteral("TITULAR_SUST"), QStringLiteral("T")));
    BarraProgreso->setRange(0, profes->recordCount());
    BarraProgreso->setValue(0);
    BarraProgreso->show();
    const QDate desde = Desde(), hasta = Hasta();
    int hechos = 0;
    profes->forEachRow([&] {
      BarraProgreso->setValue(++hechos);
      ++r1;
      // Slots 0 to 5 hold the hours of Monday to Saturday, in the order of the field names below;
      // Sunday has none.
      std::array<double, 6> semana{};
      int i = 0;
      for (const char* c :
           {"LUNESCL", "MARTESCL", "MIERCOLCL", "JUEVESCL", "VIERNESCL", "SABADOCL"})
        semana[i++] = Num(*profes, c);
      // Walks the month day by day for each teacher and adds hours on teaching days only. A
      // teacher with 5 hours on Mondays adds 20 for four teaching Mondays.
      for (QDate d = desde; d <= hasta; d = d.addDays(1))
        if (calendario.esDiaLectivo(d)) r2 += HorasLectivasDia(d.dayOfWeek(), semana);
      return true;
    });
    auto faltas = data::openTable(Principal.Bases, data::kTavDatos, "FALTASP", "CLAVE");
    // These rows are summed straight from FALTASP, with no link to the teachers counted above.
    faltas->setFilter(EnFechas(desde, hasta) &&
                      Condition::equal(QStringLiteral("SUSTITUIDO"), true));
    faltas->forEachRow([&] {
      r3 += Num(*faltas, "LECTIVAS");
      return true;
    });
    EscribeCabecera(r1, r2, r3, true);
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("FalMesP2.TLF"));
}

}  // namespace tav::staff
