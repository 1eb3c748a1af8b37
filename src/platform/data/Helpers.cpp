#include "data/Helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::data {

QString createScratchTable(const Databases& databases, const QString& database, const QString& name,
                           const QVector<dbf::FieldDef>& fields, const QVector<dbf::TagDef>& tags) {
  QString file = name.trimmed();
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".DBF");
  const QString path = databases.tablePath(database, file);
  if (dbf::Table::exists(path)) dbf::Table::remove(path);
  dbf::TableDef def;
  def.fields = fields;
  def.tags = tags;
  dbf::Table::create(path, def);
  // A scratch table holds personal data (names, identity numbers, needs): only the user who made
  // it may read it, also in a workstation folder that other users share. Its index and memo
  // files are the table's too.
  const QFileInfo tabla(path);
  const QString base = tabla.completeBaseName();
  for (const QFileInfo& f : tabla.dir().entryInfoList(QDir::Files)) {
    if (f.completeBaseName().compare(base, Qt::CaseInsensitive) != 0) continue;
    QFile::setPermissions(f.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  return path;
}

double sumOf(const TableDataset& ds, const QString& field, const Condition& where) {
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
      const auto c = compareFieldValue(f->type(), v, best);
      if (c && *c > 0) best = v;
    }
    return true;
  });
  return best;
}

namespace {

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
