#include "pupils/ficha/AltaBajaAlumno.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "common/ClavesAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "core/FileLock.h"
#include "core/Paths.h"
#include "core/UserError.h"
#include "data/EngineTable.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace tav::pupils {

using common::ContextoPrincipal;
using common::NumeroExpediente;
using dbf::Cursor;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

const QString kTrabajoBorraAlumno = QStringLiteral("BorraAlumno");

QString enDatos(const ContextoPrincipal& p, const QString& tabla) {
  return QDir(p.PathDatos).filePath(tabla);
}

// The whole number of a record number, or none for a blank one or one that is no number.
std::optional<qint64> numero(const QString& texto) {
  try {
    return NumeroExpediente(texto);
  } catch (const common::Clipper::ConvertError&) {
    return std::nullopt;
  }
}

// ---- the store ----

// Held for every change of the store, by every workstation: a lock file beside it.
class BloqueoAlmacen {
 public:
  explicit BloqueoAlmacen(const ContextoPrincipal& p)
      : bloqueo_(enDatos(p, QStringLiteral("EXPED.LCK"))) {
    if (bloqueo_.tryLock(10000) != core::FileLock::Result::Locked)
      throw core::UserError(QStringLiteral(
          "Los números de expediente están en uso en otro puesto. Inténtelo de nuevo."));
  }

 private:
  core::FileLock bloqueo_;
};

struct FilaAlmacen {
  std::uint32_t recno = 0;
  std::optional<qint64> numero;  // none: a value that is no number, left alone
  bool ultimo = false;
};

struct Almacen {
  std::vector<FilaAlmacen> filas;
  QStringList omitidos;

  // The flagged row: the highest flagged number when a damaged store flags several.
  const FilaAlmacen* siguiente() const {
    const FilaAlmacen* out = nullptr;
    for (const FilaAlmacen& f : filas)
      if (f.ultimo && f.numero && (!out || *f.numero > *out->numero)) out = &f;
    return out;
  }
};

Almacen leeAlmacen(const Table& t) {
  const int exped = t.fieldIndex(QStringLiteral("EXPED"));
  const int ultimo = t.fieldIndex(QStringLiteral("ULTIMO"));
  Almacen a;
  for (std::uint32_t n = 1; n <= t.recordCount(); ++n) {
    if (t.isDeleted(n)) continue;
    const Record r = t.read(n);
    const QString valor = r.value(exped).toString().trimmed();
    FilaAlmacen f{n, numero(valor), r.value(ultimo).toBool()};
    if (!f.numero && !valor.isEmpty()) a.omitidos << valor;
    if (f.numero || !valor.isEmpty()) a.filas.push_back(f);
  }
  return a;
}

// The number to offer now: the flagged one while no pupil holds it, else the first free one
// above it; without a flagged row, the highest in use + 1.
qint64 proximoLibre(const Almacen& a, const std::set<qint64>& enUso) {
  const FilaAlmacen* s = a.siguiente();
  qint64 n = s ? *s->numero : (enUso.empty() ? 1 : *enUso.rbegin() + 1);
  while (enUso.count(n)) ++n;
  return n;
}

// The writes of one piece of work on several tables, each with the way to take it back, so that
// a failure part-way leaves every table as it was.
class Cambios {
 public:
  ~Cambios() {
    if (!hecho_) deshaz();
  }
  void hecho() { hecho_ = true; }

  void anade(Table& t, Record& r) {
    t.append(r);
    const std::uint32_t n = r.recno();
    deshacer_.push_back([&t, n] { marcaBorrada(t, n, true); });
  }
  void borra(Table& t, std::uint32_t n) {
    marcaBorrada(t, n, true);
    deshacer_.push_back([&t, n] { marcaBorrada(t, n, false); });
  }
  void cambia(Table& t, std::uint32_t n, const std::function<void(Record&)>& cambio) {
    t.lockRecord(n);
    try {
      Record antes = t.read(n);
      Record r = antes;
      cambio(r);
      t.update(r);
      deshacer_.push_back([&t, n, antes]() mutable {
        t.lockRecord(n);
        t.update(antes);
        t.unlockRecord(n);
      });
    } catch (...) {
      t.unlockRecord(n);
      throw;
    }
    t.unlockRecord(n);
  }

 private:
  static void marcaBorrada(Table& t, std::uint32_t n, bool borrada) {
    t.lockRecord(n);
    try {
      t.setDeleted(n, borrada);
    } catch (...) {
      t.unlockRecord(n);
      throw;
    }
    t.unlockRecord(n);
  }
  void deshaz() noexcept {
    for (auto it = deshacer_.rbegin(); it != deshacer_.rend(); ++it) {
      try {
        (*it)();
      } catch (...) {
        // Nothing better can be done for this write; the others are still taken back.
      }
    }
  }

  std::vector<std::function<void()>> deshacer_;
  bool hecho_ = false;
};

void anadeFilaAlmacen(Cambios& c, Table& t, qint64 n, bool ultimo) {
  Record r = t.blank();
  r.setValue(QStringLiteral("EXPED"), QString::number(n));
  r.setValue(QStringLiteral("ULTIMO"), ultimo);
  c.anade(t, r);
}

// The store after a new pupil took number S (enUso holds S): a free S leaves the store; the next
// number is S + 1 when S is the flagged number or above it, else the flagged one stays (moved up
// past numbers in use, when a damaged store offered one of them). The flagged number, when the
// pupil's is above it, stays as a free number. Any other flagged row loses its flag, and rows of
// numbers in use go: there is one flagged row afterwards.
void actualizaAlmacenAlta(Cambios& c, Table& t, const Almacen& a, qint64 s,
                          const std::set<qint64>& enUso) {
  common::CompruebaExpedienteAsignable(s);
  const FilaAlmacen* sig = a.siguiente();
  const bool sube = !sig || s >= *sig->numero;
  qint64 proximo = sube ? s + 1 : *sig->numero;
  while (enUso.count(proximo)) ++proximo;
  // Every number above this one is taken: the store would keep a number cut to six digits.
  if (proximo > common::kMayorExpediente)
    throw core::UserError(QStringLiteral(
        "No quedan nº de expediente libres por encima del %1: el siguiente no cabe en los seis "
        "dígitos del expediente.")
                              .arg(s));
  for (const FilaAlmacen& f : a.filas) {
    if (!f.numero) continue;
    if (&f == sig) {
      if (s == *f.numero || (!sube && proximo != *f.numero))
        c.cambia(t, f.recno,
                 [&](Record& r) { r.setValue(QStringLiteral("EXPED"), QString::number(proximo)); });
      else if (sube)
        c.cambia(t, f.recno, [](Record& r) { r.setValue(QStringLiteral("ULTIMO"), false); });
    } else if (enUso.count(*f.numero) || (f.ultimo && *f.numero >= proximo)) {
      c.borra(t, f.recno);
    } else if (f.ultimo) {
      c.cambia(t, f.recno, [](Record& r) { r.setValue(QStringLiteral("ULTIMO"), false); });
    }
  }
  if (!sig || (sube && s != *sig->numero)) anadeFilaAlmacen(c, t, proximo, true);
}

std::unique_ptr<Table> abreAlmacen(const ContextoPrincipal& p, const std::set<qint64>& enUso) {
  const QString ruta = enDatos(p, QStringLiteral("EXPED"));
  if (!Table::exists(ruta))
    common::CreaAlmacenExpedientes(p.PathDatos, enUso.empty() ? 1 : *enUso.rbegin() + 1);
  return Table::open(ruta, {OpenMode::Shared});
}

// ---- rows of one pupil ----

// The live rows of t whose field Campo holds Valor (as a record number), found on the text tag Tag
// when the table has it, else by reading every row.
QVector<std::uint32_t> filasDe(Table& t, const QString& Tag, const QString& Campo,
                               const QString& Valor) {
  const int campo = t.fieldIndex(Campo);
  if (campo < 0)
    throw dbf::DbfError(dbf::ErrorKind::Invalid,
                        QStringLiteral("La tabla «%1» no tiene el campo %2").arg(t.name(), Campo),
                        t.name());
  QVector<std::uint32_t> out;
  const auto coincide = [&](std::uint32_t n) {
    return MismoExpediente(t.read(n).value(campo).toString(), Valor);
  };
  if (!Tag.isEmpty() && t.tagNames().contains(Tag, Qt::CaseInsensitive)) {
    Cursor c(t, Tag);
    c.setRange(Valor.trimmed(), Valor.trimmed());
    for (std::uint32_t n : c.snapshot())
      if (coincide(n)) out << n;
  } else {
    for (std::uint32_t n = 1; n <= t.recordCount(); ++n)
      if (!t.isDeleted(n) && coincide(n)) out << n;
  }
  return out;
}

// Every row of the pupils Expedientes, found and locked before anything is deleted.
class FilasDeAlumno {
 public:
  FilasDeAlumno(const ContextoPrincipal& p, const QStringList& Expedientes) {
    std::unique_ptr<Table> asistentes;
    for (const TablaDeAlumno& d : TablasDeAlumno()) {
      if (!d.SeBorra) continue;
      const QString carpeta =
          d.Carpeta == CarpetaTablaAlumno::Fotos ? p.CarpetaFotos() : p.PathDatos;
      const QString ruta = QDir(carpeta).filePath(QLatin1String(d.Nombre));
      if (!d.Siempre && !Table::exists(ruta)) continue;
      std::unique_ptr<Table> t = Table::open(ruta, {OpenMode::Shared});
      if (d.DeVisitas) {
        asistentes = std::move(t);  // its rows are known once the visits are
        continue;
      }
      const QString campo = QLatin1String(d.Campo);
      QVector<std::uint32_t> filas;
      for (const QString& e : Expedientes) filas += filasDe(*t, campo, campo, e);
      if (asistentes && d.Nombre == QLatin1String("VISITAS")) {
        // The visits, each with its attendees before it.
        QVector<std::uint32_t> deAsistentes;
        for (std::uint32_t n : filas) {
          const QString visita = QString::number(
              qRound64(t->read(n).value(QStringLiteral("NUM_VISITA")).toDouble()));
          deAsistentes += filasDe(*asistentes, {}, QStringLiteral("NUM_VISITA"), visita);
        }
        tomaFilas(std::move(asistentes), deAsistentes);
      }
      tomaFilas(std::move(t), filas);
    }
  }
  ~FilasDeAlumno() {
    for (auto& [t, filas] : tablas_)
      for (std::uint32_t n : filas) t->unlockRecord(n);
  }

  // Deletes them, table by table in order. Deleting rows already gone is harmless, so a run cut
  // short is simply run again.
  void borra() {
    for (auto& [t, filas] : tablas_)
      for (std::uint32_t n : filas) t->setDeleted(n, true);
  }

 private:
  void tomaFilas(std::unique_ptr<Table> t, const QVector<std::uint32_t>& filas) {
    tablas_.emplace_back(std::move(t), QVector<std::uint32_t>{});
    for (std::uint32_t n : filas) {
      tablas_.back().second.push_back(n);
      tablas_.back().first->lockRecord(n);  // throws when another workstation is editing it
    }
  }

  std::vector<std::pair<std::unique_ptr<Table>, QVector<std::uint32_t>>> tablas_;
};

// The give-back of DevuelveExpediente, the store's lock already held.
void devuelve(const ContextoPrincipal& p, const QString& Exped) {
  const std::optional<qint64> e = numero(Exped);
  if (!e) return;
  const QString anterior = common::CarpetaAnoAnterior(p);
  if (anterior.isEmpty()) return;  // without a previous year nobody knows whose number it was
  const std::set<qint64> previos =
      common::ExpedientesDeAlumnos(QDir(anterior).filePath(QStringLiteral("ALUMNOS")));
  if (!previos.empty() && *e <= *previos.rbegin()) return;  // a number carried from earlier years

  std::unique_ptr<Table> t = Table::open(enDatos(p, QStringLiteral("EXPED")), {OpenMode::Shared});
  const Almacen a = leeAlmacen(*t);
  const FilaAlmacen* sig = a.siguiente();
  const FilaAlmacen* deE = nullptr;
  for (const FilaAlmacen& f : a.filas)
    if (f.numero == e && &f != sig) deE = &f;
  Cambios c;
  if (sig && *sig->numero == *e + 1) {
    // It was the highest number given: the next pupil gets it again.
    c.borra(*t, sig->recno);
    if (deE)
      c.cambia(*t, deE->recno, [](Record& r) { r.setValue(QStringLiteral("ULTIMO"), true); });
    else
      anadeFilaAlmacen(c, *t, *e, true);
  } else if (!deE && !(sig && *sig->numero == *e)) {
    anadeFilaAlmacen(c, *t, *e, false);
  }
  c.hecho();
}

// The deletion itself, without its record: also what start-up runs for a deletion cut short.
void borraFilas(const ContextoPrincipal& p, const QStringList& Expedientes) {
  FilasDeAlumno(p, Expedientes).borra();
}

// Whether a saved row of ALUMNOS other than those of pupil Excepto holds Valor in field Campo.
bool hayOtroAlumno(const ContextoPrincipal& p, const QString& Campo, const QString& Valor,
                   const QString& Excepto = {}) {
  auto t = Table::open(enDatos(p, QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
  const int campo = t->fieldIndex(Campo);
  const int exped = t->fieldIndex(QStringLiteral("EXPED"));
  const bool esExped = campo == exped;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    const QString v = r.value(campo).toString();
    const bool igual = esExped ? MismoExpediente(v, Valor) : v.trimmed() == Valor.trimmed();
    if (igual && (Excepto.isEmpty() || !MismoExpediente(r.value(exped).toString(), Excepto)))
      return true;
  }
  return false;
}

}  // namespace

const QVector<TablaDeAlumno>& TablasDeAlumno() {
  using C = CarpetaTablaAlumno;
  using F = FormaClaveAlumno;
  // name, folder, number field, key with the number, its form, deleted, always there, by visit,
  // name in messages
  static const QVector<TablaDeAlumno> tablas = {
      {"FOTOS", C::Fotos, "EXPED", nullptr, F::Ninguna, true, true, false, "FOTOS DE ALUMNOS"},
      {"ALUMASG", C::Datos, "EXPED", nullptr, F::Ninguna, true, true, false, "ASIGNATURAS"},
      {"ALUMASGP", C::Datos, "EXPED", nullptr, F::Ninguna, true, true, false,
       "ASIGNATURAS PENDIENTES"},
      {"FALTASA", C::Datos, "EXPED", "EXPEDDIA", F::Relleno, true, true, false,
       "FALTAS DE ALUMNOS"},
      {"ALUMNOT", C::Datos, "EXPED", "EXPEDEVAL", F::Relleno, true, true, false, "NOTAS"},
      {"ALUMNOTP", C::Datos, "EXPED", "EXPEDEVAL", F::Relleno, true, true, false,
       "NOTAS ASIGNATURAS PENDIENTES"},
      {"ALUMOBS", C::Datos, "EXPED", "EXPEDEVAL", F::Relleno, true, true, false,
       "OBSERVACIONES DE ALUMNOS"},
      {"DISCIPLI", C::Datos, "EXPED", nullptr, F::Ninguna, true, true, false, "DISCIPLINA"},
      {"EXPEDIEN", C::Datos, "EXPED", "EXPED_NUM", F::Pegado, true, true, false,
       "EXPEDIENTES DISCIPLINARIOS"},
      {"FACTURAC", C::Datos, "EXPED", "EXPEDCC", F::Pegado, true, true, false, "FACTURACIÓN"},
      {"PAGADOR", C::Datos, "EXPED", nullptr, F::Ninguna, true, true, false, "PAGADORES"},
      {"LIBROS_2", C::Datos, "EXPED", nullptr, F::Ninguna, true, true, false, "LIBROS"},
      {"NOT_OUT2", C::Datos, "EXPED", "EANC", F::Pegado, true, false, false,
       "NOTAS DE OTROS CENTROS"},
      {"NOT_OUT", C::Datos, "EXPED", "EANC", F::Pegado, true, false, false,
       "CURSOS EN OTROS CENTROS"},
      {"ALUEXPED", C::Datos, "EXPED", nullptr, F::Ninguna, true, false, false,
       "LIBRO DE ESCOLARIDAD"},
      {"ALUEXPED_HA", C::Datos, "EXPED_H", nullptr, F::Ninguna, true, false, false,
       "HISTORIAL ACADÉMICO"},
      {"MESCOL_2", C::Datos, "EXPED", nullptr, F::Ninguna, false, false, false,
       "MATERIAL ESCOLAR"},
      {"PETICION", C::Datos, "EXPED", nullptr, F::Ninguna, false, false, false,
       "PREINSCRIPCIÓN"},
      {"ASISTENT", C::Datos, "EXPED", nullptr, F::Ninguna, true, true, true,
       "ASISTENTES A VISITAS"},
      {"VISITAS", C::Datos, "EXPED", "EXPEDDIA", F::Relleno, true, true, false, "VISITAS"},
      {"ALUMNOS", C::Datos, "EXPED", nullptr, F::Ninguna, true, true, false, "ALUMNOS"},
  };
  return tablas;
}

QString CarpetaDeTabla(const TablaDeAlumno& t, const QString& CarpetaDatos) {
  if (t.Carpeta == CarpetaTablaAlumno::Datos) return CarpetaDatos;
  return core::resolveNoCase(QDir(CarpetaDatos).filePath(QStringLiteral("Fotos")));
}

QString ClaveRenumerada(const TablaDeAlumno& t, const QString& Clave, const QString& Anterior,
                        const QString& Nuevo) {
  const QString anterior = Anterior.trimmed(), nuevo = Nuevo.trimmed();
  switch (t.Forma) {
    case FormaClaveAlumno::Relleno:
      if (Clave.left(6).trimmed() != anterior) return Clave;
      return common::Clipper::PadR(nuevo, 6) + Clave.mid(6);
    case FormaClaveAlumno::Pegado:
      if (!Clave.startsWith(anterior)) return Clave;
      return nuevo + Clave.mid(anterior.size());
    case FormaClaveAlumno::Ninguna:
      break;
  }
  return Clave;
}

bool MismoExpediente(const QString& a, const QString& b) {
  const std::optional<qint64> na = numero(a), nb = numero(b);
  if (na && nb) return *na == *nb;
  return a.trimmed() == b.trimmed();
}

QVector<std::uint32_t> FilasDeExpediente(Table& t, const QString& Campo, const QString& Exped) {
  return filasDe(t, Campo, Campo, Exped);
}

NumerosAlumnoNuevo NumerosParaAlumnoNuevo(const ContextoPrincipal& p) {
  NumerosAlumnoNuevo out;
  const std::set<qint64> enUso =
      common::ExpedientesDeAlumnos(enDatos(p, QStringLiteral("ALUMNOS")), &out.Omitidos);
  Almacen a;
  if (Table::exists(enDatos(p, QStringLiteral("EXPED"))))
    a = leeAlmacen(*Table::open(enDatos(p, QStringLiteral("EXPED")), {OpenMode::ReadOnly}));
  out.Omitidos += a.omitidos;
  std::set<qint64, std::greater<>> lista;
  for (const FilaAlmacen& f : a.filas)
    if (f.numero) lista.insert(*f.numero);
  for (qint64 n : lista) out.Lista << QString::number(n);
  out.Ofrecido = QString::number(proximoLibre(a, enUso));
  out.Aviso = common::AvisoExpedientesOmitidos(out.Omitidos);
  return out;
}

AltaAlumno GuardaAlumnoNuevo(ContextoPrincipal& p, data::TableDataset& Alumnos) {
  const QString tecleado = Alumnos.field(QStringLiteral("EXPED"))->asString().trimmed();
  if (tecleado.isEmpty())
    throw data::ValidationError(QStringLiteral("ES OBLIGADO UN Nº DE EXPEDIENTE"));
  qint64 s = *NumeroExpediente(tecleado);
  common::CompruebaExpedienteAsignable(s);

  const BloqueoAlmacen bloqueo(p);
  std::set<qint64> enUso = common::ExpedientesDeAlumnos(enDatos(p, QStringLiteral("ALUMNOS")));
  std::unique_ptr<Table> almacen = abreAlmacen(p, enUso);
  const Almacen a = leeAlmacen(*almacen);

  AltaAlumno out;
  if (enUso.count(s)) {
    // Another workstation saved a pupil under this number since it was offered.
    s = proximoLibre(a, enUso);
    out.Aviso = QStringLiteral(
                    "El nº de expediente %1 acaba de asignarse a otro alumno desde otro puesto.\n"
                    "Este alumno se ha guardado con el nº de expediente %2.")
                    .arg(tecleado)
                    .arg(s);
    data::Field* dni = Alumnos.field(QStringLiteral("DNI"));
    const bool dniProvisional = dni->asString().trimmed() == tecleado;
    Alumnos.field(QStringLiteral("EXPED"))->setValue(QString::number(s));
    if (dniProvisional) dni->setValue(QString::number(s));
  }
  out.Exped = Alumnos.field(QStringLiteral("EXPED"))->asString().trimmed();
  enUso.insert(s);
  common::EscribeClavesAlumno(Alumnos);

  // With the photographs' folder in the way (said at the start) the pupil is enrolled without his
  // empty photo row: "Incorporar Foto" makes it when a picture is put.
  std::unique_ptr<Table> fotos;
  if (p.FotosUtilizables())
    fotos = data::openEngineTable(p.Bases, data::kTavFotos, QStringLiteral("FOTOS"),
                                  {.mode = OpenMode::Shared, .names = &p.Raiz});
  Cambios c;  // after the tables it writes: it takes its writes back before they close
  if (fotos &&
      filasDe(*fotos, QStringLiteral("EXPED"), QStringLiteral("EXPED"), out.Exped).isEmpty()) {
    Record r = fotos->blank();
    r.setValue(QStringLiteral("EXPED"), out.Exped);
    c.anade(*fotos, r);
  }
  actualizaAlmacenAlta(c, *almacen, a, s, enUso);
  Alumnos.post();
  c.hecho();
  return out;
}

void CompruebaExpedienteNuevo(const ContextoPrincipal& p, const QString& Exped) {
  if (Exped.trimmed().isEmpty())
    throw data::ValidationError(QStringLiteral("ES OBLIGADO UN Nº DE EXPEDIENTE"));
  if (hayOtroAlumno(p, QStringLiteral("EXPED"), Exped))
    throw data::ValidationError(QStringLiteral("YA EXISTE OTRO ALUMNO CON IGUAL Nº DE EXPEDIENTE"));
}

QString ProblemaExpediente(const ContextoPrincipal& p, const QString& Exped,
                           const QString& Inicial) {
  if (MismoExpediente(Exped, Inicial) || !hayOtroAlumno(p, QStringLiteral("EXPED"), Exped))
    return {};
  return QStringLiteral("Ya existe otro alumno con igual EXPEDIENTE");
}

void CompruebaDniNuevo(const ContextoPrincipal& p, const QString& Dni, const QString& Exped) {
  if (Dni.trimmed().isEmpty())
    throw data::ValidationError(QStringLiteral("Es obligado un valor de DNI"));
  if (hayOtroAlumno(p, QStringLiteral("DNI"), Dni, Exped))
    throw data::ValidationError(QStringLiteral("YA EXISTE OTRO ALUMNO CON IGUAL DNI"));
}

QString ProblemaDni(const ContextoPrincipal& p, const QString& Dni, const QString& Exped) {
  if (Dni.trimmed().isEmpty()) return QStringLiteral("Es obligado un valor de DNI");
  if (hayOtroAlumno(p, QStringLiteral("DNI"), Dni, Exped))
    return QStringLiteral("Ya existe otro alumno con igual DNI");
  return {};
}

void BorraAlumno(ContextoPrincipal& p, const QString& Exped) { BorraAlumnos(p, {Exped}); }

void BorraAlumnos(ContextoPrincipal& p, const QStringList& Expedientes) {
  QStringList e;
  for (const QString& x : Expedientes) e << x.trimmed();
  if (e.isEmpty()) return;
  {
    FilasDeAlumno filas(p, e);  // every table open and every row locked, or nothing happens
    common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoBorraAlumno, e, &p.Raiz);
    filas.borra();
    // The record goes before the numbers are given back: once another pupil may get a number,
    // no start-up may delete that pupil's rows for this one's. A kill in between keeps the
    // numbers out of the store until its rebuild, which is harmless.
    const BloqueoAlmacen bloqueo(p);
    trabajo.Terminado();
    for (const QString& x : e) devuelve(p, x);
  }
}

void DevuelveExpediente(const ContextoPrincipal& p, const QString& Exped) {
  const BloqueoAlmacen bloqueo(p);
  devuelve(p, Exped.trimmed());
}

void TomaExpediente(const ContextoPrincipal& p, const QString& Exped) {
  const qint64 s = *NumeroExpediente(Exped.trimmed());
  const BloqueoAlmacen bloqueo(p);
  std::set<qint64> enUso = common::ExpedientesDeAlumnos(enDatos(p, QStringLiteral("ALUMNOS")));
  enUso.insert(s);
  std::unique_ptr<Table> almacen = abreAlmacen(p, enUso);
  const Almacen a = leeAlmacen(*almacen);
  Cambios c;
  actualizaAlmacenAlta(c, *almacen, a, s, enUso);
  c.hecho();
}

void registrarTrabajos(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoBorraAlumno, [](ContextoPrincipal& p, const QStringList& argumentos) {
    if (argumentos.isEmpty())
      throw core::UserError(QStringLiteral("Borrado de alumno pendiente sin nº de expediente"));
    borraFilas(p, argumentos);
    for (const QString& e : argumentos) DevuelveExpediente(p, e);
  });
}

struct BloqueoExpedientes::Impl {
  explicit Impl(const ContextoPrincipal& p) : bloqueo(p) {}
  BloqueoAlmacen bloqueo;
};

BloqueoExpedientes::BloqueoExpedientes(const ContextoPrincipal& p)
    : d(std::make_unique<Impl>(p)) {}
BloqueoExpedientes::~BloqueoExpedientes() = default;

QVector<qint64> ExpedientesParaAlumnosNuevos(const ContextoPrincipal& p, int Cuantos) {
  std::set<qint64> enUso = common::ExpedientesDeAlumnos(enDatos(p, QStringLiteral("ALUMNOS")));
  Almacen a;
  if (Table::exists(enDatos(p, QStringLiteral("EXPED"))))
    a = leeAlmacen(*Table::open(enDatos(p, QStringLiteral("EXPED")), {OpenMode::ReadOnly}));
  QVector<qint64> out;
  for (int i = 0; i < Cuantos; ++i) {
    const qint64 s = proximoLibre(a, enUso);
    common::CompruebaExpedienteAsignable(s);
    enUso.insert(s);
    out << s;
  }
  return out;
}

void AnotaExpedientesUsados(const ContextoPrincipal& p, const QVector<qint64>& Numeros) {
  std::set<qint64> enUso = common::ExpedientesDeAlumnos(enDatos(p, QStringLiteral("ALUMNOS")));
  enUso.insert(Numeros.begin(), Numeros.end());
  std::unique_ptr<Table> almacen = abreAlmacen(p, enUso);
  const std::set<qint64> ordenados(Numeros.begin(), Numeros.end());
  for (qint64 s : ordenados) {
    const Almacen a = leeAlmacen(*almacen);
    Cambios c;
    actualizaAlmacenAlta(c, *almacen, a, s, enUso);
    c.hecho();
  }
}

}  // namespace tav::pupils
