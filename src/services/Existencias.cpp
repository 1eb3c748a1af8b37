/*
 * Keeps the stock of books and school material as signed movements and hands copies to pupils or
 * takes them back. A balance is the sum of the movements. An EntregaAlumno is made before the
 * pupil's billing line changes: it takes the stock's lock and records the state found. After the
 * change, Registra calls Completa, which compares that state with the present one and writes the
 * movement only if the line did change. CompletaEntregaAlumno runs the same step from recorded
 * arguments, so both ways share one set of checks.
 */
#include "services/Existencias.h"

#include <QDir>
#include <memory>

#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "common/TrabajoPendiente.h"
#include "services/AsignacionLibros.h"
#include "core/UserError.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"

namespace tav::services {

using data::TableDataset;

namespace {

bool Completa(common::ContextoPrincipal& p, const QStringList& argumentos);

// The stock's lock file; `terminaAbandonados` false for the start-up, which holds the record it
// is finishing and leaves the others to their own turn.
std::unique_ptr<common::BloqueoDeTrabajo> TomaBloqueo(common::ContextoPrincipal& p,
                                                      bool terminaAbandonados) {
  // The callbacks keep a reference to p, so p must outlive the lock. They call functions that work
  // under a lock already held; one that took this lock again would collide with it.
  auto bloqueo = std::make_unique<common::BloqueoDeTrabajo>(
      p.PathDatos, QStringLiteral("EXISTENC.LCK"), kTrabajoEntrega,
      [&p](const QStringList& a) { Completa(p, a); }, terminaAbandonados,
      common::BloqueoDeTrabajo::Mensajes{
          QStringLiteral("No se pueden bloquear las existencias (%1)."),
          QStringLiteral(
              "Las existencias se están modificando en otro puesto. Inténtelo de nuevo.")},
      // The mass assignment of books takes the lock for each pupil's book: one cut short between
      // the copy out of stock and the billing line is finished here, before anybody gives the
      // pupil that book again.
      QList<common::BloqueoDeTrabajo::PorPasos>{
          {kTrabajoLibros, [&p](const QStringList& a) { CompletaLibrosBajoBloqueo(p, a); }}},
      &p.Raiz);
  bloqueo->AvisaApartados();
  return bloqueo;
}

// The lines of pupil billing key `expedCC`.
int LineasDeClave(const data::Databases& bases, const QString& expedCC) {
  // Counts all lines of the key instead of looking for one, because Completa needs to see the
  // number go up or down even when the pupil already had such a line.
  auto facturac = data::openTable(bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPEDCC"));
  facturac->setRange(expedCC, expedCC);
  int n = 0;
  facturac->forEachRow([&] {
    ++n;
    return true;
  });
  return n;
}

const Almacen& AlmacenDeLetra(const QString& letra) {
  if (letra == QLatin1String("L")) return AlmacenLibros();
  if (letra == QLatin1String("M")) return AlmacenMaterial();
  // Thrown as a rejected work, like the other bad data in Completa, since the letter comes from a
  // recorded argument.
  throw common::TrabajoRechazado(QStringLiteral("almacén desconocido «%1»").arg(letra));
}

}  // namespace

const Almacen& AlmacenLibros() {
  static const Almacen a{QStringLiteral("LIBROS"),   QStringLiteral("NUMERO"),
                         QStringLiteral("LIBROS_2"), QStringLiteral("ID_LIBRO"),
                         QStringLiteral("EDITORIAL"), QStringLiteral("EDITORNUE")};
  return a;
}

const Almacen& AlmacenMaterial() {
  // One object for the whole run: EntregaAlumno recognises this store by its address, so callers
  // must pass this reference on and not a copy.
  static const Almacen a{QStringLiteral("MESCOLAR"), QStringLiteral("MUMERO"),
                         QStringLiteral("MESCOL_2"), QStringLiteral("ID_MAT"),
                         QStringLiteral("PROVEEDOR"), QStringLiteral("PROVEEDOR")};
  return a;
}

int SaldoExistencias(const data::Databases& bases, const Almacen& almacen, qint64 numero) {
  // Entries count as plus and copies handed out as minus: 10 in and two handed out one by one give
  // 10 - 1 - 1 = 8.
  return static_cast<int>(data::sumOf(bases, data::kTavDatos, almacen.movimientos,
                                      QStringLiteral("ALTA_BAJA"),
                                      data::Condition::equal(almacen.campoId, numero)));
}

// Looks up the item's name and passes the movement on to the overload below. An item that is not
// in the catalogue does not stop it: the movement is then written with an empty name. The sign of
// cantidad decides between entry and exit.
void AnotaMovimiento(const data::Databases& bases, const Almacen& almacen, qint64 numero,
                     int cantidad, const QString& concepto, const QString& exped,
                     const QDate& fecha) {
  QString nombre;
  {
    std::unique_ptr<TableDataset> cat(TableDataset::openOn(
        &bases, nullptr, data::kTavDatos, almacen.catalogo, almacen.tagNumero, {.readOnly = true}));
    if (cat->findKey(numero)) nombre = cat->field(almacen.campoNombreCatalogo)->asString().trimmed();
  }
  std::unique_ptr<TableDataset> mov(
      TableDataset::openOn(&bases, nullptr, data::kTavDatos, almacen.movimientos, almacen.campoId));
  AnotaMovimiento(*mov, almacen, {numero, nombre, fecha, concepto, cantidad, exped});
}

// Needs a movement table open for writing, and leaves it on the new row. The concept is cut to 50
// characters here, so callers may pass a long pupil name.
void AnotaMovimiento(TableDataset& mov, const Almacen& almacen, const Movimiento& m) {
  mov.append();
  mov.field(almacen.campoId)->setValue(m.Numero);
  mov.field(almacen.campoNombre)->setValue(m.Nombre.trimmed());
  mov.field(QStringLiteral("FECHA"))->setValue(m.Fecha);
  mov.field(QStringLiteral("CONCEPTO"))->setValue(m.Concepto.left(50));
  mov.field(QStringLiteral("ALTA_BAJA"))->setValue(m.Cantidad);
  mov.field(QStringLiteral("EXPED"))->setValue(m.Exped.trimmed());
  mov.post();
}

// A pupil's copies count below zero: two handed out and one given back make -1. The range narrows
// the rows to the item, and the pupil is compared row by row. The table's tag may be switched and
// its range is dropped, so a caller must not count on its former position.
int SaldoAlumno(TableDataset& mov, const Almacen& almacen, qint64 numero, const QString& exped) {
  if (mov.tagName() != almacen.campoId) mov.setTagName(almacen.campoId);
  mov.setRange(numero, numero);
  int saldo = 0;
  const QString e = exped.trimmed();
  mov.forEachRow([&] {
    if (mov.field(QStringLiteral("EXPED"))->asString().trimmed() == e)
      saldo += mov.field(QStringLiteral("ALTA_BAJA"))->asInteger();
    return true;
  });
  mov.cancelRange();
  return saldo;
}

BloqueoExistencias::BloqueoExistencias(common::ContextoPrincipal& p)
    : bloqueo_(TomaBloqueo(p, true)) {}

BloqueoExistencias::~BloqueoExistencias() = default;

// The record: store (L, M), item number, pupil, line key, "E" handed out or "D" given back, the
// date, the lines of that key and the pupil's copies of the item before.
EntregaAlumno::EntregaAlumno(common::ContextoPrincipal& p, const Almacen& almacen, qint64 numero,
                             const QString& exped, const QString& expedCC, bool devolucion,
                             const QDate& fecha)
    : p_(p), bloqueo_(std::make_unique<BloqueoExistencias>(p)) {
  auto mov = data::openTable(p.Bases, data::kTavDatos, almacen.movimientos, almacen.campoId);
  // The order is fixed: Completa and LineasAntes read these by position. Both counts are taken
  // with the stock's lock held and before the caller touches the billing line; taken later, they
  // would already include the change and Completa would find nothing to do.
  argumentos_ = {&almacen == &AlmacenMaterial() ? QStringLiteral("M") : QStringLiteral("L"),
                 QString::number(numero),
                 exped.trimmed(),
                 expedCC.trimmed(),
                 devolucion ? QStringLiteral("D") : QStringLiteral("E"),
                 fecha.toString(QStringLiteral("yyyyMMdd")),
                 QString::number(LineasDeClave(p.Bases, expedCC.trimmed())),
                 QString::number(SaldoAlumno(*mov, almacen, numero, exped))};
  trabajo_ = std::make_unique<common::TrabajoPendiente>(p.PathDatos, kTrabajoEntrega, argumentos_,
                                                         &p.Raiz);
}

EntregaAlumno::~EntregaAlumno() = default;

int EntregaAlumno::LineasAntes() const { return argumentos_.value(6).toInt(); }

// Call it once, after the billing line was written or deleted. The record is closed while the lock
// is still held, and the lock goes last. If Completa throws, the record is not marked as finished.
// False means that no movement was written.
bool EntregaAlumno::Registra() {
  const bool escrito = Completa(p_, argumentos_);
  trabajo_->Terminado();
  bloqueo_.reset();
  return escrito;
}

bool CompletaEntregaAlumno(common::ContextoPrincipal& p, const QStringList& argumentos) {
  // The lock lives in this variable until Completa has returned.
  const auto bloqueo = TomaBloqueo(p, false);
  return Completa(p, argumentos);
}

namespace {

// The check and the movement, under the stock's lock.
bool Completa(common::ContextoPrincipal& p, const QStringList& argumentos) {
  // Comes first because the lines below index the list up to position 7.
  if (argumentos.size() != 8)
    throw common::TrabajoRechazado(QStringLiteral("la entrega no tiene sus ocho datos"));
  const Almacen& almacen = AlmacenDeLetra(argumentos[0]);
  bool numeroOk = false, lineasOk = false, saldoOk = false;
  const qint64 numero = argumentos[1].toLongLong(&numeroOk);
  const QString exped = argumentos[2], expedCC = argumentos[3];
  const bool devolucion = argumentos[4] == QLatin1String("D");
  const QDate fecha = QDate::fromString(argumentos[5], QStringLiteral("yyyyMMdd"));
  const int lineasAntes = argumentos[6].toInt(&lineasOk),
            saldoAntes = argumentos[7].toInt(&saldoOk);
  // Everything the record names is checked before anything is written: one that names what is not
  // there is set aside, not tried again at every taking of the stock's lock.
  const auto rechaza = [&](const QString& que) {
    throw common::TrabajoRechazado(
        QStringLiteral("la entrega al alumno %1 %2").arg(exped.left(10), que));
  };
  // The conversions above only set flags, and a date that does not parse comes out invalid, so
  // this one test covers them all. The line key has to begin with the pupil's number, which ties
  // the billing line to the same pupil as the movement.
  if (!numeroOk || !lineasOk || !saldoOk || !fecha.isValid() ||
      !QStringList{"D", "E"}.contains(argumentos[4]) || exped.isEmpty() ||
      !expedCC.startsWith(exped) || expedCC.size() > 16)
    rechaza(QStringLiteral("no tiene sus datos en orden"));
  {
    auto alumnos = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("EXPED"));
    if (!common::HayAlumno(*alumnos, exped))
      rechaza(QStringLiteral("nombra un alumno que no existe"));
    auto cat = data::openTable(p.Bases, data::kTavDatos, almacen.catalogo, almacen.tagNumero);
    if (!cat->findKey(numero))
      rechaza(QStringLiteral("nombra el artículo %1 de %2, que no existe")
                  .arg(numero)
                  .arg(almacen.catalogo));
  }

  // Only a line that was written (or deleted) has a copy to move.
  const int lineas = LineasDeClave(p.Bases, expedCC);
  // With 0 lines before, a hand-out goes on only if there is now at least 1; with 1 before, a
  // return goes on only if there are now 0. Otherwise the billing change never took place and the
  // stock must stay as it is.
  if (devolucion ? lineas >= lineasAntes : lineas <= lineasAntes) return false;
  auto mov = data::openTable(p.Bases, data::kTavDatos, almacen.movimientos, almacen.campoId,
                             data::Access::Writable);
  // This makes a second run harmless: with a balance of 0 before, the first run writes -1, and a
  // repeat finds -1 instead of 0 and stops.
  if (SaldoAlumno(*mov, almacen, numero, exped) != saldoAntes) return false;  // already written

  QString nombre, alumno;
  {
    auto cat = data::openTable(p.Bases, data::kTavDatos, almacen.catalogo, almacen.tagNumero);
    if (cat->findKey(numero)) nombre = data::text(*cat, almacen.campoNombreCatalogo).trimmed();
    auto alumnos = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("EXPED"));
    if (alumnos->findKey(exped))
      alumno = data::text(*alumnos, QStringLiteral("APELLIDO1")).trimmed() + u' ' +
               data::text(*alumnos, QStringLiteral("APELLIDO2")).trimmed() + QStringLiteral(", ") +
               data::text(*alumnos, QStringLiteral("NOMBRE")).trimmed();
  }
  // One copy moves per delivery, so the balance changes by exactly 1. The pupil's number goes in
  // as well as the name, since SaldoAlumno finds the movement by it.
  AnotaMovimiento(*mov, almacen,
                  {numero, nombre, fecha,
                   devolucion ? QString::fromUtf8("Devolución de ") + alumno : alumno,
                   devolucion ? 1 : -1, exped});
  return true;
}

}  // namespace

}  // namespace tav::services
