#include "data/Helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <algorithm>

#include "data/TableDataset.h"
#include "dbf/DbfIo.h"
#include "dbf/ReadOnlyHold.h"
#include "dbf/Table.h"

namespace tav::data {

namespace {

// A scratch table as its last fresh creation left it, byte for byte. Creating it again with the
// same definition on the same day writes these bytes over its files in place: the result is the
// same as removing the files and making them anew, without new inodes nor the index built again
// (a count makes its scratch tables afresh each time it runs).
struct ScratchImage {
  QVector<dbf::FieldDef> fields;
  QVector<dbf::TagDef> tags;
  QDate day;
  QVector<QPair<QString, QByteArray>> files;  // path -> bytes; the .DBF first
};

bool sameFields(const QVector<dbf::FieldDef>& a, const QVector<dbf::FieldDef>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.name == y.name && x.type == y.type && x.length == y.length &&
           x.decimals == y.decimals && x.offset == y.offset && x.mdxFlag == y.mdxFlag;
  });
}

bool sameTags(const QVector<dbf::TagDef>& a, const QVector<dbf::TagDef>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.name == y.name && x.expression == y.expression &&
           x.forExpression == y.forExpression && x.unique == y.unique &&
           x.distinct == y.distinct && x.descending == y.descending;
  });
}

constexpr const char* kCompanions[] = {".DBT", ".MDX"};

QByteArray readWhole(const QString& path) {
  dbf::io::File f;
  if (f.open(path, dbf::io::File::Mode::ReadOnly) != 0) return {};
  QByteArray bytes(f.size(), Qt::Uninitialized);
  bytes.resize(f.readAt(bytes.data(), bytes.size(), 0));
  return bytes;
}

// The files just made for the table at `path`.
ScratchImage imageOf(const QString& path, const QVector<dbf::FieldDef>& fields,
                     const QVector<dbf::TagDef>& tags, const QDate& day) {
  ScratchImage image{fields, tags, day, {{path, readWhole(path)}}};
  const QString base = path.left(path.size() - QFileInfo(path).suffix().size() - 1);
  for (const char* ext : kCompanions)
    if (const QString c = dbf::io::findNoCase(base + QLatin1String(ext)); !c.isEmpty())
      image.files.append({c, readWhole(c)});
  return image;
}

// Writes `image` over the table's files; false, having changed nothing, when that cannot be
// done in place (the files named otherwise, the table open somewhere or held read-only), so that
// the caller removes and creates it, and reports what stands in the way as that would.
bool rewriteInPlace(const QString& path, const ScratchImage& image) {
  if (dbf::io::findNoCase(path) != path || dbf::ReadOnlyHold::holds(path)) return false;
  const QString base = path.left(path.size() - QFileInfo(path).suffix().size() - 1);
  QStringList extra;  // companions the fresh table does not have
  for (const char* ext : kCompanions) {
    const QString found = dbf::io::findNoCase(base + QLatin1String(ext));
    const auto made = std::find_if(image.files.begin(), image.files.end(), [&](const auto& f) {
      return f.first.compare(base + QLatin1String(ext), Qt::CaseInsensitive) == 0;
    });
    if (made == image.files.end()) {
      if (!found.isEmpty()) extra << found;
    } else if (!found.isEmpty() && found != made->first) {
      return false;
    }
  }
  dbf::io::File table;
  if (table.open(path, dbf::io::File::Mode::ReadWrite) != 0) return false;
  // Held as a removal holds it: nobody opens the table while its files are rewritten.
  if (!table.tryLock(dbf::io::LockType::Write, dbf::io::kOpenMarker, 1)) return false;
  dbf::io::removeIfThere(dbf::io::Journal::pathFor(path));
  for (const QString& f : extra) dbf::io::remove(f);
  for (const auto& [file, bytes] : image.files) {
    dbf::io::File other;
    dbf::io::File* f = &table;
    if (file != path) {
      if (const int error = other.open(file, dbf::io::File::Mode::OpenOrCreate))
        throw dbf::errors::io(dbf::errors::IoStep::Create, file, error);
      f = &other;
    }
    f->writeAt(bytes.constData(), bytes.size(), 0);
    f->truncate(bytes.size());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  return true;
}

}  // namespace

QString createScratchTable(const Databases& databases, const QString& database, const QString& name,
                           const QVector<dbf::FieldDef>& fields, const QVector<dbf::TagDef>& tags) {
  QString file = name.trimmed();
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".DBF");
  const QString path = databases.tablePath(database, file);
  // Counts may run on a worker thread while the window thread makes a listing's tables.
  static QMutex mutex;
  static QHash<QString, ScratchImage> images;  // by path: a few per workstation
  const QDate today = QDate::currentDate();
  {
    const QMutexLocker lock(&mutex);
    const auto last = images.constFind(path);
    if (last != images.cend() && last->day == today && sameFields(last->fields, fields) &&
        sameTags(last->tags, tags) && rewriteInPlace(path, *last))
      return path;
  }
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
  // Stamped with a day that may have changed during the creation: kept only when it did not.
  if (QDate::currentDate() == today) {
    const QMutexLocker lock(&mutex);
    images.insert(path, imageOf(path, fields, tags, today));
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
