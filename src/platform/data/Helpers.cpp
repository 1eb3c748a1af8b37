/*
 * Creates scratch tables and computes sums, counts and maxima over dataset rows. The aggregates
 * come in two layers: one walks a dataset the caller already has open, the other opens a table
 * through overTable and hands it to the first. Rows are chosen by the same Condition test in both.
 */
#include "data/Helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/PrivateFiles.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::data {

void createScratchTable(const QString& path, const dbf::TableDef& def) {
  // An existing table is removed first, so no old rows or indexes remain. Access is restricted
  // last, once the files exist.
  if (dbf::Table::exists(path)) dbf::Table::remove(path);
  dbf::Table::create(path, def);
  core::makeTablePrivate(path);
}

QString createScratchTable(const Databases& databases, const QString& database, const QString& name,
                           const QVector<dbf::FieldDef>& fields, const QVector<dbf::TagDef>& tags) {
  QString file = name.trimmed();
  // "TMP" becomes "TMP.DBF", while "TMP.DAT" keeps its extension.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".DBF");
  // tablePath runs the database's folder check, so a refusal throws before an existing table is
  // deleted.
  const QString path = databases.tablePath(database, file);
  dbf::TableDef def;
  def.fields = fields;
  def.tags = tags;
  createScratchTable(path, def);
  return path;
}

double sumOf(const TableDataset& ds, const QString& field, const Condition& where) {
  // The field is looked up once; it reads whatever row is current, so the same pointer serves the
  // whole walk.
  const Field* f = ds.field(field);
  double sum = 0;
  ds.forEachRow([&] {
    if (ds.test(where) && !f->isNull()) sum += f->asFloat();
    return true;
  });
  return sum;
}

int countOf(const TableDataset& ds, const Condition& where) {
  int n = 0;
  ds.forEachRow([&] {
    if (ds.test(where)) ++n;
    return true;
  });
  return n;
}

QVariant maxOf(const TableDataset& ds, const QString& field, const Condition& where) {
  const Field* f = ds.field(field);
  QVariant best;
  ds.forEachRow([&] {
    if (!ds.test(where) || f->isNull()) return true;
    const QVariant v = f->value();
    if (best.isNull()) {
      best = v;
    } else {
      // Values are compared by the field's type, not as text. Only a strictly greater one replaces
      // best, so 3, 7, 7, 5 keeps the first 7, and a pair that cannot be compared leaves best as
      // it was.
      const auto c = compareFieldValue(f->type(), v, best);
      if (c && *c > 0) best = v;
    }
    return true;
  });
  return best;
}

namespace {

// The dataset lives only for this call, so fn must return a plain value and nothing that points
// into it. The database, table name and read-only flag are set before open.
template <typename Fn>
auto overTable(const Databases& databases, const QString& database, const QString& table, Fn fn) {
  TableDataset ds(&databases);
  ds.setDatabaseName(database);
  ds.setTableName(table);
  ds.setReadOnly(true);
  ds.open();
  return fn(ds);
}

}  // namespace

double sumOf(const Databases& databases, const QString& database, const QString& table,
             const QString& field, const Condition& where) {
  // Inside the lambda the first argument is a dataset, so the call picks the overload that walks
  // rows and does not recurse.
  return overTable(databases, database, table,
                   [&](TableDataset& ds) { return sumOf(ds, field, where); });
}

int countOf(const Databases& databases, const QString& database, const QString& table,
            const Condition& where) {
  return overTable(databases, database, table,
                   [&](TableDataset& ds) { return countOf(ds, where); });
}

QVariant maxOf(const Databases& databases, const QString& database, const QString& table,
               const QString& field, const Condition& where) {
  return overTable(databases, database, table,
                   [&](TableDataset& ds) { return maxOf(ds, field, where); });
}

}  // namespace tav::data
