/*
 * Works on the school place applications in PETICION: it admits those of a shift, level and course
 * against the places in VACANTES, turns the admitted ones into pupils, and builds the scratch
 * tables for counts and listings. Adjudica sets ADMITIDO and NUM_ORDEN; TransfiereSolicitudes
 * later picks the admitted rows not yet marked TRANSFER, gives each a pupil number, records the
 * plan as pending work and lets aplica write it. The start-up routine runs the same aplica from
 * the recorded plan, after repairing indexes. Counts and listings read PETICION and write to the
 * workstation folder.
 */
#include "pupils/matricula/Preinscripcion.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <set>

#include "common/ClavesAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "common/RegistroFormularios.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "data/Condition.h"
#include "data/EngineTable.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "pupils/ficha/AltaBajaAlumno.h"

namespace tav::pupils {

using common::ContextoPrincipal;
using common::Clipper::AllTrim;
using common::Clipper::RTrim;
using data::Condition;
using dbf::Cursor;
using dbf::FieldDef;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

// SumaApartados looks up the first member of each entry as a field of the applications, and
// definicionTempPrei creates APTDO1 to APTDO6 by number, so these names must stay in step with
// both.
const Apartado kApartados[6] = {
    {"APTDO1", "1. Renta", "{#}", 2},          {"APTDO2", "2. Proximidad", "{#}", 4},
    {"APTDO3", "3. Hermanos", "[#][#]", 31},   {"APTDO4", "4. Fam. numerosa", "[#][;,#]", 1.5},
    {"APTDO5", "5. Minusvalías", "[#][;,#]", 1.5}, {"APTDO6", "6. Otros criterios", "[#]", 1},
};

const QString kTablaRecuento = QStringLiteral("RecPrein");

// The case numbers in CondicionListado line up with these positions (2 attached pupils, 3 free
// choice, 5 waiting list, 6 admitted), so a reordering here needs the same one there.
const ListadoInscripcion kListadosInscripcion[7] = {
    {"Certificados de Reserva de Plaza", "Cert_Res.TLR"},
    {"Silicitudes de Plaza (Informe General)", "LisGeral.TLR"},
    {"Solicitudes de Plaza (Adscritos)", "LisAdscr.TLR"},
    {"Solicitudes de Plaza (Libre elección de Centro)", "LisLibre.TLR"},
    {"Alumnos con Reserva de plaza", "LisReser.TLR"},
    {"Solicitudes en Lista de Espera", "LisEsper.TLR"},
    {"Solicitudes Admitidas", "LisAdmit.TLR"},
};

namespace {

// The pending work is recorded and registered under this same text. Changing it would leave a
// transfer recorded under the old name without its routine at start-up.
const QString kTrabajoTransferencia = QStringLiteral("TransfiereSolicitudes");

QString enDatos(const ContextoPrincipal& p, const QString& tabla) {
  return QDir(p.PathDatos).filePath(tabla);
}
QString enTerminal(const ContextoPrincipal& p, const QString& tabla) {
  return QDir(p.PathTerminal).filePath(tabla);
}

QString texto(const Record& r, const char* campo) {
  // Drops only the trailing blanks; the callers that compare values use AllTrim on top of it.
  return RTrim(r.value(QString::fromLatin1(campo)).toString());
}

// Whether an application is one of the places row's: the same shift, level and course.
bool esDePlaza(const Record& r, const Plaza& plaza) {
  // The three parts are compared one by one because joined text is ambiguous: level "1" with
  // course "23" would read the same as level "12" with course "3".
  return AllTrim(texto(r, "TURNO")) == AllTrim(plaza.Turno) &&
         AllTrim(texto(r, "NIVEL")) == AllTrim(plaza.Nivel) &&
         AllTrim(texto(r, "CURSO")) == AllTrim(plaza.Curso);
}

// The applications of the places row in descending total (ties as the tag yields them).
QVector<std::uint32_t> solicitudesDe(Table& peticion, const Plaza& plaza) {
  // Record numbers are collected before the caller writes anything, so updating the rows does not
  // disturb the walk. The order matters to Adjudica, which numbers the applications by their
  // position here.
  QVector<std::uint32_t> out;
  Cursor c(peticion, QStringLiteral("TOTAL"));
  for (std::uint32_t n : c.snapshot())
    if (esDePlaza(peticion.read(n), plaza)) out << n;
  return out;
}

// Every row of `filas` locked (another workstation editing one throws), then `cambio` written to
// each; the locks are released however it ends.
void escribeFilas(Table& t, const QVector<std::uint32_t>& filas,
                  const std::function<void(Record&, int)>& cambio) {
  // Releases the locks from its destructor, so an exception from a lock, a read or an update frees
  // them too.
  struct Bloqueos {
    Table& t;
    QVector<std::uint32_t> tomadas;
    ~Bloqueos() {
      for (std::uint32_t n : tomadas) t.unlockRecord(n);
    }
  } bloqueos{t, {}};
  // All the locks come before the first write: if the third of five rows is refused, the first two
  // are released and no row has changed. A number joins the list only once its lock is held, so no
  // lock of someone else is released.
  for (std::uint32_t n : filas) {
    t.lockRecord(n);
    bloqueos.tomadas << n;
  }
  for (int i = 0; i < filas.size(); ++i) {
    // Read again under the lock, so the change is applied to the row as it stands now. The second
    // argument of cambio is the zero-based position in filas.
    Record r = t.read(filas[i]);
    cambio(r, i);
    t.update(r);
  }
}

// ---- the transfer ----

// One application of the transfer as recorded: where it is, its number, the pupil's number and DNI.
struct Traspaso {
  std::uint32_t recno = 0;
  qint64 numero = 0;
  // Zero while the plan is being put together, then filled in before the plan is recorded, so that
  // a replay uses the same number instead of taking another.
  qint64 exped = 0;
  // The DNI the pupil row will get. It may be one made by DniDeSolicitud, which the application
  // itself does not hold.
  QString dni;
};

// Opens the three tables together, before the transfer's first write. They are shared, so other
// workstations can go on working; the start-up routine must repair the indexes before building
// this, since the repair opens tables exclusively.
struct TablasTransferencia {
  std::unique_ptr<Table> alumnos, peticion, fotos;
  explicit TablasTransferencia(const ContextoPrincipal& p) {
    alumnos = Table::open(enDatos(p, QStringLiteral("ALUMNOS")), {OpenMode::Shared});
    peticion = Table::open(enDatos(p, QStringLiteral("PETICION")), {OpenMode::Shared});
    fotos = data::openEngineTable(p.Bases, data::kTavFotos, QStringLiteral("FOTOS"),
                                  {.mode = OpenMode::Shared, .names = &p.Raiz});
  }
};

// The fields copied from the application into the pupil row under the same name.
constexpr const char* kCamposCopiados[] = {
    "TIPODOC",   "TTO",        "APELLIDO1",  "APELLIDO2", "NOMBRE",    "SEXO",      "NATDE",
    "PROVNATDE", "CODIGOPAIS", "NACION",     "TURNO",     "NIVEL",     "CURSO",     "TIPOVIA",
    "DIRECCION", "NUM_VIA",    "VIVIENDA",   "NUM_VIV",   "PISO",      "PUERTA",    "URBA",
    "DISTRITO",  "LOCALIDAD",  "PROVINCIA",  "CP",        "TELEFONO",  "NOMPADRE",  "P_TTO",
    "APELLPADRE", "PROFPADRE", "DNIPADRE",   "TFNOPADRE", "NOMMADRE",  "M_TTO",     "APELLMADRE",
    "PROFMADRE", "DNIMADRE",   "TFNOMADRE",  "CENTROPROC"};

// Builds the pupil row from the application, the recorded numbers and the recorded day alone.
// Passing in the day, instead of asking for today's date, lets a replay weeks later give the same
// F_INGRESO.
Record alumnoDe(const Table& alumnos, const Record& s, const Traspaso& t, const QDate& hoy) {
  Record a = alumnos.blank();
  a.setValue(QStringLiteral("EXPED"), QString::number(t.exped));
  a.setValue(QStringLiteral("DNI"), t.dni);
  for (const char* campo : kCamposCopiados)
    a.setValue(QString::fromLatin1(campo), texto(s, campo));
  const QVariant fenac = s.value(QStringLiteral("FENAC"));
  // An application without a usable birth date leaves FENAC blank in the pupil row.
  if (fenac.toDate().isValid()) a.setValue(QStringLiteral("FENAC"), fenac);
  const int anno = s.value(QStringLiteral("ANNO")).toInt();
  // Throws on a year outside 1 to 9999. TransfiereSolicitudes tries the same call while planning,
  // so that this cannot stop the writing half way.
  a.setValue(QStringLiteral("F_INGRESO"), FechaIngreso(anno, hoy));
  a.setValue(QStringLiteral("ANO"), anno);
  a.setValue(QStringLiteral("CORREONOM"),
             AllTrim(texto(s, "NOMPADRE")) + u' ' + AllTrim(texto(s, "APELLPADRE")));
  a.setValue(QStringLiteral("CORREOSEXO"), QStringLiteral("H"));
  a.setValue(QStringLiteral("CORREODOM"), texto(s, "DIRECCION"));
  a.setValue(QStringLiteral("CORREOLOC"), texto(s, "LOCALIDAD"));
  a.setValue(QStringLiteral("CORREOCP"), texto(s, "CP"));
  // Every logical of the pupil row is false: a blank logical reads as false already, but the
  // program's other writers store "F", and the listings count on it.
  for (int i = 0; i < alumnos.fields().size(); ++i)
    if (alumnos.fields()[i].type == dbf::FieldType::Logical) a.setValue(i, false);
  // Goes last, when the names and the enrolment are already in the row.
  common::EscribeClavesAlumno(a);
  return a;
}

// A kill in the middle of an append leaves the table's index marked stale, and the table then
// refuses to be written. Before a transfer cut short is finished (at start-up, when nobody else
// works), the index of each table it writes is rebuilt from the table's definition when it is
// stale, damaged or short of a tag. Safe to repeat: a rebuild cut short is found and done again.
void reparaIndice(const ContextoPrincipal& p, const QString& donde, const QString& tabla,
                  common::FolderKind carpeta) {
  static const QVector<common::TableSchema> definiciones = common::loadTableSchemas();
  const common::TableSchema* d = common::findTable(definiciones, tabla, carpeta);
  // Without a definition there is nothing to rebuild the index from, so the table is left as it
  // is.
  if (!d) return;
  try {
    // A first look in read-only mode, so that a sound index is not rebuilt. This handle lives only
    // inside the try block and is closed before the exclusive opening below.
    auto t = data::openEngineTable(p.Bases, donde, tabla,
                                   {.mode = OpenMode::ReadOnly, .names = &p.Raiz});
    // A table without an index starts as incomplete, and the && in the loop then keeps tagIndex
    // from being called on a null index.
    bool completo = t->index() != nullptr;
    for (const dbf::TagDef& tag : d->def.tags)
      completo = completo && t->index()->tagIndex(tag.name) >= 0;
    if (completo || d->def.tags.isEmpty()) return;
  } catch (const dbf::DbfError& e) {
    // Only a stale or corrupt table goes on to the rebuild; another failure, such as a table that
    // cannot be opened, is passed on to the caller.
    if (e.kind() != dbf::ErrorKind::StaleIndex && e.kind() != dbf::ErrorKind::Corrupt) throw;
  }
  // Opened without its index, because the stale one is what makes the table refuse to be written.
  auto t = data::openEngineTable(
      p.Bases, donde, tabla, {.mode = OpenMode::Exclusive, .withoutIndex = true, .names = &p.Raiz});
  // The old index goes first and the tags are added one at a time. If this is interrupted, some
  // tags are lacking and the check above notices it on the next run.
  t->dropIndex();
  for (const dbf::TagDef& tag : d->def.tags) t->addTag(tag);
}

// The writes of the transfer, all of them safe to repeat: the store, each pupil row that is not
// there yet with its FOTOS row, and the mark on each application. The store's lock is held.
void aplica(const ContextoPrincipal& p, TablasTransferencia& t, const QVector<Traspaso>& plan,
            const QDate& hoy) {
  QVector<qint64> numeros;
  for (const Traspaso& x : plan) numeros << x.exped;
  // The numbers are noted as used before any pupil row carries them, so a kill between the two
  // steps leaves a number spent and not one that could be handed out again.
  AnotaExpedientesUsados(p, numeros);

  // The numbers already in ALUMNOS tell a replay which rows were appended before the interruption.
  // In a first run the plan's numbers are new and each row gets appended.
  const std::set<qint64> enAlumnos =
      common::ExpedientesDeAlumnos(enDatos(p, QStringLiteral("ALUMNOS")));
  QSet<QString> enFotos;
  for (std::uint32_t n = 1; n <= t.fotos->recordCount(); ++n)
    if (!t.fotos->isDeleted(n)) enFotos << AllTrim(t.fotos->read(n).value("EXPED").toString());

  for (const Traspaso& x : plan) {
    const Record s = t.peticion->read(x.recno);
    // The plan finds an application by its record number, which could hold another row by the time
    // a replay runs. The application number must still match, or the work stops before writing
    // anything for that row.
    if (qRound64(s.value(QStringLiteral("NUMERO")).toDouble()) != x.numero)
      throw core::UserError(
          QStringLiteral("La solicitud nº %1 ya no está donde estaba; no se ha transferido")
              .arg(x.numero));
    if (!enAlumnos.count(x.exped)) {
      Record a = alumnoDe(*t.alumnos, s, x, hoy);
      t.alumnos->append(a);
    }
    const QString exped = QString::number(x.exped);
    // Checked apart from the pupil row, since an interruption may have fallen between the two
    // appends.
    if (!enFotos.contains(exped)) {
      Record f = t.fotos->blank();
      f.setValue(QStringLiteral("EXPED"), exped);
      t.fotos->append(f);
    }
    // The mark comes after both appends, so an application marked as transferred already has its
    // pupil and FOTOS rows.
    if (!s.value(QStringLiteral("TRANSFER")).toBool()) {
      Record marcada = s;
      marcada.setValue(QStringLiteral("TRANSFER"), true);
      t.peticion->update(marcada);
    }
  }
}

// The record of the work: the day it ran, then four lines per application.
QStringList argumentos(const QDate& hoy, const QVector<Traspaso>& plan) {
  // The day goes first in ISO form, which planDe reads back. One application at record 12, number
  // 340, pupil 5021 gives five entries: the day, "12", "340", "5021" and the DNI.
  QStringList out{hoy.toString(Qt::ISODate)};
  for (const Traspaso& x : plan)
    out << QString::number(x.recno) << QString::number(x.numero) << QString::number(x.exped)
        << x.dni;
  return out;
}

// Undoes argumentos and must change together with it. A valid list has one entry plus four per
// application: 5 and 9 pass, 7 is refused, since 6 is not a multiple of 4.
QVector<Traspaso> planDe(const QStringList& a, QDate* hoy) {
  if (a.isEmpty() || (a.size() - 1) % 4 != 0)
    throw core::UserError(QStringLiteral("Transferencia de solicitudes pendiente sin datos"));
  *hoy = QDate::fromString(a.first(), Qt::ISODate);
  QVector<Traspaso> out;
  for (int i = 1; i + 3 < a.size(); i += 4)
    out.push_back({a[i].toUInt(), a[i + 1].toLongLong(), a[i + 2].toLongLong(), a[i + 3]});
  return out;
}

// ---- scratch tables ----

void creaTabla(const QString& ruta, const dbf::TableDef& def) {
  // An earlier table of that name is removed first, so rows or fields from a previous run do not
  // linger.
  if (Table::exists(ruta)) Table::remove(ruta);
  Table::create(ruta, def);
}

// The tag takes the field's name and has the field itself as its key expression.
dbf::TagDef tag(const QString& campo) { return {campo, campo, {}}; }

// TempPrei: the application's fields that the listings print.
dbf::TableDef definicionTempPrei() {
  // ElaboraListadoInscripcion copies by field name from PETICION, so each field added here must
  // exist there under the same name.
  dbf::TableDef d;
  d.fields = {FieldDef::N("ANNO", 4),         FieldDef::N("NUMERO", 6),
              FieldDef::D("FESOLICIT"),       FieldDef::C("PROCESO", 1),
              FieldDef::C("ADMITIDO", 1),     FieldDef::L("TRANSFER"),
              FieldDef::C("DNI", 10),         FieldDef::C("TIPODOC", 1),
              FieldDef::C("EXPED", 6),        FieldDef::C("TTO", 6),
              FieldDef::C("APELLIDO1", 25),   FieldDef::C("APELLIDO2", 25),
              FieldDef::C("NOMBRE", 20),      FieldDef::C("SEXO", 1),
              FieldDef::D("FENAC"),           FieldDef::C("NATDE", 30),
              FieldDef::C("PROVNATDE", 15),   FieldDef::C("CODIGOPAIS", 3),
              FieldDef::C("NACION", 25),      FieldDef::C("TNC", 9),
              FieldDef::C("NIVEL", 5),        FieldDef::C("CURSO", 3),
              FieldDef::C("TURNO", 1),        FieldDef::C("AAN", 50),
              FieldDef::C("TNCAAN", 59),      FieldDef::C("TIPOVIA", 2),
              FieldDef::C("DIRECCION", 40),   FieldDef::C("NUM_VIA", 15),
              FieldDef::C("VIVIENDA", 10),    FieldDef::C("NUM_VIV", 6),
              FieldDef::C("PISO", 2),         FieldDef::C("PUERTA", 2),
              FieldDef::C("URBA", 25),        FieldDef::C("DISTRITO", 25),
              FieldDef::C("LOCALIDAD", 30),   FieldDef::C("PROVINCIA", 15),
              FieldDef::C("CP", 5),           FieldDef::C("TELEFONO", 12),
              FieldDef::C("NOMPADRE", 20),    FieldDef::C("P_TTO", 6),
              FieldDef::C("APELLPADRE", 30),  FieldDef::C("PROFPADRE", 20),
              FieldDef::C("DNIPADRE", 10),    FieldDef::C("TFNOPADRE", 12),
              FieldDef::C("NOMMADRE", 20),    FieldDef::C("M_TTO", 6),
              FieldDef::C("APELLMADRE", 30),  FieldDef::C("DNIMADRE", 10),
              FieldDef::C("TFNOMADRE", 12),   FieldDef::C("CENTROPROC", 40),
              FieldDef::C("NIVEL_HOY", 5),    FieldDef::C("CURSO_HOY", 3)};
  for (int i = 1; i <= 6; ++i) d.fields << FieldDef::N(QStringLiteral("APTDO%1").arg(i), 4, 1);
  d.fields << FieldDef::N("TOTAL", 5, 2);
  for (int i = 1; i <= 5; ++i) d.fields << FieldDef::N(QStringLiteral("NUM%1").arg(i), 8, 2);
  d.fields << FieldDef::C("OBS1", 50) << FieldDef::N("NUM_ORDEN", 4);
  for (int i = 1; i <= 4; ++i) d.fields << FieldDef::C(QStringLiteral("ALFA%1").arg(i), 20);
  for (const char* t : {"TOTAL", "NUMERO", "TNCAAN", "AAN", "TNC", "CURSO", "NIVEL", "TURNO"})
    d.tags << tag(QString::fromLatin1(t));
  return d;
}

}  // namespace

// ---- keys ----

ClavesPeticion ClavesDePeticion(const QString& Turno, const QString& Nivel, const QString& Curso,
                                const QString& Apellido1, const QString& Apellido2,
                                const QString& Nombre) {
  // The joint key is cut from the full texts, not from the two cut keys, so a short TNC leaves
  // more room for the names: with "DESO1" 54 characters of them fit, against 50 in AAN alone.
  // Shift "D", level "ESO", course "1" and the name parts "Ruiz", "Gil", "Ana" give "DESO1",
  // "RuizGilAna" and "DESO1RuizGilAna".
  const QString tnc = ClaveTNC(Turno, Nivel, Curso);
  const QString aan = RTrim(Apellido1) + RTrim(Apellido2) + RTrim(Nombre);
  return {tnc.left(9), aan.left(50), (tnc + aan).left(59)};
}

QString DniDeSolicitud(const QString& Turno, const QString& Nivel, const QString& Curso,
                       qint64 Numero) {
  // Stands in for a DNI the applicant has not given: "D", "ESO", "1" and application 42 make
  // "DESO142". The text is cut to ten characters, so a long TNC leaves fewer digits of the number.
  return (ClaveTNC(Turno, Nivel, Curso) + QString::number(Numero)).left(10);
}

QString ClaveTNC(const QString& Turno, const QString& Nivel, const QString& Curso) {
  // Joined without separators, and only trailing blanks are dropped. CondicionListado compares TNC
  // with this text, so the stored keys and the searched ones have to be built alike.
  return RTrim(Turno) + RTrim(Nivel) + RTrim(Curso);
}

// Adds up the six sections of the row the dataset is on and returns the sum; storing it in TOTAL
// is left to the caller.
double SumaApartados(const data::TableDataset& Peticiones) {
  double total = 0;
  for (const Apartado& a : kApartados)
    total += Peticiones.field(QString::fromLatin1(a.Campo))->asFloat();
  return total;
}

// ---- places ----

std::optional<Plaza> BuscaPlaza(const ContextoPrincipal& p, const QString& Tnc) {
  // Walks VACANTES in record order and returns the first live row whose TNC matches, blanks aside.
  // An unknown TNC gives an empty optional, not an error.
  auto t = Table::open(enDatos(p, QStringLiteral("VACANTES")), {OpenMode::ReadOnly});
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    if (AllTrim(texto(r, "TNC")) != AllTrim(Tnc)) continue;
    return Plaza{texto(r, "TURNO"), texto(r, "NIVEL"), texto(r, "CURSO"),
                 r.value(QStringLiteral("PLAZAS")).toInt()};
  }
  return std::nullopt;
}

CuentaSolicitudes CuentaDe(const ContextoPrincipal& p, const Plaza& Plaza) {
  auto t = Table::open(enDatos(p, QStringLiteral("PETICION")), {OpenMode::ReadOnly});
  CuentaSolicitudes c;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    if (!esDePlaza(r, Plaza)) continue;
    ++c.Solicitudes;
    if (texto(r, "ADMITIDO") == QLatin1String("A")) ++c.Adjudicadas;
    // Counts what is not yet transferred whether admitted or not: with 30 applications, 20
    // admitted and 12 of those transferred, the result is 30, 20 and 18.
    if (!r.value(QStringLiteral("TRANSFER")).toBool()) ++c.SinTransferir;
  }
  return c;
}

// Admits all the applications of the row or none. An empty text means it was done; otherwise the
// text is the message to show and no row was written.
QString Adjudica(const ContextoPrincipal& p, const Plaza& Plaza) {
  if (Plaza.Plazas < 1) return QStringLiteral("No hay plazas vacantes en ") + Plaza.TNC();
  auto t = Table::open(enDatos(p, QStringLiteral("PETICION")), {OpenMode::Shared});
  const QVector<std::uint32_t> filas = solicitudesDe(*t, Plaza);
  // As many applications as places is still allowed: 25 for 25 are all admitted, while 26 lead to
  // the draw message.
  if (Plaza.Plazas < filas.size())
    return QStringLiteral("En ") + Plaza.TNC() +
           QStringLiteral(" hay más solicitudes que plazas. Debe procederse al Sorteo ");
  escribeFilas(*t, filas, [](Record& r, int i) {
    r.setValue(QStringLiteral("ADMITIDO"), QStringLiteral("A"));
    // The position in the TOTAL order, counted from one, since escribeFilas passes it from zero.
    r.setValue(QStringLiteral("NUM_ORDEN"), i + 1);
  });
  return {};
}

void AnulaAdjudicacion(const ContextoPrincipal& p, const Plaza& Plaza) {
  // Adjudica admits nobody in a row without places, so there is nothing to undo here either.
  if (Plaza.Plazas <= 0) return;
  auto t = Table::open(enDatos(p, QStringLiteral("PETICION")), {OpenMode::Shared});
  // Selects the rows as Adjudica does and puts back both fields it sets: a blank ADMITIDO and
  // order 0.
  escribeFilas(*t, solicitudesDe(*t, Plaza), [](Record& r, int) {
    r.setValue(QStringLiteral("ADMITIDO"), QStringLiteral(" "));
    r.setValue(QStringLiteral("NUM_ORDEN"), 0);
  });
}

// ---- transfer ----

QDate FechaIngreso(int Anno, const QDate& Hoy) {
  // From September on the entry date is 1 September, before that 1 July, always in the
  // application's year: year 2024 gives 2024-09-01 when run in October and 2024-07-01 when run in
  // March.
  const QDate d(Anno, Hoy.month() >= 9 ? 9 : 7, 1);
  if (Anno < 1 || Anno > 9999 || !d.isValid())
    throw core::UserError(QStringLiteral("Argumento inválido para codificar la fecha"));
  return d;
}

// Plans first and writes afterwards: it chooses the applications, locks them, takes their numbers,
// records the work and only then calls aplica. Repeated DNIs are reported in the result and
// skipped, while an invalid year stops the whole transfer.
Transferencia TransfiereSolicitudes(ContextoPrincipal& p, const Plaza& Plaza, const QDate& Hoy) {
  // Taken before the tables are read and held until the function returns, as aplica needs it while
  // it notes the numbers.
  const BloqueoExpedientes bloqueo(p);
  TablasTransferencia t(p);

  // Every record number must be a whole number: the new ones are counted from them.
  QSet<QString> dnis;
  for (std::uint32_t n = 1; n <= t.alumnos->recordCount(); ++n) {
    if (t.alumnos->isDeleted(n)) continue;
    const Record r = t.alumnos->read(n);
    // Called for its check alone, the result is not used: a pupil number that is not a whole
    // number throws here, before anything is written.
    common::NumeroExpediente(r.value(QStringLiteral("EXPED")).toString());
    dnis << AllTrim(texto(r, "DNI"));
  }

  Transferencia out;
  QVector<Traspaso> plan;
  for (std::uint32_t n : solicitudesDe(*t.peticion, Plaza)) {
    const Record s = t.peticion->read(n);
    // Leaves out what is not admitted and what an earlier transfer already marked, so running it
    // again for the same row takes only the new admissions.
    if (texto(s, "ADMITIDO") != QLatin1String("A") || s.value(QStringLiteral("TRANSFER")).toBool())
      continue;
    const qint64 numero = qRound64(s.value(QStringLiteral("NUMERO")).toDouble());
    QString dni = AllTrim(texto(s, "DNI"));
    if (dni.isEmpty())
      dni = DniDeSolicitud(AllTrim(Plaza.Turno), AllTrim(Plaza.Nivel), AllTrim(Plaza.Curso),
                           numero);
    // The set holds the DNIs of the current pupils and of the applications accepted so far in this
    // run. A match is reported and passed over, and the others go on.
    if (dnis.contains(dni)) {
      out.DniRepetidos << dni;
      continue;
    }
    // A year no date has stops the whole transfer before anything is written; the message says
    // which application and which field, so that the office can put it right.
    try {
      FechaIngreso(s.value(QStringLiteral("ANNO")).toInt(), Hoy);
    } catch (const core::UserError&) {
      throw core::UserError(
          QStringLiteral("La solicitud nº %1 (%2) no tiene un año de ingreso válido en el campo "
                         "ANNO: «%3». Corríjalo y vuelva a transferir; no se ha transferido "
                         "ninguna solicitud.")
              .arg(numero)
              .arg(AllTrim(AllTrim(texto(s, "APELLIDO1")) + QLatin1Char(' ') +
                           AllTrim(texto(s, "APELLIDO2"))) +
                   QStringLiteral(", ") + AllTrim(texto(s, "NOMBRE")))
              .arg(AllTrim(s.value(QStringLiteral("ANNO")).toString())));
    }
    // Added at once, so that a second application with the same DNI in this run is reported
    // instead of becoming a second pupil.
    dnis << dni;
    plan.push_back({n, numero, 0, dni});
  }
  // With nothing to transfer it ends before locking rows, asking for numbers or recording pending
  // work.
  if (plan.isEmpty()) return out;

  // Nobody may change these applications until they are transferred.
  for (const Traspaso& x : plan) t.peticion->lockRecord(x.recno);
  // Asked for once the plan is final and its rows are locked, one number per application in plan
  // order.
  const QVector<qint64> numeros = ExpedientesParaAlumnosNuevos(p, int(plan.size()));
  for (int i = 0; i < plan.size(); ++i) plan[i].exped = numeros[i];

  // Must come after the numbers are in the plan and before the first write: a kill from here on is
  // finished at start-up with exactly these numbers.
  common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoTransferencia, argumentos(Hoy, plan),
                                   &p.Raiz);
  aplica(p, t, plan, Hoy);
  // Declared finished only after the last write, and before the rows are unlocked.
  trabajo.Terminado();
  for (const Traspaso& x : plan) {
    t.peticion->unlockRecord(x.recno);
    out.Expedientes << QString::number(x.exped);
  }
  out.Transferidas = int(plan.size());
  return out;
}

void registrarTrabajosPreinscripcion(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoTransferencia,
                   [](ContextoPrincipal& p, const QStringList& argumentos) {
                     QDate hoy;
                     const QVector<Traspaso> plan = planDe(argumentos, &hoy);
                     // Same order as in the transfer: the lock on the numbers first, then the
                     // tables.
                     const BloqueoExpedientes bloqueo(p);
                     using common::FolderKind;
                     // EXPED is included because aplica writes it too, through
                     // AnotaExpedientesUsados. The repairs must be over before TablasTransferencia
                     // opens the tables.
                     for (const char* tabla : {"ALUMNOS", "PETICION", "EXPED"})
                       reparaIndice(p, p.PathDatos, QString::fromLatin1(tabla), FolderKind::Data);
                     reparaIndice(p, data::kTavFotos, QStringLiteral("FOTOS"), FolderKind::Photos);
                     TablasTransferencia t(p);
                     aplica(p, t, plan, hoy);
                   });
}

// ---- counts ----

QVector<ColumnaRecuento> CreaRecuentoPreinscripcion(const ContextoPrincipal& p) {
  // Goes through PETICION twice: first to find the distinct TNC values, which decide the columns
  // of the table, then to add each application to the row of its school. Returns which column
  // stands for which TNC.
  const QString ruta = enTerminal(p, kTablaRecuento);
  auto peticion = Table::open(enDatos(p, QStringLiteral("PETICION")), {OpenMode::ReadOnly});
  QStringList valores;
  for (std::uint32_t n = 1; n <= peticion->recordCount(); ++n) {
    if (peticion->isDeleted(n)) continue;
    // Cut and trimmed exactly as in the second pass, where this text is the key that finds the
    // column.
    const QString tnc = AllTrim(texto(peticion->read(n), "TNC").left(9));
    if (!valores.contains(tnc)) valores << tnc;
  }
  QVector<ColumnaRecuento> columnas;
  QHash<QString, QString> campoDe;
  dbf::TableDef d;
  d.fields << FieldDef::C("COLEGIO", 40);
  for (int k = 0; k < valores.size(); ++k) {
    // A blank TNC gets no column but keeps its place in the numbering: "DESO1", blank and "DESO2"
    // yield N0 and N2. Use the returned pairs to find a column, not its position.
    if (valores[k].isEmpty()) continue;
    const QString campo = QStringLiteral("N%1").arg(k);
    d.fields << FieldDef::N(campo, 6);
    columnas.push_back({campo, valores[k]});
    campoDe.insert(valores[k], campo);
  }
  d.fields << FieldDef::N("TOTAL", 6);
  d.tags << tag(QStringLiteral("COLEGIO"));
  creaTabla(ruta, d);

  auto recuento = Table::open(ruta, {OpenMode::Exclusive});
  QHash<QString, std::uint32_t> filaDe;
  for (std::uint32_t n = 1; n <= peticion->recordCount(); ++n) {
    if (peticion->isDeleted(n)) continue;
    const Record s = peticion->read(n);
    QString colegio = AllTrim(texto(s, "CENTROPROC"));
    // Applications without a school of origin are gathered in one row under this text.
    if (colegio.isEmpty()) colegio = QStringLiteral("???");
    // Empty when the TNC has no column. Such an application still counts in TOTAL, which can
    // therefore be higher than the sum of the other columns.
    const QString campo = campoDe.value(AllTrim(texto(s, "TNC").left(9)));
    Record r = recuento->blank();
    if (filaDe.contains(colegio)) r = recuento->read(filaDe.value(colegio));
    else r.setValue(QStringLiteral("COLEGIO"), colegio);
    r.setValue(QStringLiteral("TOTAL"), r.value(QStringLiteral("TOTAL")).toInt() + 1);
    if (!campo.isEmpty()) r.setValue(campo, r.value(campo).toInt() + 1);
    // Record number 0 means a blank row not stored yet: it is appended and its number remembered,
    // so the next application from that school reads and updates the same row.
    if (r.recno() == 0) filaDe.insert(colegio, recuento->append(r));
    else recuento->update(r);
  }
  return columnas;
}

void BorraRecuentoPreinscripcion(const ContextoPrincipal& p) {
  const QString ruta = enTerminal(p, kTablaRecuento);
  if (Table::exists(ruta)) Table::remove(ruta);
}

// ---- listings ----

Condition CondicionListado(const SeleccionListado& s) {
  // Trimmed before joining, so that blanks typed in the form do not end up inside the key.
  const QString tnc = ClaveTNC(s.Turno.trimmed(), s.Nivel.trimmed(), s.Curso.trimmed());
  const Condition deTnc = Condition::equal(QStringLiteral("TNC"), tnc);
  const Condition admitida = Condition::equal(QStringLiteral("ADMITIDO"), QStringLiteral("A"));
  const auto proceso = [](const char* v) {
    return Condition::equal(QStringLiteral("PROCESO"), QString::fromLatin1(v));
  };
  Condition c;
  switch (s.Tipo) {
    // The reservation certificates and the list of reserved places choose the same applications
    // and differ only in the report printed.
    case 0:
    case 4:
      c = proceso("A") && admitida && deTnc;
      break;
    case 6:
      // Every admitted application, pupils of the attached schools and free choice alike.
      c = admitida && deTnc;
      break;
    case 2:
      c = proceso("A") && deTnc;
      break;
    case 3:
      c = proceso("L") && deTnc;
      break;
    case 5:
      // Whatever is not "A" counts as waiting, a blank ADMITIDO included. For "D", "ESO", "1" this
      // asks for TNC "DESO1" and not admitted.
      c = !admitida && deTnc;
      break;
    // The general report, type 1, comes through here, as would a type outside the list: all the
    // applications of that TNC.
    default:
      c = deTnc;
  }
  // A school narrows the listing whatever its type; left blank, it sets no condition.
  if (!s.Colegio.trimmed().isEmpty())
    c = c && Condition::equal(QStringLiteral("CENTROPROC"), s.Colegio.trimmed());
  return c;
}

// Prepares the two scratch tables for a listing: TempPrei with the chosen applications and
// TempPre0 with the selection itself. Returns the number of applications copied, 0 when none
// match.
int ElaboraListadoInscripcion(const ContextoPrincipal& p, const SeleccionListado& s) {
  // Opened on the AAN tag, so the rows are copied in order of surnames and name.
  auto peticion = data::openTable(p.Bases, QStringLiteral("TavDatos"), QStringLiteral("PETICION"),
                                  QStringLiteral("AAN"));
  peticion->setFilter(CondicionListado(s));

  const QString rutaListado = enTerminal(p, QStringLiteral("TempPrei"));
  creaTabla(rutaListado, definicionTempPrei());
  auto listado = Table::open(rutaListado, {OpenMode::Exclusive});
  int copiadas = 0;
  peticion->forEachRow([&] {
    Record r = listado->blank();
    // The scratch table's own fields drive the copy, so what PETICION has beyond them is left
    // behind.
    for (const FieldDef& f : listado->fields()) r.setValue(f.name, peticion->field(f.name)->value());
    listado->append(r);
    ++copiadas;
    return true;
  });

  // A single row holding what was asked for. It is written even when no application matches, and
  // its school is blank when none was chosen.
  const QString rutaCabecera = enTerminal(p, QStringLiteral("TempPre0"));
  dbf::TableDef cabecera;
  cabecera.fields = {FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3), FieldDef::C("TURNO", 1),
                     FieldDef::C("CENTROPROC", 40)};
  creaTabla(rutaCabecera, cabecera);
  auto t = Table::open(rutaCabecera, {OpenMode::Exclusive});
  Record r = t->blank();
  r.setValue(QStringLiteral("NIVEL"), s.Nivel.trimmed());
  r.setValue(QStringLiteral("CURSO"), s.Curso.trimmed());
  r.setValue(QStringLiteral("TURNO"), s.Turno.trimmed());
  r.setValue(QStringLiteral("CENTROPROC"), s.Colegio.trimmed());
  t->append(r);
  return copiadas;
}

// ---- lists ----

namespace {
// The values of one field of a table of the data folder in the order of one of its tags, blanks
// left out.
QStringList valores(const ContextoPrincipal& p, const char* tabla, const char* tag, const char* campo,
                    const std::function<bool(const Record&)>& incluye = {}) {
  // Repeated values are kept as they come; a caller that needs each one once must remove them, as
  // ListaCursosPreins does. Without a filter function no row is skipped except for a blank value.
  auto t = Table::open(enDatos(p, QString::fromLatin1(tabla)), {OpenMode::ReadOnly});
  Cursor c(*t, QString::fromLatin1(tag));
  QStringList out;
  for (std::uint32_t n : c.snapshot()) {
    const Record r = t->read(n);
    if (incluye && !incluye(r)) continue;
    const QString v = AllTrim(texto(r, campo));
    if (!v.isEmpty()) out << v;
  }
  return out;
}
}  // namespace

QStringList ListaNivelesPreins(const ContextoPrincipal& p) {
  return valores(p, "NIVELES", "NIVELES", "NIVELES");
}

QStringList ListaCursosPreins(const ContextoPrincipal& p, const QString& Nivel) {
  QStringList out = valores(p, "NIVCUR", "NIVEL", "CURSO", [&](const Record& r) {
    return AllTrim(texto(r, "NIVEL")) == Nivel.trimmed();
  });
  // The same course text can come from several rows of NIVCUR, and the tag orders by level, so the
  // list is made distinct and sorted here.
  out.removeDuplicates();
  out.sort();
  return out;
}

QStringList ListaColegiosPreins(const ContextoPrincipal& p) {
  return valores(p, "COLEGIOS", "NOMBRE", "NOMBRE");
}

QStringList ListaTNCVacantes(const ContextoPrincipal& p) {
  return valores(p, "VACANTES", "TNC", "TNC");
}

}  // namespace tav::pupils
