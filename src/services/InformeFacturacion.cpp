/*
 * Builds the four scratch tables of the billing report for one month in the workstation folder.
 * TmpInFac1 holds the request as a single heading row, TmpInFac3 one row per billing line that
 * passes the filters, TmpInFac2 one row per pupil with such lines, and TmpInFac4 one row per fare
 * billed. A single pass over the pupils fills the line and pupil tables and gathers the fare
 * totals in memory; these are written at the end, when they are complete. Amounts are added up in
 * whole cents and turned into euros only when stored.
 */
#include "services/InformeFacturacion.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <memory>

#include "common/TableSchema.h"
#include "core/Formats.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "services/Recibos.h"

namespace tav::services {

using dbf::FieldDef;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

// Trimmed because character fields are padded with blanks, which would spoil the comparisons and
// key lookups below.
QString txt(const Record& r, const char* campo) {
  return r.value(QLatin1String(campo)).toString().trimmed();
}
QString ruta(const QString& carpeta, const QString& tabla) { return QDir(carpeta).filePath(tabla); }

// Creates the table afresh and returns it open for exclusive use. Each label names both a tag and
// the field it is keyed on, so it must be one of `campos`. The table stays open as long as the
// returned pointer lives.
std::unique_ptr<Table> Nueva(const QString& carpeta, const QString& nombre,
                             const QList<FieldDef>& campos, const QStringList& etiquetas) {
  dbf::TableDef def;
  def.fields = campos;
  for (const QString& e : etiquetas) def.tags << common::makeTag(e, e, false, false);
  const QString r = ruta(carpeta, nombre);
  data::createScratchTable(r, def);
  return Table::open(r, {OpenMode::Exclusive});
}

// Ano of the current year in CONFIGUR of the workstation folder; 0 without one.
int AnoActual(const QString& carpetaPuesto) {
  const QString r = ruta(carpetaPuesto, QStringLiteral("CONFIGUR"));
  if (!Table::exists(r)) return 0;
  auto t = Table::open(r, {OpenMode::ReadOnly});
  // Record numbers start at 1. The first undeleted row marked ACTUAL decides, even if others are
  // marked too.
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record c = t->read(n);
    if (c.value(QStringLiteral("ACTUAL")).toBool()) return c.value(QStringLiteral("ANO")).toInt();
  }
  return 0;
}

// Running totals of one fare over all pupils, in cents; it becomes one row of TmpInFac4.
struct Fare {
  int Items = 0, Concepto = 0;
  QString Codigo, CC, Descripcion;
  Centimos Base = 0, Importe = 0;
};

}  // namespace

QString NombreConcepto(int concepto) {
  static const char* const nombres[] = {"Enseñanza", "Transporte", "Comedor", "Residencia",
                                        "Libros", "Actividades", "Mat. Escolar"};
  // Concepts count from 1 and the array from 0, so 5 gives "Libros"; a number outside 1 to 7 gives
  // an empty text.
  return concepto >= 1 && concepto <= 7 ? QString::fromUtf8(nombres[concepto - 1]) : QString();
}

Centimos BaseImponible(Centimos importe, int iva) {
  // Works on the magnitude because integer division drops the fraction towards zero, which would
  // round negative amounts differently. A refund of -100 thus gives exactly the opposite of a
  // charge of 100.
  const Centimos q = (importe < 0 ? -importe : importe) * 100, d = 100 + iva;
  // Adding d before dividing by 2d rounds q / d to the nearest cent, halves upwards. For 100 cents
  // at 21 %, q is 10000 and d is 121, so (20000 + 121) / 242 gives 83, where the exact value is
  // 82.64.
  const Centimos b = (2 * q + d) / (2 * d);
  return importe < 0 ? -b : b;
}

ResultadoInformeFacturacion PreparaInformeFacturacion(const PeticionInformeFacturacion& p) {
  ResultadoInformeFacturacion res;
  const QString m = AbreviaturaMes(p.Mes);

  auto t1 = Nueva(p.CarpetaPuesto, QStringLiteral("TmpInFac1"),
                  {FieldDef::C("MES", 15), FieldDef::N("ANNO", 4), FieldDef::C("TURNO", 1),
                   FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2),
                   FieldDef::C("FPAGO", 10), FieldDef::C("INFORME", 10),
                   FieldDef::C("SERVICIO", 15), FieldDef::C("CONCEPTO", 40),
                   FieldDef::C("COBRADOS", 2)},
                  {});
  Record c = t1->blank();
  c.setValue(QStringLiteral("MES"), core::monthName(p.Mes));
  c.setValue(QStringLiteral("ANNO"), AnoActual(p.CarpetaPuesto));
  c.setValue(QStringLiteral("TURNO"), p.Turno);
  c.setValue(QStringLiteral("NIVEL"), p.Nivel);
  c.setValue(QStringLiteral("CURSO"), p.Curso);
  c.setValue(QStringLiteral("GRUPO"), p.Grupo);
  c.setValue(QStringLiteral("FPAGO"), p.Forma == FormaPago::Remesa ? QStringLiteral("Remesa")
                                      : p.Forma == FormaPago::Caja ? QStringLiteral("Caja")
                                                                   : QStringLiteral("Todos"));
  c.setValue(QStringLiteral("INFORME"), p.Detalle ? QStringLiteral("Detalle") : QStringLiteral("Resumen"));
  // The service, fare and paid texts are put in the heading only for the detailed report; COBRADOS
  // stays blank when paid and unpaid lines are both wanted.
  if (p.Detalle) {
    c.setValue(QStringLiteral("SERVICIO"), p.TextoServicio);
    c.setValue(QStringLiteral("CONCEPTO"), p.TextoConcepto);
    c.setValue(QStringLiteral("COBRADOS"), p.Cobrados == Cobro::Pagados     ? QStringLiteral("SI")
                                           : p.Cobrados == Cobro::Impagados ? QStringLiteral("NO")
                                                                             : QString());
  }
  t1->append(c);

  auto t2 = Nueva(p.CarpetaPuesto, QStringLiteral("TmpInFac2"),
                  {FieldDef::C("TNCGAAN", 51), FieldDef::C("EXPED", 6), FieldDef::C("AANALUMNO", 40),
                   FieldDef::C("TTO", 6), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
                   FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2), FieldDef::N("BASEIVALUM", 12, 2),
                   FieldDef::N("TOTALUM", 12, 2)},
                  {"TNCGAAN", "EXPED", "AANALUMNO"});
  auto t3 = Nueva(p.CarpetaPuesto, QStringLiteral("TmpInFac3"),
                  {FieldDef::C("TNCGAAN", 51), FieldDef::C("EXPED", 6), FieldDef::N("NUMPAGADOR", 2),
                   FieldDef::C("NOMPAGADOR", 40), FieldDef::L("DOMIBANCA"), FieldDef::C("PERIODO", 20),
                   FieldDef::C("CCC", 23), FieldDef::N("C_SERVICIO", 2), FieldDef::C("CCONCEPTO", 4),
                   FieldDef::C("CSERVCONC", 6), FieldDef::C("EXPEDCC", 12),
                   FieldDef::C("DESCRIPCONC", 40), FieldDef::N("IMP_BASE", 12, 2),
                   FieldDef::N("IVA", 3), FieldDef::N("IMPORTE", 12, 2), FieldDef::L("PAGADO")},
                  {"TNCGAAN", "EXPED", "CCONCEPTO", "EXPEDCC"});

  // Fares' VAT, read once.
  QHash<QString, int> ivas;
  {
    auto tarifas = Table::open(ruta(p.CarpetaDatos, QStringLiteral("TARIFAS")), {OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= tarifas->recordCount(); ++n)
      if (!tarifas->isDeleted(n)) {
        const Record t = tarifas->read(n);
        // Keyed by concept plus code, the same CC the billing lines carry. If a key is repeated,
        // the later record wins.
        ivas.insert(txt(t, "CC"), t.value(QStringLiteral("IVA")).toInt());
      }
  }
  auto alumnos = Table::open(ruta(p.CarpetaDatos, QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
  auto pagadores = Table::open(ruta(p.CarpetaDatos, QStringLiteral("PAGADOR")), {OpenMode::ReadOnly});
  dbf::Cursor pagador(*pagadores, QStringLiteral("EXPED"));
  // The lines are read through a TableDataset because LeerLinea takes one. The EXPED tag must be
  // the active one for the range set per pupil below.
  auto lineas = std::make_unique<data::TableDataset>();
  lineas->setDatabaseName(p.CarpetaDatos);
  lineas->setTableName(QStringLiteral("FACTURAC"));
  lineas->setTagName(QStringLiteral("EXPED"));
  lineas->setReadOnly(true);
  lineas->open();

  // A blank choice excludes nobody. `valor` must come already trimmed, as txt returns it.
  const auto fuera = [](const QString& elegido, const QString& valor) {
    return !elegido.trimmed().isEmpty() && elegido.trimmed() != valor;
  };
  QList<Fare> tarifas;
  dbf::Cursor alumno(*alumnos, QStringLiteral("EXPED"));
  for (std::uint32_t na : alumno.snapshot()) {
    const Record a = alumnos->read(na);
    if (fuera(p.Turno, txt(a, "TURNO")) || fuera(p.Nivel, txt(a, "NIVEL")) ||
        fuera(p.Curso, txt(a, "CURSO")) || fuera(p.Grupo, txt(a, "GRUPO")))
      continue;
    const QString exped = txt(a, "EXPED");
    // The pupil's payers by number.
    QHash<int, Record> suyos;
    // Narrows the cursor to this pupil's payers. Two records with the same NUM leave only the
    // later one in the hash.
    pagador.setRange(exped, exped);
    for (std::uint32_t np : pagador.snapshot()) {
      const Record pr = pagadores->read(np);
      suyos.insert(pr.value(QStringLiteral("NUM")).toInt(), pr);
    }
    Centimos base = 0, total = 0;
    int suyas = 0;
    lineas->setRange(exped, exped);
    for (bool hay = lineas->first(); hay && !lineas->eof(); hay = lineas->next()) {
      const LineaFacturacion l = LeerLinea(*lineas);
      // The monthly arrays start at 0, so month 1 is element 0; p.Mes has to be a valid month
      // number.
      const Centimos importe = l.Importe[p.Mes - 1];
      const bool pagado = l.Pagado[p.Mes - 1];
      // A zero amount means nothing was billed that month. Negative amounts go on and lower the
      // totals.
      if (importe == 0) continue;
      if ((p.Cobrados == Cobro::Pagados && !pagado) || (p.Cobrados == Cobro::Impagados && pagado))
        continue;
      // The service and fare filters count only in the detailed report, while the paid filter
      // above applies to both kinds. A service of 0 or an empty CC means no restriction.
      if (p.Detalle && ((p.Servicio != 0 && l.Concepto != p.Servicio) ||
                        (!p.CC.isEmpty() && l.CC != p.CC)))
        continue;
      // A month's payer that is not a number names no payer.
      bool esNumero = false;
      const int num = l.Pagador[p.Mes - 1].trimmed().toInt(&esNumero);
      // The contains test comes first because operator[] would insert an empty payer for an
      // unknown number. The pointer stays good for this line, as the hash is not changed until the
      // next pupil.
      const Record* pr = esNumero && suyos.contains(num) ? &suyos[num] : nullptr;
      // A line without a known payer skips this test, so it is listed under Remesa and Caja alike,
      // with its payer fields left blank.
      if (pr) {
        const bool banco = pr->value(QStringLiteral("DOMBANCO")).toBool();
        if ((p.Forma == FormaPago::Remesa && !banco) || (p.Forma == FormaPago::Caja && banco))
          continue;
      }
      Record f = t3->blank();
      f.setValue(QStringLiteral("TNCGAAN"), a.value(QStringLiteral("TNCGAAN")).toString().left(51));
      f.setValue(QStringLiteral("EXPED"), exped);
      if (pr) {
        f.setValue(QStringLiteral("NUMPAGADOR"), num);
        f.setValue(QStringLiteral("NOMPAGADOR"), txt(*pr, "NOMBRE"));
        f.setValue(QStringLiteral("DOMIBANCA"), pr->value(QStringLiteral("DOMBANCO")).toBool());
        f.setValue(QStringLiteral("PERIODO"), PeriodoEnPalabras(txt(*pr, "PERIODO")));
        f.setValue(QStringLiteral("CCC"), CuentaConGuiones(txt(*pr, "ENTIDAD"), txt(*pr, "OFICINA"),
                                                           txt(*pr, "CONTROL"), txt(*pr, "CUENTA")));
      }
      f.setValue(QStringLiteral("C_SERVICIO"), l.Concepto);
      f.setValue(QStringLiteral("CCONCEPTO"), l.Codigo);
      f.setValue(QStringLiteral("CSERVCONC"), l.CC);
      f.setValue(QStringLiteral("EXPEDCC"), l.ExpedCC());
      f.setValue(QStringLiteral("DESCRIPCONC"), l.Descripcion);
      // A fare missing from TARIFAS gives 0 and is treated like one without VAT: the base and VAT
      // fields stay blank and the line adds nothing to the base totals. A line of 121.00 at 21 %
      // and one of 50.00 without VAT give a base of 100.00 and a total of 171.00.
      const int iva = ivas.value(l.CC);
      Centimos baseLinea = 0;
      if (iva != 0) {
        baseLinea = BaseImponible(importe, iva);
        f.setValue(QStringLiteral("IMP_BASE"), AEuros(baseLinea));
        f.setValue(QStringLiteral("IVA"), iva);
      }
      f.setValue(QStringLiteral("IMPORTE"), AEuros(importe));
      f.setValue(QStringLiteral("PAGADO"), pagado);
      t3->append(f);
      // The base is rounded line by line and then added, so the pupil's and the fare's totals
      // match the sum of the listed lines.
      base += baseLinea;
      total += importe;
      ++suyas;

      // Fares are matched by CC and kept in the order they first appear; the description is that
      // of the first line met.
      auto it = std::find_if(tarifas.begin(), tarifas.end(), [&](const Fare& x) { return x.CC == l.CC; });
      if (it == tarifas.end()) {
        tarifas.append({0, l.Concepto, l.Codigo, l.CC, l.Descripcion, 0, 0});
        // append may move the list's storage, so the iterator is taken again before it is used.
        it = tarifas.end() - 1;
      }
      ++it->Items;
      it->Base += baseLinea;
      it->Importe += importe;
    }
    // A pupil whose lines were all filtered out gets no row and is not counted in Alumnos.
    if (suyas == 0) continue;
    Record r = t2->blank();
    r.setValue(QStringLiteral("TNCGAAN"), a.value(QStringLiteral("TNCGAAN")).toString().left(51));
    r.setValue(QStringLiteral("EXPED"), exped);
    r.setValue(QStringLiteral("AANALUMNO"),
               NombreAlumno({}, txt(a, "APELLIDO1"), txt(a, "APELLIDO2"), txt(a, "NOMBRE")).left(40));
    // These fields have the same names in ALUMNOS and TmpInFac2, so one list serves for reading
    // and writing.
    for (const char* campo : {"TTO", "TURNO", "NIVEL", "CURSO", "GRUPO"})
      r.setValue(QLatin1String(campo), txt(a, campo));
    r.setValue(QStringLiteral("BASEIVALUM"), AEuros(base));
    r.setValue(QStringLiteral("TOTALUM"), AEuros(total));
    t2->append(r);
    ++res.Alumnos;
    res.Lineas += suyas;
    res.Total += total;
  }

  auto t4 = Nueva(p.CarpetaPuesto, QStringLiteral("TmpInFac4"),
                  {FieldDef::N("N_ITEMS", 6), FieldDef::N("COD_SERVICIO", 2),
                   FieldDef::C("DESC_SERVIC", 15), FieldDef::C("COD_CONCEPTO", 4),
                   FieldDef::C("CSERV_CONC", 6), FieldDef::C("DESC_CONCEPT", 40),
                   FieldDef::N("TOTAL_BASE", 12, 2), FieldDef::N("TOTAL_IMPORTE", 12, 2)},
                  {"COD_SERVICIO", "COD_CONCEPTO", "CSERV_CONC"});
  // Each listed line was counted in exactly one fare, so the N_ITEMS values add up to res.Lineas
  // and the amounts to res.Total.
  for (const Fare& f : tarifas) {
    Record r = t4->blank();
    r.setValue(QStringLiteral("N_ITEMS"), f.Items);
    r.setValue(QStringLiteral("COD_SERVICIO"), f.Concepto);
    r.setValue(QStringLiteral("DESC_SERVIC"), NombreConcepto(f.Concepto));
    r.setValue(QStringLiteral("COD_CONCEPTO"), f.Codigo);
    r.setValue(QStringLiteral("CSERV_CONC"), f.CC);
    r.setValue(QStringLiteral("DESC_CONCEPT"), f.Descripcion);
    r.setValue(QStringLiteral("TOTAL_BASE"), AEuros(f.Base));
    r.setValue(QStringLiteral("TOTAL_IMPORTE"), AEuros(f.Importe));
    t4->append(r);
  }
  // Counts the different fares billed in the report, not the records of TARIFAS. The four scratch
  // tables are released on return, so a report can open them only after that.
  res.Tarifas = int(tarifas.size());
  return res;
}

}  // namespace tav::services
