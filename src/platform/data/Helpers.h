#pragma once
// Small helpers over datasets: scratch tables and the few sums, counts and maxima the forms take
// over a table.
#include <QString>
#include <QVariant>
#include <QVector>

#include "data/Condition.h"
#include "data/Databases.h"
#include "dbf/Types.h"

namespace tav::data {

class TableDataset;

// Deletes the table at `path` (with its index and memo files) and creates it empty as `def` says,
// readable by its owner alone: a scratch table holds personal data (names, identity numbers,
// accounts, needs), also in a workstation folder that other users share.
void createScratchTable(const QString& path, const dbf::TableDef& def);

// The same for table `name` of the folder of `database`. Returns the path of the new table. A
// name without an extension gets ".DBF".
QString createScratchTable(const Databases& databases, const QString& database, const QString& name,
                           const QVector<dbf::FieldDef>& fields,
                           const QVector<dbf::TagDef>& tags = {});

// Aggregates over the rows a dataset shows now (its range, master link and filters), restricted
// further by `where`; the dataset does not move. Blank values are skipped by sum and max.
double sumOf(const TableDataset& ds, const QString& field, const Condition& where = {});
int countOf(const TableDataset& ds, const Condition& where = {});
QVariant maxOf(const TableDataset& ds, const QString& field,
               const Condition& where = {});  // null when none

// The same over a whole table, opened read-only for the purpose.
double sumOf(const Databases& databases, const QString& database, const QString& table,
             const QString& field, const Condition& where = {});
int countOf(const Databases& databases, const QString& database, const QString& table,
            const Condition& where = {});
QVariant maxOf(const Databases& databases, const QString& database, const QString& table,
               const QString& field, const Condition& where = {});

}  // namespace tav::data
