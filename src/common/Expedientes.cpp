/*
 * Computes, creates and rebuilds the store of record numbers. The pupils' numbers of this year and
 * last are read into ordered sets, from which the gaps and the next number are worked out without
 * writing anything. The rebuild then checks that the next number fits and either builds a new
 * table or replaces the rows of the existing one. Both ways of writing share one filling routine,
 * so limits and row order are the same.
 */
#include "common/Expedientes.h"

#include <QDir>
#include <algorithm>
#include <memory>

#include "common/AnosEscolares.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "common/TableSchema.h"
#include "core/Paths.h"
#include "core/UserError.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

namespace tav::common {

using tav::dbf::DbfError;
using tav::dbf::ErrorKind;
using tav::dbf::OpenMode;
using tav::dbf::Record;
using tav::dbf::Table;

namespace {

constexpr int kMaximoLibres = 100;

// Returned by value because t points into tablas, which ends with this function.
tav::dbf::TableDef definicionAlmacen() {
  const QVector<tav::common::TableSchema> tablas = tav::common::loadTableSchemas();
  const tav::common::TableSchema* t =
      tav::common::findTable(tablas, QStringLiteral("EXPED"), tav::common::FolderKind::Data);
  if (!t) throw tav::common::SchemaError(QStringLiteral("Falta la definición del registro de números de expediente"));
  return t->def;
}

// Creation and rebuild both add their rows here, so 1000000 raises an error instead of reaching
// the six-character field.
void anadeFila(Table& almacen, qint64 numero, bool ultimo) {
  if (numero > kMayorExpediente)
    throw DbfError(
        ErrorKind::Invalid,
        QStringLiteral("El número de expediente %1 es demasiado grande: el mayor posible es %2")
            .arg(numero)
            .arg(kMayorExpediente),
        almacen.name(), QStringLiteral("EXPED"));
  Record r = almacen.blank();
  r.setValue(QStringLiteral("EXPED"), QString::number(numero));
  r.setValue(QStringLiteral("ULTIMO"), ultimo);
  almacen.append(r);
}

// The flagged row first: a store cut short still offers the next number.
void llenaAlmacen(Table& almacen, const ExpedientesLibres& e) {
  anadeFila(almacen, e.Siguiente, true);
  for (qint64 n : e.Libres) anadeFila(almacen, n, false);
}

// The definition is loaded before the replacement starts, so a missing one throws with the old
// store untouched. The new table is closed when the callback ends, before SustituyeTabla carries
// on with the file.
void creaAlmacen(const QString& PathDatos, const ExpedientesLibres& e) {
  const tav::dbf::TableDef def = definicionAlmacen();
  SustituyeTabla(PathDatos, QStringLiteral("EXPED"), [&](const QString& ruta) {
    Table::create(ruta, def);
    std::unique_ptr<Table> almacen = Table::open(ruta, {OpenMode::Exclusive});
    llenaAlmacen(*almacen, e);
  });
}

}  // namespace

// 999998 passes because its next number, 999999, still fits; 999999 is refused because 1000000
// would not.
void CompruebaExpedienteAsignable(qint64 Numero) {
  if (Numero <= kMayorExpedienteAsignable) return;
  throw tav::core::UserError(
      QStringLiteral("El nº de expediente %1 es demasiado alto: el número siguiente no cabe en los "
                     "seis dígitos del expediente. Use un nº de expediente no mayor que %2.")
          .arg(Numero)
          .arg(kMayorExpedienteAsignable));
}

QString CarpetaAnoAnterior(const ContextoPrincipal& p) {
  for (const AnoEscolar& a : AnosDelCentro(p))
    if (a.Ano + 1 == p.Ano) return a.Carpeta;
  return {};
}

std::optional<qint64> NumeroExpediente(const QString& Texto) {
  const QString t = Texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Only the digits 0 to 9 pass, so signs, decimal points and inner spaces are refused, while "
  // 0012 " gives 12. The limit of 18 digits keeps the conversion within qint64, whose highest
  // value has 19.
  bool ok = std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
            t.size() <= 18;
  const qint64 n = ok ? t.toLongLong(&ok) : 0;
  if (!ok)
    throw Clipper::ConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(Texto));
  return n;
}

std::set<qint64> ExpedientesDeAlumnos(const QString& Alumnos, QStringList* Omitidos) {
  std::unique_ptr<Table> t = Table::open(Alumnos, {OpenMode::ReadOnly});
  const int exped = t->fieldIndex(QStringLiteral("EXPED"));
  if (exped < 0)
    throw DbfError(ErrorKind::Invalid,
                   QStringLiteral("Los datos de los alumnos están dañados: no tienen el número de expediente"),
                   t->name());
  std::set<qint64> out;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const QString valor = t->read(n).value(exped).toString();
    // Only the conversion error is caught; a failure to read the table still reaches the caller.
    // Numbers held by two pupils, or written with different leading zeros, fall together in the
    // set.
    try {
      if (const std::optional<qint64> e = NumeroExpediente(valor)) out.insert(*e);
    } catch (const Clipper::ConvertError&) {
      if (Omitidos) *Omitidos << valor.trimmed();
    }
  }
  return out;
}

QString AvisoExpedientesOmitidos(const QStringList& Omitidos) {
  if (Omitidos.isEmpty()) return {};
  return QStringLiteral("Se omiten estos nº de expediente, que no son números enteros: %1")
      .arg(Omitidos.join(QStringLiteral(", ")));
}

// Libres stays empty, so the flagged row is the only one written. A Siguiente above
// kMayorExpediente throws while the new table is being filled.
void CreaAlmacenExpedientes(const QString& PathDatos, qint64 Siguiente) {
  ExpedientesLibres e;
  e.Siguiente = Siguiente;
  creaAlmacen(PathDatos, e);
}

ExpedientesLibres CalculaExpedientesLibres(const ContextoPrincipal& p) {
  QStringList omitidos;
  const std::set<qint64> actuales =
      ExpedientesDeAlumnos(QDir(p.PathDatos).filePath(QStringLiteral("ALUMNOS")), &omitidos);
  std::optional<qint64> anterior;  // the previous year's highest
  const QString carpeta = CarpetaAnoAnterior(p);
  if (!carpeta.isEmpty()) {
    const std::set<qint64> previos =
        ExpedientesDeAlumnos(QDir(carpeta).filePath(QStringLiteral("ALUMNOS")), &omitidos);
    if (!previos.empty()) anterior = *previos.rbegin();
  }
  // Without pupils this year or last there are no bounds: the store then holds only the next
  // number, above everything known.
  const qint64 desde = anterior ? *anterior : (actuales.empty() ? 0 : *actuales.begin());
  // Without pupils this year both bounds are equal and the search for gaps below has nothing to go
  // through.
  const qint64 hasta = actuales.empty() ? desde : *actuales.rbegin();

  ExpedientesLibres e;
  e.Omitidos = omitidos;
  // With 100 as last year's highest and 98, 101 and 103 in use this year, the search runs from 101
  // to 103, finds 102 free and leaves 104 as Siguiente. If this year's highest were 98, nothing
  // would be searched and Siguiente would be 101. Reaching the cap ends the search but does not
  // change Siguiente.
  for (qint64 n = desde + 1; n <= hasta && e.Libres.size() < kMaximoLibres; ++n)
    if (!actuales.count(n)) e.Libres << n;
  // Numbers last year's pupils held are never offered again, even when this year's highest is
  // lower.
  e.Siguiente = std::max(hasta, desde) + 1;
  return e;
}

ExpedientesLibres RehaceAlmacenExpedientes(const ContextoPrincipal& p) {
  const ExpedientesLibres e = CalculaExpedientesLibres(p);
  // Refused before the store is touched: its rows are deleted before the new ones go in.
  if (e.Siguiente > kMayorExpediente)
    throw tav::core::UserError(
        QStringLiteral("Un alumno tiene el nº de expediente %1: el número siguiente no cabe en los "
                       "seis dígitos del expediente. Cambie ese nº de expediente por uno no mayor "
                       "que %2 y vuelva a rehacer los números.")
            .arg(e.Siguiente - 1)
            .arg(kMayorExpedienteAsignable));
  const QString ruta = QDir(p.PathDatos).filePath(QStringLiteral("EXPED.DBF"));
  const QString indice = QDir(p.PathDatos).filePath(QStringLiteral("EXPED.MDX"));
  // Both files must be there for the in-place way; if either the table or its index is missing,
  // the store is built anew.
  if (tav::core::findFileNoCase(ruta).isEmpty() || tav::core::findFileNoCase(indice).isEmpty()) {
    creaAlmacen(p.PathDatos, e);
    return e;
  }
  // In place, shared: the pupil record of another workstation may have the store open.
  std::unique_ptr<Table> almacen = Table::open(ruta, {OpenMode::Shared});
  // Each row is locked only around its own deletion, so this loop holds no more than one row at a
  // time. Rows already deleted are passed over without a lock.
  for (std::uint32_t n = 1; n <= almacen->recordCount(); ++n) {
    if (almacen->isDeleted(n)) continue;
    almacen->lockRecord(n);
    almacen->setDeleted(n, true);
    almacen->unlockRecord(n);
  }
  // Must follow the loop above, which would otherwise delete the new rows along with the old ones.
  llenaAlmacen(*almacen, e);
  return e;
}

}  // namespace tav::common
