#include "services/Inventario.h"

#include <QDir>
#include <QMap>
#include <QObject>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

namespace tav::services {

using data::TableDataset;

namespace {

const QString kInventex = QStringLiteral("INVENTEX");
const QString kInventab = QStringLiteral("INVENTAB");

[[noreturn]] void Rechaza(const QString& mensaje) { throw data::ValidationError(mensaje); }

// Units of every (article, room, department) of the stock, repeated rows added up.
using Clave = std::tuple<QString, QString, QString>;

QMap<Clave, int> LeeExistencias(common::ContextoPrincipal& p) {
  QMap<Clave, int> out;
  auto inventex =
      data::openTable(p.Bases, data::kTavDatos, kInventex, QStringLiteral("CODARTICUL"));
  inventex->forEachRow([&] {
    out[{data::text(*inventex, QStringLiteral("CODARTICUL")).trimmed(),
         data::text(*inventex, QStringLiteral("CODLOCAL")).trimmed(),
         data::text(*inventex, QStringLiteral("DEPART")).trimmed()}] +=
        inventex->field(QStringLiteral("NUMARTICUL"))->asInteger();
    return true;
  });
  return out;
}

bool Existe(common::ContextoPrincipal& p, const QString& tabla, const QString& tag,
            const QString& codigo) {
  if (codigo.trimmed().isEmpty()) return false;
  auto t = data::openTable(p.Bases, data::kTavDatos, tabla, tag);
  return t->findKey(codigo.trimmed());
}

void CompruebaLocal(common::ContextoPrincipal& p, const QString& local) {
  if (local.trimmed().isEmpty()) Rechaza(QStringLiteral("Debe indicar el local."));
  if (!Existe(p, QStringLiteral("LOCALES"), QStringLiteral("CODLOCAL"), local))
    Rechaza(QStringLiteral("No existe el local %1.").arg(local.trimmed()));
}

void CompruebaArticulo(common::ContextoPrincipal& p, const QString& articulo) {
  if (!Existe(p, QStringLiteral("ARTICULO"), QStringLiteral("CODIGO"), articulo))
    Rechaza(QStringLiteral("ERROR GRAVE: NO se encuentra el artículo"));
}

// The history text as the table keeps it: upper case, one line, 30 characters.
QString Observacion(const QString& texto) {
  QString t = texto.toUpper();
  t.replace(u'\r', u' ').replace(u'\n', u' ');
  return t.trimmed().left(30);
}

// Applies recorded lines. `inventex`: the handle to write the stock with (one is opened when null).
// `enVivo`: the movement is being made now, under the lock, over rows it checked: a row that does
// not hold what was read is then an error, not a change already made.
void Aplica(common::ContextoPrincipal& p, const QStringList& lineas, TableDataset* inventex = nullptr,
            bool enVivo = false);

// The inventory's lock, held by a movement from its first read to its last write. Taking it
// finishes first the recorded work of a movement cut short, so that nobody reads half a movement
// and no such work is finished over a later change. A start-up finishing that work holds its
// record and waits for this lock: the lock is then let go for a moment, for the start-up to end.
class BloqueoInventario : public common::BloqueoDeTrabajo {
 public:
  explicit BloqueoInventario(common::ContextoPrincipal& p, bool terminaAbandonados = true)
      : BloqueoDeTrabajo(
            p.PathDatos, QStringLiteral("INVENTAR.LCK"), kTrabajoInventario,
            [&p](const QStringList& a) { Aplica(p, a); }, terminaAbandonados,
            {QStringLiteral("No se puede bloquear el inventario (%1)."),
             QStringLiteral(
                 "El inventario se está modificando en otro puesto. Inténtelo de nuevo.")},
            {}, &p.Raiz) {
    AvisaApartados();
  }
};

// ---- the recorded work ----
// One line per change:
//   E|article|room|department|before|after  the units standing there go from `before`, as read
//                                          under the lock, to `after` (0: no row); applied only
//                                          while the rows hold `before`
//   H|article|yyyyMMdd|units|before|remark a history row, of which `before` identical rows existed
//   BL|room                               the room's stock rows and the room row deleted
//   BA|article                            the article's stock and history rows and the article deleted
//   CL|old|new                            the room's stock rows and the room row under the new code
//   CA|old|new                            the same for an article, its history rows included

// The identical history rows that exist now.
int CuentaHistoria(TableDataset& inventab, const QString& articulo, const QDate& fecha,
                   int unidades, const QString& obs) {
  int n = 0;
  inventab.forEachRow([&] {
    if (data::text(inventab, QStringLiteral("CODARTAB")).trimmed() == articulo &&
        inventab.field(QStringLiteral("FECHAAB"))->asDate() == fecha &&
        inventab.field(QStringLiteral("NUMAB"))->asInteger() == unidades &&
        data::text(inventab, QStringLiteral("OBSAB")).trimmed() == obs)
      ++n;
    return true;
  });
  return n;
}

void AnadeHistoria(TableDataset& inventab, const QString& articulo, const QDate& fecha,
                   int unidades, const QString& obs) {
  inventab.append();
  inventab.field(QStringLiteral("CODARTAB"))->setValue(articulo);
  inventab.field(QStringLiteral("FECHAAB"))->setValue(fecha);
  inventab.field(QStringLiteral("NUMAB"))->setValue(unidades);
  inventab.field(QStringLiteral("OBSAB"))->setValue(obs);
  inventab.post();
}

// The rows of that article, room and department, and their units.
QList<std::uint32_t> FilasDe(TableDataset& inventex, const QString& articulo, const QString& local,
                             const QString& depart, int* unidades) {
  QList<std::uint32_t> filas;
  int hay = 0;
  inventex.setRange(articulo, articulo);
  inventex.forEachRow([&] {
    if (data::text(inventex, QStringLiteral("CODLOCAL")).trimmed() == local &&
        data::text(inventex, QStringLiteral("DEPART")).trimmed() == depart) {
      filas << inventex.recno();
      hay += inventex.field(QStringLiteral("NUMARTICUL"))->asInteger();
    }
    return true;
  });
  inventex.cancelRange();
  if (unidades) *unidades = hay;
  return filas;
}

// Holds the rows of that article, room and department in `bloqueos` and checks that they hold
// `antes` units; refuses, saying which, when a row is being corrected elsewhere or the units
// changed since they were read.
void CompruebaExistencia(TableDataset& inventex, dbf::Table::RecordLocks& bloqueos,
                         const QString& articulo, const QString& local, const QString& depart,
                         int antes) {
  int hay = 0;
  const QList<std::uint32_t> filas = FilasDe(inventex, articulo, local, depart, &hay);
  try {
    for (std::uint32_t f : filas) bloqueos.take(f);
  } catch (const dbf::DbfError& e) {
    if (e.kind() != dbf::ErrorKind::Locked) throw;
    Rechaza(QString::fromUtf8("Las existencias de %1 en el local %2 se están corrigiendo en otro "
                              "puesto: no se ha hecho el movimiento. Inténtelo de nuevo.")
                .arg(articulo, local));
  }
  // Read again now that nobody else can write them.
  FilasDe(inventex, articulo, local, depart, &hay);
  if (hay != antes)
    Rechaza(QString::fromUtf8("Las existencias de %1 en el local %2 han cambiado en otro puesto "
                              "(había %3 unidades y ahora hay %4): no se ha hecho el movimiento. "
                              "Revise las existencias e inténtelo de nuevo.")
                .arg(articulo, local)
                .arg(antes)
                .arg(hay));
}

class Movimiento {
 public:
  explicit Movimiento(common::ContextoPrincipal& p) : p_(p) {}

  void Existencia(const Clave& k, int antes, int despues) {
    if (antes == despues) return;
    lineas_ << QStringList{QStringLiteral("E"), std::get<0>(k), std::get<1>(k), std::get<2>(k),
                           QString::number(antes), QString::number(despues)}
                   .join(u'|');
  }
  void Historia(const QString& articulo, const QDate& fecha, int unidades, const QString& texto) {
    auto inventab =
        data::openTable(p_.Bases, data::kTavDatos, kInventab, QStringLiteral("CODARTAB"));
    const QString obs = Observacion(texto);
    const int antes = CuentaHistoria(*inventab, articulo.trimmed(), fecha, unidades, obs) +
                      historias_[{articulo.trimmed(), fecha.toString(QStringLiteral("yyyyMMdd")),
                                  QString::number(unidades) + u'|' + obs}]++;
    lineas_ << QStringList{QStringLiteral("H"), articulo.trimmed(),
                           fecha.toString(QStringLiteral("yyyyMMdd")), QString::number(unidades),
                           QString::number(antes), obs}
                   .join(u'|');
  }
  void Otra(const QString& linea) { lineas_ << linea; }

  // Checks the rows the movement changes and then records and applies it. The rows are held
  // (their record locks, on the handle that writes them) from the check to the write: a row being
  // corrected in a grid refuses the movement instead of being written over, and one whose units
  // are no longer what the movement read refuses it too. Nothing is written then.
  void Hazlo() {
    if (lineas_.isEmpty()) return;
    auto inventex = data::openTable(p_.Bases, data::kTavDatos, kInventex,
                                    QStringLiteral("CODARTICUL"), data::Access::Writable);
    dbf::Table::RecordLocks filas(*inventex->table());
    for (const QString& linea : lineas_) {
      const QStringList c = linea.split(u'|');
      if (c.value(0) == QLatin1String("E"))
        CompruebaExistencia(*inventex, filas, c.value(1), c.value(2), c.value(3), c.value(4).toInt());
    }
    common::TrabajoPendiente trabajo(p_.PathDatos, kTrabajoInventario, lineas_, &p_.Raiz);
    Aplica(p_, lineas_, inventex.get(), true);
    trabajo.Terminado();
  }

 private:
  common::ContextoPrincipal& p_;
  QStringList lineas_;
  QMap<Clave, int> historias_;
};

// Takes the units of that article, room and department from `antes` to `unidades`, leaving one row
// (none when 0). Finishing recorded work, rows that do not hold `antes` were changed already and
// are left alone; a movement made now (`enVivo`) checked them under its locks, and finding them
// changed is refused rather than passed over in silence.
void CambiaExistencia(TableDataset& inventex, const QString& articulo, const QString& local,
                      const QString& depart, int antes, int unidades, bool enVivo) {
  // The rows are found first and changed afterwards: deleting moves the dataset on by itself.
  int hay = 0;
  const QList<std::uint32_t> filas = FilasDe(inventex, articulo, local, depart, &hay);
  if (hay != antes) {
    if (enVivo)
      Rechaza(QString::fromUtf8("Las existencias de %1 en el local %2 han cambiado en otro "
                                "puesto durante el movimiento.")
                  .arg(articulo, local));
    return;
  }
  for (int i = 0; i < filas.size(); ++i) {
    if (!inventex.gotoBookmark(filas[i])) continue;
    if (i > 0 || unidades == 0) {
      inventex.remove();
    } else if (inventex.field(QStringLiteral("NUMARTICUL"))->asInteger() != unidades) {
      inventex.edit();
      inventex.field(QStringLiteral("NUMARTICUL"))->setValue(unidades);
      inventex.post();
    }
  }
  if (filas.isEmpty() && unidades != 0) {
    inventex.append();
    inventex.field(QStringLiteral("CODARTICUL"))->setValue(articulo);
    inventex.field(QStringLiteral("CODLOCAL"))->setValue(local);
    inventex.field(QStringLiteral("DEPART"))->setValue(depart);
    inventex.field(QStringLiteral("NUMARTICUL"))->setValue(unidades);
    inventex.post();
  }
}

// Deletes every row of `t` whose key on its active tag is `clave`.
void BorraFilas(TableDataset& t, const QString& clave) {
  QList<std::uint32_t> filas;
  t.setRange(clave, clave);
  t.forEachRow([&] {
    filas << t.recno();
    return true;
  });
  t.cancelRange();
  for (std::uint32_t f : filas)
    if (t.gotoBookmark(f)) t.remove();
}

// Gives `campo` the value `nuevo` in every row of `t` where it holds `viejo` (`t` is on a tag
// keyed on that field).
void Recodifica(TableDataset& t, const QString& campo, const QString& viejo, const QString& nuevo) {
  QList<std::uint32_t> filas;
  t.setRange(viejo, viejo);
  t.forEachRow([&] {
    filas << t.recno();
    return true;
  });
  t.cancelRange();
  for (std::uint32_t f : filas)
    if (t.gotoBookmark(f)) {
      t.edit();
      t.field(campo)->setValue(nuevo);
      t.post();
    }
}

void Aplica(common::ContextoPrincipal& p, const QStringList& argumentos, TableDataset* deVivo,
            bool enVivo) {
  std::unique_ptr<TableDataset> propio;
  if (!deVivo)
    propio = data::openTable(p.Bases, data::kTavDatos, kInventex, QStringLiteral("CODARTICUL"),
                             data::Access::Writable);
  TableDataset* inventex = deVivo ? deVivo : propio.get();
  auto inventab = data::openTable(p.Bases, data::kTavDatos, kInventab, QStringLiteral("CODARTAB"),
                                  data::Access::Writable);
  for (const QString& linea : argumentos) {
    const QStringList c = linea.split(u'|');
    const QString tipo = c.value(0);
    if (tipo == QLatin1String("E")) {
      CambiaExistencia(*inventex, c.value(1), c.value(2), c.value(3), c.value(4).toInt(),
                       c.value(5).toInt(), enVivo);
    } else if (tipo == QLatin1String("H")) {
      const QString articulo = c.value(1);
      const QDate fecha = QDate::fromString(c.value(2), QStringLiteral("yyyyMMdd"));
      const int unidades = c.value(3).toInt();
      const QString obs = c.mid(5).join(u'|');
      if (CuentaHistoria(*inventab, articulo, fecha, unidades, obs) > c.value(4).toInt()) continue;
      AnadeHistoria(*inventab, articulo, fecha, unidades, obs);
    } else if (tipo == QLatin1String("BL")) {
      inventex->setTagName(QStringLiteral("CODLOCAL"));
      BorraFilas(*inventex, c.value(1));
      inventex->setTagName(QStringLiteral("CODARTICUL"));
      auto locales = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("LOCALES"),
                                     QStringLiteral("CODLOCAL"), data::Access::Writable);
      BorraFilas(*locales, c.value(1));
    } else if (tipo == QLatin1String("BA")) {
      BorraFilas(*inventex, c.value(1));
      BorraFilas(*inventab, c.value(1));
      auto articulos = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ARTICULO"),
                                       QStringLiteral("CODIGO"), data::Access::Writable);
      BorraFilas(*articulos, c.value(1));
    } else if (tipo == QLatin1String("CL")) {
      inventex->setTagName(QStringLiteral("CODLOCAL"));
      Recodifica(*inventex, QStringLiteral("CODLOCAL"), c.value(1), c.value(2));
      inventex->setTagName(QStringLiteral("CODARTICUL"));
      auto locales = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("LOCALES"),
                                     QStringLiteral("CODLOCAL"), data::Access::Writable);
      Recodifica(*locales, QStringLiteral("CODLOCAL"), c.value(1), c.value(2));
    } else if (tipo == QLatin1String("CA")) {
      Recodifica(*inventex, QStringLiteral("CODARTICUL"), c.value(1), c.value(2));
      Recodifica(*inventab, QStringLiteral("CODARTAB"), c.value(1), c.value(2));
      auto articulos = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ARTICULO"),
                                       QStringLiteral("CODIGO"), data::Access::Writable);
      Recodifica(*articulos, QStringLiteral("CODIGO"), c.value(1), c.value(2));
    }
  }
}


// The stock after `traspasos`, from `existencias`; the rows they touch in `tocadas`. Throws the
// refusal of the first transfer that cannot be done.
QMap<Clave, int> TrasTraspasos(common::ContextoPrincipal& p, QMap<Clave, int> existencias,
                               const QList<Traspaso>& traspasos, QList<Clave>& tocadas) {
  for (const Traspaso& t : traspasos) {
    const QString origen = t.Origen.trimmed(), destino = t.Destino.trimmed();
    if (origen.isEmpty() || destino.isEmpty() || origen == destino)
      Rechaza(QStringLiteral(
          "Debe indicar el local de Origen y de Destino y ambos deben ser diferentes"));
    CompruebaLocal(p, destino);
    if (t.Unidades <= 0)
      Rechaza(QStringLiteral("El nº de unidades a traspasar debe ser mayor que cero."));
    const Clave de{t.Articulo.trimmed(), origen, t.Depart.trimmed()};
    const Clave a{t.Articulo.trimmed(), destino, t.Depart.trimmed()};
    if (t.Unidades > existencias.value(de))
      Rechaza(QStringLiteral("No puede traspasar más artículos de los que existen"));
    existencias[de] -= t.Unidades;
    existencias[a] += t.Unidades;
    for (const Clave& k : {de, a})
      if (!tocadas.contains(k)) tocadas << k;
  }
  return existencias;
}

// The changes of the rows `tocadas`, from `antes` to `despues`.
void Cambios(Movimiento& m, const QList<Clave>& tocadas, const QMap<Clave, int>& antes,
             const QMap<Clave, int>& despues) {
  for (const Clave& k : tocadas) m.Existencia(k, antes.value(k), despues.value(k));
}

// The inventory's lock held by a grid's dataset over one write of the stock. A child of the
// dataset: it goes with it, and with it the lock, whatever became of the row.
class BloqueoDeRejilla : public QObject {
 public:
  BloqueoDeRejilla(common::ContextoPrincipal& p, TableDataset& ds) : QObject(&ds), p_(p) {}
  void Toma() {
    bloqueo_.reset();
    bloqueo_ = std::make_unique<BloqueoInventario>(p_);
    // The write follows at once, and the lock goes after it (afterPost, afterDelete). A write the
    // disk refuses calls neither: its row stays being edited, maybe for long, and the error goes
    // to the user. No dialog stands between this lock and its write, so a lock still held when
    // the program is back in its event loop (the error's message, at the latest) is that of a
    // failed write: it goes then, and the other workstations go on.
    QMetaObject::invokeMethod(this, [this] { Suelta(); }, Qt::QueuedConnection);
  }
  void Suelta() { bloqueo_.reset(); }

 private:
  common::ContextoPrincipal& p_;
  std::unique_ptr<BloqueoInventario> bloqueo_;
};

// Runs `antes` (when set), then `nuevo`.
TableDataset::Event Encadena(TableDataset::Event antes, TableDataset::Event nuevo) {
  return [antes = std::move(antes), nuevo = std::move(nuevo)](TableDataset& ds) {
    if (antes) antes(ds);
    nuevo(ds);
  };
}

}  // namespace

void CorreccionesBajoBloqueo(common::ContextoPrincipal& p, TableDataset& inventex) {
  auto* bloqueo = new BloqueoDeRejilla(p, inventex);
  inventex.beforeWrite = Encadena(inventex.beforeWrite, [bloqueo](TableDataset& t) {
    if (t.field(QStringLiteral("NUMARTICUL"))->asInteger() < 0)
      Rechaza(QString::fromUtf8("El nº de unidades no puede ser negativo."));
    bloqueo->Toma();
  });
  // A deletion holds its row before the lock is kept, so that nothing but the write itself can
  // fail while the lock is held.
  inventex.beforeDelete = Encadena(inventex.beforeDelete, [bloqueo](TableDataset& t) {
    bloqueo->Toma();
    try {
      if (t.recno() != 0) t.table()->lockRecord(t.recno());
    } catch (...) {
      bloqueo->Suelta();
      throw;
    }
  });
  const TableDataset::Event suelta = [bloqueo](TableDataset&) { bloqueo->Suelta(); };
  inventex.afterPost = Encadena(inventex.afterPost, suelta);
  inventex.afterCancel = Encadena(inventex.afterCancel, suelta);
  inventex.afterDelete = Encadena(inventex.afterDelete, suelta);
}

void CompletaMovimientoInventario(common::ContextoPrincipal& p, const QStringList& argumentos) {
  // Called by the start-up, which holds this work's record: other abandoned movements are left
  // to their own turn.
  BloqueoInventario bloqueo(p, false);
  Aplica(p, argumentos);
}

int Existencias(common::ContextoPrincipal& p, const QString& articulo, const QString& local,
                const QString& depart) {
  return LeeExistencias(p).value({articulo.trimmed(), local.trimmed(), depart.trimmed()});
}

int ExistenciasDelLocal(common::ContextoPrincipal& p, const QString& local) {
  int n = 0;
  const QMap<Clave, int> e = LeeExistencias(p);
  for (auto it = e.begin(); it != e.end(); ++it)
    if (std::get<1>(it.key()) == local.trimmed()) n += it.value();
  return n;
}

void DaDeAlta(common::ContextoPrincipal& p, const QString& articulo, const QDate& fecha,
              const QString& observaciones, int unidades, const QList<UnidadesEnLocal>& repartos) {
  const QString a = articulo.trimmed();
  BloqueoInventario bloqueo(p);
  CompruebaArticulo(p, a);
  if (unidades <= 0) Rechaza(QStringLiteral("Indique el nº de Unidades adquiridas"));
  int total = 0;
  for (const UnidadesEnLocal& r : repartos) {
    if (r.Unidades <= 0) Rechaza(QStringLiteral("Cada reparto debe tener al menos una unidad."));
    CompruebaLocal(p, r.Local);
    total += r.Unidades;
  }
  if (total > unidades) Rechaza(QStringLiteral("Ha adjudicado más unidades de las adquiridas"));
  if (total != unidades)
    Rechaza(QStringLiteral("ERROR: Es obligado asignar todas las unidades adquiridas"));

  const QMap<Clave, int> antes = LeeExistencias(p);
  QMap<Clave, int> despues = antes;
  QList<Clave> tocadas;
  for (const UnidadesEnLocal& r : repartos) {
    const Clave k{a, r.Local.trimmed(), r.Depart.trimmed()};
    despues[k] += r.Unidades;
    if (!tocadas.contains(k)) tocadas << k;
  }
  Movimiento m(p);
  m.Historia(a, fecha, unidades, observaciones);
  Cambios(m, tocadas, antes, despues);
  m.Hazlo();
}

AltaDeArticulo::AltaDeArticulo(common::ContextoPrincipal& p, const QString& articulo,
                               const QDate& fecha, int unidades)
    : p_(p),
      argumentos_{articulo.trimmed(), fecha.toString(QStringLiteral("yyyyMMdd")),
                  QString::number(unidades)} {
  if (unidades <= 0) Rechaza(QStringLiteral("Debe indicar el nº de unidades adquiridas"));
  trabajo_ = std::make_unique<common::TrabajoPendiente>(p.PathDatos, kTrabajoAltaArticulo,
                                                        argumentos_, &p.Raiz);
}

AltaDeArticulo::~AltaDeArticulo() = default;

void AltaDeArticulo::Registra() {
  CompletaAltaArticulo(p_, argumentos_);
  trabajo_->Terminado();
}

void CompletaAltaArticulo(common::ContextoPrincipal& p, const QStringList& argumentos) {
  const QString articulo = argumentos.value(0);
  BloqueoInventario bloqueo(p);
  if (!Existe(p, QStringLiteral("ARTICULO"), QStringLiteral("CODIGO"), articulo) ||
      Existe(p, kInventab, QStringLiteral("CODARTAB"), articulo))
    return;
  // One row, written whole or not at all: finishing this again finds it there.
  auto inventab = data::openTable(p.Bases, data::kTavDatos, kInventab, QStringLiteral("CODARTAB"),
                                  data::Access::Writable);
  AnadeHistoria(*inventab, articulo,
                QDate::fromString(argumentos.value(1), QStringLiteral("yyyyMMdd")),
                argumentos.value(2).toInt(), QString::fromUtf8("nueva adquisición"));
}

void DaDeBaja(common::ContextoPrincipal& p, const QString& articulo, const QDate& fecha,
              const QString& motivo, const QList<UnidadesEnLocal>& bajas) {
  const QString a = articulo.trimmed();
  BloqueoInventario bloqueo(p);
  const QMap<Clave, int> antes = LeeExistencias(p);
  QMap<Clave, int> despues = antes;
  QList<Clave> tocadas;
  int total = 0;
  for (const UnidadesEnLocal& b : bajas) {
    if (b.Unidades <= 0)
      Rechaza(QStringLiteral("El nº de unidades a dar de baja debe ser mayor que cero."));
    const Clave k{a, b.Local.trimmed(), b.Depart.trimmed()};
    if (b.Unidades > despues.value(k))
      Rechaza(QStringLiteral("No puede dar de Baja a más artículos de los que existen"));
    despues[k] -= b.Unidades;
    total += b.Unidades;
    if (!tocadas.contains(k)) tocadas << k;
  }
  if (total == 0) return;
  Movimiento m(p);
  Cambios(m, tocadas, antes, despues);
  m.Historia(a, fecha, -total, motivo);
  m.Hazlo();
}

void CompruebaTraspasos(common::ContextoPrincipal& p, const QList<Traspaso>& traspasos) {
  QList<Clave> tocadas;
  TrasTraspasos(p, LeeExistencias(p), traspasos, tocadas);
}

void Traspasa(common::ContextoPrincipal& p, const QList<Traspaso>& traspasos) {
  BloqueoInventario bloqueo(p);
  const QMap<Clave, int> antes = LeeExistencias(p);
  QList<Clave> tocadas;
  const QMap<Clave, int> despues = TrasTraspasos(p, antes, traspasos, tocadas);
  Movimiento m(p);
  Cambios(m, tocadas, antes, despues);
  m.Hazlo();
}

int TrasladaLocal(common::ContextoPrincipal& p, const QString& origen, const QString& destino) {
  const QString o = origen.trimmed(), d = destino.trimmed();
  if (d.isEmpty() || d == o)
    Rechaza(QStringLiteral(
        "Debe indicar el local de Origen y de Destino y ambos deben ser diferentes"));
  BloqueoInventario bloqueo(p);
  CompruebaLocal(p, d);
  const QMap<Clave, int> antes = LeeExistencias(p);
  QMap<Clave, int> despues = antes;
  QList<Clave> tocadas;
  int movidas = 0;
  for (auto it = antes.begin(); it != antes.end(); ++it) {
    const auto& [art, local, dep] = it.key();
    if (local != o || it.value() == 0) continue;
    const Clave k{art, d, dep};
    despues[it.key()] = 0;
    despues[k] += it.value();
    movidas += it.value();
    for (const Clave& c : {it.key(), k})
      if (!tocadas.contains(c)) tocadas << c;
  }
  Movimiento m(p);
  Cambios(m, tocadas, antes, despues);
  m.Hazlo();
  return movidas;
}

void BorraLocal(common::ContextoPrincipal& p, const QString& local, int unidadesConfirmadas) {
  const QString l = local.trimmed();
  BloqueoInventario bloqueo(p);
  const QMap<Clave, int> existencias = LeeExistencias(p);
  QMap<QString, int> porArticulo;
  int total = 0;
  for (auto it = existencias.begin(); it != existencias.end(); ++it)
    if (std::get<1>(it.key()) == l) {
      porArticulo[std::get<0>(it.key())] += it.value();
      total += it.value();
    }
  if (total != 0 && total != unidadesConfirmadas)
    Rechaza(QStringLiteral("El local %1 contiene %2 unidades de artículos: trasládelas a otro "
                           "local o confirme que se dan de baja.")
                .arg(l)
                .arg(total));
  Movimiento m(p);
  const QDate hoy = QDate::currentDate();
  for (auto it = porArticulo.begin(); it != porArticulo.end(); ++it)
    if (it.value() != 0)
      m.Historia(it.key(), hoy, -it.value(), QStringLiteral("Baja del local %1").arg(l));
  m.Otra(QStringLiteral("BL|") + l);
  m.Hazlo();
}

void BorraArticulo(common::ContextoPrincipal& p, const QString& articulo, bool confirmado) {
  const QString a = articulo.trimmed();
  BloqueoInventario bloqueo(p);
  if (!confirmado) {
    auto inventex =
        data::openTable(p.Bases, data::kTavDatos, kInventex, QStringLiteral("CODARTICUL"));
    auto inventab =
        data::openTable(p.Bases, data::kTavDatos, kInventab, QStringLiteral("CODARTAB"));
    if (inventex->findKey(a) || inventab->findKey(a))
      Rechaza(QStringLiteral("El artículo %1 tiene existencias o altas y bajas: confirme que "
                             "desea borrarlas con él.")
                  .arg(a));
  }
  Movimiento m(p);
  m.Otra(QStringLiteral("BA|") + a);
  m.Hazlo();
}

void CambiaCodigoLocal(common::ContextoPrincipal& p, const QString& viejo, const QString& nuevo) {
  const QString v = viejo.trimmed(), n = nuevo.trimmed().toUpper();
  if (n.isEmpty()) Rechaza(QStringLiteral("Debe indicar el código del local."));
  if (n == v) return;
  BloqueoInventario bloqueo(p);
  if (Existe(p, QStringLiteral("LOCALES"), QStringLiteral("CODLOCAL"), n))
    Rechaza(QStringLiteral("YA EXISTE OTRO LOCAL CON IGUAL CÓDIGO"));
  Movimiento m(p);
  m.Otra(QStringList{QStringLiteral("CL"), v, n}.join(u'|'));
  m.Hazlo();
}

void CambiaCodigoArticulo(common::ContextoPrincipal& p, const QString& viejo,
                          const QString& nuevo) {
  const QString v = viejo.trimmed(), n = nuevo.trimmed();
  if (n.isEmpty()) Rechaza(QStringLiteral("Debe indicar el código del artículo."));
  if (n == v) return;
  BloqueoInventario bloqueo(p);
  if (Existe(p, QStringLiteral("ARTICULO"), QStringLiteral("CODIGO"), n))
    Rechaza(QStringLiteral("YA EXISTE OTRO ARTÍCULO CON IGUAL CÓDIGO"));
  Movimiento m(p);
  m.Otra(QStringList{QStringLiteral("CA"), v, n}.join(u'|'));
  m.Hazlo();
}

}  // namespace tav::services
