/*
 * Holds the rules and table work shared by the absence forms: causes, row keys, the checks before
 * a save, the view of one person, the period operations and the printout tables. Rows of a day are
 * looked up by CLAVEFECHA, so the save and the period insertion both build that key with
 * ClaveFecha. The period operations work through the form's own view: they drop its month filter,
 * walk days or rows, and leave it widened. The printout tables are written from the person's
 * current row and a separately opened absence table.
 */
#include "staff/FaltasPersonal.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <memory>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "staff/TPeriodoForm.h"
#include "staff/TQuitarPeriodoForm.h"
#include "ui/DbDateEdit.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::TableDataset;
using dbf::FieldDef;

namespace {

// One cause with the code stored in CAUSA and a text for each place that shows it. The functions
// below walk the table, so a new cause needs only a new entry.
struct Causa {
  const char* codigo;
  const char* enFormulario;
  const char* enPeriodo;  // null: the period dialog does not offer it
  const char* impreso;
  bool soloNoDocentes;
};

// The order here is the order of the choice lists. Saved rows hold the codes, so changing a code
// would leave those rows without a text.
const Causa kCausas[] = {
    {"A", "LICENCIA ENFERMEDAD, MATRIMONIO, ...", "LICENCIA ENFERMEDAD, MATRIMONIO, ...",
     "Licencia por enfermedad, matrimonio, embarazo,...", false},
    {"B", "NACIMIENTO HIJO, ENFERMEDAD FAMILIAR, ...", "NACIMIENTO HIJO, MUERTE FAMILIAR, ...",
     "Nacimiento hijo, enfermedad de un familiar, ...", false},
    {"C", "DEBER INEXCUSABLE ...", "DEBER INEXCUSABLE ...",
     "Deber inexcusable de carácter público o personal", false},
    {"D", "VISITA MÉDICA", "VISITA MÉDICA", "Visita médica", false},
    {"E", "BAJA POR ENFERMEDAD DE 1 A 3 DÍAS", "BAJA POR ENFERMEDAD",
     "Baja por enfermedad de 1 a 3 días", false},
    {"F", "OTROS MOTIVOS", "OTROS MOTIVOS", "Otros motivos", false},
    {"G", "ASUNTOS PARTICULARES (MOSCOSOS)", nullptr, "Asuntos Particulares (MOSCOSOS)", true},
    {"H", "COMPENSACIÓN", nullptr, "Compensación", true},
};

using tav::core::u;

}  // namespace

// Causes reserved to the non-teaching staff are left out unless `conNoDocentes` is set: the list
// has six entries for false and eight for true.
ui::ChoiceList CausasFormulario(bool conNoDocentes) {
  ui::ChoiceList lista;
  for (const Causa& c : kCausas)
    if (conNoDocentes || !c.soloNoDocentes) lista.append({u(c.enFormulario), u(c.codigo)});
  return lista;
}

ui::ChoiceList CausasPeriodo() {
  ui::ChoiceList lista;
  for (const Causa& c : kCausas)
    if (c.enPeriodo) lista.append({u(c.enPeriodo), u(c.codigo)});
  return lista;
}

// The code is trimmed before comparing, so a value read with padding blanks still finds its cause.
QString CausaImpresa(const QString& codigo, bool conNoDocentes) {
  for (const Causa& c : kCausas)
    if (codigo.trimmed() == QLatin1String(c.codigo) && (conNoDocentes || !c.soloNoDocentes))
      return u(c.impreso);
  return {};
}

// The zeros keep the date part at eight digits, so a person's keys sort by date and two dates
// cannot share one. Without them 11 January and 1 November would both end in "111"; with them they
// end in "0111" and "1101".
QString ClaveFecha(const QString& clave, const QDate& fecha) {
  return common::Clipper::PadR(clave, 4) + common::Clipper::StrZero(QString::number(fecha.year()), 4) +
         common::Clipper::StrZero(QString::number(fecha.month()), 2) +
         common::Clipper::StrZero(QString::number(fecha.day()), 2);
}

QString TextoDia(const QDate& fecha) {
  if (!fecha.isValid()) return {};
  return core::dayName(fecha.dayOfWeek()) + QStringLiteral(", ") + QString::number(fecha.day());
}

QString NumeroCorto(double valor) {
  // Two decimals are all the tables keep; the shortest form drops the zeros after them.
  return core::formatNumberTrimmed(valor, 2);
}

// Both checks throw before anything is written, so a refused row keeps the CLAVE and CLAVEFECHA it
// had.
void AntesDeGuardar(TableDataset& faltas, const QString& clave) {
  if (faltas.field(QStringLiteral("JUSTIFICAD"))->asBoolean() &&
      data::text(faltas, "CAUSA").trimmed().isEmpty())
    throw data::ValidationError(u(kFaltaSinCausa));
  // A row without a valid date gets the padded code alone as its key and skips the check for a
  // repeated day.
  const QDate fecha = faltas.field(QStringLiteral("FECHA"))->asDate();
  const QString clavefecha =
      fecha.isValid() ? ClaveFecha(clave, fecha) : common::Clipper::PadR(clave, 4);
  // One row per person and day: a second row of a day would count its hours twice in every
  // report. Only a new row, or a date changed, is checked, so older doubles can still be edited.
  if (fecha.isValid() && data::text(faltas, "CLAVEFECHA").trimmed() != clavefecha.trimmed() &&
      faltas.findSavedRow({QStringLiteral("CLAVEFECHA")}, {clavefecha},
                          data::CurrentRow::Skipped) != 0)
    throw data::ValidationError(u(kDiaRepetido));
  // The keys are written here from `clave` and FECHA, whatever the row held, so moving a row to
  // another day also moves its key.
  faltas.field(QStringLiteral("CLAVE"))->setValue(clave);
  faltas.field(QStringLiteral("CLAVEFECHA"))->setValue(clavefecha);
}

void RestringeAPersona(TableDataset& todas, const QString& clave) {
  // Opened afresh: a table kept open does not see the rows another dataset of the form deleted.
  todas.close();
  todas.open();
  // The range applies to the index in use, so the tag is chosen before setRange.
  todas.setTagName(QStringLiteral("CLAVE"));
  todas.clearFilter();
  todas.setRange(clave, clave);
}

void RestringeAlMes(TableDataset& vista, const QString& clave, int mes, int ano) {
  vista.checkBrowseMode();
  vista.setTagName(QStringLiteral("CLAVE"));
  // Both dates stay null for a month outside 1..12, and `primero` then decides which filter is
  // set. Month 4 of 2026 gives 1 to 30 April.
  QDate primero, ultimo;
  if (mes >= 1 && mes <= 12) {
    primero = QDate(ano, mes, 1);
    ultimo = QDate(ano, mes, common::Clipper::DaysInMonth(mes, ano));
  }
  vista.clearFilter();
  if (primero.isValid()) {
    vista.setFilter(
        data::Condition::compare(QStringLiteral("FECHA"), data::CompareOp::GreaterEqual, primero) &&
        data::Condition::compare(QStringLiteral("FECHA"), data::CompareOp::LessEqual, ultimo));
  } else {
    // No month: nothing of the person is shown.
    vista.setFilterCallback([](TableDataset&) { return false; });
  }
  // The range on the person is set in both cases; only the filter depends on the month.
  vista.setRange(clave, clave);
}

namespace {

// The view shows every row of the person, whatever the month: the range on the person stays and
// only the month's filter goes.
void VerTodoElPeriodo(TableDataset& vista) {
  vista.checkBrowseMode();
  vista.clearFilter();
}

}  // namespace

// The view is widened first because its month filter would hide the rows of a period that runs
// into another month.
int IncluyePeriodo(TableDataset& vista, const QString& clave, const QDate& desde,
                   const QDate& hasta, const std::function<bool(const QDate&)>& incluir,
                   const std::function<void(TableDataset&, const QDate&)>& rellena) {
  int guardadas = 0;
  VerTodoElPeriodo(vista);
  // From 30 April to 2 May the loop takes three turns. Nothing is saved when the dates are
  // reversed or either of them is invalid.
  for (QDate dia = desde; dia.isValid() && dia <= hasta; dia = dia.addDays(1)) {
    if (!incluir(dia)) continue;
    // The day's row wherever it is, in this month or another.
    const std::uint32_t fila =
        vista.findSavedRow({QStringLiteral("CLAVEFECHA")}, {ClaveFecha(clave, dia)});
    // Zero means that the day has no saved row. A row that is found but cannot be reached also
    // leads to a new one. Neither FECHA nor CLAVE is set in this loop: they must come from
    // `rellena` or from what runs when the row is posted.
    if (fila != 0 && vista.gotoBookmark(fila))
      vista.edit();
    else
      vista.append();
    // A failure leaves the day's row open in the form, as a row typed by hand would be.
    rellena(vista, dia);
    vista.post();
    ++guardadas;
  }
  return guardadas;
}

// Collects record numbers without deleting, so that the walk does not run over rows that are
// disappearing and the user can be told the count first.
QVector<std::uint32_t> FilasDelPeriodo(TableDataset& vista, const QString& clave,
                                       const QDate& desde, const QDate& hasta) {
  VerTodoElPeriodo(vista);
  QVector<std::uint32_t> out;
  vista.forEachRow([&] {
    const QDate fecha = vista.field(QStringLiteral("FECHA"))->asDate();
    // The range on the code also takes in longer codes that begin with it.
    if (data::text(vista, "CLAVE").trimmed() == clave.trimmed() && fecha.isValid() &&
        desde <= fecha && fecha <= hasta)
      out << vista.recno();
    return true;
  });
  return out;
}

// Rows that can no longer be reached are skipped and not counted, so the result may be lower than
// the size of `filas`.
int BorraPeriodo(TableDataset& vista, const QVector<std::uint32_t>& filas) {
  VerTodoElPeriodo(vista);
  int borradas = 0;
  for (std::uint32_t n : filas)
    if (vista.gotoBookmark(n)) {
      vista.remove();
      ++borradas;
    }
  return borradas;
}

// The rows counted in the question are the very ones handed to BorraPeriodo; the period is not
// searched again after the answer.
int QuitaPeriodo(QWidget* padre, TableDataset& vista, const QString& clave, const QDate& desde,
                 const QDate& hasta) {
  const QVector<std::uint32_t> filas = FilasDelPeriodo(vista, clave, desde, hasta);
  if (filas.isEmpty()) {
    ui::showMessage(padre, QStringLiteral("No hay faltas en ese periodo"));
    return 0;
  }
  if (!ui::confirm(padre,
                   QStringLiteral("Se borrarán %1 días de faltas, del %2 al %3.\n¿Continuar?")
                       .arg(filas.size())
                       .arg(desde.toString(QStringLiteral("dd/MM/yyyy")),
                            hasta.toString(QStringLiteral("dd/MM/yyyy"))),
                   QStringLiteral("Borrar Periodo"), ui::Button::No))
    return 0;
  return BorraPeriodo(vista, filas);
}

// The fields and labels are children of `dialogo`, so the returned pointers last no longer than it
// does. On the first of a month both fields start on the same day, which IntervaloCorrecto
// accepts.
FechasPeriodo CreaFechasPeriodo(QDialog* dialogo, QGridLayout* rejilla, int fila) {
  const QDate hoy = QDate::currentDate();
  FechasPeriodo f{new ui::DateLineEdit(dialogo), new ui::DateLineEdit(dialogo)};
  f.Desde->setObjectName(QStringLiteral("DesdeEditDate"));
  f.Hasta->setObjectName(QStringLiteral("HastaEditDate"));
  f.Desde->setDate(QDate(hoy.year(), hoy.month(), 1));
  f.Hasta->setDate(hoy);
  rejilla->addWidget(new QLabel(QStringLiteral("Desde el ..."), dialogo), fila, 0);
  rejilla->addWidget(f.Desde, fila, 1);
  rejilla->addWidget(new QLabel(QStringLiteral("Hasta el ..."), dialogo), fila, 2);
  rejilla->addWidget(f.Hasta, fila, 3);
  return f;
}

bool IntervaloCorrecto(QDialog* dialogo, const FechasPeriodo& fechas) {
  const QDate desde = fechas.Desde->date(), hasta = fechas.Hasta->date();
  if (desde.isValid() && hasta.isValid() && desde <= hasta) return true;
  ui::showMessage(dialogo, QStringLiteral("Intervalo temporal incorrecto"));
  return false;
}

namespace {

// The dialog receives `periodo` by reference, and Cancelado is the answer read after it has gone.
// With `mostrar` the pointer is owned here, so the dialog is freed even if the callback throws;
// otherwise execAndDelete frees it and `dialogo` must not be used afterwards.
template <class Dialogo>
bool Pide(PeriodoFaltas& periodo, QWidget* propietario, const MuestraDialogo& mostrar) {
  auto* dialogo = new Dialogo(periodo, propietario);
  if (mostrar) {
    std::unique_ptr<Dialogo> propio(dialogo);
    mostrar(*dialogo);
    // A dialog a test closed without either button was not accepted.
    if (dialogo->result() != QDialog::Accepted) periodo.Cancelado = true;
  } else {
    ui::execAndDelete(dialogo);
  }
  return !periodo.Cancelado;
}

}  // namespace

bool PidePeriodo(PeriodoFaltas& periodo, QWidget* propietario, const MuestraDialogo& mostrar) {
  return Pide<TPeriodoForm>(periodo, propietario, mostrar);
}

bool PideQuitarPeriodo(PeriodoFaltas& periodo, QWidget* propietario,
                       const MuestraDialogo& mostrar) {
  return Pide<TQuitarPeriodoForm>(periodo, propietario, mostrar);
}

// Each entry carries its month number as data, which MesElegido reads back. With none chosen that
// gives 0, and RestringeAlMes then shows no rows.
void LlenaMeses(QComboBox* meses) {
  meses->clear();
  for (int m = 1; m <= 12; ++m) meses->addItem(core::monthName(m), m);
  meses->setCurrentIndex(-1);
}

int MesElegido(const QComboBox* meses) {
  return meses->currentIndex() < 0 ? 0 : meses->currentData().toInt();
}

// One list gives both the definition of the table and the fields copied, so `persona` must have a
// field of each of these names.
void EscribeFichaPersona(const data::Databases& bases, const QString& tabla,
                         const TableDataset& persona) {
  static const std::pair<const char*, int> kCampos[] = {
      {"CLAVE", 4},       {"NOMBRE", 45},    {"NRP1", 20},    {"DIRECCIO1", 40}, {"LOCALIDAD1", 30},
      {"PROVINCIA1", 15}, {"DPOSTAL1", 5},   {"TLFNO1", 12},  {"SEXO", 1}};
  QVector<FieldDef> campos;
  for (const auto& [nombre, ancho] : kCampos) campos << FieldDef::C(QString::fromLatin1(nombre), ancho);
  data::createScratchTable(bases, data::kTavTerminal, tabla, campos);
  auto ficha = data::openTable(bases, data::kTavTerminal, tabla, {}, data::Access::Writable);
  // The table already exists at this point, so a printout finds it, without rows, even when there
  // is no person.
  if (persona.isEmpty()) return;
  ficha->append();
  for (const auto& [nombre, ancho] : kCampos) {
    const QString campo = QString::fromLatin1(nombre);
    // Trimming comes before the cut, so leading blanks do not use up the width of the field.
    ficha->field(campo)->setValue(common::Clipper::Left(persona.field(campo)->asString().trimmed(), ancho));
  }
  ficha->post();
}

// The width of 10 includes the decimal point and the two decimals, which leaves seven places
// before the point.
dbf::FieldDef CampoReal(const char* nombre) {
  return {QString::fromLatin1(nombre), dbf::FieldType::Float, 10, 2};
}

void LlenaTablasInforme(
    const data::Databases& bases, const QString& tablaFicha, const TableDataset& persona,
    const QString& tablaFaltas, const QString& tablaLineas, const QVector<FieldDef>& campos,
    const std::function<void(const TableDataset& falta, TableDataset& linea)>& copia) {
  ui::HourglassCursor espera;
  EscribeFichaPersona(bases, tablaFicha, persona);
  // Taken from the current row of `persona`; it stays empty when the dataset has no rows.
  const QString clave =
      persona.isEmpty() ? QString() : persona.field(QStringLiteral("CLAVE"))->asString().trimmed();
  auto faltas = data::openTable(bases, data::kTavDatos, tablaFaltas, QStringLiteral("CLAVE"));
  RestringeAPersona(*faltas, clave);
  // The tag FECHA lets the lines be read by date, whatever order the absences are copied in.
  data::createScratchTable(
      bases, data::kTavTerminal, tablaLineas, campos,
      {common::makeTag(QStringLiteral("FECHA"), QStringLiteral("FECHA"), false, false)});
  auto lineas = data::openTable(bases, data::kTavTerminal, tablaLineas, QStringLiteral("FECHA"),
                                data::Access::Writable);
  // Leaving only now means that both tables have been created afresh, so no lines of an earlier
  // printout remain.
  if (clave.isEmpty()) return;
  faltas->forEachRow([&] {
    lineas->append();
    copia(*faltas, *lineas);
    lineas->post();
    return true;
  });
}

}  // namespace tav::staff
