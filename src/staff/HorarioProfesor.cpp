/*
 * Keeps the teachers' weekly timetables in CLASPROF and derives from them the load rows of
 * PROFASIG and the totals of PROFESOR. A cell is placed by CLAVEDH, the teacher's code followed by
 * day and hour, so moving a cell means rebuilding its key. The hour operations load the whole
 * table, change it in memory and swap in a new one, while the substitute copy and the calculations
 * write record by record. CalculaCarga does the arithmetic without touching a table, and its
 * callers save the result. The hour operations do not recalculate load or totals.
 */
#include "staff/HorarioProfesor.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

#include "common/ClaveHorario.h"
#include "common/Reconstruccion.h"
#include "common/TrabajoPendiente.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "staff/TablasHorario.h"

namespace tav::staff {

// The position ties each field to the code at the same place in the two lists below, so a bucket
// added or moved must change in all three.
const std::array<const char*, kCubetas> kCamposCubetas = {"La", "Lb", "Lc", "Ld", "Le", "Lf", "Lg",
                                                          "Lh", "Ca", "Cb", "Cc", "Cd", "Ce", "Cf",
                                                          "Cg", "Ch", "Ci", "Cj", "Ck", "Cl", "Cm"};

namespace {

using dbf::OpenMode;
using dbf::Table;

// The bucket codes of the record's calculation; the import's differ in three of them.
const std::array<const char*, kCubetas> kCodigosFicha = {
    "DD", "CREC", "JD",  "TTAA", "LAB", "PPA", "DIR", "OTR", "G",   "B",  "RDP",
    "ED", "TC",   "RCE", "TP",   "RED", "AC",  "PP",  "ADC", "FCT", "CHL"};
// A code that differs still feeds the same field: "GG" here and "G" in the list above are both at
// position 8 and add to Ca.
const std::array<const char*, kCubetas> kCodigosImportacion = {
    "DD", "CREC", "JD",  "TTAA", "LAB", "PPA", "DIR", "OTR", "GG",  "B",  "RD",
    "ED", "TTA",  "RCE", "TP",   "RED", "AC",  "PP",  "ADC", "FCT", "CHL"};

// The direct-teaching activities: a teaching period of one of them is direct teaching, any other
// teaching period a reduction for a post. Whole codes: "B" (library) is not "LAB".
const QStringList kDocenciaDirecta = {QStringLiteral("DD"), QStringLiteral("CREC"),
                                      QStringLiteral("LAB"), QStringLiteral("PPA")};

// The day fields of PROFESOR, Monday to Saturday.
const std::array<const char*, 6> kDias = {"LUNES",  "MARTES",  "MIERCOL",
                                          "JUEVES", "VIERNES", "SABADO"};

// The pending work is recorded under this text and TipoCopiaSustituto hands out the same one, so
// both ends must go on sharing it.
const QString kTipoCopia = QStringLiteral("CopiaHorarioSustituto");

}  // namespace

// ---- keys ----

QString ClaveDH(const QString& clave, int dia, int hora) {
  return common::ComponeClaveDH(clave, dia, hora);
}

// The code is cut from the key itself, so only its length matters. `longitudClave` must be the
// length the code has inside the key, or the day and hour are read from the wrong place.
DiaHora DiaHoraDeClave(const QString& claveDH, int longitudClave) {
  const common::DiaPeriodo d = common::LeeClaveDH(claveDH, claveDH.left(longitudClave));
  return {d.Dia, d.Periodo};
}

// ---- one cell ----

TPortaPap CeldaHorario::Contenido() const {
  // CLAVE and CLAVEDH are left out: the copy carries what the cell holds, not whose it is or where
  // it stands.
  TPortaPap p;
  p.ASIGNATURA = ASIGNATURA;
  p.TURNO = TURNO;
  p.NIVEL = NIVEL;
  p.CURSO = CURSO;
  p.AULA = AULA;
  p.GRUPOS = GRUPOS;
  p.SESIONES = SESIONES;
  p.TIPO = TIPO;
  p.GRUPODOC = GRUPODOC;
  return p;
}

QVector<CeldaHorario> LeeHorarios(const QString& carpetaDatos) {
  auto t = Table::open(RutaTabla(carpetaDatos, kClasprof), {OpenMode::ReadOnly});
  return LeeCeldas(*t);
}

// Reads the whole table and keeps the rows whose full code matches, so "AB" does not take in the
// cells of "ABC".
QVector<CeldaHorario> LeeHorario(const QString& carpetaDatos, const QString& clave) {
  QVector<CeldaHorario> out;
  const QString c = core::trimRight(clave);
  for (const CeldaHorario& celda : LeeHorarios(carpetaDatos))
    if (celda.CLAVE == c) out << celda;
  return out;
}

// ---- size ----

Dimensiones DimensionesDe(const QVector<CeldaHorario>& celdas) {
  // A cell of several sessions reaches down into later hours: 3 sessions from hour 4 end at 4 + 3
  // - 1 = 6. Half sessions are cut, so 2.5 from hour 5 also end at 6. With 0 sessions that sum
  // falls below the cell's own hour, which then counts. No limit is applied here.
  Dimensiones d;
  for (const CeldaHorario& c : celdas) {
    const DiaHora dh = DiaHoraDeClave(c.CLAVEDH, int(c.CLAVE.size()));
    d.Dias = std::max(d.Dias, dh.Dia);
    d.Horas = std::max({d.Horas, dh.Hora, dh.Hora + int(std::trunc(c.SESIONES)) - 1});
  }
  return d;
}

// Measures the timetable of the teacher who comes first in CLAVEDH order; an empty table gives the
// default size.
Dimensiones DimensionesIniciales(const QString& carpetaDatos) {
  auto t = Table::open(RutaTabla(carpetaDatos, kClasprof), {OpenMode::ReadOnly});
  dbf::Cursor cursor(*t, QStringLiteral("CLAVEDH"));
  if (!cursor.first()) return {};
  const QString primera = core::trimRight(cursor.record().value(QStringLiteral("CLAVE")).toString());
  // That teacher's rows only, through the CLAVE tag (whose range on the bare code also takes in
  // longer codes that begin with it).
  const int cClave = t->fieldIndex(QStringLiteral("CLAVE")),
            cClaveDH = t->fieldIndex(QStringLiteral("CLAVEDH")),
            cSesiones = t->fieldIndex(QStringLiteral("SESIONES"));
  // Only the three fields that DimensionesDe reads are filled in.
  QVector<CeldaHorario> suyas;
  cursor.setTag(QStringLiteral("CLAVE"));
  cursor.setRange(primera, primera);
  for (bool hay = cursor.first(); hay; hay = cursor.next()) {
    const dbf::Record r = cursor.record();
    CeldaHorario c;
    c.CLAVE = core::trimRight(r.value(cClave).toString());
    if (c.CLAVE != primera) continue;
    c.CLAVEDH = r.value(cClaveDH).toString();
    c.SESIONES = r.value(cSesiones).toDouble();
    suyas << c;
  }
  Dimensiones d = DimensionesDe(suyas);
  // The limits are applied here and not in DimensionesDe, so the hour operations can still see a
  // timetable that exceeds them.
  d.Dias = std::min(d.Dias, kMaxDias);
  d.Horas = std::min(d.Horas, kMaxHoras);
  return d;
}

// ---- the empty timetable ----

int CreaHorarioVacio(data::TableDataset& clasprof, const QString& clave, Dimensiones d) {
  const QString c = core::trimRight(clave);
  if (c.isEmpty() || !clasprof.isActive()) return 0;
  const QString clavedh = QStringLiteral("CLAVEDH");
  // A cell at day 1, hour 1 is taken as the sign that the teacher already has a timetable, and
  // nothing is added.
  if (clasprof.findSavedRow({clavedh}, {ClaveDH(c, 1, 1)}) != 0) return 0;
  int anadidas = 0;
  for (int dia = 1; dia <= d.Dias; ++dia)
    for (int hora = 1; hora <= d.Horas; ++hora) {
      const QString k = ClaveDH(c, dia, hora);
      // Cells that exist are kept as they are. A size of 5 days and 6 hours adds 30 rows, or fewer
      // when some were already there.
      if (clasprof.findSavedRow({clavedh}, {k}) != 0) continue;
      clasprof.append();
      clasprof.field(QStringLiteral("CLAVE"))->setValue(c);
      clasprof.field(clavedh)->setValue(k);
      clasprof.field(QStringLiteral("SESIONES"))->setValue(0.0);
      clasprof.post();
      ++anadidas;
    }
  return anadidas;
}

// ---- the hour operations ----

namespace {

// The rows of every teacher with their day and hour; the new table is written from them.
struct Fila {
  // While an operation runs, `dh` is the cell's true place and the CLAVEDH inside `c` may be out
  // of date. An operation changes `dh`, and reescribeClases rebuilds the key from it.
  CeldaHorario c;
  DiaHora dh;
};

QVector<Fila> filasDe(const QVector<CeldaHorario>& celdas) {
  QVector<Fila> out;
  out.reserve(celdas.size());
  for (const CeldaHorario& c : celdas)
    out.push_back({c, DiaHoraDeClave(c.CLAVEDH, int(c.CLAVE.size()))});
  return out;
}

CeldaHorario celdaLibre(const QString& clave, int dia, int hora) {
  CeldaHorario c;
  c.CLAVE = core::trimRight(clave);
  c.CLAVEDH = ClaveDH(c.CLAVE, dia, hora);
  return c;
}

// Runs `cambia` on every CLASPROF row, the table held exclusively meanwhile, and swaps in the
// table written from what it leaves; when it returns false nothing is written.
template <class Cambio>
bool reescribeClases(const QString& carpetaDatos, Cambio cambia) {
  // The exclusive opening comes before the reading, so no other user can change a row between the
  // reading and the swap.
  std::unique_ptr<Table> antigua =
      Table::open(RutaTabla(carpetaDatos, kClasprof), {OpenMode::Exclusive});
  QVector<Fila> filas = filasDe(LeeCeldas(*antigua));
  if (!cambia(filas)) return false;
  QVector<CeldaHorario> celdas;
  celdas.reserve(filas.size());
  for (Fila& f : filas) {
    // Every key is built again, moved or not, so `cambia` need not say which rows it touched.
    f.c.CLAVEDH = ClaveDH(f.c.CLAVE, f.dh.Dia, f.dh.Hora);
    celdas << f.c;
  }
  // Taken while the old table is still open, so that the new one gets its definition.
  const dbf::TableDef def = DefinicionDe(*antigua);
  // The last callback closes the old table so that its file can be replaced; nothing after it may
  // use `antigua`.
  common::SustituyeTabla(
      carpetaDatos, kClasprof, [&](const QString& ruta) { EscribeCeldas(ruta, def, celdas); }, {},
      [&] { antigua.reset(); });
  return true;
}

// Uses the stored keys, so it is right only before any `dh` has changed. InsertaHora, which shifts
// rows first, builds its set from `dh` instead.
QSet<QString> clavesDe(const QVector<Fila>& filas) {
  QSet<QString> out;
  for (const Fila& f : filas) out.insert(f.c.CLAVEDH);
  return out;
}

// The current teacher's size, recounted from his own rows.
Dimensiones recuento(const QVector<Fila>& filas, const QString& actual) {
  QVector<CeldaHorario> suyas;
  for (const Fila& f : filas)
    if (f.c.CLAVE == actual) suyas << f.c;
  return DimensionesDe(suyas);
}

}  // namespace

// Adds one hour at the end of the timetables of `profesores`. The callback can only say whether to
// write, so the result and the new size go out through `r` and `d`.
ResultadoHora AnadeHora(const QString& carpetaDatos, const QString& actual,
                        const QStringList& profesores, Dimensiones& d) {
  Q_UNUSED(actual);
  ResultadoHora r = ResultadoHora::Hecho;
  reescribeClases(carpetaDatos, [&](QVector<Fila>& filas) {
    // Measured over every timetable the hour goes to: measuring one teacher's would put the new
    // hour inside a longer timetable and leave gaps in shorter ones.
    QSet<QString> quienes;
    for (const QString& p : profesores) quienes.insert(core::trimRight(p));
    // An empty code is dropped, or cells belonging to no teacher would be created.
    quienes.remove(QString());
    Dimensiones cuenta;
    for (const Fila& f : filas)
      if (quienes.contains(f.c.CLAVE)) {
        const Dimensiones una = DimensionesDe({f.c});
        cuenta.Dias = std::max(cuenta.Dias, una.Dias);
        cuenta.Horas = std::max(cuenta.Horas, una.Horas);
      }
    d.Dias = cuenta.Dias;
    // With timetables of 6 and 7 hours the new hour is 8, and the shorter one receives hours 7 and
    // 8.
    const int nueva = cuenta.Horas + 1;
    if (d.Dias > kMaxDias || nueva > kMaxHoras) {
      // At the limit `d` is still updated, although the table stays as it was.
      d.Horas = kMaxHoras;
      r = ResultadoHora::Limite;
      return false;
    }
    d.Horas = nueva;
    // When none of the teachers has a row there are no days to measure, and a week of five is
    // started.
    if (d.Dias == 0) d.Dias = 5;
    // Every timetable ends with the same hours: the new one, and any a shorter one lacked.
    QSet<QString> hay = clavesDe(filas);
    for (const QString& p : profesores) {
      if (!quienes.contains(core::trimRight(p))) continue;
      for (int dia = 1; dia <= d.Dias; ++dia)
        for (int hora = 1; hora <= nueva; ++hora) {
          const CeldaHorario c = celdaLibre(p, dia, hora);
          if (hay.contains(c.CLAVEDH)) continue;
          // The new key joins the set at once, so a teacher listed twice does not get the cell
          // twice.
          hay.insert(c.CLAVEDH);
          filas.push_back({c, {dia, hora}});
        }
    }
    return true;
  });
  return r;
}

// Opens a free hour at `hora` in the timetables of `profesores`. The size handed back is that of
// `actual`, measured before the shift, plus one.
ResultadoHora InsertaHora(const QString& carpetaDatos, const QString& actual,
                          const QStringList& profesores, int hora, Dimensiones& d) {
  ResultadoHora r = ResultadoHora::Hecho;
  reescribeClases(carpetaDatos, [&](QVector<Fila>& filas) {
    const Dimensiones cuenta = recuento(filas, core::trimRight(actual));
    const int nueva = cuenta.Horas + 1;
    if (cuenta.Dias > kMaxDias || nueva > kMaxHoras) {
      d.Dias = cuenta.Dias;
      d.Horas = kMaxHoras;
      r = ResultadoHora::Limite;
      return false;
    }
    QSet<QString> quienes;
    for (const QString& p : profesores) quienes.insert(core::trimRight(p));
    quienes.remove(QString());
    // Every row at the hour or later moves, however long its timetable: shifting only up to the
    // current teacher's last hour would push a longer timetable's row onto its next one.
    for (const Fila& f : filas)
      if (quienes.contains(f.c.CLAVE) && f.dh.Hora >= hora && f.dh.Hora + 1 > kMaxHoras) {
        // The check covers all the rows before any of them moves, so an overflow leaves the table
        // and `d` unchanged.
        r = ResultadoHora::Desborde;
        return false;
      }
    d.Dias = cuenta.Dias == 0 ? 5 : cuenta.Dias;
    d.Horas = nueva;
    // Inserting at hour 3 sends 3 to 4 and 4 to 5, while hours 1 and 2 stay. The rows change in
    // memory, so their order does not matter and no two cells meet on the way.
    for (Fila& f : filas)
      if (quienes.contains(f.c.CLAVE) && f.dh.Hora >= hora) ++f.dh.Hora;
    // Built after the shift and from `dh`, because the stored keys still name the old hours.
    QSet<QString> hay;
    for (const Fila& f : filas) hay.insert(ClaveDH(f.c.CLAVE, f.dh.Dia, f.dh.Hora));
    for (const QString& p : profesores) {
      if (!quienes.contains(core::trimRight(p))) continue;
      // Free cells go only into the hour just opened. A day in which a timetable had no later
      // cells gets one too, up to the days of `d`.
      for (int dia = 1; dia <= d.Dias; ++dia) {
        const CeldaHorario c = celdaLibre(p, dia, hora);
        if (!hay.contains(c.CLAVEDH)) {
          filas.push_back({c, {dia, hora}});
          hay.insert(c.CLAVEDH);
        }
      }
    }
    return true;
  });
  return r;
}

// Takes the hour out of every teacher's timetable in the table, with whatever its cells held.
void EliminaHora(const QString& carpetaDatos, int hora, Dimensiones& d) {
  reescribeClases(carpetaDatos, [&](QVector<Fila>& filas) {
    // Erasing comes before the shift: the other way round, hour 4 would become 3 and be erased
    // with it.
    filas.erase(std::remove_if(filas.begin(), filas.end(),
                               [&](const Fila& f) { return f.dh.Hora == hora; }),
                filas.end());
    for (Fila& f : filas)
      if (f.dh.Hora > hora) --f.dh.Hora;
    return true;
  });
  // The size drops by one without a recount and stops at 0.
  d.Horas = std::max(0, d.Horas - 1);
}

// ---- the substitute copy ----

namespace {

// HORAS and SESIONES are not compared: they are what the copy updates in a matching row. The
// fields of `f` must come without trailing blanks, since only the record's side is trimmed.
bool mismaCarga(const dbf::Record& r, const FilaCarga& f) {
  auto t = [&](const char* campo) {
    return core::trimRight(r.value(QString::fromLatin1(campo)).toString());
  };
  return t("ASIGNATURA") == f.ASIGNATURA && t("TURNO") == f.TURNO && t("NIVEL") == f.NIVEL &&
         t("CURSO") == f.CURSO && t("GRUPO") == f.GRUPO;
}

// Existing cells and load rows are overwritten and missing ones added, so running it again after
// an interruption writes the same rows instead of doubling them. Whatever the substitute has that
// the other teacher lacks is left in place.
void copiaSustituto(Table& clases, Table& carga, const QString& sustituto,
                    const QString& sustituido) {
  // Timetable: cell by cell onto the same day and hour.
  {
    dbf::Cursor porClave(clases, QStringLiteral("CLAVEDH"));
    // The cells are all read before the first write, so rows appended below are not visited by the
    // loop.
    for (const CeldaHorario& origen : LeeCeldas(clases)) {
      if (origen.CLAVE != sustituido) continue;
      CeldaHorario destino = origen;
      destino.CLAVE = sustituto;
      // The last four characters of the key are the day and hour, kept while the code in front
      // changes.
      destino.CLAVEDH = sustituto + origen.CLAVEDH.right(4);
      if (porClave.findKey(destino.CLAVEDH)) {
        dbf::Record r = porClave.record();
        clases.lockRecord(r.recno());
        PonCelda(r, destino);
        clases.update(r);
        clases.unlockRecord(r.recno());
      } else {
        dbf::Record r = clases.blank();
        PonCelda(r, destino);
        clases.append(r);
      }
    }
  }
  // Load: matched by subject, shift, level, course and group.
  const QVector<FilaCarga> filas = LeeCarga(carga);
  // The substitute's own rows, held with their record numbers so that a match can be updated in
  // place.
  QVector<dbf::Record> suyas;
  for (std::uint32_t n = 1; n <= carga.recordCount(); ++n)
    if (!carga.isDeleted(n)) {
      dbf::Record r = carga.read(n);
      if (core::trimRight(r.value(QStringLiteral("CLAVE")).toString()) == sustituto) suyas << r;
    }
  // Taken by value, because the code is replaced before the row is compared and written.
  for (FilaCarga f : filas) {
    if (f.CLAVE != sustituido) continue;
    f.CLAVE = sustituto;
    auto hallada = std::find_if(suyas.begin(), suyas.end(),
                                [&](const dbf::Record& r) { return mismaCarga(r, f); });
    if (hallada != suyas.end()) {
      carga.lockRecord(hallada->recno());
      PonCarga(*hallada, f);
      carga.update(*hallada);
      carga.unlockRecord(hallada->recno());
    } else {
      dbf::Record r = carga.blank();
      PonCarga(r, f);
      carga.append(r);
      // Remembered so that a later row with the same five values updates this one.
      suyas << r;
    }
  }
}

}  // namespace

void CopiaHorarioSustituto(const QString& carpetaDatos, const QString& sustituto,
                           const QString& sustituido, const core::InstallRoot* raiz) {
  const QString a = core::trimRight(sustituto), de = core::trimRight(sustituido);
  // Both tables open before the work is recorded: what could stop it stops it here.
  auto clases = Table::open(RutaTabla(carpetaDatos, kClasprof), {OpenMode::Shared});
  auto carga = Table::open(RutaTabla(carpetaDatos, kProfasig), {OpenMode::Shared});
  // TerminaCopiaSustituto reads these arguments by position: the substitute first, then the
  // teacher replaced.
  common::TrabajoPendiente trabajo(carpetaDatos, kTipoCopia, {a, de}, raiz);
  copiaSustituto(*clases, *carga, a, de);
  // Reached only when both tables have been written; an error in the copy skips it.
  trabajo.Terminado();
}

// Does a recorded copy again from the start, without recording it a second time. With fewer than
// two arguments nothing is done.
void TerminaCopiaSustituto(const QString& carpetaDatos, const QStringList& argumentos) {
  if (argumentos.size() < 2) return;
  auto clases = Table::open(RutaTabla(carpetaDatos, kClasprof), {OpenMode::Shared});
  auto carga = Table::open(RutaTabla(carpetaDatos, kProfasig), {OpenMode::Shared});
  copiaSustituto(*clases, *carga, argumentos.at(0), argumentos.at(1));
}

const QString& TipoCopiaSustituto() { return kTipoCopia; }

// ---- deleting a teacher ----

void BorraHorarioYCarga(const QString& carpetaDatos, const QString& clave) {
  const QString c = core::trimRight(clave);
  // An empty code would match the rows whose CLAVE is blank, so it is refused.
  if (c.isEmpty()) return;
  for (const QString& nombre : {kProfasig, kClasprof}) {
    const QString ruta = RutaTabla(carpetaDatos, nombre);
    if (!Table::exists(ruta)) continue;
    auto t = Table::open(ruta, {OpenMode::Shared});
    const int campo = t->fieldIndex(QStringLiteral("CLAVE"));
    // Rows are marked as deleted and keep their place, so the record numbers do not shift during
    // the loop. Here too the whole code is compared.
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
      if (!t->isDeleted(n) && core::trimRight(t->read(n).value(campo).toString()) == c)
        t->setDeleted(n, true);
  }
}

// ---- the load and the totals ----

QString TextoSesiones(double s) {
  // A whole number gives its digits alone, 2 as "2". Any fraction takes a decimal comma and the
  // half sign after it, so 1.5 gives "1,5½".
  QString t = QString::number(s, 'g', 15);
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  if (s != std::trunc(s)) t += QChar(0x00BD);
  return t;
}

// Starts from `cargaPrevia` and adds to it, so a caller can build up a load over several calls.
// The totals start afresh each time.
CargaProfesor CalculaCarga(const QString& clave, const QVector<CeldaHorario>& celdas,
                           const OpcionesCalculo& opciones, const QVector<FilaCarga>& cargaPrevia) {
  CargaProfesor r;
  r.Carga = cargaPrevia;
  r.SinHorario = celdas.isEmpty();
  const QString c = core::trimRight(clave);
  const auto& codigos = opciones.CodigosImportacion ? kCodigosImportacion : kCodigosFicha;
  TotalesHoras& t = r.Totales;
  for (const CeldaHorario& celda : celdas) {
    if (celda.Libre()) continue;
    const double s = celda.SESIONES;
    // Each group of the cell gets the full sessions in its own load row, but the day totals and
    // buckets count the cell once: "A,B" with 2 sessions gives two rows of 2 hours and adds 2 to
    // the day. An empty GRUPOS still gives one row, without a group.
    const QStringList grupos = celda.GRUPOS.split(QLatin1Char(','));
    for (const QString& grupoLeido : grupos) {
      // The group as PROFASIG.GRUPO keeps it, so that the next cell finds the row again.
      const QString g = core::trimRight(grupoLeido.left(kAnchoGrupo));
      FilaCarga clave5;
      clave5.ASIGNATURA = celda.ASIGNATURA.left(4);
      clave5.TURNO = celda.TURNO;
      clave5.NIVEL = celda.NIVEL;
      clave5.CURSO = celda.CURSO;
      clave5.GRUPO = g;
      auto fila = std::find_if(r.Carga.begin(), r.Carga.end(), [&](const FilaCarga& f) {
        return f.ASIGNATURA == clave5.ASIGNATURA && f.TURNO == clave5.TURNO &&
               f.NIVEL == clave5.NIVEL && f.CURSO == clave5.CURSO && f.GRUPO == clave5.GRUPO;
      });
      if (fila != r.Carga.end()) {
        fila->HORAS += s;
        // HORAS adds up while SESIONES strings the texts together: cells of 1 and 2 sessions give
        // 3 hours and "12". The text is cut at the width of its field; the hours are not affected.
        fila->SESIONES = (fila->SESIONES + TextoSesiones(s)).left(kAnchoSesiones);
      } else {
        clave5.CLAVE = c;
        clave5.HORAS = s;
        clave5.SESIONES = TextoSesiones(s).left(kAnchoSesiones);
        r.Carga << clave5;
      }
    }
    const int dia = DiaHoraDeClave(celda.CLAVEDH, int(c.size())).Dia;
    // A cell outside Monday to Saturday is left out of the day figures, and so out of the three
    // totals, but still reaches its bucket.
    if (dia >= 1 && dia <= 6) {
      const int i = dia - 1;
      // A teaching cell "L" goes to CL when its activity is direct teaching and to OC otherwise.
      // With DiaSoloPorTipo the type alone decides: every "L" goes to CL, and "O" cells count in
      // OC, which they do not without that option.
      if (celda.TIPO == QLatin1String("L")) {
        const bool directa =
            opciones.DiaSoloPorTipo || kDocenciaDirecta.contains(celda.GRUPODOC.trimmed());
        (directa ? t.CL : t.OC)[size_t(i)] += s;
      } else if (celda.TIPO == QLatin1String("C")) {
        t.CC[size_t(i)] += s;
      } else if (opciones.DiaSoloPorTipo && celda.TIPO == QLatin1String("O")) {
        t.OC[size_t(i)] += s;
      }
    }
    // The buckets depend on GRUPODOC and not on TIPO; a code outside the list adds to none.
    for (int b = 0; b < kCubetas; ++b)
      if (celda.GRUPODOC == QLatin1String(codigos[size_t(b)])) t.Cubetas[size_t(b)] += s;
  }
  // Summed from the day figures, so the totals agree with what is saved for each day.
  for (int i = 0; i < 6; ++i) {
    t.TOTALL += t.CL[size_t(i)];
    t.TOTALC += t.CC[size_t(i)];
    t.TOTALO += t.OC[size_t(i)];
  }
  return r;
}

// A row already in editing is used as it is, so the post at the end also saves the other changes
// pending in it.
void EscribeTotales(data::TableDataset& profesor, const TotalesHoras& t) {
  if (!profesor.isEditing()) profesor.edit();
  for (int i = 0; i < 6; ++i) {
    // The field names are put together from day and suffix, for example LUNESCL, LUNESCC and
    // LUNESOC.
    const QString dia = QString::fromLatin1(kDias[size_t(i)]);
    profesor.field(dia + QStringLiteral("CL"))->setValue(t.CL[size_t(i)]);
    profesor.field(dia + QStringLiteral("CC"))->setValue(t.CC[size_t(i)]);
    profesor.field(dia + QStringLiteral("OC"))->setValue(t.OC[size_t(i)]);
  }
  profesor.field(QStringLiteral("TOTALL"))->setValue(t.TOTALL);
  profesor.field(QStringLiteral("TOTALC"))->setValue(t.TOTALC);
  profesor.field(QStringLiteral("TOTALO"))->setValue(t.TOTALO);
  for (int b = 0; b < kCubetas; ++b)
    profesor.field(QString::fromLatin1(kCamposCubetas[size_t(b)]))->setValue(t.Cubetas[size_t(b)]);
  profesor.post();
}

// Sets the same fields as EscribeTotales on a bare record, so the two must change together.
// Nothing is saved until the caller updates the record.
void PonTotales(dbf::Record& r, const TotalesHoras& t) {
  for (int i = 0; i < 6; ++i) {
    const QString dia = QString::fromLatin1(kDias[size_t(i)]);
    r.setValue(dia + QStringLiteral("CL"), t.CL[size_t(i)]);
    r.setValue(dia + QStringLiteral("CC"), t.CC[size_t(i)]);
    r.setValue(dia + QStringLiteral("OC"), t.OC[size_t(i)]);
  }
  r.setValue(QStringLiteral("TOTALL"), t.TOTALL);
  r.setValue(QStringLiteral("TOTALC"), t.TOTALC);
  r.setValue(QStringLiteral("TOTALO"), t.TOTALO);
  for (int b = 0; b < kCubetas; ++b)
    r.setValue(QString::fromLatin1(kCamposCubetas[size_t(b)]), t.Cubetas[size_t(b)]);
}

namespace {

// Replaces the load rows of the teachers of `cargas` in `tabla` by theirs.
void reemplazaCarga(Table& tabla, const QHash<QString, QVector<FilaCarga>>& cargas) {
  // All the old rows are marked before the first new one is appended; otherwise the loop would
  // delete the new ones too. A teacher whose list is empty ends up without load rows, and one
  // missing from `cargas` keeps his.
  const int campo = tabla.fieldIndex(QStringLiteral("CLAVE"));
  for (std::uint32_t n = 1; n <= tabla.recordCount(); ++n)
    if (!tabla.isDeleted(n) && cargas.contains(core::trimRight(tabla.read(n).value(campo).toString())))
      tabla.setDeleted(n, true);
  for (const QVector<FilaCarga>& filas : cargas)
    for (const FilaCarga& f : filas) {
      dbf::Record r = tabla.blank();
      PonCarga(r, f);
      tabla.append(r);
    }
}

}  // namespace

void CalcularHoras(common::ContextoPrincipal& principal, data::TableDataset& profesor) {
  // The teacher row first: on a read-only record this is the write that fails, before any other.
  if (!profesor.isEditing()) profesor.edit();
  // Read from the row being edited, so the calculation follows the code it holds now.
  const QString c = core::trimRight(profesor.field(QStringLiteral("CLAVE"))->asString());
  const QString carpeta = principal.Bases.folderFor(data::kTavDatos);
  const CargaProfesor carga = CalculaCarga(c, LeeHorario(carpeta, c));
  auto tabla = Table::open(RutaTabla(carpeta, kProfasig), {OpenMode::Shared});
  reemplazaCarga(*tabla, {{c, carga.Carga}});
  // The totals are posted last, once the load rows have been replaced.
  EscribeTotales(profesor, carga.Totales);
}

void CalcularHorasTodos(const QString& carpetaDatos, const OpcionesCalculo& opciones) {
  QHash<QString, QVector<CeldaHorario>> porProfesor;
  // One reading of CLASPROF serves all the teachers, where LeeHorario would read the table again
  // for each.
  for (const CeldaHorario& c : LeeHorarios(carpetaDatos)) porProfesor[c.CLAVE] << c;
  auto profesores = Table::open(RutaTabla(carpetaDatos, kProfesor), {OpenMode::Shared});
  const int campo = profesores->fieldIndex(QStringLiteral("CLAVE"));
  QHash<QString, QVector<FilaCarga>> cargas;
  for (std::uint32_t n = 1; n <= profesores->recordCount(); ++n) {
    if (profesores->isDeleted(n)) continue;
    dbf::Record r = profesores->read(n);
    const QString c = core::trimRight(r.value(campo).toString());
    if (c.isEmpty()) continue;
    const CargaProfesor carga = CalculaCarga(c, porProfesor.value(c), opciones);
    // Stored before the next test, so a teacher without a timetable has his load rows replaced
    // even when ConservarSinHorario keeps his totals.
    cargas.insert(c, carga.Carga);
    if (carga.SinHorario && opciones.ConservarSinHorario) continue;
    profesores->lockRecord(n);
    // The rest of the record goes back as it was read; only the total fields change.
    PonTotales(r, carga.Totales);
    profesores->update(r);
    profesores->unlockRecord(n);
  }
  auto tabla = Table::open(RutaTabla(carpetaDatos, kProfasig), {OpenMode::Shared});
  // The load is replaced in one pass over PROFASIG after all the totals are written. Rows of codes
  // that have no teacher record are not in `cargas` and stay.
  reemplazaCarga(*tabla, cargas);
}

}  // namespace tav::staff
