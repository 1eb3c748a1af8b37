// What shared work costs in system calls, and that what a handle keeps to save them is never
// older than what another handle wrote: the change counter in the table header decides, not
// the clock.
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

namespace tav::dbf {
namespace {

class SharedCostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("COSTE.DBF"));
    TableDef def;
    def.fields = {FieldDef::C("NOMBRE", 30), FieldDef::N("NUMERO", 6), FieldDef::D("FECHA"),
                  FieldDef::C("CIUDAD", 20)};
    for (const char* name : {"NOMBRE", "NUMERO", "FECHA"}) {
      TagDef tag;
      tag.name = tag.expression = QString::fromLatin1(name);
      def.tags.push_back(tag);
    }
    Table::create(path, def);
  }
  static void append(Table& t, int i) {
    Record r = t.blank();
    // Keys spread over the trees, as a school's names and numbers are.
    const int k = (i * 7919) % 100003;
    r.setValue(0, QStringLiteral("ALUMNO %1").arg(k, 6, 10, QLatin1Char('0')));
    r.setValue(1, k);
    r.setValue(2, QDate(1990, 1, 1).addDays(k % 9000));
    r.setValue(3, QStringLiteral("MADRID"));
    t.append(r);
  }
  static std::uint64_t callsSince(const io::CallCounts& before) {
    return io::callCounts().total() - before.total();
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(SharedCostTest, ASharedSaveMakesAtMostEightSystemCallsARow) {
  auto t = Table::open(path, {OpenMode::Shared});
  for (int i = 0; i < 500; ++i) append(*t, i);  // trees of a few levels
  constexpr int kRows = 2000;
  const io::CallCounts before = io::callCounts();
  for (int i = 500; i < 500 + kRows; ++i) append(*t, i);
  const double perRow = double(callsSince(before)) / kRows;
  EXPECT_LE(perRow, 8.0);
  t.reset();
  auto check = Table::open(path, {OpenMode::Exclusive});
  EXPECT_EQ(check->index()->check(check->recordCount(),
                                  [&](std::uint32_t r) { return check->read(r).raw(); }),
            QString());
}

TEST_F(SharedCostTest, AWalkAlongATagReadsTheRecordsInBlocks) {
  constexpr int kRows = 3000;
  {
    auto t = Table::open(path, {OpenMode::Exclusive});
    for (int i = 0; i < kRows; ++i) append(*t, i);
  }
  for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
    auto t = Table::open(path, {mode});
    Cursor c(*t, QStringLiteral("NOMBRE"));
    const std::uint64_t nodesBefore = t->index()->cacheStats().reads;
    const io::CallCounts before = io::callCounts();
    int rows = 0;
    QString previous;
    for (bool ok = c.first(); ok; ok = c.next(), ++rows) {
      const QString name = c.record().value(0).toString();
      EXPECT_LE(previous, name);
      previous = name;
    }
    EXPECT_EQ(rows, kRows);
    // The index's nodes are read once each, the records a page of the file at a time (after
    // the first few, read alone); not a read a row.
    const std::uint64_t nodes = t->index()->cacheStats().reads - nodesBefore;
    const std::uint64_t pages = kRows / (4096 / t->recordLength()) + 1;
    EXPECT_LE(callsSince(before) - nodes, pages + 40) << int(mode);  // and the index's locks
  }
}

// A walk along a tag whose order follows the file's (a pupil table in group order) reads ahead
// as it goes: records of a page or more each, and the tree's leaves, are read many at a time,
// not one read a row or a leaf; and a walk in another order still sees every row once.
TEST_F(SharedCostTest, AWalkInFileOrderReadsAheadRecordsAndLeaves) {
  const QString grande = dir.filePath(QStringLiteral("GRANDE.DBF"));
  TableDef def;
  def.fields = {FieldDef::C("CLAVE", 60), FieldDef::C("ORDEN", 6), FieldDef::C("MAS", 250),
                FieldDef::C("OTRO", 250), FieldDef::C("FIN", 250)};  // 817 bytes a record
  TagDef clave, orden;
  clave.name = clave.expression = QStringLiteral("CLAVE");
  orden.name = orden.expression = QStringLiteral("ORDEN");
  def.tags = {clave, orden};
  Table::create(grande, def);
  constexpr int kRows = 3000;
  {
    auto t = Table::open(grande, {OpenMode::Exclusive});
    for (int i = 0; i < kRows; ++i) {
      Record r = t->blank();
      r.setValue(0, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));  // file order
      r.setValue(1, QStringLiteral("%1").arg(i * 7919 % kRows, 6, 10, QLatin1Char('0')));
      t->append(r);
    }
  }
  for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly}) {
    for (const char* tag : {"CLAVE", "ORDEN"}) {
      SCOPED_TRACE(std::string(tag) + (mode == OpenMode::Shared ? " shared" : " read-only"));
      auto t = Table::open(grande, {mode});
      Cursor c(*t, QString::fromLatin1(tag));
      const std::uint64_t nodesBefore = t->index()->cacheStats().reads;
      const io::CallCounts before = io::callCounts();
      QSet<std::uint32_t> seen;
      QString previous;
      for (bool ok = c.first(); ok; ok = c.next()) {
        const QString key = c.record().value(QString::fromLatin1(tag)).toString();
        EXPECT_LE(previous, key);
        previous = key;
        seen.insert(c.recno());
      }
      EXPECT_EQ(seen.size(), kRows);
      if (QByteArray(tag) != "CLAVE") continue;
      // 3,000 records of a fifth of a page and 200 leaves of 15 keys: read a page or a leaf
      // at a time, that would be some 600 and 200 reads.
      EXPECT_LT(t->index()->cacheStats().reads - nodesBefore, 40u);
      EXPECT_LT(callsSince(before), 150u);
    }
  }
}

// Every kind of read a handle keeps, changed by another handle right after it was read: the next
// look shows the change at once, however soon it comes.
TEST_F(SharedCostTest, WhatAHandleKeepsNeverHidesAnotherHandlesWrite) {
  {
    auto t = Table::open(path, {OpenMode::Exclusive});
    for (int i = 0; i < 300; ++i) append(*t, i);
  }
  auto reader = Table::open(path, {OpenMode::Shared});
  auto writer = Table::open(path, {OpenMode::Shared});

  // A record read along a tag, and the same record in stored order.
  Cursor byName(*reader, QStringLiteral("NOMBRE"));
  Cursor natural(*reader);
  ASSERT_TRUE(byName.first());
  ASSERT_TRUE(natural.goTo(byName.recno()));
  const std::uint32_t recno = byName.recno();
  (void)natural.record();
  Record r = writer->read(recno);
  r.setValue(3, QStringLiteral("TOLEDO"));
  writer->update(r);
  EXPECT_EQ(byName.record().value(3).toString(), QStringLiteral("TOLEDO"));
  EXPECT_EQ(natural.record().value(3).toString(), QStringLiteral("TOLEDO"));

  // A row appended after the walker read its leaf: the next step finds it.
  ASSERT_TRUE(byName.first());
  Record first = writer->blank();
  first.setValue(0, QStringLiteral("ALUMNO 000000A"));  // right after the first name
  writer->append(first);
  ASSERT_TRUE(byName.next());
  EXPECT_EQ(byName.record().value(0).toString(), QStringLiteral("ALUMNO 000000A"));

  // A row deleted after it was read: the walk steps over it.
  const std::uint32_t third = [&] {
    Cursor c(*reader, QStringLiteral("NOMBRE"));
    c.first();
    c.next();
    c.next();
    return c.recno();
  }();
  ASSERT_TRUE(byName.first());
  writer->setDeleted(third, true);
  byName.next();
  byName.next();
  EXPECT_NE(byName.recno(), third);

  // Keyed searches and the count.
  EXPECT_TRUE(byName.findKey(QStringLiteral("ALUMNO 000000A")));
  Record late = writer->blank();
  late.setValue(0, QStringLiteral("ZZ ULTIMO"));
  writer->append(late);
  EXPECT_TRUE(byName.findKey(QStringLiteral("ZZ ULTIMO")));
  EXPECT_EQ(reader->recordCount(), writer->recordCount());
}

}  // namespace
}  // namespace tav::dbf
