// Table layer: definitions, field encodings, memos, levels, record count rule, pack and zap.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "BuildFolders.h"
#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

// Reads the file through its own handle, so a test sees what has reached the disk and not what an
// open Table still holds in memory. A file that cannot be opened gives an empty array.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Replaces one byte in place. The mode is ReadWrite because WriteOnly alone would truncate the
// file, and the size stays the same as long as `at` lies inside it. The function returns void
// because ASSERT_TRUE leaves it with a plain return, so a caller carries on after a failure here.
void writeByte(const QString& path, qint64 at, char value) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(at);
  f.write(&value, 1);
}

// Runs `fn` and hands back a copy of the DbfError it throws, so that a test can look at both kind
// and message. Exceptions of other types pass through. When nothing is thrown, the failure is
// recorded and an Io error returned, a kind that no test here expects, so the caller's comparison
// fails as well.
DbfError errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const DbfError& e) {
    return e;
  }
  ADD_FAILURE() << "no error thrown";
  return DbfError(ErrorKind::Io, {});
}

// Googletest builds a new fixture for each test, so each one works in an empty folder of its own
// and may reuse table names. Tables opened in a test body are locals and are closed before `dir`
// is destroyed and takes its files away.
class TableTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Adds no extension. The Table calls accept a name with or without one, but fileBytes() and
  // writeByte() open exactly the path given and need the full name in its case on disk.
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(TableTest, EveryTypeRoundTripsIncludingBlanks) {
  FieldDef f1 = FieldDef::N("IMPORTE", 10, 2);
  FieldDef fl{QStringLiteral("MEDIA"), FieldType::Float, 8, 3};
  FieldDef g{QStringLiteral("OLE"), FieldType::General, 10, 0};
  // The braces of a TableDef are fields, tags, level and language driver byte. Level 0 leaves the
  // choice to create(), which takes 4 here and 7 when the fields call for it.
  Table::create(path("TIPOS"),
                {{FieldDef::C("NOMBRE", 20), f1, fl, FieldDef::N("EDAD", 3), FieldDef::L("ACTIVO"),
                  FieldDef::D("ALTA"), FieldDef::M("OBS"), FieldDef::B("FOTO"), g},
                 {},
                 0,
                 0x59});
  // The length is given because the bytes contain a NUL, where a plain C string would end. The two
  // 0x1A bytes are the pair that ends a level-3 memo, so they show that this memo is read by its
  // length and not up to a mark.
  QByteArray bitmap("BM\x00\x1A\x1A\xFF", 6);
  std::uint32_t full, blank, zero;
  {
    // The table was created as TIPOS and is opened here in lower case, then below with a
    // lower-case extension: both must find the same file on a case-sensitive file system.
    auto t = Table::open(path("tipos"), {OpenMode::Exclusive});
    EXPECT_EQ(t->level(), 4);
    EXPECT_EQ(t->version(), 0x8B);
    Record r = t->blank();
    r.setValue("NOMBRE", QStringLiteral("Ñandú Güemes"));
    r.setValue("IMPORTE", -1234.5);
    r.setValue("MEDIA", 3.25);
    r.setValue("EDAD", 12);
    r.setValue("ACTIVO", false);
    r.setValue("ALTA", QDate(2024, 2, 29));
    r.setValue("OBS", QStringLiteral("Línea 1\r\nLínea 2"));
    r.setValue("FOTO", bitmap);
    r.setValue("OLE", QByteArray("ole"));
    full = t->append(r);
    Record b = t->blank();
    blank = t->append(b);
    // Zero and false must stay distinct from a field never set, so this row stores them beside the
    // wholly blank row above.
    Record z = t->blank();
    z.setValue("IMPORTE", 0);
    z.setValue("EDAD", 0);
    z.setValue("ACTIVO", true);
    zero = t->append(z);
  }
  // A new handle after the first one has closed: the values below come from the files and not from
  // what the writer held in memory.
  auto t = Table::open(path("TIPOS.dbf"), {OpenMode::ReadOnly});
  const Record r = t->read(full);
  EXPECT_EQ(r.value("NOMBRE").toString(), QStringLiteral("Ñandú Güemes"));
  EXPECT_DOUBLE_EQ(r.value("IMPORTE").toDouble(), -1234.5);
  EXPECT_DOUBLE_EQ(r.value("MEDIA").toDouble(), 3.25);
  EXPECT_EQ(r.value("EDAD").toInt(), 12);
  EXPECT_EQ(r.value("ACTIVO"), QVariant(false));
  EXPECT_EQ(r.value("ALTA").toDate(), QDate(2024, 2, 29));
  EXPECT_EQ(r.value("OBS").toString(), QStringLiteral("Línea 1\r\nLínea 2"));
  EXPECT_EQ(r.value("FOTO").toByteArray(), bitmap);
  EXPECT_EQ(r.value("OLE").toByteArray(), QByteArray("ole"));
  // On-disk forms other readers expect.
  EXPECT_EQ(r.raw().mid(t->fields()[1].offset, 10), QByteArray("  -1234.50"));
  // MEDIA is 8 wide with 3 decimals, so 3.25 is written as the five characters 3.250 behind three
  // blanks: numbers are aligned to the right and carry all their decimals.
  EXPECT_EQ(r.raw().mid(t->fields()[2].offset, 8), QByteArray("   3.250"));

  const Record b = t->read(blank);
  for (int i = 0; i < t->fields().size(); ++i) {
    EXPECT_TRUE(b.isNull(i)) << i;
    EXPECT_TRUE(b.value(i).isNull()) << i;
  }
  const Record z = t->read(zero);
  EXPECT_FALSE(z.value("IMPORTE").isNull());
  EXPECT_EQ(z.value("IMPORTE").toDouble(), 0.0);
  EXPECT_FALSE(z.value("EDAD").isNull());
  EXPECT_EQ(z.value("ACTIVO"), QVariant(true));
}

// A timestamp's eight bytes are a double of milliseconds: one too large for a 64-bit count is
// damage and reads as blank, not as a time made of whatever the conversion gave.
TEST(RecordCodec, TimestampBeyondTheMillisecondRangeReadsAsBlank) {
  const FieldDef f{QStringLiteral("CUANDO"), FieldType::Timestamp, 8, 0};
  char raw[8];
  // In UTC, so that the round trip does not depend on the time zone of the machine.
  const QDateTime when(QDate(2024, 9, 15), QTime(8, 30), Qt::UTC);
  codec::encode(f, raw, when, tav::core::CodePage::Cp1252);
  EXPECT_EQ(codec::decode(f, raw, tav::core::CodePage::Cp1252).toDateTime(), when);
  // The largest signed 64-bit count is about 9.22e18, so 1e19 is just beyond it and 1e300 far
  // beyond.
  for (double ms : {1e19, 1e300}) {
    std::uint64_t bits;
    std::memcpy(&bits, &ms, 8);
    // The bytes are laid down by hand, most significant first: i = 0 takes the top eight bits
    // (shift 56) and i = 7 the lowest (shift 0), whatever the byte order of the machine.
    for (int i = 0; i < 8; ++i) raw[i] = char(bits >> (56 - 8 * i));
    EXPECT_FALSE(codec::decode(f, raw, tav::core::CodePage::Cp1252).isValid()) << ms;
  }
}

TEST_F(TableTest, TextIsCutToTheWidthAndNumbersThatDoNotFitAreRefused) {
  Table::create(
      path("CORTE"),
      {{FieldDef::C("NOMBRE", 5), FieldDef::N("NOTA", 5, 2), FieldDef::D("F")}, {}, 0, 0x59});
  auto t = Table::open(path("CORTE"), {OpenMode::Shared});
  Record r = t->blank();
  // The cut happens in setValue(), so the record shows it before anything is appended. In this
  // code page ñ is one byte, so five characters fill the five bytes.
  r.setValue("NOMBRE", QStringLiteral("Muñozzzz"));
  EXPECT_EQ(r.value("NOMBRE").toString(), QStringLiteral("Muñoz"));
  r.setValue("NOTA", 99.99);
  EXPECT_DOUBLE_EQ(r.value("NOTA").toDouble(), 99.99);
  r.setValue("NOTA", -0.001);  // rounds to zero without a sign
  // Offset 6 is the deletion flag (1 byte) plus NOMBRE (5 bytes). Plain formatting of -0.001 with
  // two decimals would give -0.00, which also fits the width, so only this look at the bytes shows
  // that the sign is dropped.
  EXPECT_EQ(r.raw().mid(6, 5), QByteArray(" 0.00"));
  // NOTA holds five characters with two decimals. 100.00 and -10.50 both need six, abc is not a
  // number, and February has no 31st.
  const struct {
    const char* field;
    QVariant value;
  } bad[] = {{"NOTA", 100.0},
             {"NOTA", -10.5},
             {"NOTA", QStringLiteral("abc")},
             {"F", QStringLiteral("31/02/2024")}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.value.toString().toStdString());
    // A refused value must leave the record as it was, so its bytes are compared before and after,
    // and the next case starts from the same state.
    const QByteArray before = r.raw();
    EXPECT_EQ(errorOf([&] { r.setValue(QString::fromLatin1(c.field), c.value); }).kind(),
              ErrorKind::Invalid);
    EXPECT_EQ(r.raw(), before);  // never a row of asterisks
  }
  EXPECT_EQ(errorOf([&] { r.setValue("NOEXISTE", 1); }).kind(), ErrorKind::Invalid);
}

// Fields are found by name in any case and with blanks around it, names of any length and
// outside ASCII included; a name that is only the start or the end of another finds nothing.
TEST_F(TableTest, FieldsAreFoundByNameInAnyCaseAndLength) {
  // The names have 1, 8, 9, 16, 17, 6 and 29 characters, which puts lengths on either side of 8
  // and 16, and several share their beginning. Level 7 is asked for outright because names this
  // long do not fit the older levels.
  Table::create(path("NOMBRES"),
                {{FieldDef::C("A", 1), FieldDef::C("ABCDEFGH", 1), FieldDef::C("ABCDEFGHI", 1),
                  FieldDef::C("ABCDEFGHIJKLMNOP", 1), FieldDef::C("ABCDEFGHIJKLMNOPQ", 1),
                  FieldDef::C("Número", 1), FieldDef::C("NOTA_FINAL_DEL_CURSO_ANTERIOR", 1)},
                 {},
                 7,
                 0x59});
  auto t = Table::open(path("NOMBRES"), {OpenMode::ReadOnly});
  const struct {
    const char* name;
    int field;
  } cases[] = {{"A", 0},
               {"a", 0},
               {" a ", 0},
               {"abcdefgh", 1},
               {"ABCDEFGHI", 2},
               {"AbCdEfGhIjKlMnOp", 3},
               {"abcdefghijklmnopq", 4},
               {"NÚMERO", 5},
               {"número", 5},
               {"nota_final_del_curso_anterior", 6},
               {"ABCDEFG", -1},
               {"BCDEFGH", -1},
               {"ABCDEFGHIJKLMNO", -1},
               {"NOTA_FINAL_DEL_CURSO", -1},
               {"", -1},
               {"B", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(t->fieldIndex(QString::fromUtf8(c.name)), c.field) << c.name;
}

TEST_F(TableTest, LevelSevenIsChosenWhenTheDefinitionNeedsIt) {
  // These four field types, and names such as TITULAR_SUST with 12 characters, are what makes
  // create() pick level 7 although the definition asks for level 0.
  FieldDef id{QStringLiteral("ID"), FieldType::AutoInc, 4, 0};
  FieldDef n{QStringLiteral("Número"), FieldType::Long, 4, 0};
  FieldDef o{QStringLiteral("Importe_Total"), FieldType::Double, 8, 0};
  FieldDef ts{QStringLiteral("Registrado"), FieldType::Timestamp, 8, 0};
  Table::create(path("NIVEL7"), {{id, FieldDef::C("TITULAR_SUST", 30), FieldDef::C("1Centro", 10),
                                  FieldDef::C("5Teléfono", 12), n, o, ts, FieldDef::M("Notas")},
                                 {},
                                 0,
                                 0x59});
  const QDateTime when(QDate(2024, 9, 15), QTime(8, 30, 5, 250), Qt::UTC);
  {
    auto t = Table::open(path("NIVEL7"), {OpenMode::Shared});
    EXPECT_EQ(t->level(), 7);
    EXPECT_EQ(t->ldid(), 0x59);
    ASSERT_EQ(t->fieldIndex("5teléfono"), 3);
    // A negative number, zero and the largest 32-bit value. ID is not set here: append() fills it
    // in, and the reopened table must show 1, 2 and 3.
    for (int v : {-5, 0, 2147483647}) {
      Record r = t->blank();
      r.setValue("Número", v);
      r.setValue("Importe_Total", v * 1.5);
      r.setValue("5Teléfono", QStringLiteral("600 111 222"));
      r.setValue("Registrado", when);
      r.setValue("Notas", QStringLiteral("memo nivel 7"));
      t->append(r);
    }
    Record r = t->blank();
    // 2^40 does not fit the four bytes of a Long, so it is refused instead of being stored with
    // its high bits lost.
    EXPECT_EQ(errorOf([&] { r.setValue("Número", qint64(1) << 40); }).kind(), ErrorKind::Invalid);
  }
  auto t = Table::open(path("NIVEL7"), {OpenMode::ReadOnly});
  EXPECT_EQ(t->version(), 0x8C);
  EXPECT_EQ(t->fields()[1].name, QStringLiteral("TITULAR_SUST"));
  EXPECT_EQ(t->fields()[2].name, QStringLiteral("1Centro"));
  const int expected[] = {-5, 0, 2147483647};
  for (std::uint32_t i = 1; i <= 3; ++i) {
    const Record r = t->read(i);
    EXPECT_EQ(r.value("ID").toInt(), int(i));  // auto-increment from 1
    EXPECT_EQ(r.value("Número").toInt(), expected[i - 1]);
    EXPECT_DOUBLE_EQ(r.value("Importe_Total").toDouble(), expected[i - 1] * 1.5);
    EXPECT_EQ(r.value("Registrado").toDateTime(), when);
    EXPECT_EQ(r.value("Notas").toString(), QStringLiteral("memo nivel 7"));
    EXPECT_EQ(r.value("5Teléfono").toString(), QStringLiteral("600 111 222"));
  }
  // The sortable encodings: byte order follows the number.
  EXPECT_LT(t->read(1).raw().mid(t->fields()[4].offset, 4),
            t->read(2).raw().mid(t->fields()[4].offset, 4));
}

// A row refused by a unique tag takes no number: the next row stored gets the one it would
// have had, in both open modes and after a reopen.
TEST_F(TableTest, ARefusedAppendTakesNoAutoIncrementNumber) {
  // The one `true` makes a second row with the same CODIGO fail with KeyViolation. That is
  // stricter than the `unique` member set in RowsGatheredForEmptyTags, where rows with repeated
  // keys are still appended.
  TagDef byCode{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), {}, false, true, false};
  for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    SCOPED_TRACE(mode == OpenMode::Shared ? "shared" : "exclusive");
    // One file for each mode, so the numbering starts from 1 in both.
    const QString file = path(mode == OpenMode::Shared ? "AUTOC" : "AUTOE");
    Table::create(file, {{{QStringLiteral("ID"), FieldType::AutoInc, 4, 0},
                          FieldDef::C("CODIGO", 6)},
                         {byCode},
                         0,
                         0x59});
    // append() writes the number it assigned into the record passed to it, so ID is read from `r`
    // afterwards. When the append is refused it throws, and the return is not reached.
    auto add = [&](Table& t, const char* codigo) {
      Record r = t.blank();
      r.setValue("CODIGO", QString::fromLatin1(codigo));
      t.append(r);
      return r.value("ID").toInt();
    };
    {
      auto t = Table::open(file, {mode});
      EXPECT_EQ(add(*t, "A"), 1);
      // Had each refused attempt used up a number, B below would get 5 instead of 2.
      for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(errorOf([&] { add(*t, "A"); }).kind(), ErrorKind::KeyViolation);
      EXPECT_EQ(add(*t, "B"), 2);
    }
    // A fresh handle takes the next number from the file, so C getting 3 shows that the stored
    // counter did not move with the refusals either.
    auto t = Table::open(file, {mode});
    EXPECT_EQ(add(*t, "C"), 3);
  }
}

// A level-7 header must be long enough for its fixed part (driver name at 32-63): a shorter
// declared header is damage, reported as such instead of read past.
TEST_F(TableTest, LevelSevenHeaderShorterThanItsFixedPartIsCorrupt) {
  Table::create(path("CORTA7"),
                {{FieldDef{QStringLiteral("Número"), FieldType::Long, 4, 0}}, {}, 0, 0x59});
  const QString file = path("CORTA7.DBF");
  // The undamaged file must open first. Otherwise the Corrupt errors below could come from
  // something other than the header length.
  ASSERT_EQ(Table::open(file, {OpenMode::ReadOnly})->level(), 7);
  // The fixed part of a level-7 header is 68 bytes, so 67 is the longest length that is still too
  // short. The length is stored low byte first at offsets 8 and 9, and since all three values are
  // below 256 the high byte is zero.
  for (int headerLength : {32, 64, 67}) {
    writeByte(file, 8, char(headerLength));
    writeByte(file, 9, 0);
    EXPECT_EQ(errorOf([&] { Table::open(file, {OpenMode::ReadOnly}); }).kind(), ErrorKind::Corrupt)
        << headerLength;
  }
  // The file the fuzzer found.
  const QString found =
      tavtest::sourceDir() + "/tests/fuzz/regressions/dbf-level7-header-shorter-than-64.dbf";
  ASSERT_TRUE(QFile::copy(found, path("FUZZ7.DBF")));
  EXPECT_EQ(errorOf([&] { Table::open(path("FUZZ7.DBF"), {OpenMode::ReadOnly}); }).kind(),
            ErrorKind::Corrupt);
}

// Opened exclusively, the index is written back: while changes are held in memory the file on
// disk carries the stale mark (a kill then leaves it stale), flush() writes the pages and only
// then clears the mark, and the table file is cut back to its records.
TEST_F(TableTest, ExclusiveWritesReachTheIndexAtFlushWithTheStaleMarkClearedLast) {
  TableDef def{{FieldDef::C("K", 6), FieldDef::N("N", 5)}, {}, 0, 0x59};
  TagDef byK;
  byK.name = byK.expression = QStringLiteral("K");
  def.tags = {byK};
  Table::create(path("DIFERIDA"), def);
  const QString mdxPath = path("DIFERIDA.MDX");
  // Opens the MDX by itself, apart from the index held by `t`, and returns its stale mark with the
  // result of check(), where an empty string means no problem. The records to compare with come
  // from `t`, which also knows rows it has not yet flushed.
  auto indexOnDisk = [&](const Table& t) {
    auto mdx = MdxFile::open(mdxPath, t.fields(), t.ldid(), false, false);
    return std::make_pair(mdx->isDirty(), mdx->check(t.recordCount(), [&](std::uint32_t r) {
      return t.read(r).raw();
    }));
  };
  auto t = Table::open(path("DIFERIDA"), {OpenMode::Exclusive});
  for (int i = 0; i < 600; ++i) {  // enough to split leaves
    Record r = t->blank();
    // 7919 and 1000 share no factor, so the 600 keys are all different and arrive scattered, which
    // makes the tree grow in the middle and not only at its end.
    r.setValue("K", QStringLiteral("K%1").arg(i * 7919 % 1000, 4, 10, QLatin1Char('0')));
    r.setValue("N", i);
    t->append(r);
  }
  // Only the mark is looked at: while it is set, the trees on disk are not expected to match the
  // rows.
  EXPECT_TRUE(indexOnDisk(*t).first);
  t->flush();
  EXPECT_EQ(indexOnDisk(*t), std::make_pair(false, QString()));
  // 32 bytes of header, two field descriptors of 32, one terminator, 600 rows of 12 (deletion
  // flag, 6 for K, 5 for N) and the end mark: 7298 bytes, with no space left over from writing
  // ahead.
  EXPECT_EQ(fileBytes(path("DIFERIDA.DBF")).size(), 32 + 2 * 32 + 1 + 600 * 12 + 1);
  Record r = t->read(5);
  // ZZZ sorts after every key that starts with K, so once the index is written back the last entry
  // along the tag must be record 5.
  r.setValue("K", QStringLiteral("ZZZ"));
  t->update(r);
  EXPECT_TRUE(indexOnDisk(*t).first);
  // Closing writes the pending update back without a call to flush(). The open after it would be
  // refused if the stale mark were still set.
  t.reset();
  t = Table::open(path("DIFERIDA"), {OpenMode::Shared});  // clean: no stale index reported
  EXPECT_EQ(indexOnDisk(*t), std::make_pair(false, QString()));
  Cursor c(*t, QStringLiteral("K"));
  ASSERT_TRUE(c.last());
  EXPECT_EQ(c.recno(), 5u);
  EXPECT_EQ(fileBytes(path("DIFERIDA.DBF")).size(), 32 + 2 * 32 + 1 + 600 * 12 + 1);
}

TEST_F(TableTest, BadDefinitionsAreRefused) {
  // In order: no fields, a text of width 0, a text and a number too wide, three decimals in a
  // width of 4 (0.000 needs 5), two names that differ only in case, and an unknown type code.
  const QVector<QVector<FieldDef>> bad = {
      {},
      {FieldDef::C("A", 0)},
      {FieldDef::C("A", 255)},
      {FieldDef::N("A", 21)},
      {FieldDef::N("A", 4, 3)},
      {FieldDef::C("A", 1), FieldDef::C("a", 1)},
      {FieldDef{QStringLiteral("X"), FieldType(char('T')), 8, 0}},
  };
  for (const auto& fields : bad)
    EXPECT_EQ(errorOf([&] {
                Table::create(path("MALA"), {fields, {}, 0, 0x59});
              }).kind(),
              ErrorKind::Invalid);
  // An explicit level is not raised to suit the fields: a 12-character name at level 4 is an
  // error, where level 0 would leave create() free to choose 7.
  EXPECT_EQ(errorOf([&] {
              Table::create(path("MALA"), {{FieldDef::C("NOMBRE_LARGO", 3)}, {}, 4, 0x59});
            }).kind(),
            ErrorKind::Invalid);
}

TEST_F(TableTest, MemosOfBothLayoutsGrowAndReadBack) {
  for (int level : {3, 4}) {
    SCOPED_TRACE(level);
    const QString p = path(level == 3 ? "MEMO3" : "MEMO4");
    Table::create(p, {{FieldDef::C("K", 3), FieldDef::M("TEXTO")}, {}, level, 0x59});
    // 1501 bytes in this code page. With the 8-byte head of level 4 or the two end marks of level
    // 3 it takes three blocks of 512, so it cannot go back into the single block that held the
    // first value.
    const QString big = QString(1500, QLatin1Char('a')) + QStringLiteral("ñ");
    {
      auto t = Table::open(p, {OpenMode::Shared});
      EXPECT_EQ(t->version(), level == 3 ? 0x83 : 0x8B);
      Record r = t->blank();
      r.setValue("TEXTO", QStringLiteral("corto"));
      t->append(r);
      // The lock is taken before the read, so no other handle can change the row between reading
      // it and writing it back.
      t->lockRecord(1);
      Record e = t->read(1);
      e.setValue("TEXTO", big);
      t->update(e);
      t->unlockRecord(1);
      Record s = t->blank();
      s.setValue("TEXTO", QStringLiteral("tercero"));
      t->append(s);
    }
    auto t = Table::open(p, {OpenMode::ReadOnly});
    EXPECT_EQ(t->read(1).value("TEXTO").toString(), big);
    EXPECT_EQ(t->read(2).value("TEXTO").toString(), QStringLiteral("tercero"));
    const QByteArray dbt = fileBytes(p + QStringLiteral(".DBT"));
    // The first memo block starts at offset 512, and both layouts still hold the first value
    // there: the longer text went to other blocks, and the memo appended after it did not take
    // this one. The level-4 head gives the length including itself, so 5 + 8 = 13, which is 0x0D.
    if (level == 4) {
      EXPECT_EQ(dbt.mid(20, 2), QByteArray("\x00\x02", 2));  // block size 512
      EXPECT_EQ(dbt.mid(512, 8), QByteArray("\xFF\xFF\x08\x00\x0D\x00\x00\x00", 8));  // "corto" + 8
    } else {
      EXPECT_EQ(dbt.mid(512, 7), QByteArray("corto\x1A\x1A"));
    }
  }
}

TEST_F(TableTest, RecordCountIsCappedAndNeverAdoptsUncountedRecords) {
  Table::create(path("CUENTA"), {{FieldDef::C("K", 4)}, {}, 0, 0x59});
  {
    auto t = Table::open(path("CUENTA"), {OpenMode::Shared});
    for (const char* k : {"UNO", "DOS", "TRES"}) {
      Record r = t->blank();
      r.setValue("K", QString::fromLatin1(k));
      t->append(r);
    }
  }
  const QString file = path("CUENTA.DBF");
  // The count is stored low byte first from offset 4. With counts this small the other three bytes
  // are zero, so changing one byte sets the whole number.
  writeByte(file, 4, 2);  // header says 2 of the 3 present (an append half-way)
  EXPECT_EQ(Table::open(file, {OpenMode::ReadOnly})->recordCount(), 2u);
  writeByte(file, 4, 9);  // header says more than the file holds
  EXPECT_EQ(Table::open(file, {OpenMode::ReadOnly})->recordCount(), 3u);
  writeByte(file, 4, 2);
  auto t = Table::open(file, {OpenMode::Shared});
  Record r = t->blank();
  r.setValue("K", QStringLiteral("NEW"));
  EXPECT_EQ(t->append(r), 3u);  // the uncounted bytes are overwritten, not adopted
  EXPECT_EQ(t->read(3).value("K").toString(), QStringLiteral("NEW"));
  // Still three rows of 5 bytes (flag and K) between a 65-byte header and the end mark, 81 in all:
  // the new row took the place of the uncounted one and was not added behind it.
  EXPECT_EQ(fileBytes(file).size(), 32 + 32 + 1 + 3 * 5 + 1);
}

TEST_F(TableTest, PackDropsDeletedRowsCompactsMemosAndKeepsTheLevel) {
  FieldDef n{QStringLiteral("Número"), FieldType::Long, 4, 0};
  Table::create(path("PACK"),
                {{FieldDef::C("NOMBRE_COMPLETO", 10), n, FieldDef::M("OBS")}, {}, 0, 0x59});
  {
    auto t = Table::open(path("PACK"), {OpenMode::Shared});
    for (int i = 1; i <= 6; ++i) {
      Record r = t->blank();
      r.setValue(0, QStringLiteral("fila %1").arg(i));
      r.setValue(1, i);
      // Each memo is 600 copies of the row's own digit, more than one block of 512. Dropping three
      // rows therefore shrinks the memo file, and a memo attached to the wrong row shows.
      r.setValue(2, QString(600, QLatin1Char('0' + i)));
      t->append(r);
    }
    // Deleting only sets the flag: the rows keep their places and numbers until pack() rewrites
    // the table. The snapshot below leaves them out.
    for (std::uint32_t gone : {1u, 4u, 5u}) t->setDeleted(gone, true);
    EXPECT_EQ(errorOf([&] { t->pack(); }).kind(), ErrorKind::InUse);
    Cursor c(*t);
    EXPECT_EQ(c.snapshot(), (QVector<std::uint32_t>{2, 3, 6}));
  }
  const qint64 dbtBefore = fileBytes(path("PACK.DBT")).size();
  auto t = Table::open(path("PACK"), {OpenMode::Exclusive});
  t->pack();
  EXPECT_EQ(t->recordCount(), 3u);
  EXPECT_EQ(t->level(), 7);
  const int kept[] = {2, 3, 6};
  for (std::uint32_t i = 1; i <= 3; ++i) {
    const Record r = t->read(i);
    EXPECT_FALSE(r.isDeleted());
    EXPECT_EQ(r.value(1).toInt(), kept[i - 1]);
    EXPECT_EQ(r.value(2).toString(), QString(600, QLatin1Char('0' + kept[i - 1])));
  }
  EXPECT_LT(fileBytes(path("PACK.DBT")).size(), dbtBefore);
  // The temporary files of the pack must be gone. There is no MDX in the list because the table
  // has no tags.
  EXPECT_EQ(QDir(dir.path()).entryList({"PACK.*"}, QDir::Files),
            QStringList({"PACK.DBF", "PACK.DBT"}));
  // Still ours exclusively after the files were swapped.
  EXPECT_EQ(errorOf([&] { Table::open(path("PACK"), {OpenMode::ReadOnly}); }).kind(),
            ErrorKind::InUse);
  // The same handle must go on working on the swapped files, so it appends here and is then
  // emptied by zap().
  Record r = t->blank();
  r.setValue(1, 7);
  EXPECT_EQ(t->append(r), 4u);
  t->zap();
  EXPECT_EQ(t->recordCount(), 0u);
  t.reset();
  auto again = Table::open(path("PACK"), {OpenMode::ReadOnly});
  EXPECT_EQ(again->recordCount(), 0u);
  // At level 7 the fixed header is 68 bytes and each field descriptor 48. With the terminator and
  // the end mark, and no rows, that makes 214.
  EXPECT_EQ(fileBytes(path("PACK.DBF")).size(), 68 + 3 * 48 + 1 + 1);
}

TEST_F(TableTest, PackKeepsWholeRowsPastTheHeaderCountAndReportsTheRest) {
  Table::create(path("SOBRAN"), {{FieldDef::C("K", 6), FieldDef::M("OBS")}, {}, 0, 0x59});
  {
    auto t = Table::open(path("SOBRAN"), {OpenMode::Shared});
    for (const char* k : {"UNO", "DOS", "TRES", "CUATRO", "CINCO"}) {
      Record r = t->blank();
      r.setValue("K", QString::fromLatin1(k));
      r.setValue("OBS", QStringLiteral("nota de ") + QString::fromLatin1(k));
      t->append(r);
    }
    t->setDeleted(4, true);
  }
  // Appends killed before they counted their rows: rows 3 to 5 past the count, then half a row.
  const QString file = path("SOBRAN.DBF");
  // The count goes back to 2 while five whole rows of 17 bytes (flag, 6 for K, 10 for the memo
  // pointer) remain in the file.
  writeByte(file, 4, 2);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(" MEDIA");  // the eof mark of row 5 is followed by 6 bytes of a row of 17
  }
  auto t = Table::open(file, {OpenMode::Exclusive});
  // Opening keeps to the header count. Only pack() takes in the rows past it.
  EXPECT_EQ(t->recordCount(), 2u);
  // Rows 3, 4 and 5 are adopted, row 4 is dropped because it was marked deleted, and 2 + 3 - 1 = 4
  // are kept. The stray bytes are the six of the half row: the end mark before them is not
  // counted.
  const PackResult done = t->pack();
  EXPECT_EQ(done.adopted, 3u);
  EXPECT_EQ(done.removed, 1u);
  EXPECT_EQ(done.kept, 4u);
  EXPECT_EQ(done.strayBytes, 6);
  ASSERT_EQ(t->recordCount(), 4u);
  const char* kept[] = {"UNO", "DOS", "TRES", "CINCO"};
  for (std::uint32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(t->read(i).value("K").toString(), QString::fromLatin1(kept[i - 1]));
    EXPECT_EQ(t->read(i).value("OBS").toString(),
              QStringLiteral("nota de ") + QString::fromLatin1(kept[i - 1]));
  }
}

namespace {

// Ends the process before the write call numbered `killAt`, as a SIGKILL there would: nothing is
// flushed, closed or cleaned up.
class KillAt : public io::FaultInjector {
 public:
  // Calls are numbered from 1, so a `killAt` of 0 never matches and the object only counts.
  explicit KillAt(int at) : killAt(at) {}
  int killAt, calls = 0;
  io::Fault beforeWrite(io::WriteCall, const QString&, qint64, qint64) override {
    // _exit() runs no destructors and flushes no stdio buffers. The status 9 tells the parent that
    // the process ended here and not by finishing the pack.
    if (++calls == killAt) ::_exit(9);
    return {};
  }
};

// The target folder is emptied first, so that whatever an earlier killed pack left behind cannot
// affect the next step.
void copyFiles(const QString& from, const QString& to) {
  QDir(to).removeRecursively();
  QDir().mkpath(to);
  for (const QString& f : QDir(from).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f));
}

// Both the number and the length depend on `id`, up to 3600 ñ for id 40, so a memo pointer that
// leads to another row's text, or to part of one, cannot compare equal.
QString packNote(int id) { return QStringLiteral("nota %1 ").arg(id) + QString(id * 90, u'ñ'); }

}  // namespace

TEST_F(TableTest, PackKilledAtEveryStepLeavesTheOldTableOrThePackedOne) {
  constexpr int kRows = 40;
  const QString base = path("base");
  QDir().mkpath(base);
  {
    TagDef byCode{QStringLiteral("CODE"), QStringLiteral("CODE"), {}, false, false, false};
    Table::create(base + "/PK.DBF",
                  {{FieldDef::N("ID", 4), FieldDef::C("CODE", 6), FieldDef::M("OBS")},
                   {byCode},
                   0,
                   0x59});
    auto t = Table::open(base + "/PK.DBF", {OpenMode::Shared});
    for (int id = 1; id <= kRows; ++id) {
      Record r = t->blank();
      r.setValue("ID", id);
      // Codes run against the ids: id 1 gets K039 and id 40 gets K000. Index order is then the
      // reverse of file order.
      r.setValue("CODE", QStringLiteral("K%1").arg(kRows - id, 3, 10, QLatin1Char('0')));
      r.setValue("OBS", packNote(id));
      t->append(r);
    }
    // Marks 3, 8, 13 and so on up to 38, the ids with id % 5 == 3. Eight rows go, so a packed
    // table has 32.
    for (std::uint32_t gone = 3; gone <= kRows; gone += 5) t->setDeleted(gone, true);
  }
  // The table is a temporary closed at the end of the statement, so any write made while closing
  // is also numbered and gets its turn to be killed.
  auto packIn = [](const QString& folder, io::FaultInjector* faults) {
    OpenOptions options{OpenMode::Exclusive};
    options.faults = faults;
    Table::open(folder + "/PK.DBF", options)->pack();
  };
  const QString work = path("work");
  copyFiles(base, work);
  // A first run without a kill counts the writes of a whole pack. Each later run starts from a
  // fresh copy of the same files, so write number `step` is the same one there. The check on the
  // count fails if the injector is not being called.
  KillAt counter(0);
  packIn(work, &counter);
  ASSERT_GT(counter.calls, 10);

  int oldSeen = 0, packedSeen = 0;
  for (int step = 1; step <= counter.calls; ++step) {
    SCOPED_TRACE(
        QStringLiteral("killed before write %1 of %2").arg(step).arg(counter.calls).toStdString());
    copyFiles(base, work);
    // The pack runs in a child because the kill ends the whole process. The child leaves through
    // _exit() on every path and never returns into the test runner. Finishing the pack, or an
    // error, gives status 0, which the parent rejects.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      KillAt kill(step);
      try {
        packIn(work, &kill);
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "status " << status;

    auto t = Table::open(work + "/PK.DBF", {OpenMode::Shared});  // never stale, never mixed
    // The row count tells the two permitted outcomes apart: 40 is the old table, fewer the packed
    // one. Everything below must then agree with that one outcome.
    const bool packed = t->recordCount() < std::uint32_t(kRows);
    (packed ? packedSeen : oldSeen)++;
    int expectedId = 0;
    for (std::uint32_t recno = 1; recno <= t->recordCount(); ++recno) {
      const Record r = t->read(recno);
      // Moves to the id this record must hold. In a packed table the dropped ids are passed over,
      // so record 3 goes from 2 past 3 to 4. In the old table it moves one at a time.
      do ++expectedId;
      while (packed && expectedId % 5 == 3);
      const int id = r.value("ID").toInt();
      ASSERT_EQ(id, expectedId) << "record " << recno;
      EXPECT_EQ(r.isDeleted(), !packed && id % 5 == 3);
      ASSERT_EQ(r.value("OBS").toString(), packNote(id)) << "memo of record " << recno;
    }
    // Id 40 is not among the deleted ones, so in either outcome the last record must have brought
    // the count up to it. A table cut short ends lower.
    EXPECT_EQ(expectedId, kRows);
    const QString problem = t->index()->check(
        t->recordCount(), [&t](std::uint32_t recno) { return t->read(recno).raw(); });
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // K039 belongs to id 1, which is never deleted and is record 1 both before and after the pack.
    Cursor byCode(*t, "CODE");
    EXPECT_TRUE(byCode.findKey(QStringLiteral("K%1").arg(kRows - 1, 3, 10, QLatin1Char('0'))));
    EXPECT_EQ(byCode.recno(), 1u);
    t.reset();

    Table::recoverInterruptedPack(work + "/PK.DBF");  // removes what a pack left unfinished
    EXPECT_EQ(QDir(work).entryList({"*.tmp", "*.swap"}, QDir::Files), QStringList());
  }
  // Both outcomes must have occurred. If only one had, the kills would not have fallen on both
  // sides of the moment when the packed files take over.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(packedSeen, 0);
}

TEST_F(TableTest, NamesAreFoundWithoutRegardToCaseAndRemoveTakesTheCompanions) {
  Table::create(path("Alumnos"), {{FieldDef::C("K", 4), FieldDef::M("OBS")}, {}, 0, 0x59});
  EXPECT_TRUE(QFile::exists(path("Alumnos.DBF")));
  EXPECT_TRUE(QFile::exists(path("Alumnos.DBT")));
  // The memo file now differs in case from its table, as happens with files copied from other
  // systems. Opening and removing must still find it.
  QFile::rename(path("Alumnos.DBT"), path("alumnos.dbt"));
  EXPECT_TRUE(Table::exists(path("ALUMNOS")));
  EXPECT_TRUE(Table::exists(path("alumnos.dbf")));
  // A folder of the table's name, or a link to one, is no table; a link to a file is.
  ASSERT_TRUE(QDir().mkpath(path("carpeta.dbf")));
  ASSERT_TRUE(QFile::link(path("carpeta.dbf"), path("enlace.dbf")));
  EXPECT_FALSE(Table::exists(path("CARPETA")));
  EXPECT_FALSE(Table::exists(path("ENLACE")));
  ASSERT_TRUE(QFile::link(path("Alumnos.DBF"), path("copia.dbf")));
  // The name returned is that of the link itself and not of the file it points to.
  EXPECT_EQ(QFileInfo(io::findNoCase(path("COPIA.DBF"))).fileName(), QStringLiteral("copia.dbf"));
  {
    auto t = Table::open(path("ALUMNOS.DBF"), {OpenMode::Shared});
    // The name keeps the spelling on disk, not the one used to open the table.
    EXPECT_EQ(t->name(), QStringLiteral("Alumnos"));
    Record r = t->blank();
    r.setValue("OBS", QStringLiteral("en el .dbt en minúsculas"));
    t->append(r);
    EXPECT_EQ(t->read(1).value("OBS").toString(), QStringLiteral("en el .dbt en minúsculas"));
    EXPECT_EQ(errorOf([&] { Table::remove(path("alumnos")); }).kind(), ErrorKind::InUse);
  }
  Table::remove(path("alumnos"));
  EXPECT_FALSE(Table::exists(path("Alumnos")));
  EXPECT_FALSE(QFile::exists(path("alumnos.dbt")));
  const DbfError e = errorOf([&] { Table::open(path("Alumnos")); });
  EXPECT_EQ(e.kind(), ErrorKind::NotFound);
  EXPECT_EQ(e.message(), QStringLiteral("No existe la tabla «Alumnos»"));
}

TEST_F(TableTest, ReadOnlyOpenRefusesWrites) {
  Table::create(path("LECTURA"), {{FieldDef::C("K", 4)}, {}, 0, 0x59});
  auto t = Table::open(path("LECTURA"), {OpenMode::ReadOnly});
  Record r = t->blank();
  const DbfError e = errorOf([&] { t->append(r); });
  EXPECT_EQ(e.kind(), ErrorKind::ReadOnly);
  EXPECT_EQ(e.message(), QStringLiteral("La tabla «LECTURA» está abierta sólo para lectura"));
  EXPECT_EQ(errorOf([&] { t->lockRecord(1); }).kind(), ErrorKind::ReadOnly);
}

TEST_F(TableTest, AFlaggedButMissingIndexRefusesANormalOpen) {
  Table::create(path("SININDICE"), {{FieldDef::C("K", 4)}, {}, 0, 0x59});
  // Byte 28 of the header says that the table has an index. This table has no tags, so there is no
  // MDX file to back it up.
  writeByte(path("SININDICE.DBF"), 28, 1);
  EXPECT_EQ(errorOf([&] { Table::open(path("SININDICE")); }).kind(), ErrorKind::StaleIndex);
  // The second option lets the open go past an index that is missing or stale. dropIndex() then
  // clears the flag, and the handle is closed before the byte is read from disk.
  auto t = Table::open(path("SININDICE"), {OpenMode::Exclusive, true});  // the rebuild path
  t->dropIndex();
  t.reset();
  EXPECT_EQ(fileBytes(path("SININDICE.DBF")).at(28), 0);
  EXPECT_NO_THROW(Table::open(path("SININDICE")));
}

TEST_F(TableTest, CodePageOfTheLanguageDriverIsUsed) {
  Table::create(path("DOS"), {{FieldDef::C("NOMBRE", 6)}, {}, 0, 0x14});  // DB850ES0
  {
    auto t = Table::open(path("DOS"), {OpenMode::Shared});
    EXPECT_EQ(t->codePage(), tav::core::CodePage::Cp850);
    Record r = t->blank();
    r.setValue("NOMBRE", QStringLiteral("ÑAÑA"));
    t->append(r);
  }
  const QByteArray bytes = fileBytes(path("DOS.DBF"));
  EXPECT_EQ(quint8(bytes.at(29)), 0x14);
  // The text starts after the 32-byte header, one 32-byte descriptor, the terminator and the
  // deletion flag. Ñ is 0xA5 in code page 850 but 0xD1 in 1252. The literal is split because an A
  // right after \xA5 would be read as another hex digit.
  EXPECT_EQ(bytes.mid(32 + 32 + 1 + 1, 4), QByteArray("\xA5"
                                                      "A"
                                                      "\xA5"
                                                      "A"));
}

// Rows appended on an exclusive open to tags found empty are gathered and laid out as trees at
// once: the trees must be those that inserting row by row builds (the same rows in the same
// order, duplicates by record number, one row per key in a unique tag, the FOR filter
// honoured), whether the layout happens at a read in the middle or at the flush.
TEST_F(TableTest, RowsGatheredForEmptyTagsMakeTheTreesInsertingMakes) {
  TableDef def{{FieldDef::C("NOMBRE", 12), FieldDef::N("NOTA", 6, 2), FieldDef::D("FECHA")},
               {},
               0,
               0x59};
  auto tag = [](const char* name, const char* expr, bool descending = false, bool unique = false,
                const char* forExpr = "") {
    TagDef t;
    t.name = QString::fromLatin1(name);
    t.expression = QString::fromLatin1(expr);
    t.descending = descending;
    // A `unique` tag lists one row per key and lets the others be appended: fill() repeats names
    // many times and no append may throw.
    t.unique = unique;
    t.forExpression = QString::fromLatin1(forExpr);
    return t;
  };
  // Keys longer than 8 bytes, shorter ones, numbers, dates; either direction.
  def.tags = {tag("NOMBRE", "NOMBRE"),
              tag("NOTA", "NOTA", true),
              tag("FECHA", "FECHA"),
              tag("FECHAD", "FECHA", true),
              tag("INICIAL", "LEFT(NOMBRE,3)"),
              tag("INICIALD", "LEFT(NOMBRE,3)", true),
              tag("UNICO", "NOMBRE", false, true),
              tag("APROB", "NOMBRE", false, false, "NOTA>=5"),
              // Long keys whose first eight bytes, and more, are the same in every row: runs of
              // thousands put in order beyond them.
              tag("LARGO", "'ABCDEFGHIJ'+NOMBRE"),
              tag("LARGOD", "'ABCDEFGHIJ'+NOMBRE", true)};
  const char* names[] = {"peña", "PEÑA", "Pena", "PEREZ", "álvarez", "ALONSO", "", "Muñoz"};
  auto fill = [&](Table& t, int from, int to) {
    for (int i = from; i < to; ++i) {
      Record r = t.blank();
      // 1009 is prime, so k passes through all its values before repeating. All columns follow
      // from k, so over 3000 rows most keys return three times with identical contents, and only
      // the record number can order them.
      const int k = (i * 7919) % 1009;
      r.setValue(0, QStringLiteral("%1 %2").arg(QString::fromUtf8(names[k % 8])).arg(k % 37));
      // Runs from -150 / 13 to 249 / 13, about -11.54 to 19.15, which fits 6 characters with 2
      // decimals. The filter NOTA>=5 passes from k % 400 = 215 on, since 65 / 13 = 5. Multiples of
      // 11 leave the field blank.
      if (k % 11) r.setValue(1, (k % 400 - 150) / 13.0);  // negatives, zero, blanks, decimals
      if (k % 7) r.setValue(2, QDate(1999, 12, 31).addDays(k * 3 - 1500));
      t.append(r);
    }
  };
  const int kRows = 3000;
  Table::create(path("GATHER"), def);
  Table::create(path("INSERT"), def);
  {
    auto gathered = Table::open(path("GATHER"), {OpenMode::Exclusive});
    fill(*gathered, 0, kRows / 2);
    Cursor c(*gathered, QStringLiteral("NOTA"));  // a read in the middle lays the trees out
    ASSERT_TRUE(c.first());
    fill(*gathered, kRows / 2, kRows);  // then the rows are inserted
    // A shared open does not gather rows, so this table gets its trees by inserting and serves as
    // the reference.
    auto inserted = Table::open(path("INSERT"), {OpenMode::Shared});
    fill(*inserted, 0, kRows);
  }
  auto gathered = Table::open(path("GATHER"), {OpenMode::ReadOnly});
  auto inserted = Table::open(path("INSERT"), {OpenMode::ReadOnly});
  for (const Table* t : {gathered.get(), inserted.get()})
    EXPECT_EQ(t->index()->check(t->recordCount(), [&](std::uint32_t r) { return t->read(r).raw(); }),
              QString());
  for (const QString& name : gathered->tagNames()) {
    // Record numbers can be compared directly because both tables were filled with the same rows
    // in the same order. Entries with equal keys must agree as well.
    QVector<std::uint32_t> order[2];
    int side = 0;
    for (Table* t : {gathered.get(), inserted.get()}) {
      Cursor c(*t, name);
      for (bool ok = c.first(); ok; ok = c.next()) order[side].push_back(c.recno());
      ++side;
    }
    EXPECT_EQ(order[0], order[1]) << qPrintable(name);
    // Two empty walks would also compare equal, so a minimum length is required. UNICO has a lower
    // one because it lists each name once.
    EXPECT_GT(order[0].size(), name == QLatin1String("UNICO") ? 50 : 500) << qPrintable(name);
  }
  // Gathered again on a table emptied by zap, and laid out by the flush of the close.
  gathered.reset();
  {
    auto t = Table::open(path("GATHER"), {OpenMode::Exclusive});
    t->zap();
    fill(*t, 0, 500);
  }
  auto again = Table::open(path("GATHER"), {OpenMode::ReadOnly});
  EXPECT_EQ(again->index()->check(again->recordCount(),
                                  [&](std::uint32_t r) { return again->read(r).raw(); }),
            QString());
}

// A field's stored bytes go from one record to another only where they mean the same value
// there: same type, width and decimals, not a memo, one code page. Elsewhere nothing is copied,
// and the caller stores the value itself.
TEST_F(TableTest, StoredBytesAreCopiedOnlyBetweenFieldsLaidOutAlike) {
  const FieldDef memo = FieldDef::M("OBS");
  const QVector<FieldDef> fields = {FieldDef::C("NOMBRE", 6), FieldDef::C("LARGO", 8),
                                    FieldDef::N("IMPORTE", 8, 2), FieldDef::N("OTRO", 8, 1), memo};
  Table::create(path("ORIGEN"), {fields, {}, 0, 0x59});
  Table::create(path("DESTINO"), {fields, {}, 0, 0x59});
  Table::create(path("DOS"), {fields, {}, 0, 0x14});  // the same fields in code page 850
  auto origen = Table::open(path("ORIGEN"));
  auto destino = Table::open(path("DESTINO"));
  auto dos = Table::open(path("DOS"));
  Record de = origen->blank();
  de.setValue("NOMBRE", QStringLiteral("ÑAÑA"));
  de.setValue("IMPORTE", 12.5);
  de.setValue("OBS", QStringLiteral("nota"));
  origen->append(de);

  Record a = destino->blank();
  // The record's bytes before the refused copies, to show that a refusal writes nothing, not even
  // in part.
  const QByteArray blanca = a.raw();
  EXPECT_FALSE(a.copyStored(1, de, 0));  // wider
  EXPECT_FALSE(a.copyStored(3, de, 2));  // other decimals
  EXPECT_FALSE(a.copyStored(4, de, 4));  // a memo's pointer into the other table's file
  Record b = dos->blank();
  EXPECT_FALSE(b.copyStored(0, de, 0));  // other code page: ÑAÑA is stored otherwise there
  EXPECT_EQ(a.raw(), blanca);
  ASSERT_TRUE(a.copyStored(0, de, 0));
  ASSERT_TRUE(a.copyStored(2, de, 2));
  EXPECT_EQ(a.value(0).toString(), QStringLiteral("ÑAÑA"));
  EXPECT_EQ(a.value(2).toDouble(), 12.5);
  // The copied bytes must also survive storage: append() returns the new record number, and the
  // row is read back from the table by it.
  EXPECT_EQ(destino->read(destino->append(a)).value(0).toString(), QStringLiteral("ÑAÑA"));
}
