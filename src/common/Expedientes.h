#pragma once
// The record-number store EXPED.DBF of a school year's data folder: one row flagged ULTIMO
// with the next record number to offer, and the old numbers free for reuse. Record numbers
// are whole numbers written in decimal; they are always compared as numbers ("9" < "10").
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <set>

namespace tav::common {

class ContextoPrincipal;

// The widest record number the six characters of EXPED hold, and the highest a pupil may take:
// the store keeps the number after the last one given, which must fit as well.
inline constexpr qint64 kMayorExpediente = 999999;
inline constexpr qint64 kMayorExpedienteAsignable = kMayorExpediente - 1;

// Refuses (core::UserError, in Spanish) a record number a pupil may not take: one above
// kMayorExpedienteAsignable, whose next number the store could not keep.
void CompruebaExpedienteAsignable(qint64 Numero);

// The whole number a stored record number holds; none for a blank one. Any other text throws
// Clipper::ConvertError ("'x' no es un valor entero válido").
std::optional<qint64> NumeroExpediente(const QString& Texto);

// The record numbers of the pupils of table ALUMNOS at path Alumnos (read-only; blank ones
// are skipped). A value that is no whole number is skipped too and, when Omitidos is given,
// added to it as stored (trimmed): one bad row must not stop the store. Throws the engine's error
// when the table cannot be read.
std::set<qint64> ExpedientesDeAlumnos(const QString& Alumnos, QStringList* Omitidos = nullptr);

// The warning that lists record numbers skipped because they are no whole numbers; empty when
// there are none.
QString AvisoExpedientesOmitidos(const QStringList& Omitidos);

// The data folder of the previous school year of the same centre (the row of CONFIGUR of
// p.PathTerminal whose ID_CENTRO is p.IdCentro and whose ANO + 1 is p.Ano), or empty when there
// is none.
QString CarpetaAnoAnterior(const ContextoPrincipal& p);

// Creates the store of folder PathDatos, replacing one there, with the single flagged row
// Siguiente. Built beside the old files and swapped in, so that a kill leaves either the old
// files or the new store.
void CreaAlmacenExpedientes(const QString& PathDatos, qint64 Siguiente);

// What the rebuild of the store ("&Rehacer") will write.
struct ExpedientesLibres {
  QVector<qint64> Libres;  // ascending, at most 100
  qint64 Siguiente = 1;    // above every number in use this year and every number of last year
  QStringList Omitidos;    // values of EXPED skipped as no whole numbers, this year's and last's
};

// Works out the free numbers of the current year (p.PathDatos, p.Ano, p.IdCentro): from the
// highest number of the previous year of the same centre (CONFIGUR of p.PathTerminal), or when
// there is none the lowest of this year, up to this year's highest; every number no pupil of
// this year holds, at most 100 of them. Reads only.
ExpedientesLibres CalculaExpedientesLibres(const ContextoPrincipal& p);

// Rebuilds the store of the current year: every row is deleted, then the flagged row and the
// free numbers of CalculaExpedientesLibres are appended. Everything is read before the store
// is touched, so a failure leaves it as it was. A missing store is created. Returns what it
// wrote, with the values it skipped for the caller to warn about.
ExpedientesLibres RehaceAlmacenExpedientes(const ContextoPrincipal& p);

}  // namespace tav::common
