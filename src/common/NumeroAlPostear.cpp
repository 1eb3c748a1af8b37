/*
 * Settles a new row's running number during the write itself, through handlers chained onto the
 * dataset's events. Before the write, a lock file is taken, the saved rows are read from the
 * table's file and the number is kept or replaced. The lock outlives that handler and is dropped
 * by the one that runs after the post or the cancel, so the helper object holding it between
 * events belongs to the dataset.
 */
#include "common/NumeroAlPostear.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <cmath>
#include <memory>
#include <optional>

#include "core/FileLock.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

namespace tav::common {

namespace {

struct NumerosGuardados {
  // Starting at 0 makes the first number of an empty table or series 1.
  qint64 mayor = 0;
  bool contiene = false;  // whether some row holds the number asked about
};

// A series of numbers: the rows whose field `campo` equals `valor` (trimmed); every row when
// `campo` is empty.
struct Serie {
  QString campo;
  QString valor;
};

// Throws for an unknown field, so a negative index never reaches the row reads.
int indiceDe(const dbf::Table& t, const QString& campo) {
  const int indice = t.fieldIndex(campo);
  if (indice < 0)
    throw dbf::DbfError(dbf::ErrorKind::Invalid,
                        QStringLiteral("La tabla «%1» no tiene el campo %2").arg(t.name(), campo),
                        t.name(), campo);
  return indice;
}

// One pass answers both questions. With 3, 7 and a blank saved and 5 asked about, `mayor` is 7 and
// `contiene` false; asked about 7, `contiene` is true.
NumerosGuardados leeNumeros(const QString& tabla, const QString& campo,
                            std::optional<qint64> buscado = std::nullopt, const Serie& serie = {}) {
  std::unique_ptr<dbf::Table> t = dbf::Table::open(tabla, {dbf::OpenMode::ReadOnly});
  const int indice = indiceDe(*t, campo);
  const int deSerie = serie.campo.isEmpty() ? -1 : indiceDe(*t, serie.campo);
  NumerosGuardados n;
  t->scan([&](std::uint32_t recno, const char* imagen) {
    // A deleted row is marked by '*' in its first byte; its number counts as free.
    if (imagen[0] == '*') return true;
    const dbf::Record r = t->recordFromRaw(recno, imagen);
    if (deSerie >= 0 && r.value(deSerie).toString().trimmed() != serie.valor) return true;
    const QVariant v = r.value(indice);
    if (v.isNull()) return true;
    const qint64 numero = std::llround(v.toDouble());
    n.mayor = std::max(n.mayor, numero);
    if (buscado && numero == *buscado) n.contiene = true;
    return true;
  });
  return n;
}

// Blank or non-numeric content gives no number, which makes numera assign one; a 0 is a number
// like another.
std::optional<qint64> numeroDe(const QVariant& v) {
  if (v.isNull() || !v.canConvert<double>()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) return std::nullopt;
  return std::llround(d);
}

// The lock of one dataset's numbering, held between the read and the write of a new row. A child
// of the dataset: it goes with it, and with it the lock, whatever happened to the row.
class Numerador : public QObject {
 public:
  Numerador(data::TableDataset& ds, QString campo, QString bloqueo, int esperaMs,
            QString campoSerie)
      : QObject(&ds),
        campo_(std::move(campo)),
        bloqueo_(std::move(bloqueo)),
        serie_(std::move(campoSerie)),
        espera_(esperaMs) {}

  void numera(data::TableDataset& ds) {
    if (ds.state() != data::DatasetState::Insert) return;
    const QString tabla = ds.tablePath();
    // A lock still held from an earlier call is used again, not taken twice.
    if (!lock_) {
      lock_ = std::make_unique<core::FileLock>(bloqueo_.isEmpty() ? BloqueoNumeracion(tabla)
                                                                  : bloqueo_);
      if (lock_->tryLock(espera_) != core::FileLock::Result::Locked) {
        // Without this reset the next attempt would find `lock_` set and number the row without
        // holding the lock.
        lock_.reset();
        throw core::UserError(
            QStringLiteral("El número se está asignando en otro puesto. Inténtelo de nuevo."));
      }
    }
    data::Field* f = ds.field(campo_);
    const std::optional<qint64> propio = numeroDe(f->value());
    const Serie serie{serie_,
                      serie_.isEmpty() ? QString() : ds.field(serie_)->asString().trimmed()};
    // Read only once the lock is held: an earlier read could miss a row saved while waiting.
    const NumerosGuardados guardados = leeNumeros(tabla, campo_, propio, serie);
    // With 1, 2 and 5 saved, a row carrying 3 keeps it; one carrying 5, or nothing, gets 6.
    if (!propio || guardados.contiene) f->setValue(guardados.mayor + 1);
  }

  // Also reached after an edited row, when no lock was taken; the reset then does nothing.
  void suelta() { lock_.reset(); }

 private:
  QString campo_, bloqueo_, serie_;
  int espera_;
  std::unique_ptr<core::FileLock> lock_;
};

// Runs `antes` (when set), then `nuevo`.
data::TableDataset::Event encadena(data::TableDataset::Event antes,
                                   std::function<void(data::TableDataset&)> nuevo) {
  // The earlier handler goes first, so a series value it sets is seen by the numbering, and if it
  // throws, no lock is taken.
  return [antes = std::move(antes), nuevo = std::move(nuevo)](data::TableDataset& ds) {
    if (antes) antes(ds);
    nuevo(ds);
  };
}

}  // namespace

// Takes no lock and looks at the whole table, whatever series it may have.
qint64 NumeroSiguiente(const QString& tabla, const QString& campo) {
  return leeNumeros(tabla, campo).mayor + 1;
}

QString BloqueoNumeracion(const QString& tabla) {
  const QFileInfo fi(tabla);
  return QDir(fi.absolutePath()).filePath(fi.completeBaseName().toUpper() + QStringLiteral(".LCK"));
}

void NumeraAlPostear(data::TableDataset& ds, const QString& campo, const QString& bloqueo,
                     int esperaMs, const QString& campoSerie) {
  // Owned by `ds` as its QObject parent; the handlers keep the bare pointer, valid while the
  // dataset lives.
  Numerador* n = new Numerador(ds, campo, bloqueo, esperaMs, campoSerie);
  ds.beforeWrite = encadena(ds.beforeWrite, [n](data::TableDataset& d) { n->numera(d); });
  ds.afterPost = encadena(ds.afterPost, [n](data::TableDataset&) { n->suelta(); });
  ds.afterCancel = encadena(ds.afterCancel, [n](data::TableDataset&) { n->suelta(); });
}

}  // namespace tav::common
