// Damaged memo files and headers are refused with a message that names the table and the row,
// never read as silence or as shifted garbage; a tag whose key cannot be evaluated refuses an
// append before anything is stored; a file the system will not let us write is called read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "dbf/DbfRecordCodec.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

void patch(const QString& path, qint64 at, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(at);
  f.write(bytes);
}

void cut(const QString& path, qint64 size) { ASSERT_TRUE(QFile::resize(path, size)); }

DbfError errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const DbfError& e) {
    return e;
  }
  return DbfError(ErrorKind::Io, QStringLiteral("(nada)"));
}

class DamagedFilesTest : public ::testing::Test {
 public:
  QTemporaryDir dir;
  QString dbf, dbt;
  std::uint32_t firstMemo = 0;  // block of record 1's memo (two blocks long)

  // NOTAS: CLAVE C(4), FECHA D, OBS M; record 1 with a memo of two blocks, record 2 with a short
  // one. `level` 3 gives dBASE III memos (ended by 1A 1A), 4 dBASE IV ones (with a head).
  void make(int level) {
    dbf = dir.filePath("NOTAS.DBF");
    dbt = dir.filePath("NOTAS.DBT");
    Table::create(
        dbf,
        {{FieldDef::C("CLAVE", 4), FieldDef::D("FECHA"), FieldDef::M("OBS")}, {}, level, 0x59});
    auto t = Table::open(dbf, {OpenMode::Exclusive});
    for (const QString& obs : {QString(700, QLatin1Char('a')), QStringLiteral("corta")}) {
      Record r = t->blank();
      r.setValue(0, QStringLiteral("K"));
      r.setValue(2, obs);
      t->append(r);
    }
    firstMemo = codec::memoBlock(t->fields()[2], t->read(1).raw().constData() + 13);
  }
  // Points record `recno`'s memo at `block`.
  void pointAt(std::uint32_t recno, std::uint32_t block) {
    QByteArray text = QByteArray::number(block).rightJustified(10, ' ');
    const qint64 headerLength = 32 + 3 * 32 + 1, recordLength = 1 + 4 + 8 + 10;
    patch(dbf, headerLength + (recno - 1) * recordLength + 13, text);
  }
  QString memoOf(std::uint32_t recno) {
    auto t = Table::open(dbf, {OpenMode::ReadOnly});
    return t->read(recno).value(QStringLiteral("OBS")).toString();
  }
};

TEST_F(DamagedFilesTest, EachDamageIsRefusedWithItsMessage) {
  const QString memoOfRow =
      QStringLiteral("El memo del registro %1 de la tabla «NOTAS» está dañado: ");
  const QString header = QStringLiteral("El fichero «NOTAS.DBF» está dañado: ");
  struct Case {
    const char* what;
    int level;
    std::function<void(DamagedFilesTest&)> damage;
    std::function<void(DamagedFilesTest&)> action;
    ErrorKind kind;
    QString message;
  };
  auto readMemo2 = [](DamagedFilesTest& t) { t.memoOf(2); };
  auto readMemo1 = [](DamagedFilesTest& t) { t.memoOf(1); };
  auto open = [](DamagedFilesTest& t) { Table::open(t.dbf, {OpenMode::ReadOnly}); };
  const Case cases[] = {
      {"pointer into the middle of another memo (dBASE IV)", 4,
       [](DamagedFilesTest& t) { t.pointAt(2, t.firstMemo + 1); }, readMemo2, ErrorKind::Corrupt,
       memoOfRow.arg(2) + "apunta al interior de otro memo"},
      {"pointer into the middle of another memo (dBASE III)", 3,
       [](DamagedFilesTest& t) { t.pointAt(2, t.firstMemo + 1); }, readMemo2, ErrorKind::Corrupt,
       memoOfRow.arg(2) + "apunta al interior de otro memo"},
      {"pointer past the end", 4, [](DamagedFilesTest& t) { t.pointAt(2, 999); }, readMemo2,
       ErrorKind::Corrupt, memoOfRow.arg(2) + "apunta más allá del final del fichero de memos"},
      {"memo file missing", 4, [](DamagedFilesTest& t) { QFile::remove(t.dbt); }, readMemo2,
       ErrorKind::NotFound,
       QStringLiteral("No existe el fichero de memos de la tabla «NOTAS» (registro 2)")},
      {"memo file empty", 4, [](DamagedFilesTest& t) { cut(t.dbt, 0); }, readMemo1,
       ErrorKind::Corrupt, memoOfRow.arg(1) + "el fichero de memos está vacío"},
      {"memo file cut inside a memo (dBASE IV)", 4,
       [](DamagedFilesTest& t) { cut(t.dbt, qint64(t.firstMemo) * 512 + 100); }, readMemo1,
       ErrorKind::Corrupt, memoOfRow.arg(1) + "el fichero de memos está cortado"},
      {"memo file cut inside a memo (dBASE III)", 3,
       [](DamagedFilesTest& t) { cut(t.dbt, qint64(t.firstMemo) * 512 + 100); }, readMemo1,
       ErrorKind::Corrupt, memoOfRow.arg(1) + "el fichero de memos está cortado"},
      {"record length longer than the fields", 4,
       [](DamagedFilesTest& t) { patch(t.dbf, 10, QByteArray("\x18\x00", 2)); }, open,
       ErrorKind::Corrupt, header + "la longitud del registro (24) no es la de sus campos (23)"},
      {"record length shorter than the fields", 4,
       [](DamagedFilesTest& t) { patch(t.dbf, 10, QByteArray("\x16\x00", 2)); }, open,
       ErrorKind::Corrupt, header + "la longitud del registro (22) no es la de sus campos (23)"},
      {"zero-width field", 4,
       [](DamagedFilesTest& t) { patch(t.dbf, 32 + 16, QByteArray(1, '\0')); }, open,
       ErrorKind::Corrupt, header + "el campo «CLAVE» tiene longitud cero"},
      {"over-long date field", 4,
       [](DamagedFilesTest& t) { patch(t.dbf, 64 + 16, QByteArray(1, '\x0C')); }, open,
       ErrorKind::Corrupt, header + "la longitud del campo «FECHA» no es posible (12)"},
      {"over-long number field", 4,
       [](DamagedFilesTest& t) {
         patch(t.dbf, 64 + 11, "N");
         patch(t.dbf, 64 + 16, QByteArray(1, '\x28'));
       },
       open, ErrorKind::Corrupt, header + "la longitud del campo «FECHA» no es posible (40)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (Table::exists(dir.filePath("NOTAS"))) Table::remove(dir.filePath("NOTAS"));
    make(c.level);
    ASSERT_EQ(memoOf(1), QString(700, QLatin1Char('a')));  // sound before the damage
    c.damage(*this);
    const DbfError e = errorOf([&] { c.action(*this); });
    EXPECT_EQ(e.kind(), c.kind);
    EXPECT_EQ(e.message(), c.message);
  }
}

// A tag whose expression this engine cannot evaluate (as other programs may write) refuses the
// append before the record, its memo or the header count are written.
TEST_F(DamagedFilesTest, AnAppendWhoseKeyCannotBeEvaluatedStoresNothing) {
  make(4);
  TagDef byClave;
  byClave.name = byClave.expression = QStringLiteral("CLAVE");
  Table::open(dbf, {OpenMode::Exclusive})->addTag(byClave);
  // The tag's expression as another program might write it: a function we do not know.
  const QString mdx = dir.filePath("NOTAS.MDX");
  QFile f(mdx);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  f.close();
  const qsizetype at = bytes.indexOf(QByteArray("CLAVE\0", 6), 2048);
  ASSERT_GT(at, 0);
  patch(mdx, at, QByteArray("XYZ(1)", 6));
  const QByteArray dbfBefore = [&] {
    QFile g(dbf);
    g.open(QIODevice::ReadOnly);
    return g.readAll();
  }();
  const qint64 dbtBefore = QFileInfo(dbt).size();
  {
    auto t = Table::open(dbf, {OpenMode::Shared});
    Record r = t->blank();
    r.setValue(0, QStringLiteral("NUEV"));
    r.setValue(2, QStringLiteral("nota nueva"));
    const DbfError e = errorOf([&] { t->append(r); });
    EXPECT_EQ(e.message(),
              QStringLiteral("La etiqueta «CLAVE» no se puede mantener: Expresión de índice "
                             "incorrecta «XYZ(1)»: función desconocida XYZ()"));
    EXPECT_EQ(t->recordCount(), 2u);
  }
  QFile g(dbf);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), dbfBefore);
  EXPECT_EQ(QFileInfo(dbt).size(), dbtBefore);
}

// A memo file the system lets us read but not write is read-only, not missing. As root every
// file is writable, so the test drops to another user for the open.
TEST_F(DamagedFilesTest, AMemoFileThatCannotBeWrittenIsReportedAsReadOnly) {
  make(4);
  ASSERT_EQ(::chmod(qPrintable(dir.path()), 0755), 0);
  ASSERT_EQ(::chmod(qPrintable(dbf), 0666), 0);
  ASSERT_EQ(::chmod(qPrintable(dbt), 0444), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::seteuid(65534), 0);
  }
  const DbfError e = errorOf([&] { Table::open(dbf, {OpenMode::Shared}); });
  std::unique_ptr<Table> reader;
  QString memo;
  try {
    reader = Table::open(dbf, {OpenMode::ReadOnly});
    memo = reader->read(2).value(2).toString();
  } catch (...) {
  }
  reader.reset();
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  EXPECT_EQ(e.kind(), ErrorKind::ReadOnly);
  EXPECT_EQ(e.message(), QStringLiteral("El fichero «NOTAS.DBT» es de sólo lectura"));
  EXPECT_EQ(memo, QStringLiteral("corta"));  // reading it is fine
}

}  // namespace
