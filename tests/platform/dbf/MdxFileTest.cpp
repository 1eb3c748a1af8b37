#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "MdxTestSupport.h"
#include "TestData.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/MdxKeys.h"

using namespace tav::dbf;
using tav::dbf::test::layout;
using tav::dbf::test::RawTable;
using tav::dbf::test::walkRecnos;

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

QByteArray zeros(int n) { return QByteArray(n, '\0'); }

// Puts `bytes` at `offset` of `image`.
void put(QByteArray& image, int offset, const QByteArray& bytes) {
  image.replace(offset, bytes.size(), bytes);
}

QByteArray le32(std::uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
  return b;
}

QByteArray nameField(const char* s, int width) { return QByteArray(s).leftJustified(width, '\0'); }

// The two-tag example of the format notes, built record by record through MdxFile.
class DemoIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    table.fields =
        layout({FieldDef::N("CODIGO", 5, 1), FieldDef::C("NOMBRE", 8), FieldDef::D("ALTA")});
    table.append({" 20.5", "PEREZ", "20240915"});
    table.append({"  7.0", "ALONSO", "20240915"});
    table.append({" -3.0", "PEREZ", "20240915"});
    path = dir.filePath(QStringLiteral("DEMO.MDX"));
    auto mdx = MdxFile::create(path, QStringLiteral("DEMO"), 0x1B, table.fields);
    TagDef codigo{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), {}, true, false, false};
    TagDef nombre{QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {}, false, false, true};
    mdx->addTag(codigo, 0, table.source());
    mdx->addTag(nombre, 0, table.source());
    for (std::uint32_t r = 1; r <= 3; ++r) {
      mdx->checkInsert(r, table.records[int(r) - 1]);
      mdx->insert(r, table.records[int(r) - 1]);
    }
    EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
  }
  QTemporaryDir dir;
  RawTable table;
  QString path;
};

TEST_F(DemoIndex, FileMatchesTheWorkedExampleByteByByte) {
  const QByteArray file = fileBytes(path);
  ASSERT_EQ(file.size(), 6144);

  QByteArray header = zeros(2048);
  put(header, 0, "\x02");
  put(header, 4, nameField("DEMO", 16));
  put(header, 20, QByteArray::fromHex("02000004"));
  put(header, 24, QByteArray::fromHex("013020000200031B0C000000"));
  put(header, 529, "\x01");
  put(header, 544,
      le32(4) + nameField("CODIGO", 11) +
          QByteArray::fromHex("100002000"
                              "2"
                              "4E"));
  put(header, 576,
      le32(8) + nameField("NOMBRE", 11) +
          QByteArray::fromHex("10000001024"
                              "3"));
  QByteArray actual = file.left(2048);
  // Dates (1-3, 44-46) are today's; 47-51 are this engine's stale mark and change count.
  for (int i : {1, 2, 3, 44, 45, 46, 47, 48, 49, 50, 51}) actual[i] = 0;
  EXPECT_EQ(actual.toHex(' ').toStdString(), header.toHex(' ').toStdString());
  EXPECT_EQ(file[47], '\0');  // clean

  QByteArray codigo = zeros(1024);
  put(codigo, 0,
      le32(6) + le32(2) +
          QByteArray::fromHex("504E001B0C003F0000001000040000"
                              "01"));
  put(codigo, 24, "CODIGO");
  put(codigo, 246, "\x01");
  put(codigo, 248, le32(6) + le32(6));
  put(codigo, 480, "\x01");
  QByteArray codigoActual = file.mid(2048, 1024);
  for (int i : {257, 258, 259}) codigoActual[i] = 0;
  EXPECT_EQ(codigoActual.toHex(' ').toStdString(), codigo.toHex(' ').toStdString());

  QByteArray leaf = zeros(1024);
  put(leaf, 0, le32(3));
  put(leaf, 8, le32(3) + QByteArray::fromHex("358530"));
  put(leaf, 24, le32(2) + QByteArray::fromHex("350570"));
  put(leaf, 40, le32(1) + QByteArray::fromHex("360D2050"));
  EXPECT_EQ(file.mid(3072, 1024).toHex(' ').toStdString(), leaf.toHex(' ').toStdString());

  QByteArray nombre = zeros(1024);
  put(nombre, 0, le32(10) + le32(2) + QByteArray::fromHex("1843001B0800540000000C0004000000"));
  put(nombre, 24, "NOMBRE");
  put(nombre, 246, "\x01");
  put(nombre, 248, le32(10) + le32(10));
  put(nombre, 480, "\x01");
  QByteArray nombreActual = file.mid(4096, 1024);
  for (int i : {257, 258, 259}) nombreActual[i] = 0;
  EXPECT_EQ(nombreActual.toHex(' ').toStdString(), nombre.toHex(' ').toStdString());

  QByteArray leaf2 = zeros(1024);
  put(leaf2, 0, le32(3));
  put(leaf2, 8, le32(1) + "PEREZ   ");
  put(leaf2, 20, le32(3) + "PEREZ   ");
  put(leaf2, 32, le32(2) + "ALONSO  ");
  EXPECT_EQ(file.mid(5120, 1024).toHex(' ').toStdString(), leaf2.toHex(' ').toStdString());
}

// Another reader of the format walks our tags in the same order.
TEST_F(DemoIndex, PerlIndexDumpReadsOurTags) {
  if (!QFile::exists(QStringLiteral("/usr/bin/index_dump")))
    GTEST_SKIP() << "index_dump not installed";
  auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/index_dump"), args);
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
  };
  EXPECT_EQ(run({path}), QByteArray("CODIGO\nNOMBRE\n"));
  EXPECT_EQ(run({path, QStringLiteral("NOMBRE")}),
            QByteArray("PEREZ    1\nPEREZ    3\nALONSO   2\n"));
  const QList<QByteArray> lines = run({path, QStringLiteral("CODIGO")}).split('\n');
  QList<QByteArray> recnos;
  for (const QByteArray& l : lines)
    if (!l.isEmpty()) recnos << l.split(' ').last();
  EXPECT_EQ(recnos, (QList<QByteArray>{"3", "2", "1"}));
}

TEST_F(DemoIndex, ReopenedSharedReadsTheSameTags) {
  auto mdx = MdxFile::open(path, table.fields, 0x1B, false, false);
  ASSERT_EQ(mdx->tagCount(), 2);
  EXPECT_EQ(mdx->tagIndex(QStringLiteral("nombre")), 1);
  const TagInfo& t = mdx->tag(0);
  EXPECT_TRUE(t.def.unique);
  EXPECT_FALSE(t.def.distinct);
  EXPECT_EQ(t.keyType, 'N');
  EXPECT_TRUE(mdx->tag(1).def.descending);
  EXPECT_EQ(walkRecnos(*mdx, 0), (QVector<std::uint32_t>{3, 2, 1}));
  EXPECT_EQ(walkRecnos(*mdx, 1), (QVector<std::uint32_t>{1, 3, 2}));
  EXPECT_EQ(walkRecnos(*mdx, 1, true), (QVector<std::uint32_t>{2, 3, 1}));
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
  EXPECT_THROW(mdx->insert(4, table.records[0]), DbfError);
}

// ---------------------------------------------------------------------------------------------
// The level-7 layout: version 3, 43-byte tag entries with names up to 32 characters, keys on the
// stored bytes of auto-increment fields.

class Level7Index : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    table.fields = layout({FieldDef{QStringLiteral("Codigo"), FieldType::AutoInc, 4, 0},
                           FieldDef::C("NOMBRE", 8)});
    table.append({QByteArray::fromHex("80000001"), "PEREZ"});
    table.append({QByteArray::fromHex("80000002"), "ALONSO"});
    table.append({QByteArray::fromHex("80000003"), "PEREZ"});
    path = dir.filePath(QStringLiteral("DEMO7.MDX"));
    auto mdx = MdxFile::create(path, QStringLiteral("DEMO7"), 0x58, table.fields, nullptr, 7);
    mdx->addTag({QStringLiteral("CODIGO"), QStringLiteral("Codigo"), {}, true, false, false}, 0,
                table.source());
    mdx->addTag({kLongName, QStringLiteral("Nombre"), {}, false, false, false}, 0,
                table.source());
    for (std::uint32_t r = 1; r <= 3; ++r) {
      mdx->checkInsert(r, table.records[int(r) - 1]);
      mdx->insert(r, table.records[int(r) - 1]);
    }
  }
  const QString kLongName = QStringLiteral("NOMBRE_COMPLETO_DEL_ALUMNO_2025");  // 31 characters
  QTemporaryDir dir;
  RawTable table;
  QString path;
};

TEST_F(Level7Index, FileIsLaidOutAsTheLevel7LayoutByteByByte) {
  const QByteArray file = fileBytes(path);
  ASSERT_EQ(file.size(), 6144);

  QByteArray header = zeros(2048);
  put(header, 0, "\x03");
  put(header, 4, nameField("DEMO7", 16));
  put(header, 20, QByteArray::fromHex("02000004"));
  put(header, 24, QByteArray::fromHex("01302B0002000358" "0C000000"));
  put(header, 529, "\x01");
  // Entry k at 512 + 43 k: page, 33-byte name, format (plain | unique), threads, 02, key type.
  put(header, 555, le32(4) + nameField("CODIGO", 33) + QByteArray::fromHex("50000200022B"));
  put(header, 598,
      le32(8) + nameField("NOMBRE_COMPLETO_DEL_ALUMNO_2025", 33) +
          QByteArray::fromHex("100000010243"));
  QByteArray actual = file.left(2048);
  for (int i : {1, 2, 3, 44, 45, 46, 47, 48, 49, 50, 51}) actual[i] = 0;
  EXPECT_EQ(actual.toHex(' ').toStdString(), header.toHex(' ').toStdString());
  EXPECT_EQ(file[47], '\0');  // clean

  // Tag headers as in the level-IV layout; the expression keeps the case it was typed in.
  QByteArray codigo = zeros(1024);
  put(codigo, 0, le32(6) + le32(2) + QByteArray::fromHex("502B00580400" "7E000000" "0800040000" "01"));
  put(codigo, 24, "Codigo");
  put(codigo, 246, "\x01");
  put(codigo, 248, le32(6) + le32(6));
  put(codigo, 480, "\x01");
  QByteArray codigoActual = file.mid(2048, 1024);
  for (int i : {257, 258, 259}) codigoActual[i] = 0;
  EXPECT_EQ(codigoActual.toHex(' ').toStdString(), codigo.toHex(' ').toStdString());

  QByteArray leaf = zeros(1024);  // 4-byte keys: the stored field bytes, items of 8
  put(leaf, 0, le32(3));
  put(leaf, 8, le32(1) + QByteArray::fromHex("80000001"));
  put(leaf, 16, le32(2) + QByteArray::fromHex("80000002"));
  put(leaf, 24, le32(3) + QByteArray::fromHex("80000003"));
  EXPECT_EQ(file.mid(3072, 1024).toHex(' ').toStdString(), leaf.toHex(' ').toStdString());

  QByteArray nombre = zeros(1024);
  put(nombre, 0, le32(10) + le32(2) + QByteArray::fromHex("1043005808005400" "00000C00" "0400000" "0"));
  put(nombre, 24, "Nombre");
  put(nombre, 246, "\x01");
  put(nombre, 248, le32(10) + le32(10));
  put(nombre, 480, "\x01");
  QByteArray nombreActual = file.mid(4096, 1024);
  for (int i : {257, 258, 259}) nombreActual[i] = 0;
  EXPECT_EQ(nombreActual.toHex(' ').toStdString(), nombre.toHex(' ').toStdString());

  QByteArray leaf2 = zeros(1024);
  put(leaf2, 0, le32(3));
  put(leaf2, 8, le32(2) + "ALONSO  ");
  put(leaf2, 20, le32(1) + "PEREZ   ");
  put(leaf2, 32, le32(3) + "PEREZ   ");
  EXPECT_EQ(file.mid(5120, 1024).toHex(' ').toStdString(), leaf2.toHex(' ').toStdString());
}

TEST_F(Level7Index, ReopenedSharedIsWalkedSearchedAppendedToAndChecked) {
  auto mdx = MdxFile::open(path, table.fields, 0x58, true, false);
  EXPECT_EQ(mdx->formatVersion(), 3);
  ASSERT_EQ(mdx->tagCount(), 2);
  EXPECT_EQ(mdx->tagIndex(kLongName.toLower()), 1);
  EXPECT_EQ(mdx->tag(0).keyType, '+');
  EXPECT_TRUE(mdx->tag(0).def.unique);
  EXPECT_EQ(mdx->tag(0).def.expression, QStringLiteral("Codigo"));
  EXPECT_EQ(walkRecnos(*mdx, 0), (QVector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(walkRecnos(*mdx, 1), (QVector<std::uint32_t>{2, 1, 3}));

  // Appends past the first leaf, in descending key order, so that byte order must do the
  // sorting: codes 1000 down to 4, then a negative one.
  std::uint32_t recno = 3;
  for (int code = 1000; code >= 4; --code) {
    char key[4];
    longKey(code, key);
    const std::uint32_t r = table.append({QByteArray(key, 4), "GARCIA"});
    mdx->checkInsert(r, table.records[int(r) - 1]);
    mdx->insert(r, table.records[int(r) - 1]);
    recno = r;
  }
  char minus[4];
  longKey(-5, minus);
  const std::uint32_t negative = table.append({QByteArray(minus, 4), "ZAPATA"});
  mdx->insert(negative, table.records[int(negative) - 1]);
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());

  const QVector<std::uint32_t> order = walkRecnos(*mdx, 0);
  ASSERT_EQ(order.size(), int(table.count()));
  EXPECT_EQ(order.front(), negative);
  EXPECT_EQ(order.mid(1, 3), (QVector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(order[4], recno);  // code 4, appended last of the run

  auto w = mdx->walker(0);
  int prefix = 0;
  const QByteArray k500 = mdx->searchKey(0, 500, &prefix);
  ASSERT_TRUE(w->seek(k500, prefix));
  EXPECT_EQ(w->recno(), 3u + 501u);  // code 1000 is record 4
  const QByteArray k1001 = mdx->searchKey(0, 1001, &prefix);
  EXPECT_FALSE(w->seek(k1001, prefix));

  // A unique auto-increment key is stored once; the file reopens sound.
  mdx->insert(negative + 1, table.records[0]);
  table.records.push_back(table.records[0]);
  mdx.reset();
  auto again = MdxFile::open(path, table.fields, 0x58, false, false);
  EXPECT_EQ(walkRecnos(*again, 0).size(), int(table.count()) - 1);
  EXPECT_EQ(again->check(table.count(), table.source()), QString());
}

TEST_F(Level7Index, UnknownLayoutsAreNotDamage) {
  const QByteArray good = fileBytes(path);
  const QString p = dir.filePath(QStringLiteral("OTRO.MDX"));
  for (const auto& [offset, byte] : std::vector<std::pair<int, char>>{{0, 4}, {26, 0x30}, {2057, 'O'}}) {
    QByteArray image = good;
    image[offset] = byte;
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(image);
    f.close();
    try {
      MdxFile::open(p, table.fields, 0x58, false, false);
      ADD_FAILURE() << "byte " << offset << " accepted";
    } catch (const DbfError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::StaleIndex) << offset;
      EXPECT_EQ(e.message(), QStringLiteral("Índice «OTRO.MDX»: formato de índice no admitido: "
                                            "reconstruya los índices."));
    }
  }
}

// ---------------------------------------------------------------------------------------------

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  std::unique_ptr<MdxFile> create(std::uint8_t ldid = 0x59) {
    return MdxFile::create(dir.filePath(QStringLiteral("T.MDX")), QStringLiteral("T"), ldid,
                           table.fields);
  }
  void insert(MdxFile& mdx, const QList<QByteArray>& values, bool deleted = false) {
    const QByteArray rec = table.make(values, deleted);
    const std::uint32_t r = table.count() + 1;
    mdx.checkInsert(r, rec);
    table.records.push_back(rec);
    mdx.insert(r, rec);
  }
  void update(MdxFile& mdx, std::uint32_t r, const QList<QByteArray>& values) {
    const QByteArray rec = table.make(values);
    mdx.checkUpdate(r, table.records[int(r) - 1], rec);
    mdx.update(r, table.records[int(r) - 1], rec);
    table.records[int(r) - 1] = rec;
  }
  QTemporaryDir dir;
  RawTable table;
};

TEST_F(Fixture, UniqueIndexesTheFirstRecordDistinctRefusesLiveDuplicates) {
  table.fields = layout({FieldDef::C("CODIGO", 4), FieldDef::C("NOMBRE", 10)});
  auto mdx = create();
  mdx->addTag({QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), {}, true, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {}, false, true, false}, 0,
              table.source());
  std::set<std::uint32_t> deleted;
  mdx->setDeletedTest([&](std::uint32_t r) { return deleted.count(r) > 0; });
  insert(*mdx, {"A1", "ANA"});
  insert(*mdx, {"A1", "LUIS"});  // unique: stored, not indexed
  EXPECT_EQ(walkRecnos(*mdx, 0), (QVector<std::uint32_t>{1}));
  try {
    mdx->checkInsert(3, table.make({"B2", "ANA"}));
    FAIL() << "duplicate accepted";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::KeyViolation);
    EXPECT_EQ(e.detail(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(e.message(), QStringLiteral("Clave duplicada en el índice «NOMBRE» de la tabla «T»"));
  }
  // Updating a record to another record's key is refused; keeping its own key is not.
  EXPECT_THROW(mdx->checkUpdate(2, table.records[1], table.make({"A1", "ANA"})), DbfError);
  EXPECT_NO_THROW(mdx->checkUpdate(1, table.records[0], table.make({"Z9", "ANA"})));
  // A deleted holder does not block the key, and keeps its entry until pack.
  deleted.insert(1);
  insert(*mdx, {"C3", "ANA"});
  EXPECT_EQ(walkRecnos(*mdx, 1), (QVector<std::uint32_t>{1, 3, 2}));
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
  // Bulk build refuses live duplicates too, and leaves the file as it was.
  table.records[0][0] = ' ';
  const QByteArray before = fileBytes(dir.filePath(QStringLiteral("T.MDX")));
  EXPECT_THROW(mdx->addTag({QStringLiteral("N2"), QStringLiteral("NOMBRE"), {}, false, true, false},
                           table.count(), table.source()),
               DbfError);
  EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("T.MDX"))), before);
}

TEST_F(Fixture, UniqueTagKeepsEveryKeyWhenTheIndexedRecordChanges) {
  table.fields = layout({FieldDef::C("CODIGO", 4)});
  auto mdx = create();
  mdx->setRecordSource([&] { return table.count(); }, table.source());
  mdx->addTag({QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), {}, true, false, false}, 0,
              table.source());
  insert(*mdx, {"A"});
  insert(*mdx, {"A"});
  insert(*mdx, {"A"});
  update(*mdx, 1, {"B"});
  EXPECT_EQ(walkRecnos(*mdx, 0), (QVector<std::uint32_t>{2, 1}));
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
}

// A cache at its limit evicts some nodes, not all of them: the upper levels of the tree, used
// by every search, stay, and a search costs about one read (its leaf) instead of a descent.
TEST_F(Fixture, PageCacheAtItsLimitEvictsGraduallyAndKeepsTheUpperLevels) {
  table.fields = layout({FieldDef::C("CLAVE", 100)});
  for (int i = 0; i < 2000; ++i) table.append({QByteArray::number(i * 7919 % 2000).rightJustified(6, '0')});
  create()->addTag({QStringLiteral("CLAVE"), QStringLiteral("CLAVE"), {}, false, false, false},
                   table.count(), table.source());  // 9 keys a node: about 250 nodes, 4 levels
  auto mdx = MdxFile::open(dir.filePath(QStringLiteral("T.MDX")), table.fields, 0x59, false, true);
  constexpr std::size_t kLimit = 64 * 1024;  // 64 nodes
  mdx->setCacheLimit(kLimit);

  QVector<std::uint32_t> order = walkRecnos(*mdx, 0);
  ASSERT_EQ(order.size(), 2000);
  EXPECT_LE(mdx->cacheStats().bytes, kLimit + 8 * 1024);
  EXPECT_GE(mdx->cacheStats().bytes, kLimit / 2);

  QRandomGenerator rng(7);
  auto w = mdx->walker(0);
  for (int i = 0; i < 200; ++i)  // warm up
    w->seek(QByteArray::number(rng.bounded(2000)).rightJustified(6, '0'), 6);
  const std::uint64_t before = mdx->cacheStats().reads;
  constexpr int kSeeks = 1000;
  for (int i = 0; i < kSeeks; ++i) {
    const QByteArray key = QByteArray::number(rng.bounded(2000)).rightJustified(6, '0');
    ASSERT_TRUE(w->seek(key, 6));
    ASSERT_EQ(w->key().left(6), key);
    EXPECT_LE(mdx->cacheStats().bytes, kLimit + 8 * 1024);
  }
  EXPECT_LT(double(mdx->cacheStats().reads - before) / kSeeks, 1.3);
  EXPECT_EQ(walkRecnos(*mdx, 0), order);
}

// A seek from where a walk stands lands where a seek from the root lands: from every entry,
// reached by a step (inside a leaf or off one) or by the seek before, for keys before it, on its
// leaf, on the next leaf and past it, and past the end; opened exclusively or shared, with every
// node held or with a cache too small to hold the next leaf.
TEST_F(Fixture, ASeekFromWhereAWalkStandsLandsWhereASeekFromTheRootLands) {
  table.fields = layout({FieldDef::C("CLAVE", 100)});
  auto code = [](int k) { return QByteArray::number(k).rightJustified(6, '0'); };
  for (int i = 0; i < 600; ++i) table.append({code(i * 7919 % 270)});  // each key 2 or 3 times
  create()->addTag({QStringLiteral("CLAVE"), QStringLiteral("CLAVE"), {}, false, false, false},
                   table.count(), table.source());  // 9 entries a leaf
  using Landing = std::pair<std::uint32_t, QByteArray>;
  auto landing = [](const MdxFile::Walker& w) {
    return w.valid() ? Landing(w.recno(), w.key().left(6)) : Landing(0, {});
  };
  struct Case {
    bool exclusive;
    std::size_t cacheLimit;  // 0: the default
  };
  for (const Case c :
       {Case{true, 0}, Case{false, 0}, Case{true, 12 * 1024}, Case{false, 12 * 1024}}) {
    SCOPED_TRACE(testing::Message() << "exclusive " << c.exclusive << ", cache " << c.cacheLimit);
    auto mdx = MdxFile::open(dir.filePath(QStringLiteral("T.MDX")), table.fields, 0x59, false,
                             c.exclusive);
    if (c.cacheLimit) mdx->setCacheLimit(c.cacheLimit);
    auto fresh = mdx->walker(0), walking = mdx->walker(0);
    auto expectSame = [&](const QByteArray& key, bool thenStep = true) {
      const bool found = walking->seek(key, 6);
      EXPECT_EQ(found, fresh->seek(key, 6));
      EXPECT_EQ(landing(*walking), landing(*fresh));
      // And a walk goes on from there as from the other.
      if (found && thenStep) {
        EXPECT_EQ(walking->next(), fresh->next());
      }
      EXPECT_EQ(landing(*walking), landing(*fresh));
    };
    QVector<Landing> entries;
    for (bool ok = fresh->first(); ok; ok = fresh->next()) entries << landing(*fresh);
    ASSERT_EQ(entries.size(), 600);
    for (int p = 0; p < entries.size(); ++p) {
      for (int ahead : {-1, 0, 1, 2, 3, 5, 8, 13, 400}) {
        SCOPED_TRACE(testing::Message() << "entry " << p << ", key " << ahead << " ahead");
        // On entry p by a step from the one before it.
        ASSERT_TRUE(p == 0 ? walking->first()
                           : walking->seekEntry(entries[p - 1].second.leftJustified(100, ' '),
                                                entries[p - 1].first) &&
                                 walking->next());
        ASSERT_EQ(landing(*walking), entries[p]);
        const int key = entries[p].second.toInt();
        expectSame(code(key + ahead), ahead % 2 == 0);
        // And back, to a key between the entry stepped to and the one landed on.
        if (ahead > 1) expectSame(code(key + 1));
      }
    }
    // Keys sought one after the other, each from where the last seek and its step left the
    // walker: mostly ahead, now and then back.
    QRandomGenerator rng(11);
    for (int k = 0; k < 290 * 20; k += 1 + int(rng.bounded(12))) {
      SCOPED_TRACE(k);
      expectSame(code(k % 290), rng.bounded(2) == 0);
      if (rng.bounded(3) == 0)
        expectSame(code(k % 290 - 1 - int(rng.bounded(6))), rng.bounded(2) == 0);
    }
  }
}

// The key of a text sought, made straight from its characters into a buffer used before: blanks
// at the end dropped, cut to the key's length (blanks inside kept), letters in the code page, '?'
// for what it cannot hold, the rest blanks; the prefix is what the text fills. On a number tag
// the text is read as the number.
TEST_F(Fixture, ATextSearchKeyIsMadeStraightFromItsCharacters) {
  table.fields = layout({FieldDef::C("NOMBRE", 6), FieldDef::N("NUMERO", 5)});
  auto mdx = create(0x03);  // Windows-1252
  for (const char* name : {"NOMBRE", "NUMERO"})
    mdx->addTag({QString::fromLatin1(name), QString::fromLatin1(name), {}, false, false, false}, 0,
                table.source());
  const struct {
    const char* text;
    QByteArray key;
    int prefix;
  } cases[] = {{"ANA", "ANA   ", 3},    {"ANA   ", "ANA   ", 3},   {"", "      ", 0},
               {"   ", "      ", 0},    {" ANA", " ANA  ", 4},     {"MUÑOZ", "MU\xD1OZ ", 5},
               {"WAŁĘSA", "WA??SA", 6}, {"AB  CDEF", "AB  CD", 6}, {"ABCDEF  ", "ABCDEF", 6}};
  QByteArray key = "left over from the last search";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mdx->textSearchKey(0, QString::fromUtf8(c.text), key), c.prefix);
    EXPECT_EQ(key, c.key);
  }
  int prefix = 0;
  mdx->textSearchKey(1, u"12", key);
  EXPECT_EQ(key, mdx->searchKey(1, 12.0, &prefix));
}

TEST_F(Fixture, NameDiffersFromExpressionAndKeyTypes) {
  table.fields = layout({FieldDef::N("NUMERO", 6), FieldDef::C("MATERIAL", 6), FieldDef::L("BAJA"),
                         FieldDef::D("FECHA")});
  auto mdx = create();
  mdx->addTag({QStringLiteral("MUMERO"), QStringLiteral("NUMERO"), {}, true, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("BAJA"), QStringLiteral("BAJA"), {}, false, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("FECHA"), QStringLiteral("FECHA"), {}, false, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("MATBAJA"), QStringLiteral("MATERIAL"), QStringLiteral("BAJA"), false,
               false, false},
              0, table.source());
  insert(*mdx, {"10", "TIZA", "T", "20240101"});
  insert(*mdx, {"-2", "PAPEL", "F", ""});
  insert(*mdx, {"3", "GOMA", " ", "19991231"});
  insert(*mdx, {"", "LAPIZ", "T", "20240101"});
  EXPECT_EQ(mdx->tagIndex(QStringLiteral("mumero")), 0);
  EXPECT_EQ(mdx->tag(0).def.expression, QStringLiteral("NUMERO"));
  EXPECT_EQ(mdx->tag(0).keyType, 'N');
  EXPECT_EQ(mdx->tag(1).keyType, 'C');
  EXPECT_EQ(mdx->tag(1).keyLength, 1);
  EXPECT_EQ(mdx->tag(2).keyType, 'D');
  EXPECT_EQ(walkRecnos(*mdx, 0), (QVector<std::uint32_t>{2, 4, 3, 1}));  // blank number = 0
  EXPECT_EQ(walkRecnos(*mdx, 1), (QVector<std::uint32_t>{3, 2, 1, 4}));  // space, F, T
  EXPECT_EQ(walkRecnos(*mdx, 2), (QVector<std::uint32_t>{3, 1, 4, 2}));  // blank date last
  EXPECT_EQ(walkRecnos(*mdx, 3), (QVector<std::uint32_t>{4, 1}));        // FOR BAJA
  update(*mdx, 1, {"10", "TIZA", "F", "20240101"});
  update(*mdx, 2, {"-2", "PAPEL", "T", ""});
  EXPECT_EQ(walkRecnos(*mdx, 3), (QVector<std::uint32_t>{4, 2}));
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
  // A numeric search key finds the record; a date one too.
  auto w = mdx->walker(0);
  EXPECT_TRUE(w->seek(mdx->searchKey(0, 3, nullptr), 12));
  EXPECT_EQ(w->recno(), 3u);
  auto wd = mdx->walker(2);
  EXPECT_TRUE(wd->seek(mdx->searchKey(2, QDate(2024, 1, 1), nullptr), 8));
  EXPECT_EQ(wd->recno(), 1u);
  // The tag table marks plain-field tags only.
  const QByteArray file = fileBytes(dir.filePath(QStringLiteral("T.MDX")));
  EXPECT_EQ(file[544 + 15], '\x10');
  EXPECT_EQ(file[544 + 3 * 32 + 15], '\x00');
}

TEST_F(Fixture, PrefixSeekUnderTheSpanishCollation) {
  table.fields =
      layout({FieldDef::C("APELLIDO", 10), FieldDef::C("NIVEL", 2), FieldDef::C("CURSO", 1)});
  auto mdx = create(0x59);
  mdx->addTag({QStringLiteral("APELLIDO"), QStringLiteral("APELLIDO"), {}, false, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("NIVCUR"), QStringLiteral("NIVEL+CURSO"), {}, false, false, false}, 0,
              table.source());
  for (const char* name : {"PEREZ",
                           "pe\xf1"
                           "a",
                           "PE\xd1"
                           "A",
                           "PENA", "alvarez", "ALONSO", "\xc1VILA", "MU\xd1OZ"})
    insert(*mdx, {name, "ES", "1"});
  QVector<QByteArray> order;
  auto w = mdx->walker(0);
  for (bool ok = w->first(); ok; ok = w->next()) order << w->key().trimmed();
  // Character by character: "peña" comes before "PENA" because p sorts before P.
  EXPECT_EQ(order, (QVector<QByteArray>{"alvarez", "ALONSO", "\xc1VILA", "MU\xd1OZ",
                                        "pe\xf1"
                                        "a",
                                        "PENA",
                                        "PE\xd1"
                                        "A",
                                        "PEREZ"}));
  int prefix = 0;
  const QByteArray k = mdx->searchKey(0, QStringLiteral("PEÑ"), &prefix);
  EXPECT_EQ(prefix, 3);
  ASSERT_TRUE(w->seek(k, prefix));
  EXPECT_EQ(w->key().trimmed(), QByteArray("PE\xd1"
                                           "A"));
  const QByteArray pez = mdx->searchKey(0, QStringLiteral("PEZ"), &prefix);
  EXPECT_FALSE(w->seek(pez, prefix));
  EXPECT_TRUE(w->seekEntry(QByteArray("PENA").leftJustified(10, ' '), 4));
  EXPECT_FALSE(w->seekEntry(QByteArray("PENA").leftJustified(10, ' '), 5));
  const QByteArray joined =
      mdx->searchKey(1, QVariantList{QStringLiteral("ES"), QStringLiteral("1")}, &prefix);
  EXPECT_EQ(joined, QByteArray("ES1"));
}

// Many inserts and key changes, checked against a model after each phase.
TEST_F(Fixture, RandomInsertsAndUpdatesKeepEveryTagSound) {
  table.fields = layout({FieldDef::C("NOMBRE", 6), FieldDef::N("IMPORTE", 8, 2),
                         FieldDef::D("FECHA"), FieldDef::C("GRUPO", 1)});
  auto mdx = create(0x59);
  mdx->setRecordSource([&] { return table.count(); }, table.source());
  mdx->addTag({QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {}, false, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("IMPORTE"), QStringLiteral("IMPORTE"), {}, false, false, true}, 0,
              table.source());
  mdx->addTag({QStringLiteral("FECHA"), QStringLiteral("FECHA"), {}, false, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), {}, true, false, false}, 0,
              table.source());
  mdx->addTag({QStringLiteral("GRUNOM"), QStringLiteral("GRUPO+UPPER(NOMBRE)"),
               QStringLiteral("IMPORTE > 0"), false, false, false},
              0, table.source());
  QRandomGenerator rng(1234);
  const char letters[] = "aAbBnN\xf1\xd1zZ\xe1\xc1 ";
  auto randomRecord = [&]() -> QList<QByteArray> {
    QByteArray name;
    const int len = 1 + int(rng.bounded(3));  // few distinct names: long runs of duplicates
    for (int i = 0; i < len; ++i) name += letters[rng.bounded(int(sizeof letters) - 1)];
    const QByteArray amount = QByteArray::number(int(rng.bounded(2001)) - 1000) + "." +
                              QByteArray::number(rng.bounded(10)) + "0";
    const QByteArray date =
        rng.bounded(10) == 0 ? QByteArray() : QByteArray::number(20200101 + rng.bounded(28));
    return {name, amount, date, QByteArray(1, char('A' + rng.bounded(5)))};
  };
  for (int i = 0; i < 3000; ++i) insert(*mdx, randomRecord());
  ASSERT_EQ(mdx->check(table.count(), table.source()), QString());
  for (int i = 0; i < 3000; ++i) update(*mdx, 1 + rng.bounded(table.count()), randomRecord());
  ASSERT_EQ(mdx->check(table.count(), table.source()), QString());

  // The order of a tag equals a sort of the records by (key in tag order, record number).
  for (int tag = 0; tag < 3; ++tag) {
    QVector<std::uint32_t> expected;
    for (std::uint32_t r = 1; r <= table.count(); ++r) expected << r;
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
      const QByteArray ka = mdx->keyOf(tag, table.records[int(a) - 1]),
                       kb = mdx->keyOf(tag, table.records[int(b) - 1]);
      return mdx->compareKeys(tag, ka.constData(), kb.constData(), int(ka.size())) < 0;
    });
    EXPECT_EQ(walkRecnos(*mdx, tag), expected) << "tag " << tag;
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(walkRecnos(*mdx, tag, true), expected) << "tag " << tag;
  }

  // A bulk build of the same tag gives the same order, and a file reopened shared agrees.
  mdx->addTag({QStringLiteral("NOMBRE2"), QStringLiteral("NOMBRE"), {}, false, false, false},
              table.count(), table.source());
  EXPECT_EQ(walkRecnos(*mdx, 5), walkRecnos(*mdx, 0));
  mdx->removeTag(QStringLiteral("IMPORTE"));
  EXPECT_EQ(mdx->tagCount(), 5);
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
  auto again =
      MdxFile::open(dir.filePath(QStringLiteral("T.MDX")), table.fields, 0x59, true, false);
  EXPECT_EQ(again->check(table.count(), table.source()), QString());
  EXPECT_EQ(again->tagIndex(QStringLiteral("IMPORTE")), -1);
}

// Reads the tree shape straight from the file: the depth of the leftmost path.
int depthOf(const QString& path, int tagSlot) {
  const QByteArray f = fileBytes(path);
  const std::uint32_t headerPage = qFromLittleEndian<quint32>(f.constData() + 544 + 32 * tagSlot);
  const int itemLen = qFromLittleEndian<quint16>(f.constData() + headerPage * 512 + 18);
  std::uint32_t page = qFromLittleEndian<quint32>(f.constData() + headerPage * 512);
  for (int depth = 1;; ++depth) {
    const char* n = f.constData() + page * 512;
    const std::uint32_t c = qFromLittleEndian<quint32>(n);
    const std::uint32_t trailing = qFromLittleEndian<quint32>(n + 8 + c * itemLen);
    if (trailing == 0) return depth;
    page = qFromLittleEndian<quint32>(n + 8);
  }
}

TEST_F(Fixture, SplitsGrowTheTreeToThreeLevelsAndDeletesShrinkIt) {
  table.fields = layout({FieldDef::C("CLAVE", 100)});
  auto mdx = create(0x57);
  mdx->addTag({QStringLiteral("CLAVE"), QStringLiteral("CLAVE"), {}, false, false, false}, 0,
              table.source());
  QRandomGenerator rng(7);
  for (int i = 0; i < 400; ++i) insert(*mdx, {QByteArray::number(rng.bounded(100000))});
  const QString path = dir.filePath(QStringLiteral("T.MDX"));
  mdx->flush();  // opened exclusively, the file holds the changes from the flush on
  EXPECT_GE(depthOf(path, 0), 3);  // 9 keys per node
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
  // Moving every key to one end empties leaves, which leave the tree.
  for (std::uint32_t r = 1; r <= table.count(); ++r)
    update(*mdx, r, {"~" + QByteArray::number(r).rightJustified(4, '0')});
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
  QVector<std::uint32_t> expected;
  for (std::uint32_t r = 1; r <= table.count(); ++r) expected << r;
  EXPECT_EQ(walkRecnos(*mdx, 0), expected);
  // A bulk build of the same keys is compact: full leaves.
  mdx->addTag({QStringLiteral("BULK"), QStringLiteral("CLAVE"), {}, false, false, false},
              table.count(), table.source());
  EXPECT_EQ(walkRecnos(*mdx, 1), expected);
  mdx->flush();
  EXPECT_EQ(depthOf(path, 1), 3);  // 400 keys: 45 leaves, 5 interior nodes, a root
  EXPECT_EQ(mdx->check(table.count(), table.source()), QString());
}

TEST_F(Fixture, SharedHandlesSeeEachOthersChanges) {
  table.fields = layout({FieldDef::C("NOMBRE", 8)});
  const QString path = dir.filePath(QStringLiteral("T.MDX"));
  {
    auto mdx = create();
    mdx->addTag({QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {}, false, false, false}, 0,
                table.source());
  }
  auto a = MdxFile::open(path, table.fields, 0x59, true, false);
  auto b = MdxFile::open(path, table.fields, 0x59, true, false);
  insert(*a, {"BETA"});
  insert(*a, {"DELTA"});
  auto w = b->walker(0);
  ASSERT_TRUE(w->first());
  EXPECT_EQ(w->recno(), 1u);
  insert(*a, {"CARLOS"});  // lands between the walker's entry and the next one
  // A person's pace: a walker trusts the page it stands on for a few milliseconds only.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  ASSERT_TRUE(w->next());
  EXPECT_EQ(w->recno(), 3u);
  insert(*b, {"ALFA"});
  EXPECT_EQ(walkRecnos(*a, 0), (QVector<std::uint32_t>{4, 1, 3, 2}));
  // Many changes from one side: the other never trusts stale pages.
  for (int i = 0; i < 500; ++i) insert(i % 2 ? *a : *b, {QByteArray::number(i * 7919 % 1000)});
  EXPECT_EQ(a->check(table.count(), table.source()), QString());
  EXPECT_EQ(b->check(table.count(), table.source()), QString());
  EXPECT_EQ(walkRecnos(*a, 0), walkRecnos(*b, 0));
  // The stale-index mark is visible to the other handle.
  EXPECT_FALSE(b->isDirty());
  a->markDirty();
  EXPECT_TRUE(b->isDirty());
  a->markClean();
  EXPECT_FALSE(b->isDirty());
}

namespace {
// Fails the index writes that `fails` picks, by their number (1-based) and place.
struct FailIndexWrites : io::FaultInjector {
  std::function<bool(int n, qint64 offset, qint64 size)> fails;
  int n = 0;
  io::Fault beforeWrite(io::WriteCall call, const QString&, qint64 offset, qint64 size) override {
    if (call != io::WriteCall::Write) return {};
    return fails(++n, offset, size) ? io::Fault{EIO, 0} : io::Fault{};
  }
};
}  // namespace

// A shared write that fails half-way may leave the trees half changed where other handles
// cannot see it (the change counter may not have been written): the index is marked stale, on
// disk whenever the mark can still be written, and the handle that failed refuses to go on.
TEST_F(Fixture, AWriteThatFailsHalfWayLeavesTheIndexMarkedStale) {
  table.fields = layout({FieldDef::C("NOMBRE", 8)});
  const QString base = dir.filePath(QStringLiteral("BASE.MDX"));
  {
    auto mdx = MdxFile::create(base, QStringLiteral("T"), 0x59, table.fields);
    for (int i = 0; i < 60; ++i) insert(*mdx, {"N" + QByteArray::number(i * 37 % 60)});
    mdx->addTag({QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {}, false, false, false},
                table.count(), table.source());
  }
  struct Case {
    const char* name;
    std::function<bool(int, qint64, qint64)> fails;
    bool markOnDisk;
  };
  const Case cases[] = {
      {"a page write fails once", [](int n, qint64, qint64) { return n == 1; }, true},
      {"the change counter fails once",
       [](int, qint64 offset, qint64 size) { return offset == 0 && size >= 32; }, true},
      {"every write fails", [](int, qint64, qint64) { return true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("T.MDX"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(base, path));
    auto reader = MdxFile::open(path, table.fields, 0x59, false, false);
    ASSERT_EQ(walkRecnos(*reader, 0).size(), 60);  // its pages cached
    FailIndexWrites faults;
    faults.fails = c.fails;
    auto writer = MdxFile::open(path, table.fields, 0x59, true, false, &faults);
    const QByteArray rec = table.make({"N30B"});
    try {
      writer->insert(61, rec);
      ADD_FAILURE() << "the failed write was not reported";
    } catch (const DbfError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Io);
    }
    EXPECT_TRUE(writer->isDirty());
    try {
      writer->insert(61, rec);
      ADD_FAILURE() << "the handle went on writing";
    } catch (const DbfError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::StaleIndex);
    }
    EXPECT_EQ(reader->isDirty(), c.markOnDisk);
    EXPECT_EQ(MdxFile::open(path, table.fields, 0x59, false, false)->isDirty(), c.markOnDisk);
  }
}

// A warm handle answers seeks from the nodes it holds; what another handle changed meanwhile
// is found all the same.
TEST_F(Fixture, WarmSeeksOfASharedHandleSeeTheOtherHandlesChanges) {
  table.fields = layout({FieldDef::C("NOMBRE", 8)});
  const QString path = dir.filePath(QStringLiteral("T.MDX"));
  {
    auto mdx = create();
    mdx->addTag({QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), {}, false, false, false}, 0,
                table.source());
  }
  auto a = MdxFile::open(path, table.fields, 0x59, true, false);
  auto b = MdxFile::open(path, table.fields, 0x59, true, false);
  for (int i = 0; i < 300; ++i)
    insert(*a, {"K" + QByteArray::number(i * 7 % 300).rightJustified(3, '0')});
  auto w = b->walker(0);
  auto found = [&](const QByteArray& key) {
    return w->seek(key, int(key.size())) && w->key().startsWith(key);
  };
  for (int round = 0; round < 2; ++round)  // the second round runs on cached nodes
    for (int i = 0; i < 300; i += 17)
      ASSERT_TRUE(found("K" + QByteArray::number(i).rightJustified(3, '0')));
  EXPECT_FALSE(found("K999"));
  insert(*a, {"K999"});
  EXPECT_TRUE(found("K999"));
  EXPECT_EQ(w->recno(), 301u);
  update(*a, 1, {"A000"});  // record 1 held K000
  EXPECT_FALSE(found("K000"));
  ASSERT_TRUE(w->first());
  EXPECT_EQ(w->recno(), 1u);
  ASSERT_TRUE(w->last());
  EXPECT_EQ(w->recno(), 301u);
}

TEST(MdxRealFile, OpensAndWalksAnIndexWrittenByAnotherProgram) {
  TAV_REQUIRE_TESTDATA("dbase/jdbfdriver");
  const QString dirPath = tav::dbf::test::testDataDir() + QStringLiteral("/dbase/jdbfdriver");
  const QByteArray dbf = fileBytes(dirPath + QStringLiteral("/TEST.DBF"));
  ASSERT_GT(dbf.size(), 32);
  const int headerLength = qFromLittleEndian<quint16>(dbf.constData() + 8);
  const int recordLength = qFromLittleEndian<quint16>(dbf.constData() + 10);
  const std::uint32_t count = qFromLittleEndian<quint32>(dbf.constData() + 4);
  RawTable table;
  table.fields = layout({FieldDef::C("TEST1", 50), FieldDef::N("TEST2", 10)});
  ASSERT_EQ(table.recordLength(), recordLength);
  for (std::uint32_t r = 0; r < count; ++r)
    table.records << dbf.mid(headerLength + int(r) * recordLength, recordLength);

  auto mdx = MdxFile::open(dirPath + QStringLiteral("/TEST.MDX"), table.fields, 0x1B, false, false);
  ASSERT_EQ(mdx->tagCount(), 2);
  EXPECT_EQ(mdx->tag(0).def.name, QStringLiteral("TEST1"));
  EXPECT_EQ(mdx->tag(1).def.expression, QStringLiteral("test2"));
  EXPECT_EQ(walkRecnos(*mdx, 0), (QVector<std::uint32_t>{3, 1, 2}));
  EXPECT_EQ(walkRecnos(*mdx, 0, true), (QVector<std::uint32_t>{2, 1, 3}));
  EXPECT_EQ(walkRecnos(*mdx, 1), (QVector<std::uint32_t>{1, 3, 2}));
  auto w = mdx->walker(0);
  int prefix = 0;
  QByteArray key = mdx->searchKey(0, QStringLiteral("test2"), &prefix);
  ASSERT_TRUE(w->seek(key, prefix));
  EXPECT_EQ(w->recno(), 2u);
  key = mdx->searchKey(0, QStringLiteral("nonexistent"), &prefix);
  ASSERT_TRUE(w->seek(key, prefix));  // lands on the next key, which does not match
  EXPECT_EQ(w->recno(), 1u);
  EXPECT_NE(mdx->compareKeys(0, w->key().constData(), key.constData(), prefix), 0);
  auto n = mdx->walker(1);
  for (auto [value, recno] : {std::pair{10, 1u}, {15, 3u}, {20, 2u}}) {
    const QByteArray k = mdx->searchKey(1, value, nullptr);
    ASSERT_TRUE(n->seek(k, 12));
    EXPECT_EQ(n->recno(), recno);
    EXPECT_EQ(mdx->compareKeys(1, n->key().constData(), k.constData(), 12), 0);
  }
  EXPECT_FALSE(n->seek(mdx->searchKey(1, 30, nullptr), 12));
  EXPECT_EQ(mdx->check(count, table.source()), QString());
}

// The checker names what is wrong in an index that reads without errors.
TEST_F(DemoIndex, CheckerReportsWrongContents) {
  const QByteArray good = fileBytes(path);
  struct Patch {
    int offset;
    QByteArray bytes;
    const char* expected;
  };
  const Patch patches[] = {
      {3072 + 12, QByteArray::fromHex("360D2050"), "fuera de orden"},  // CODIGO: 20.5 first
      {3072 + 24 + 6, "\x71", "no corresponde"},           // key of record 2 changed (7 -> 7.1)
      {5120 + 32, le32(9), "más allá"},                    // NOMBRE: an entry past the table
      {5120, le32(2), "falta la entrada del registro 2"},  // NOMBRE: last entry cut off
      {2048 + 248, le32(10), "primera/última hoja"},       // wrong first-leaf page
  };
  for (const Patch& p : patches) {
    QByteArray image = good;
    put(image, p.offset, p.bytes);
    const QString bad = dir.filePath(QStringLiteral("BAD.MDX"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(image);
    f.close();
    auto mdx = MdxFile::open(bad, table.fields, 0x1B, false, true);
    const QString problems = mdx->check(table.count(), table.source());
    EXPECT_TRUE(problems.contains(QString::fromUtf8(p.expected)))
        << p.expected << " / " << problems.toStdString();
  }
  // A record whose key no longer matches the table.
  RawTable changed = table;
  changed.records[1] = changed.make({"  8.0", "ALONSO", "20240915"});
  auto mdx = MdxFile::open(path, table.fields, 0x1B, false, true);
  EXPECT_FALSE(mdx->check(changed.count(), changed.source()).isEmpty());
}

// Damaged files give Corrupt errors, never a crash or an endless walk.
TEST_F(DemoIndex, DamagedFilesAreReportedAsCorrupt) {
  const QByteArray good = fileBytes(path);
  auto attempt = [&](const QByteArray& image) -> bool {  // true when everything ran without error
    const QString p = dir.filePath(QStringLiteral("BAD.MDX"));
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(image);
    f.close();
    try {
      auto mdx = MdxFile::open(p, table.fields, 0x1B, true, true);
      for (int t = 0; t < mdx->tagCount(); ++t) {
        walkRecnos(*mdx, t);
        walkRecnos(*mdx, t, true);
      }
      const QString problems = mdx->check(table.count(), table.source());
      if (!problems.isEmpty()) return false;
      for (int t = 0; t < mdx->tagCount(); ++t)
        mdx->walker(t)->seek(mdx->keyOf(t, table.records[0]), 1);
      mdx->insert(4, table.records[0]);
      return true;
    } catch (const DbfError& e) {
      // A damaged version or entry-length byte reads as a layout we do not know.
      EXPECT_TRUE(e.kind() == ErrorKind::Corrupt || e.kind() == ErrorKind::Invalid ||
                  e.kind() == ErrorKind::StaleIndex)
          << e.message().toStdString();
      return false;
    }
  };
  EXPECT_FALSE(attempt(good.left(1000)));  // truncated header
  QByteArray selfLoop = good;
  put(selfLoop, 3072 + 8 + 3 * 16, le32(6));  // the root leaf points at itself
  EXPECT_FALSE(attempt(selfLoop));
  QByteArray farRoot = good;
  put(farRoot, 2048, le32(9999));
  EXPECT_FALSE(attempt(farRoot));
  QByteArray hugeCount = good;
  put(hugeCount, 5120, le32(0x7FFFFFFF));
  EXPECT_FALSE(attempt(hugeCount));
  // Random damage anywhere: any outcome but a crash or a hang.
  QRandomGenerator rng(99);
  for (int i = 0; i < 300; ++i) {
    QByteArray image = good;
    for (int k = 0; k < 1 + int(rng.bounded(6)); ++k)
      image[int(rng.bounded(image.size()))] = char(rng.bounded(256));
    attempt(image);
  }
}

}  // namespace
