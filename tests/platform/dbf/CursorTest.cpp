// Cursors: natural order, tag order through the production index, ranges, keyed searches,
// bookmarks and snapshots. Deleted rows are never visible.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>

#include "TestData.h"

#include "dbf/Cursor.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

QVector<std::uint32_t> walk(Cursor& c) {
  QVector<std::uint32_t> out;
  for (bool ok = c.first(); ok; ok = c.next()) out << c.recno();
  return out;
}
QVector<std::uint32_t> walkBack(Cursor& c) {
  QVector<std::uint32_t> out;
  for (bool ok = c.last(); ok; ok = c.prior()) out << c.recno();
  return out;
}

TagDef tagOn(const char* name, const char* expression, bool descending = false) {
  TagDef t;
  t.name = QString::fromLatin1(name);
  t.expression = QString::fromLatin1(expression);
  t.descending = descending;
  return t;
}

struct Row {
  const char* nivel;
  const char* curso;
  const char* apellido;
  int nota;
};
// Records 1..8; record 5 is deleted by the fixture.
const Row kRows[] = {
    {"ESO", "1A", "PEREZ", 7},  {"BAC", "2B", "PEÑA", 5},    {"ESO", "1B", "PENA", 9},
    {"ESO", "1A", "ALONSO", 7}, {"BAC", "1A", "BORRADO", 1}, {"ESO", "2A", "alvarez", 3},
    {"BAC", "1A", "GARCIA", 7}, {"ESO", "1A", "GARCIA", 8},
};

class CursorTest : public ::testing::Test {
 protected:
  void make(OpenMode mode, bool tags) {
    file = dir.filePath(QStringLiteral("ALUMNOS.DBF"));
    TableDef def{{FieldDef::C("NIVEL", 3), FieldDef::C("CURSO", 2), FieldDef::C("APELLIDO", 12),
                  FieldDef::N("NOTA", 3)},
                 {},
                 0,
                 0x59};
    if (tags) {
      def.tags = {tagOn("APELLIDO", "APELLIDO"), tagOn("GRUPO", "NIVEL+CURSO"),
                  tagOn("NOTA", "NOTA", true)};
    }
    Table::create(file, def);
    t = Table::open(file, {mode});
    for (const Row& r : kRows) {
      Record rec = t->blank();
      rec.setValue("NIVEL", QString::fromLatin1(r.nivel));
      rec.setValue("CURSO", QString::fromLatin1(r.curso));
      rec.setValue("APELLIDO", QString::fromUtf8(r.apellido));
      rec.setValue("NOTA", r.nota);
      t->append(rec);
    }
    t->setDeleted(5, true);
  }
  QTemporaryDir dir;
  QString file;
  std::unique_ptr<Table> t;
};

}  // namespace

TEST_F(CursorTest, NaturalOrderSkipsDeletedRowsInEveryMode) {
  for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    SCOPED_TRACE(int(mode));
    make(mode, false);
    {
      Cursor c(*t);
      EXPECT_EQ(walk(c), (QVector<std::uint32_t>{1, 2, 3, 4, 6, 7, 8}));
      EXPECT_TRUE(c.eof());
      EXPECT_EQ(c.recno(), 8u);  // stays on the last row
      EXPECT_EQ(walkBack(c), (QVector<std::uint32_t>{8, 7, 6, 4, 3, 2, 1}));
      EXPECT_TRUE(c.bof());
      ASSERT_TRUE(c.first());
      EXPECT_EQ(c.skip(4), 4);
      EXPECT_EQ(c.recno(), 6u);
      EXPECT_EQ(c.skip(-2), 2);
      EXPECT_EQ(c.recno(), 3u);
      EXPECT_FALSE(c.goTo(5));  // deleted
      EXPECT_FALSE(c.goTo(99));
      EXPECT_EQ(c.recno(), 3u);
      EXPECT_TRUE(c.goTo(7));
      EXPECT_EQ(c.record().value("APELLIDO").toString(), QStringLiteral("GARCIA"));
      // A write through the table is seen by a cursor that read ahead.
      t->setDeleted(8, true);
      Record r = t->read(7);
      r.setValue("NOTA", 10);
      t->update(r);
      EXPECT_EQ(c.record().value("NOTA").toInt(), 10);
      EXPECT_FALSE(c.next());
      EXPECT_EQ(c.snapshot(), (QVector<std::uint32_t>{1, 2, 3, 4, 6, 7}));
      EXPECT_EQ(c.recno(), 7u);
    }
    t.reset();
  }
}

// The block-wise scan: live rows only, from a given record on, stopping when asked, and rows
// appended by another table object while it runs are visited too.
TEST_F(CursorTest, ScanVisitsLiveRowsWithoutCopiesAndSeesRowsAppendedMeanwhile) {
  for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    SCOPED_TRACE(int(mode));
    make(mode, false);
    const int nota = t->fieldIndex("NOTA");
    QVector<std::uint32_t> seen;
    EXPECT_EQ(t->scan([&](std::uint32_t recno, const char* rec) {
      seen << recno;
      EXPECT_EQ(QByteArray(rec, t->recordLength()), t->read(recno).raw());
      return true;
    }),
              7u);
    EXPECT_EQ(seen, (QVector<std::uint32_t>{1, 2, 3, 4, 6, 7, 8}));
    seen.clear();
    t->scan(
        [&](std::uint32_t recno, const char*) {
          seen << recno;
          return recno < 6;
        },
        3);
    EXPECT_EQ(seen, (QVector<std::uint32_t>{3, 4, 6}));
    if (mode == OpenMode::Shared) {
      auto other = Table::open(file, {OpenMode::Shared});
      seen.clear();
      t->scan(
          [&](std::uint32_t recno, const char* rec) {
            seen << recno;
            if (recno == 8) {
              Record r = other->blank();
              r.setValue(nota, 4);
              other->append(r);
            }
            if (recno == 9) {
              EXPECT_EQ(t->recordFromRaw(recno, rec).value(nota).toInt(), 4);
            }
            return true;
          },
          7);
      EXPECT_EQ(seen, (QVector<std::uint32_t>{7, 8, 9}));
    }
    t.reset();
  }
}

// A shared cursor reads ahead, yet a row another table object saves is seen at the next move
// made a moment later; the raw view and the record agree.
TEST_F(CursorTest, SharedReadAheadSeesOtherWritersAtTheNextMove) {
  make(OpenMode::Shared, false);
  auto other = Table::open(file, {OpenMode::Shared});
  Cursor c(*t);
  ASSERT_TRUE(c.first());
  EXPECT_EQ(QByteArray(c.rawRecord(), t->recordLength()), c.record().raw());
  Record r = other->read(2);
  r.setValue("NOTA", 10);
  other->lockRecord(2);
  other->update(r);
  other->unlockRecord(2);
  other->setDeleted(3, true);
  QThread::msleep(60);  // a person's pace: longer than a block read ahead is trusted
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_EQ(c.record().value("NOTA").toInt(), 10);
  EXPECT_EQ(QByteArray(c.rawRecord(), t->recordLength()), other->read(2).raw());
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.recno(), 4u);  // 3 was deleted by the other
}

// In tag order the cursor reads the row it stands on once, whole, for its delete flag and for
// record(): a record taken keeps its values when the cursor moves on, and a row that another
// writer changes or deletes, or that this table object writes, is seen at the next look.
TEST_F(CursorTest, TagOrderReadsEachRowOnceAndSeesWhatOthersWrite) {
  make(OpenMode::Shared, true);
  auto other = Table::open(file, {OpenMode::Shared});
  Cursor c(*t, "APELLIDO");
  const QVector<std::uint32_t> order = walk(c);
  ASSERT_EQ(order.size(), 7);
  ASSERT_TRUE(c.first());
  const Record first = c.record();
  const QByteArray firstImage = first.raw();
  ASSERT_TRUE(c.next());
  EXPECT_EQ(first.raw(), firstImage);  // the next row's read left it alone
  EXPECT_EQ(c.record().raw(), t->read(order[1]).raw());

  Record r = other->read(order[1]);
  r.setValue("NOTA", 10);
  other->lockRecord(order[1]);
  other->update(r);
  other->unlockRecord(order[1]);
  other->setDeleted(order[2], true);
  QThread::msleep(60);  // a person's pace
  EXPECT_EQ(c.record().value("NOTA").toInt(), 10);
  EXPECT_EQ(QByteArray(c.rawRecord(), t->recordLength()), other->read(order[1]).raw());
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.recno(), order[3]);

  t->setDeleted(order[4], true);  // through this table object: seen at once
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.recno(), order[5]);
  EXPECT_FALSE(c.goTo(order[4]));
  EXPECT_TRUE(c.goTo(order[0]));
  EXPECT_EQ(c.record().raw(), firstImage);
}

// A walk that takes every row into one record: in both orders each step holds that row as
// record() gives it, in the record's own storage (nothing allocated a step), a copy taken before
// the next step keeps its row, and a row another writer saved between two steps is read as saved.
TEST_F(CursorTest, ReadingIntoOneRecordReusesItAndSeesWhatOthersWrite) {
  make(OpenMode::Shared, true);
  auto other = Table::open(file, {OpenMode::Shared});
  for (const QString& tag : {QString(), QStringLiteral("APELLIDO")}) {
    SCOPED_TRACE(tag.toStdString());
    Cursor c(*t, tag);
    const QVector<std::uint32_t> order = walk(c);
    ASSERT_EQ(order.size(), 7);
    Record row = t->blank();
    ASSERT_TRUE(c.first());
    c.readRecord(row);
    const Record kept = row;  // shares the image until either changes
    ASSERT_TRUE(c.next());
    c.readRecord(row);
    EXPECT_EQ(kept.recno(), order[0]);
    EXPECT_EQ(kept.raw(), t->read(order[0]).raw());
    EXPECT_EQ(row.recno(), order[1]);
    EXPECT_EQ(row.raw(), c.record().raw());

    const int nota = row.value("NOTA").toInt();
    Record r = other->read(order[2]);
    r.setValue("NOTA", nota + 20);
    other->lockRecord(order[2]);
    other->update(r);
    other->unlockRecord(order[2]);
    QThread::msleep(60);  // a person's pace
    ASSERT_TRUE(c.next());
    c.readRecord(row);
    EXPECT_EQ(row.recno(), order[2]);
    EXPECT_EQ(row.value("NOTA").toInt(), r.value("NOTA").toInt());
    const char* reused = row.raw().constData();
    ASSERT_TRUE(c.next());
    c.readRecord(row);
    EXPECT_EQ(row.raw().constData(), reused);
    EXPECT_EQ(row.raw(), t->read(order[3]).raw());
  }
}

// A text field read as text is what value() gives, as a string: trailing blanks cut, the code
// page decoded, null when blank; other fields give their value as text.
TEST_F(CursorTest, TextOfAFieldIsItsValueAsAString) {
  make(OpenMode::Shared, false);
  Record r = t->read(2);  // BAC 2B PEÑA 5
  r.setValue("CURSO", QVariant());
  for (const char* field : {"NIVEL", "CURSO", "APELLIDO", "NOTA"}) {
    SCOPED_TRACE(field);
    const int i = t->fieldIndex(QString::fromLatin1(field));
    EXPECT_EQ(r.text(i), r.value(i).toString());
    EXPECT_EQ(r.text(i).isNull(), r.value(i).toString().isNull());
  }
  EXPECT_EQ(r.text(t->fieldIndex("APELLIDO")), QString::fromUtf8("PEÑA"));
  EXPECT_TRUE(r.text(t->fieldIndex("CURSO")).isNull());
  EXPECT_EQ(r.text(t->fieldIndex("NOTA")), "5");
}

TEST_F(CursorTest, EmptyTableHasNoRows) {
  file = dir.filePath(QStringLiteral("VACIA.DBF"));
  Table::create(file, {{FieldDef::C("K", 3)}, {}, 0, 0x59});
  t = Table::open(file, {OpenMode::Shared});
  Cursor c(*t);
  EXPECT_FALSE(c.first());
  EXPECT_TRUE(c.eof() && c.bof());
  EXPECT_FALSE(c.last());
  EXPECT_FALSE(c.next());
  EXPECT_EQ(c.recno(), 0u);
  EXPECT_THROW(c.record(), DbfError);
  EXPECT_THROW(c.findKey(QStringLiteral("X")), DbfError);  // no active tag
}

// The tests below walk the production index: they need the index side.

TEST_F(CursorTest, TagOrderFollowsTheCollationAndKeepsEqualKeysInRecordOrder) {
  make(OpenMode::Shared, true);
  EXPECT_EQ(t->tagNames(), (QStringList{"APELLIDO", "GRUPO", "NOTA"}));
  EXPECT_TRUE(t->fields()[2].mdxFlag);   // single-field tag
  EXPECT_FALSE(t->fields()[0].mdxFlag);  // only in an expression
  Cursor c(*t, QStringLiteral("APELLIDO"));
  // alvarez < ALONSO (lower case first, per character), PENA < PEÑA < PEREZ; GARCIA 7 before 8.
  EXPECT_EQ(walk(c), (QVector<std::uint32_t>{6, 4, 7, 8, 3, 2, 1}));
  EXPECT_EQ(walkBack(c), (QVector<std::uint32_t>{1, 2, 3, 8, 7, 4, 6}));
  Cursor n(*t, QStringLiteral("NOTA"));  // descending
  EXPECT_EQ(walk(n), (QVector<std::uint32_t>{3, 8, 1, 4, 7, 2, 6}));
}

TEST_F(CursorTest, SearchesAndRangesByKeyPrefixAndByParts) {
  make(OpenMode::Shared, true);
  Cursor c(*t, QStringLiteral("APELLIDO"));
  EXPECT_TRUE(c.findKey(QStringLiteral("GARCIA")));
  EXPECT_EQ(c.recno(), 7u);
  EXPECT_TRUE(c.findKey(QStringLiteral("PE")));  // shorter than the key: prefix
  EXPECT_EQ(c.recno(), 3u);
  EXPECT_TRUE(c.findKey(QStringLiteral("PEREZ   ")));  // trailing blanks
  EXPECT_EQ(c.recno(), 1u);
  EXPECT_FALSE(c.findKey(QStringLiteral("LOPEZ")));
  EXPECT_EQ(c.recno(), 1u);  // unmoved
  c.findNearest(QStringLiteral("H"));
  EXPECT_EQ(c.recno(), 3u);
  EXPECT_FALSE(c.findKey(QStringLiteral("BORRADO")));  // deleted rows are invisible

  Cursor g(*t, QStringLiteral("GRUPO"));
  EXPECT_TRUE(g.findKey(QVariantList{QStringLiteral("ESO"), QStringLiteral("1A")}));
  EXPECT_EQ(g.recno(), 1u);
  EXPECT_TRUE(g.findKey(QVariantList{QStringLiteral("BAC")}));
  EXPECT_EQ(g.recno(), 7u);  // BAC 1A (record 5 deleted)
  g.setRange(QVariantList{QStringLiteral("ESO"), QStringLiteral("1A")},
             QVariantList{QStringLiteral("ESO"), QStringLiteral("1B")});
  EXPECT_EQ(walk(g), (QVector<std::uint32_t>{1, 4, 8, 3}));
  EXPECT_EQ(walkBack(g), (QVector<std::uint32_t>{3, 8, 4, 1}));
  EXPECT_FALSE(g.goTo(2));  // outside the range
  EXPECT_FALSE(g.findKey(QStringLiteral("BAC")));
  g.setRange(QStringLiteral("ESO"), QVariant());
  EXPECT_EQ(walk(g), (QVector<std::uint32_t>{1, 4, 8, 3, 6}));
  g.cancelRange();
  EXPECT_EQ(walk(g).size(), 7);
}

TEST_F(CursorTest, SwitchingTagKeepsTheRowAndSnapshotSurvivesKeyRewrites) {
  make(OpenMode::Shared, true);
  Cursor c(*t);
  ASSERT_TRUE(c.goTo(2));
  c.setTag(QStringLiteral("APELLIDO"));
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_TRUE(c.next());
  EXPECT_EQ(c.recno(), 1u);
  c.setTag({});
  EXPECT_EQ(c.recno(), 1u);
  EXPECT_TRUE(c.next());
  EXPECT_EQ(c.recno(), 2u);

  // Rewrite every key of the active tag while walking it: each row once.
  c.setTag(QStringLiteral("APELLIDO"));
  const QVector<std::uint32_t> rows = c.snapshot();
  for (std::uint32_t recno : rows) {
    t->lockRecord(recno);
    Record r = t->read(recno);
    r.setValue("APELLIDO", QStringLiteral("Z") + r.value("APELLIDO").toString());
    t->update(r);
    t->unlockRecord(recno);
  }
  EXPECT_EQ(rows.size(), 7);
  EXPECT_EQ(walk(c), rows);  // same relative order, every row once
  EXPECT_TRUE(t->index()
                  ->check(t->recordCount(), [&](std::uint32_t r) { return t->read(r).raw(); })
                  .isEmpty());
}

TEST_F(CursorTest, IndexIsMaintainedAcrossPackZapAndTagChanges) {
  make(OpenMode::Exclusive, true);
  t->pack();
  Cursor c(*t, QStringLiteral("APELLIDO"));
  EXPECT_EQ(walk(c).size(), 7);
  EXPECT_TRUE(c.findKey(QStringLiteral("PEREZ")));
  EXPECT_EQ(c.recno(), 1u);
  EXPECT_TRUE(t->index()
                  ->check(t->recordCount(), [&](std::uint32_t r) { return t->read(r).raw(); })
                  .isEmpty());
  t->removeTag(QStringLiteral("APELLIDO"));
  EXPECT_FALSE(t->fields()[2].mdxFlag);
  t->removeTag(QStringLiteral("GRUPO"));
  t->removeTag(QStringLiteral("NOTA"));
  EXPECT_EQ(t->index(), nullptr);  // the last tag takes the file with it
  t->addTag(tagOn("NOTA", "NOTA"));
  EXPECT_TRUE(t->fields()[3].mdxFlag);
  t->zap();
  Cursor z(*t, QStringLiteral("NOTA"));
  EXPECT_FALSE(z.first());
}

TEST_F(CursorTest, ADirtyIndexWithNoWriterIsReportedStale) {
  make(OpenMode::Shared, true);
  t->index()->markDirty();  // as a writer killed half-way would leave it
  t.reset();
  try {
    Table::open(file, {OpenMode::ReadOnly});  // a writer alone with it would rebuild it
    FAIL() << "stale index not reported";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::StaleIndex);
    EXPECT_EQ(
        e.message(),
        QStringLiteral(
            "El índice de la tabla «ALUMNOS» no está al día: hay que regenerar los índices."));
  }
  auto rebuild = Table::open(file, {OpenMode::Exclusive, true});
  rebuild->dropIndex();
  rebuild->addTag(tagOn("APELLIDO", "APELLIDO"));
  rebuild.reset();
  EXPECT_NO_THROW(Table::open(file));
}

// A unique tag indexes the first record of each key; when that record takes another key, the
// next record still holding the old one is indexed in its place.
TEST_F(CursorTest, UniqueTagKeepsEveryKeyAfterAKeyChange) {
  TagDef nivel = tagOn("NIVEL", "NIVEL");
  nivel.unique = true;
  for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    file = dir.filePath(QStringLiteral("CURSOS%1.DBF").arg(int(mode)));
    Table::create(file, {{FieldDef::C("NIVEL", 3), FieldDef::C("CURSO", 2)}, {nivel}, 0, 0x59});
    auto table = Table::open(file, {mode});
    for (const char* curso : {"1A", "1B", "2A"}) {
      Record r = table->blank();
      r.setValue("NIVEL", QStringLiteral("ESO"));
      r.setValue("CURSO", QString::fromLatin1(curso));
      table->append(r);
    }
    Record first = table->read(1);
    first.setValue("NIVEL", QStringLiteral("BAC"));
    table->update(first);
    Cursor c(*table, QStringLiteral("NIVEL"));
    EXPECT_EQ(walk(c), (QVector<std::uint32_t>{1, 2})) << int(mode);
    EXPECT_TRUE(c.findKey(QStringLiteral("ESO")));
    EXPECT_EQ(c.recno(), 2u);
    EXPECT_EQ(table->index()->check(table->recordCount(),
                                    [&](std::uint32_t r) { return table->read(r).raw(); }),
              QString());
  }
}

// Level-7 tables get the level-7 index layout: long tag names and keys on auto-increment fields.
TEST_F(CursorTest, Level7TableKeepsAVersion3IndexOnAutoIncrementAndLongNames) {
  file = dir.filePath(QStringLiteral("PROFESOR.DBF"));
  TableDef def{{{QStringLiteral("NUMERO"), FieldType::AutoInc, 4, 0},
                FieldDef::C("APELLIDOS_DEL_PROFESOR", 20)},
               {tagOn("NUMERO", "NUMERO"), tagOn("APELLIDOS_DEL_PROFESOR", "APELLIDOS_DEL_PROFESOR")},
               7,
               0x59};
  def.tags[0].distinct = true;
  Table::create(file, def);
  {
    auto table = Table::open(file);
    ASSERT_EQ(table->level(), 7);
    ASSERT_EQ(table->index()->formatVersion(), 3);
    for (const char* apellido : {"PEÑA", "PENA", "PEREZ", "ALONSO"}) {
      Record r = table->blank();
      r.setValue(1, QString::fromUtf8(apellido));
      table->append(r);
    }
  }
  auto table = Table::open(file);
  Cursor byNumber(*table, QStringLiteral("NUMERO"));
  EXPECT_EQ(walkBack(byNumber), (QVector<std::uint32_t>{4, 3, 2, 1}));
  EXPECT_TRUE(byNumber.findKey(3));
  EXPECT_EQ(byNumber.record().value(1).toString(), QStringLiteral("PEREZ"));
  Cursor byName(*table, QStringLiteral("apellidos_del_profesor"));
  EXPECT_EQ(walk(byName), (QVector<std::uint32_t>{4, 2, 1, 3}));
  EXPECT_EQ(table->index()->check(table->recordCount(),
                                  [&](std::uint32_t r) { return table->read(r).raw(); }),
            QString());
}

// A layout the engine does not read stops the normal open with its own message, never as
// damage; the rebuild opens the table without it and writes the layout of the table's level.
TEST_F(CursorTest, UnknownIndexLayoutIsReportedAndRebuilt) {
  make(OpenMode::Shared, true);
  t.reset();
  const QString mdx = dir.filePath(QStringLiteral("ALUMNOS.MDX"));
  {
    QFile f(mdx);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(26);
    f.write("\x30", 1);  // tag entries of 48 bytes
  }
  try {
    Table::open(file);
    FAIL() << "unknown layout accepted";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::StaleIndex);
    EXPECT_TRUE(e.message().contains(
        QStringLiteral("formato de índice no admitido: reconstruya los índices")))
        << e.message().toStdString();
  }
  auto rebuild = Table::open(file, {OpenMode::Exclusive, true});
  rebuild->dropIndex();
  rebuild->addTag(tagOn("APELLIDO", "APELLIDO"));
  rebuild.reset();
  auto again = Table::open(file);
  EXPECT_EQ(again->index()->formatVersion(), 2);
  Cursor c(*again, QStringLiteral("APELLIDO"));
  EXPECT_EQ(walk(c).size(), 7);
}

// A real level-7 table written by another program (it has no index of its own): the index we add
// has the level-7 layout, and the table is walked, appended to and checked through it.
TEST(CursorRealFile, IndexAddedToAForeignLevel7Table) {
  TAV_REQUIRE_TESTDATA("dbase/javadbf");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("dbase_7.dbf"));
  ASSERT_TRUE(QFile::copy(tav::dbf::test::testDataDir() + QStringLiteral("/dbase/javadbf/dbase_7.dbf"),
                          file));
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  {
    auto table = Table::open(file, {OpenMode::Exclusive});
    ASSERT_EQ(table->level(), 7);
    table->addTag(tagOn("USUARIO_DEL_CAMBIO", "USER+ID"));
  }
  auto table = Table::open(file);
  EXPECT_EQ(table->index()->formatVersion(), 3);
  Record r = table->blank();
  r.setValue("USER", QStringLiteral("AAA"));
  r.setValue("ID", QStringLiteral("9"));
  table->append(r);
  Cursor c(*table, QStringLiteral("USUARIO_DEL_CAMBIO"));
  QStringList users;
  for (bool ok = c.first(); ok; ok = c.next()) users << c.record().value("USER").toString();
  EXPECT_EQ(users.size(), int(table->recordCount()));
  EXPECT_EQ(users.first(), QStringLiteral("AAA"));
  EXPECT_TRUE(std::is_sorted(users.begin(), users.end())) << users.join(',').toStdString();
  EXPECT_EQ(table->index()->check(table->recordCount(),
                                  [&](std::uint32_t n) { return table->read(n).raw(); }),
            QString());
}

// Keys sought one after the other in ascending order, as a walk of every key seeks them, land
// where a cursor seeking each from scratch lands: inside a leaf, on its first or last entry, past
// it, past the end, by a shorter prefix, and after another handle inserted and re-keyed rows
// between two seeks.
TEST_F(CursorTest, AscendingSeeksLandWhereASeekFromScratchLands) {
  make(OpenMode::Shared, true);
  auto other = Table::open(file, {OpenMode::Shared});
  auto append = [&](Table& table, int k) {
    Record rec = table.blank();
    rec.setValue("APELLIDO", QStringLiteral("K%1").arg(k, 4, 10, QLatin1Char('0')));
    table.append(rec);
  };
  for (int i = 0; i < 1500; ++i) append(*t, (i * 7) % 1000);  // many leaves, keys repeated
  Cursor walking(*t, "APELLIDO");
  QStringList sought;
  for (int k = -1; k < 1010; k += 3)
    sought << QStringLiteral("K%1").arg(k, 4, 10, QLatin1Char('0'));
  sought += QStringList{"K05", "K1", "K999", "L", "Z"};
  sought.sort();
  int seeks = 0;
  for (const QString& key : sought) {
    SCOPED_TRACE(key.toStdString());
    if (++seeks % 10 == 0) {
      // Another writer: a new row for a key ahead, and an early row given the key sought, which
      // puts it first among that key's rows, ahead of where a stale look would land.
      append(*other, key.mid(1).toInt() + 4);
      Record r = other->read(std::uint32_t(seeks / 10 + 8));
      r.setValue("APELLIDO", key);
      other->lockRecord(r.recno());
      other->update(r);
      other->unlockRecord(r.recno());
    }
    // A text is sought as its QVariant is.
    if (seeks % 2)
      walking.findNearestText(key);
    else
      walking.findNearest(key);
    Cursor fresh(*t, "APELLIDO");
    fresh.findNearest(key);
    EXPECT_EQ(walking.recno(), fresh.recno());
    EXPECT_EQ(walking.eof(), fresh.eof());
    // And the walk goes on from there as the fresh one does.
    const bool more = walking.next(), freshMore = fresh.next();
    EXPECT_EQ(more, freshMore);
    EXPECT_EQ(walking.recno(), fresh.recno());
  }
}

// A cursor makes every key it seeks in one buffer of its own: the ends of a range set before stay
// as they were given while other keys are sought, and a text ending in blanks or zeros seeks what
// it holds.
TEST_F(CursorTest, TheEndsOfARangeStayWhileOtherKeysAreSought) {
  make(OpenMode::Shared, true);
  Cursor c(*t, QStringLiteral("APELLIDO"));
  c.setRange(QStringLiteral("B"), QStringLiteral("PEN"));
  const QVector<std::uint32_t> inRange = walk(c);
  ASSERT_EQ(inRange, (QVector<std::uint32_t>{7, 8, 3}));
  c.findNearest(QStringLiteral("Z"));
  EXPECT_FALSE(c.findKey(QStringLiteral("PEREZ")));  // past the range
  c.findNearest(QStringLiteral("GARCIA") + QChar(0) + QStringLiteral("  "));
  EXPECT_EQ(c.recno(), 7u);
  EXPECT_EQ(walk(c), inRange);
  c.findNearestText(QStringLiteral("Z"));
  c.findNearestText(QStringLiteral("GARCIA") + QChar(0) + QStringLiteral("  "));
  EXPECT_EQ(c.recno(), 7u);
  c.findNearestText(u"A");  // before the range: its first row
  EXPECT_EQ(c.recno(), 7u);
  EXPECT_EQ(walk(c), inRange);
}
