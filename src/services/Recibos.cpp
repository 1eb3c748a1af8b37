/*
 * Fills scratch tables in the workstation's folder with the receipts a report prints, reading
 * payers, pupils and invoice lines from the data folder. There are two ways in: the cash receipts
 * of a month, over the payers, and the receipts of one pupil, for that pupil's payers. Both take
 * the same path for each payer: gather the lines of the month with their total, drop the payer
 * when the total is zero, fit the items into a fixed number of slots and append one row. Amounts
 * stay in Centimos until they are stored, so the sums are made before the change to euros.
 */
#include "services/Recibos.h"

#include <QDir>
#include <algorithm>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "common/TableSchema.h"
#include "core/Formats.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "ui/MessageBox.h"

namespace tav::services {

using dbf::FieldDef;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

QString txt(const Record& r, const char* campo) {
  return r.value(QLatin1String(campo)).toString().trimmed();
}
// Untrimmed, unlike txt: the sort key of a receipt is built from the values as they are stored.
QString crudo(const Record& r, const char* campo) {
  return r.value(QLatin1String(campo)).toString();
}
QString ruta(const QString& carpeta, const QString& tabla) { return QDir(carpeta).filePath(tabla); }

// Order of the slots on a receipt: by concept, then by description ignoring case. Two items equal
// in both may come out either way round, as std::sort is not stable.
bool AntesQue(const ConceptoRecibo& a, const ConceptoRecibo& b) {
  if (a.Concepto != b.Concepto) return a.Concepto < b.Concepto;
  return a.Descripcion.compare(b.Descripcion, Qt::CaseInsensitive) < 0;
}

// Only the joined length counts: with parts of 4, 4, 2 and 10 characters the sum is 20, and with
// the control pair blank it is 18 and the account is incomplete.
bool CuentaCompleta(const Record& p) {
  return (txt(p, "ENTIDAD") + txt(p, "OFICINA") + txt(p, "CONTROL") + txt(p, "CUENTA")).size() == 20;
}

// Two digits, 7 giving "07". The table's creation and the filling of its rows both build the slot
// names with this, so they must go on sharing it.
QString Casilla(int k) { return QString::number(k).rightJustified(2, u'0'); }

// A receipt table: the pupil, the payer, `casillas` item slots and the total. With `conMes` the
// month follows the record number and each item's amount follows its description; otherwise
// the descriptions come first, then the amounts.
void CreaTablaRecibos(const QString& r, int casillas, bool conMes) {
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("TNCGAAN"), 51), FieldDef::C(QStringLiteral("EXPED"), 6)};
  if (conMes) def.fields << FieldDef::C(QStringLiteral("MES"), 10);
  def.fields << FieldDef::C(QStringLiteral("TURNO"), 1) << FieldDef::C(QStringLiteral("NIVEL"), 5)
             << FieldDef::C(QStringLiteral("CURSO"), 3) << FieldDef::C(QStringLiteral("GRUPO"), 2)
             << FieldDef::C(QStringLiteral("ALUMNO"), 40) << FieldDef::C(QStringLiteral("NOMBRE"), 40)
             << FieldDef::C(QStringLiteral("SEXO"), 1) << FieldDef::C(QStringLiteral("DIRECCION"), 40)
             << FieldDef::C(QStringLiteral("LOCALIDAD"), 30) << FieldDef::C(QStringLiteral("CP"), 5)
             << FieldDef::C(QStringLiteral("PERIODO"), 20) << FieldDef::M(QStringLiteral("OBSERVAC"))
             << FieldDef::C(QStringLiteral("CUENTA"), 23);
  for (int k = 1; k <= casillas; ++k) {
    def.fields << FieldDef::C(QStringLiteral("CONCEPTO_") + Casilla(k), 40);
    if (conMes) def.fields << FieldDef::N(QStringLiteral("IMPORTE_") + Casilla(k), 12, 2);
  }
  if (!conMes)
    for (int k = 1; k <= casillas; ++k)
      def.fields << FieldDef::N(QStringLiteral("IMPORTE_") + Casilla(k), 12, 2);
  def.fields << FieldDef::N(QStringLiteral("IMPORTE_T"), 12, 2);
  for (const char* tag : {"TNCGAAN", "EXPED"})
    def.tags << common::makeTag(QLatin1String(tag), QLatin1String(tag), false, false);
  data::createScratchTable(r, def);
}

// `puntos`: the slots after the last item show ".........." when every item has its own.
void AnadeRecibo(Table& t, int casillas, bool puntos, const Record& alumno, const Record& pagador,
                 const QList<ConceptoRecibo>& items, Centimos total, const QString& mes) {
  Record r = t.blank();
  // Sort key: shift, level, year, group, then surnames and name. Trimming the parts would let a
  // short value pull the next one to the left and upset the order. The cut at 51 is the width of
  // the field.
  r.setValue(QStringLiteral("TNCGAAN"),
             (crudo(alumno, "TURNO") + crudo(alumno, "NIVEL") + crudo(alumno, "CURSO") +
              crudo(alumno, "GRUPO") + crudo(alumno, "APELLIDO1") + crudo(alumno, "APELLIDO2") +
              crudo(alumno, "NOMBRE"))
                 .left(51));
  r.setValue(QStringLiteral("EXPED"), txt(alumno, "EXPED"));
  // An empty `mes` goes with a table created without `conMes`, which has no MES field to set.
  if (!mes.isEmpty()) r.setValue(QStringLiteral("MES"), mes);
  for (const char* f : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
    r.setValue(QLatin1String(f), txt(alumno, f));
  r.setValue(QStringLiteral("ALUMNO"),
             NombreAlumno(txt(alumno, "TTO"), txt(alumno, "APELLIDO1"), txt(alumno, "APELLIDO2"),
                          txt(alumno, "NOMBRE"))
                 .left(40));
  for (const char* f : {"NOMBRE", "SEXO", "DIRECCION", "LOCALIDAD", "CP"})
    r.setValue(QLatin1String(f), txt(pagador, f));
  r.setValue(QStringLiteral("PERIODO"), PeriodoEnPalabras(txt(pagador, "PERIODO")));
  const QList<ConceptoRecibo> casillasLlenas = CasillasRecibo(items, casillas);
  // Slots count from 1 and the list from 0, hence k - 1.
  for (int k = 1; k <= casillas; ++k) {
    if (k <= casillasLlenas.size()) {
      r.setValue(QStringLiteral("CONCEPTO_") + Casilla(k), casillasLlenas[k - 1].Descripcion.left(40));
      r.setValue(QStringLiteral("IMPORTE_") + Casilla(k), AEuros(casillasLlenas[k - 1].Importe));
    } else if (puntos && items.size() <= casillas) {
      // The test looks at the items before they were merged. Twelve items, four of them books,
      // fill 9 of 10 slots, and the tenth stays blank, without dots, because 12 is more than 10.
      r.setValue(QStringLiteral("CONCEPTO_") + Casilla(k), QStringLiteral(".........."));
    }
  }
  // The total comes from the caller, summed over the items before any merging; merging only
  // regroups amounts, so it still equals the sum of the slots.
  r.setValue(QStringLiteral("IMPORTE_T"), AEuros(total));
  t.append(r);
}

// The pupil's lines of month `mes` that are the payer's (PAG_ compared as stored), with their
// total; `pendientes`: only months not paid; `concepto` 0: any.
QList<ConceptoRecibo> ItemsDelPagador(data::TableDataset& lineas, const QString& exped, int num,
                                      int mes, int concepto, bool pendientes, Centimos* total) {
  QList<ConceptoRecibo> items;
  *total = 0;
  // Narrows the lines to this pupil and leaves the range set; the next call replaces it, so one
  // open table serves a whole run of payers.
  lineas.setRange(exped, exped);
  for (bool hay = lineas.first(); hay && !lineas.eof(); hay = lineas.next()) {
    const LineaFacturacion l = LeerLinea(lineas);
    if (concepto != 0 && l.Concepto != concepto) continue;
    // Months run from 1 and the arrays from 0: `mes` must be at least 1 here.
    if (pendientes && l.Pagado[mes - 1]) continue;
    if (!l.DelPagador(mes, exped, num, true)) continue;
    items.append({l.Concepto, l.Descripcion, l.Importe[mes - 1]});
    *total += l.Importe[mes - 1];
  }
  return items;
}

}  // namespace

// Sorts the items and, only when they are more than the slots, shrinks them in two steps: first
// the items of concept 5 become one "Libros", then, if that is not enough, the tail becomes "Otros
// conceptos". With 10 slots, 12 items of which 3 are books end as exactly 10 and keep their own
// descriptions otherwise. `casillas` must be at least 1.
QList<ConceptoRecibo> CasillasRecibo(QList<ConceptoRecibo> items, int casillas) {
  std::sort(items.begin(), items.end(), AntesQue);
  if (items.size() > casillas) {
    Centimos libros = 0;
    // The sum is captured by reference, so it survives the copies the algorithm may make of the
    // predicate; it has to be taken here, as the removed items are no longer readable afterwards.
    const auto fin = std::remove_if(items.begin(), items.end(), [&](const ConceptoRecibo& c) {
      if (c.Concepto != 5) return false;
      libros += c.Importe;
      return true;
    });
    const bool habiaLibros = fin != items.end();
    items.erase(fin, items.end());
    // Books that add up to zero get no slot; the receipt's total does not change by it.
    if (habiaLibros && libros != 0) items.append({5, QStringLiteral("Libros"), libros});
    // "Libros" was appended at the end and has to go back to its place among the concepts.
    std::sort(items.begin(), items.end(), AntesQue);
  }
  if (items.size() > casillas) {
    Centimos resto = 0;
    // The last slot is given up to the remainder. With 12 items and 10 slots, items 0 to 8 stay
    // and 9 to 11 are added together; the result is not sorted again, so concept 0 stays last.
    for (qsizetype i = casillas - 1; i < items.size(); ++i) resto += items[i].Importe;
    items.resize(casillas - 1);
    items.append({0, QStringLiteral("Otros conceptos"), resto});
  }
  return items;
}

// Blank parts are left out with their space, and the comma appears only with a name: "de", "Sol",
// "" and "Ana" give "de Sol, Ana".
QString NombreAlumno(const QString& tto, const QString& apellido1, const QString& apellido2,
                     const QString& nombre) {
  QStringList partes;
  for (const QString& s : {tto, apellido1, apellido2})
    if (!s.trimmed().isEmpty()) partes << s.trimmed();
  const QString n = nombre.trimmed();
  return partes.join(u' ') + (n.isEmpty() ? QString() : QStringLiteral(", ") + n);
}

// Empty only when all four parts are blank. Otherwise a blank part still keeps its hyphens:
// "1234", "", "56" and "789" give "1234--56-789".
QString CuentaConGuiones(const QString& entidad, const QString& oficina, const QString& control,
                         const QString& cuenta) {
  const QStringList partes{entidad.trimmed(), oficina.trimmed(), control.trimmed(), cuenta.trimmed()};
  return partes.join(QString()).isEmpty() ? QString() : partes.join(u'-');
}

// The letter must be a capital; a blank or unlisted one gives an empty string, and the receipt
// then shows no period.
QString PeriodoEnPalabras(const QString& periodo) {
  static const QHash<QString, QString> palabras = {
      {"M", "MENSUAL"},       {"B", "BIMENSUAL"}, {"T", "TRIMESTRAL"},
      {"C", "CUATRIMESTRAL"}, {"S", "SEMESTRAL"}, {"A", "ANUAL"}};
  return palabras.value(periodo.trimmed());
}

// Returns the number of receipts written to TmpReme3, in the order of the payers' DNI. Only months
// still unpaid count. The heading table, TmpReme4, is made last and only when there is a receipt,
// so after a 0 it is whatever an earlier run left.
int PreparaRecibosCaja(const PeticionRecibosCaja& p) {
  const QString r3 = ruta(p.CarpetaPuesto, QStringLiteral("TmpReme3"));
  CreaTablaRecibos(r3, 10, false);
  auto recibos = Table::open(r3, {OpenMode::Exclusive});
  auto pagador = Table::open(ruta(p.CarpetaDatos, QStringLiteral("PAGADOR")), {OpenMode::ReadOnly});
  auto alumnos = Table::open(ruta(p.CarpetaDatos, QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
  dbf::Cursor alumno(*alumnos, QStringLiteral("EXPED"));
  const data::Databases carpetas;  // the data folder is named by its path
  auto lineas = data::openTable(carpetas, p.CarpetaDatos, QStringLiteral("FACTURAC"),
                                QStringLiteral("EXPED"));
  // A blank choice leaves nobody out.
  const auto fuera = [](const QString& elegido, const QString& valor) {
    return !elegido.trimmed().isEmpty() && elegido.trimmed() != valor;
  };
  int hechos = 0;
  dbf::Cursor pagadores(*pagador, QStringLiteral("DNI"));
  for (std::uint32_t n : pagadores.snapshot()) {
    const Record pr = pagador->read(n);
    // Both conditions are needed to skip a payer: one marked for the bank whose account is
    // incomplete still gets a cash receipt.
    if (pr.value(QStringLiteral("DOMBANCO")).toBool() && CuentaCompleta(pr)) continue;
    const QString exped = txt(pr, "EXPED");
    // A payer whose pupil is not in ALUMNOS is passed over.
    if (!alumno.findKey(exped)) continue;
    const Record a = alumno.record();
    if (fuera(p.Turno, txt(a, "TURNO")) || fuera(p.Nivel, txt(a, "NIVEL")) ||
        fuera(p.Curso, txt(a, "CURSO")) || fuera(p.Grupo, txt(a, "GRUPO")))
      continue;
    Centimos total = 0;
    const auto items = ItemsDelPagador(*lineas, exped, pr.value(QStringLiteral("NUM")).toInt(),
                                       p.Mes, p.Concepto, true, &total);
    // Also true when lines were found but add up to zero.
    if (total == 0) continue;
    AnadeRecibo(*recibos, 10, true, a, pr, items, total, {});
    ++hechos;
  }
  if (hechos == 0) return 0;

  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("COLEGIO"), 40), FieldDef::D(QStringLiteral("FECHA")),
                FieldDef::C(QStringLiteral("CENTRO"), 40), FieldDef::M(QStringLiteral("OBSERVACIO")),
                FieldDef::C(QStringLiteral("MONEDA"), 5), FieldDef::C(QStringLiteral("MESFACTURADO"), 10)};
  const QString r4 = ruta(p.CarpetaPuesto, QStringLiteral("TmpReme4"));
  data::createScratchTable(r4, def);
  auto cabecera = Table::open(r4, {OpenMode::Exclusive});
  Record c = cabecera->blank();
  c.setValue(QStringLiteral("FECHA"), p.Fecha);
  c.setValue(QStringLiteral("OBSERVACIO"), p.Observaciones);
  c.setValue(QStringLiteral("MONEDA"), QStringLiteral("Euros"));
  c.setValue(QStringLiteral("MESFACTURADO"), core::monthName(p.Mes));
  cabecera->append(c);
  return hechos;
}

// Unlike the cash receipts, this takes months already paid too, and every concept (the 0). Returns
// the number of receipts; for an unknown pupil it is 0, with TmpFact3 already created and empty.
int PreparaRecibosAlumno(const QString& carpetaDatos, const QString& carpetaPuesto,
                         const QString& exped, int mes) {
  const QString r3 = ruta(carpetaPuesto, QStringLiteral("TmpFact3"));
  CreaTablaRecibos(r3, 16, true);
  auto recibos = Table::open(r3, {OpenMode::Exclusive});
  auto alumnos = Table::open(ruta(carpetaDatos, QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
  dbf::Cursor alumno(*alumnos, QStringLiteral("EXPED"));
  if (!alumno.findKey(exped.trimmed())) return 0;
  const Record a = alumno.record();
  auto pagador = Table::open(ruta(carpetaDatos, QStringLiteral("PAGADOR")), {OpenMode::ReadOnly});
  dbf::Cursor pagadores(*pagador, QStringLiteral("EXPED"));
  // Set before the snapshot, which then holds the payers of this pupil alone.
  pagadores.setRange(exped.trimmed(), exped.trimmed());
  const data::Databases carpetas;  // the data folder is named by its path
  auto lineas =
      data::openTable(carpetas, carpetaDatos, QStringLiteral("FACTURAC"), QStringLiteral("EXPED"));
  int hechos = 0;
  for (std::uint32_t n : pagadores.snapshot()) {
    const Record pr = pagador->read(n);
    Centimos total = 0;
    const auto items = ItemsDelPagador(*lineas, exped.trimmed(),
                                       pr.value(QStringLiteral("NUM")).toInt(), mes, 0, false, &total);
    if (total == 0) continue;
    AnadeRecibo(*recibos, 16, false, a, pr, items, total, core::monthName(mes).toUpper());
    ++hechos;
  }
  return hechos;
}

// The table is filled first and the report launched after; by then TmpFact3, held exclusively
// while it was written, has been closed on return. A count of 0 covers both an unknown pupil and a
// month with nothing to charge, and no report is launched.
void ImprimeRecibosAlumno(common::ContextoPrincipal& principal, QWidget* form, const QString& exped,
                          int mes) {
  if (PreparaRecibosAlumno(principal.PathDatos, principal.PathTerminal, exped, mes) == 0) {
    ui::showMessage(form, QStringLiteral("No hay alumno al que emitir el/los Recibos"));
    return;
  }
  principal.Servicios().LanzarInforme(QStringLiteral("Inf_Fact.TLA"));
}

}  // namespace tav::services
