#pragma once
// What the absence and discipline listings and statistics share: the source tables opened
// read-only, a text field as read, how much an absence row and a discipline row count, the
// period test on dates, and the scratch tables of the workstation folder, re-created from their
// definitions on every count and filled from rows kept in memory.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <initializer_list>
#include <memory>

#include "dbf/Types.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::absences {

// The day lies between the two ends, both included (a null day never does).
bool EnPeriodo(const QDate& dia, const QDate& desde, const QDate& hasta);

// The gravity of a discipline row: empty, "1" and "2" are mild, "3" and "4" serious, any other
// value neither.
enum class Gravedad { Leve, Grave, Otra };
Gravedad GravedadDe(const QString& gravedad);

// The periods an absence row stands for in the statistics: common::PeriodosFalta of its FALTA.
int CantidadEstadistica(const data::TableDataset& faltasa);

// The subject a statistic books a row under: the first four characters of the code, or "???"
// when it has none.
QString AsignaturaOSinAsignatura(const QString& codigo);

// ---- scratch tables ----

dbf::FieldDef Entero(const QString& nombre);
dbf::FieldDef Real(const QString& nombre);
// A definition with one ascending, not unique tag per named field.
dbf::TableDef Definicion(const QVector<dbf::FieldDef>& campos, const QStringList& tags = {});
// The host path of a table of the workstation folder.
QString RutaTemporal(const common::ContextoPrincipal& Principal, const QString& tabla);
// Deletes the table (its .DBF and .MDX) and creates it empty from `def`; its host path.
QString RecreaTemporal(const common::ContextoPrincipal& Principal, const QString& tabla,
                       const dbf::TableDef& def);
// Re-creates the table and appends `filas` (field name -> value; texts cut to their fields).
QString EscribeTemporal(const common::ContextoPrincipal& Principal, const QString& tabla,
                        const dbf::TableDef& def, const QList<QVariantMap>& filas);

}  // namespace tav::absences
