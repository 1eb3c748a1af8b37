#pragma once
// What the three fuzz targets and the seed writer share: the small valid tables a fuzzed .DBT or
// .MDX is paired with, and the walk that reads everything a malformed file could reach.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

namespace tav::fuzz {

// Files under a folder the I/O layer keeps in memory go there; others to the disk.
inline void writeFile(const QString& path, const char* data, qsizetype size) {
  if (dbf::io::memory::isMounted(path)) {
    dbf::io::memory::put(path, QByteArray(data, size));
    return;
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(path));
  f.write(data, size);
}
inline void writeFile(const QString& path, const QByteArray& bytes) {
  writeFile(path, bytes.constData(), bytes.size());
}

inline QByteArray readFile(const QString& path) {
  if (dbf::io::memory::isMounted(path)) return dbf::io::memory::get(path);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return f.readAll();
}

inline dbf::TagDef tag(const QString& name, const QString& expression, bool descending = false,
                       bool distinct = false) {
  dbf::TagDef t;
  t.name = name;
  t.expression = expression;
  t.descending = descending;
  t.distinct = distinct;
  return t;
}

// A dBASE IV table with a memo field: the memos take one block, none, and three blocks, so the
// pointers in the records reach the start, the middle and the end of a small .DBT.
inline void makeMemoTable(const QString& path) {
  dbf::TableDef def;
  def.fields = {dbf::FieldDef::C("NOMBRE", 12), dbf::FieldDef::M("NOTAS"),
                dbf::FieldDef::M("OTRAS")};
  dbf::Table::create(path, def);
  auto t = dbf::Table::open(path, {dbf::OpenMode::Exclusive});
  const QString memos[][2] = {{QStringLiteral("Señal de aviso"), QString()},
                              {QString(), QStringLiteral("línea\r\nsegunda línea")},
                              {QString(1200, QChar(u'ñ')), QStringLiteral("fin")}};
  for (const auto& m : memos) {
    dbf::Record r = t->blank();
    r.setValue(0, QStringLiteral("FILA"));
    if (!m[0].isNull()) r.setValue(1, m[0]);
    if (!m[1].isNull()) r.setValue(2, m[1]);
    t->append(r);
  }
}

// A table with a production index of four tags: character (ascending), number (descending),
// date (distinct) and an expression over two fields.
inline void makeIndexedTable(const QString& path) {
  dbf::TableDef def;
  def.fields = {dbf::FieldDef::C("APELLIDO", 16), dbf::FieldDef::N("CODIGO", 6),
                dbf::FieldDef::D("FECHA"), dbf::FieldDef::C("CURSO", 4)};
  def.tags = {tag("APELLIDO", "APELLIDO"), tag("CODIGO", "CODIGO", true),
              tag("FECHA", "FECHA", false, true), tag("CURSAPE", "CURSO+APELLIDO")};
  dbf::Table::create(path, def);
  auto t = dbf::Table::open(path, {dbf::OpenMode::Exclusive});
  const char* names[] = {"Muñoz", "Álvarez", "Nuñez",  "Castro",
                         "Ortiz", "Peña",    "Ibáñez", "Zapata"};
  for (int i = 0; i < 60; ++i) {
    dbf::Record r = t->blank();
    r.setValue(0, QString::fromUtf8(names[i % 8]));
    r.setValue(1, (i * 7919) % 1000 - 300);
    r.setValue(2, QDate(2000, 1, 1).addDays(i * 3));
    r.setValue(3, QStringLiteral("%1ESO").arg(i % 4 + 1));
    t->append(r);
  }
  t->setDeleted(5, true);
}

// Reads every record and value; walks every tag of the index and runs its check. Anything a
// malformed file may do must come out as a DbfError.
inline void readEverything(dbf::Table& t) {
  const std::uint32_t count = t.recordCount();
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    const dbf::Record r = t.read(recno);
    (void)r.isDeleted();
    for (int f = 0; f < r.fieldCount(); ++f) {
      try {
        (void)r.value(f).toString();  // memos load here, from a .DBT that may be the bad one
      } catch (const dbf::DbfError&) {
      }
    }
  }
  dbf::Cursor natural(t);
  for (bool ok = natural.first(); ok; ok = natural.next()) (void)natural.record();

  dbf::MdxFile* mdx = t.index();
  if (!mdx) return;
  for (int i = 0; i < mdx->tagCount(); ++i) {
    auto w = mdx->walker(i);
    QByteArray firstKey;
    for (bool ok = w->first(); ok; ok = w->next()) {
      if (firstKey.isEmpty()) firstKey = w->key();
      (void)w->recno();
    }
    for (bool ok = w->last(); ok; ok = w->prior()) (void)w->key();
    if (!firstKey.isEmpty()) {
      w->seek(firstKey, firstKey.size());
      w->seekEntry(firstKey, 1);
    }
    dbf::Cursor c(t, mdx->tag(i).def.name);
    for (bool ok = c.first(); ok; ok = c.next()) (void)c.record();
  }
  (void)mdx->check(count, [&t](std::uint32_t recno) { return t.read(recno).raw(); });
}

// Opens read-only; a table whose index cannot be opened is opened again without it, as the
// rebuild does, so its records are still read.
inline void openAndRead(const QString& path) {
  std::unique_ptr<dbf::Table> t;
  try {
    t = dbf::Table::open(path, {dbf::OpenMode::ReadOnly});
  } catch (const dbf::DbfError&) {
    t = dbf::Table::open(path, {dbf::OpenMode::ReadOnly, true});
  }
  readEverything(*t);
}

}  // namespace tav::fuzz
