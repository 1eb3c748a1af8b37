// Tables written by other programs: every record and field must read as the other tools read
// them (expected/*.csv beside each file), and our own files must read back in other tools.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "TestData.h"
#include "dbf/Cursor.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

QString dataDir() { return tav::dbf::test::testDataDir() + QStringLiteral("/dbase"); }

// Minimal CSV reader: quoted cells may hold commas, doubled quotes and line breaks. A quoted
// empty cell ("") is kept apart from an empty (null) one.
struct Cell {
  QString text;
  bool quoted = false;
};
// One pass over the decoded text with a single state, inside or outside quotes. Commas and line
// feeds split cells and rows only outside quotes; a carriage return outside them is dropped, so LF
// and CRLF files parse alike, while inside them it stays part of the cell. A file that can't be
// opened gives no rows, which the caller's ASSERT_FALSE turns into a failure.
QVector<QVector<Cell>> readCsv(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString s = QString::fromUtf8(f.readAll());
  QVector<QVector<Cell>> rows;
  QVector<Cell> row;
  Cell cell;
  bool inQuotes = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (inQuotes) {
      if (c == QLatin1Char('"')) {
        // Two quotes in a row inside a quoted cell stand for one: "a""b" yields a"b. The extra
        // step of i skips the second quote, which would otherwise close the cell.
        if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('"')) {
          cell.text += c;
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        cell.text += c;
      }
    } else if (c == QLatin1Char('"')) {
      inQuotes = true;
      cell.quoted = true;
    } else if (c == QLatin1Char(',')) {
      row.append(cell);
      cell = Cell();
    } else if (c == QLatin1Char('\n')) {
      row.append(cell);
      rows.append(row);
      row.clear();
      cell = Cell();
    } else if (c != QLatin1Char('\r')) {
      cell.text += c;
    }
  }
  // Keeps a last line that has no line feed. After a final line feed both row and cell are empty,
  // so no phantom row is added that would upset the record count.
  if (!row.isEmpty() || !cell.text.isEmpty()) {
    row.append(cell);
    rows.append(row);
  }
  return rows;
}

// Writes control characters in the visible form the expected files use: a NUL becomes the four
// characters \x00. CR, LF and tab stay as they are. compareCell relies on that length of four when
// it chops padding.
QString escapeControls(const QString& s) {
  QString out;
  for (QChar c : s) {
    const ushort u = c.unicode();
    if ((u < 0x20 && u != '\r' && u != '\n' && u != '\t') || u == 0x7F)
      out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

// Describes a binary memo by size and digest in the very form of the CSV cell, so that compareCell
// can compare two strings instead of keeping the bytes in the expected file.
QString binaryText(const QByteArray& b) {
  return QStringLiteral("<binary %1 bytes md5=%2>")
      .arg(b.size())
      .arg(QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()));
}

// Whether memo `block` of the table lies beyond its memo file (missing, or cut short before it).
bool memoBeyondItsFile(const Table& t, std::uint32_t block) {
  // Block 0 means that the field points at no memo, so there is nothing that could lie beyond the
  // file.
  if (block == 0) return false;
  const QFileInfo table(t.path());
  // The extension is matched without regard to case, so that a .DBT beside a .dbf is found on a
  // case-sensitive file system too.
  const QStringList found =
      table.dir()
          .entryList({table.completeBaseName() + QStringLiteral(".*")}, QDir::Files)
          .filter(QRegularExpression(QStringLiteral("\\.dbt$"),
                                     QRegularExpression::CaseInsensitiveOption));
  if (found.isEmpty()) return true;
  QFile memo(table.dir().filePath(found.first()));
  if (!memo.open(QIODevice::ReadOnly)) return true;
  // Bytes 20 and 21 hold the block size, low byte first: 00 04 gives 0 | 4 << 8 = 1024. The quint8
  // casts keep a byte above 7F from being extended as a negative number. A shorter header counts
  // as no stored size.
  const QByteArray head = memo.read(22);
  const int stored = head.size() == 22 ? quint8(head[20]) | quint8(head[21]) << 8 : 0;
  // Version 0x83 has fixed 512-byte blocks whatever those two bytes hold; a stored size of 0 falls
  // back to 512 as well.
  const int blockSize = t.version() == 0x83 || stored == 0 ? 512 : stored;
  // A block that starts exactly at the end is already beyond it: block 3 of 512 bytes starts at
  // 1536, so a file of 1536 bytes does not hold it. The product is taken in 64 bits because a
  // large block number would overflow 32.
  return qint64(block) * blockSize >= memo.size();
}

// Compares one field of one record with the CSV cell; returns an empty string when they agree.
QString compareCell(const Table& t, const Record& r, int field, const Cell& want) {
  const FieldDef& f = t.fields()[field];
  // This comes before the plain read below because value() is expected to throw for such a memo.
  // If it returns normally, the cell is reported as a difference.
  if (codec::isMemoType(f.type) &&
      memoBeyondItsFile(t, codec::memoBlock(f, r.raw().constData() + f.offset))) {
    // The other tools show nothing; we say the memo file is missing or cut, naming the row.
    try {
      r.value(field);
    } catch (const DbfError& e) {
      // The bracket or space after the number is part of the search, so that record 5 is not taken
      // as named by a message about record 51.
      const bool namesRow = e.message().contains(QStringLiteral("(registro %1)").arg(r.recno())) ||
                            e.message().contains(QStringLiteral("registro %1 ").arg(r.recno()));
      return want.text.isEmpty() && namesRow ? QString() : e.message();
    }
    return QStringLiteral("a memo read beyond its memo file");
  }
  const QVariant v = r.value(field);
  QString expected = want.text;
  // The expected cell is a digest, so the memo is fetched as raw bytes by its block number, taken
  // from the digits in the record, and not through value().
  if (expected.startsWith(QLatin1String("<binary "))) {
    const std::uint32_t block =
        QString::fromLatin1(r.raw().mid(f.offset, f.length)).trimmed().toUInt();
    QByteArray raw = t.readMemoRaw(field, block);
    // The untouched bytes are tried first, so a memo whose own data ends in zeros can still match;
    // only then are trailing NULs dropped and the digest taken again.
    if (binaryText(raw) == expected) return {};
    while (raw.endsWith('\0')) raw.chop(1);  // dBASE III memos ended by NUL, 1A, 1A
    return binaryText(raw) == expected ? QString()
                                       : binaryText(raw) + QStringLiteral(" != ") + expected;
  }
  QString got;
  switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Double:
    case FieldType::Long:
    case FieldType::AutoInc: {
      // Blank and null must go together. Without this, a null would convert to 0 and agree with an
      // expected 0, and a blank cell would agree with a stored 0.
      if (expected.trimmed().isEmpty() || v.isNull())
        return (expected.trimmed().isEmpty() && v.isNull())
                   ? QString()
                   : QStringLiteral("null mismatch: ") + v.toString();
      const double a = v.toDouble(), b = expected.toDouble();
      // The tolerance is relative, with a floor for small numbers: 0.001 for an expected 1000000,
      // but 1e-9 for anything up to 1. It allows for decimal text that passed through a double.
      return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b))
                 ? QString()
                 : QString::number(a, 'g', 17) + QStringLiteral(" != ") + expected;
    }
    case FieldType::Logical:
      // A null becomes an empty string, here and for dates and timestamps, and so agrees only with
      // an empty cell; false gives 0 and stays distinct from it.
      got = v.isNull() ? QString() : (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
      break;
    case FieldType::Date:
      got = v.isNull() ? QString() : v.toDate().toString(QStringLiteral("yyyyMMdd"));
      break;
    case FieldType::Timestamp:
      got = v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      break;
    case FieldType::Character: {
      while (expected.endsWith(QLatin1String("\\x00"))) expected.chop(4);  // NUL padding
      // Padding NULs go first, because they would hide the spaces before them from trimmed(). Both
      // sides are trimmed at both ends, so leading blanks are not compared either.
      expected = expected.trimmed();
      got = escapeControls(v.toString()).trimmed();
      // Binary data in C fields was dumped byte for byte (Latin-1).
      const QString bytes =
          escapeControls(QString::fromLatin1(r.raw().mid(f.offset, f.length))).trimmed();
      // The second chance: the field's raw bytes agree if they begin with the expected text and
      // only NULs follow. With AB and two NULs in the field and AB expected, the rest is \x00\x00,
      // which the removal leaves empty.
      if (got != expected && bytes.startsWith(expected) &&
          bytes.mid(expected.size()).remove(QLatin1String("\\x00")).isEmpty())
        return {};
      break;
    }
    default:
      // Memo text and the remaining types come here. Only trailing NULs are dropped from our side;
      // blanks count, unlike in character fields.
      got = escapeControls(v.toString());
      while (got.endsWith(QLatin1String("\\x00"))) got.chop(4);
  }
  return got == expected ? QString() : QStringLiteral("«%1» != «%2»").arg(got, expected);
}

// Code pages of tables that name no language driver, as their expected files were made.
tav::core::CodePage noDriverCodePageOf(const QString& table) {
  // The folder is part of the match and case counts, so jdbfdriver/TEST.DBF is read as code page
  // 437 while perl-dbd-xbase/test.dbf is not. The result is handed to the open as
  // noDriverCodePage.
  for (const char* f :
       {"ruby-dbf-gem/dbase_03.dbf", "ruby-dbf-gem/dbase_83.dbf", "ruby-dbf-gem/dbase_8b.dbf",
        "ruby-dbf-gem/polygon.dbf", "dbfdatareader/client.dbf", "dbffile-node/PYACFL.DBF",
        "jdbfdriver/TEST.DBF"})
    if (table.endsWith(QLatin1String(f))) return tav::core::CodePage::Cp437;
  return tav::core::CodePage::Cp1252;
}

// Tables whose text is in an encoding the engine does not read (Big5, UTF-8, cp866): only their
// ASCII cells can be compared.
bool textNotComparable(const QString& table) {
  // Here the file name alone is matched, whatever folder it lies in, so a new sample whose name
  // ends in one of these loses the comparison of its non-ASCII cells too.
  for (const char* f : {"dbase_not_latin1.dbf", "biblio.dbf", "dbase_03_cyrillic.dbf",
                        "dBaseVII.dbf", "dBaseVII_int.dbf", "dBaseVII_ts.dbf"})
    if (table.endsWith(QLatin1String(f))) return true;
  return false;
}

// An empty string counts as ASCII, so empty cells are still compared in the tables named above.
bool isAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

struct Sample {
  QString table, csv;
};
// Finds the tables through their expected files: dir/expected/client.dbf.csv stands for
// dir/client.dbf. A table without such a CSV is therefore not tested, and a CSV outside an
// expected folder is passed over.
QVector<Sample> samples() {
  QVector<Sample> out;
  QDirIterator it(dataDir(), {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString csv = it.next();
    const int cut = csv.indexOf(QLatin1String("/expected/"));
    if (cut < 0) continue;
    // 10 is the length of "/expected/" and 4 that of ".csv"; the table's own extension stays.
    QString rel = csv.mid(cut + 10);
    rel.chop(4);
    out.append({csv.left(cut) + QLatin1Char('/') + rel, csv});
  }
  // The directory iterator promises no order; sorting makes failures come out in the same order on
  // every run.
  std::sort(out.begin(), out.end(),
            [](const Sample& a, const Sample& b) { return a.table < b.table; });
  return out;
}

}  // namespace

// In each CSV the first row holds the headings, column 0 the record number, column 1 the deleted
// mark and the fields start at column 2, hence the + 2 below. Deleted records are listed too,
// since the row count must equal recordCount().
TEST(ForeignFiles, EveryTableReadsAsTheOtherToolsRead) {
  TAV_REQUIRE_TESTDATA("dbase");
  const QVector<Sample> all = samples();
  // Without this an empty or partly copied data folder would let the loop pass with little or
  // nothing compared.
  ASSERT_GT(all.size(), 30) << "test data missing under " << dataDir().toStdString();
  int compared = 0;
  for (const Sample& s : all) {
    SCOPED_TRACE(s.table.toStdString());
    std::unique_ptr<Table> t;
    try {
      OpenOptions options{OpenMode::ReadOnly, true};
      options.noDriverCodePage = noDriverCodePageOf(s.table);
      t = Table::open(s.table, options);
    } catch (const DbfError& e) {
      // The first byte of the file tells a refusal that is wanted from a real failure. Versions
      // 0x30 and 0x31 count as compared, so that the total at the end still matches.
      if (QFile(s.table).open(QIODevice::ReadOnly)) {
        QFile f(s.table);
        f.open(QIODevice::ReadOnly);
        const quint8 version = quint8(f.read(1).at(0));
        if (version == 0x30 || version == 0x31) {  // FoxPro: refused on purpose
          ++compared;
          continue;
        }
      }
      // The loop goes on with the next table. As compared is not raised here, the final count
      // differs too.
      ADD_FAILURE() << "open: " << e.what();
      continue;
    }
    const bool asciiOnly = textNotComparable(s.table);
    const auto rows = readCsv(s.csv);
    ASSERT_FALSE(rows.isEmpty());
    const auto& head = rows.first();
    // An ASSERT, since the loops below index the heading by field number; it ends the whole test,
    // not just this table.
    ASSERT_EQ(head.size(), t->fields().size() + 2);
    for (int i = 0; i < t->fields().size(); ++i) {
      if (!asciiOnly || isAscii(head[i + 2].text)) {
        EXPECT_EQ(t->fields()[i].name.toUpper().toStdString(),
                  head[i + 2].text.toUpper().toStdString());
      }
    }
    ASSERT_EQ(int(t->recordCount()), rows.size() - 1);
    for (int r = 1; r < rows.size(); ++r) {
      // The number comes from the CSV and not from the loop, so the record read is the one that
      // the row names.
      const std::uint32_t recno = rows[r][0].text.toUInt();
      const Record rec = t->read(recno);
      EXPECT_EQ(rec.isDeleted(), rows[r][1].text == QLatin1String("1")) << "record " << recno;
      for (int i = 0; i < t->fields().size(); ++i) {
        if (asciiOnly && !isAscii(rows[r][i + 2].text)) continue;
        // A PNG kept in a dBASE III memo holds 1A 1A across a block boundary: we end the memo
        // there as the format says; the other tool only looks for it inside one block.
        if (s.table.endsWith(QLatin1String("php-xbase/dBaseIII.dbf")) && recno == 2 &&
            t->fields()[i].name == QLatin1String("IMAGE"))
          continue;
        const QString diff = compareCell(*t, rec, i, rows[r][i + 2]);
        EXPECT_TRUE(diff.isEmpty())
            << "record " << recno << " field " << t->fields()[i].name.toStdString() << ": "
            << diff.toStdString();
      }
    }
    ++compared;
  }
  EXPECT_EQ(compared, all.size());
}

// The second part asks for PROVINCIAS_ES, in capitals and without an extension, though the list
// spells it provincias_es.dbf, so it also needs the open to find a file by such a name.
TEST(ForeignFiles, LevelAndLanguageDriverAreRecognised) {
  TAV_REQUIRE_TESTDATA("dbase");
  struct Case {
    const char* file;
    int level;
    std::uint8_t ldid;
  } cases[] = {
      {"javadbf/provincias_es.dbf", 4, 0x59}, {"perl-dbd-xbase/test.dbf", 3, 0x00},
      {"php-xbase/dBaseIV.dbf", 4, 0x03},     {"php-xbase/dBaseVII_int.dbf", 7, 0x00},
      {"javadbf/bug102.dbf", 7, 0x57},        {"javadbf/dbase_7.dbf", 7, 0x58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto t = Table::open(dataDir() + QLatin1Char('/') + QLatin1String(c.file),
                         {OpenMode::ReadOnly, true});
    EXPECT_EQ(t->level(), c.level);
    EXPECT_EQ(t->ldid(), c.ldid);
  }
  // Spanish place names in Windows-1252.
  auto t =
      Table::open(dataDir() + QStringLiteral("/javadbf/PROVINCIAS_ES"), {OpenMode::ReadOnly, true});
  // One á in any field is enough. It appears only if the bytes were decoded with the right code
  // page; an empty table leaves the flag false and fails.
  bool sawAccent = false;
  Cursor c(*t);
  for (bool ok = c.first(); ok; ok = c.next())
    for (int i = 0; i < t->fields().size(); ++i)
      if (c.record().value(i).toString().contains(QStringLiteral("á"))) sawAccent = true;
  EXPECT_TRUE(sawAccent);
}

TEST(ForeignFiles, FlaggedIndexMissingAndForeignDialectsAreRefusedClearly) {
  TAV_REQUIRE_TESTDATA("dbase");
  try {
    // The same option is true in the other opens of this test and in the big comparison; with
    // false, the missing index must stop the open with StaleIndex.
    Table::open(dataDir() + QStringLiteral("/dbfdatareader/client.dbf"),
                {OpenMode::ReadOnly, false});
    FAIL() << "opened without its index";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::StaleIndex);
  }
  try {
    Table::open(dataDir() + QStringLiteral("/ruby-dbf-gem/dbase_31.dbf"),
                {OpenMode::ReadOnly, true});
    FAIL() << "FoxPro table opened";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Invalid);
  }
}

// ---------------------------------------------------------------------------------------------
// Other tools on our files and ours on theirs.

namespace {
// Returns the first interpreter that can import both modules, or an empty string, on which the
// callers skip their test. A program that does not start makes waitForFinished return false and
// the next is tried.
QString python() {
  for (const QString& p : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    QProcess probe;
    probe.start(p, {QStringLiteral("-c"), QStringLiteral("import dbf, dbfread")});
    if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
        probe.exitCode() == 0)
      return p;
  }
  return {};
}

QString runPython(const QString& py, const QString& script, const QStringList& args) {
  QProcess p;
  p.start(py, QStringList{QStringLiteral("-c"), script} + args);
  p.waitForFinished(60000);
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
  // script the caller still gets whatever was printed.
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST(ForeignFiles, DBase3WithMemoWrittenByPythonDbfReadsBack) {
  const QString py = python();
  if (py.isEmpty()) GTEST_SKIP() << "python3-dbf / python3-dbfread not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("pyalum.dbf"));
  runPython(py,
            QStringLiteral("import sys, dbf, datetime\n"
                           "t = dbf.Table(sys.argv[1], 'NOMBRE C(20); EDAD N(3,0); NOTA N(5,2); "
                           "ALTA D; ACTIVO L; OBS M',"
                           " dbf_type='db3', codepage='cp1252')\n"
                           "t.open(dbf.READ_WRITE)\n"
                           "t.append(('Peña', 12, 7.25, datetime.date(2024, 9, 15), True, 'Primera "
                           "línea\\r\\nsegunda'))\n"
                           "t.append(('Álvarez', 0, None, None, False, ''))\n"
                           "t.close()\n"),
            {path});
  auto t = Table::open(path, {OpenMode::ReadOnly});
  EXPECT_EQ(t->level(), 3);
  ASSERT_EQ(t->recordCount(), 2u);
  Record a = t->read(1), b = t->read(2);
  EXPECT_EQ(a.value("NOMBRE").toString(), QStringLiteral("Peña"));
  EXPECT_EQ(a.value("EDAD").toDouble(), 12.0);
  EXPECT_DOUBLE_EQ(a.value("NOTA").toDouble(), 7.25);
  EXPECT_EQ(a.value("ALTA").toDate(), QDate(2024, 9, 15));
  EXPECT_EQ(a.value("ACTIVO").toBool(), true);
  EXPECT_EQ(a.value("OBS").toString(), QStringLiteral("Primera línea\r\nsegunda"));
  EXPECT_EQ(b.value("NOMBRE").toString(), QStringLiteral("Álvarez"));
  EXPECT_EQ(b.value("EDAD").toDouble(), 0.0);
  // A null also converts to 0.0, so the line above can't tell a stored 0 from a blank; this one
  // does. The date left as None must be null, and so must the empty memo.
  EXPECT_FALSE(b.value("EDAD").isNull());
  EXPECT_TRUE(b.value("ALTA").isNull());
  EXPECT_TRUE(b.isNull(t->fieldIndex("OBS")));
}

TEST(ForeignFiles, OurTablesReadInDbfreadAndPythonDbf) {
  const QString py = python();
  if (py.isEmpty()) GTEST_SKIP() << "python3-dbf / python3-dbfread not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ALUMNOS.DBF"));
  Table::create(path, {{FieldDef::C("NOMBRE", 12), FieldDef::N("NOTA", 5, 2), FieldDef::D("ALTA"),
                        FieldDef::L("ACTIVO"), FieldDef::M("OBS")},
                       {},
                       0,
                       0x59});
  {
    // The inner scope closes the table before the Python script opens the file.
    auto t = Table::open(path, {OpenMode::Shared});
    Record r = t->blank();
    r.setValue("NOMBRE", QStringLiteral("Muñoz Ibáñez, María"));
    r.setValue("NOTA", 7.5);
    r.setValue("ALTA", QDate(2024, 9, 15));
    r.setValue("ACTIVO", true);
    r.setValue("OBS", QStringLiteral("Con ñ"));
    t->append(r);
    Record s = t->blank();
    s.setValue("NOMBRE", QStringLiteral("Pérez"));
    t->append(s);
    Record gone = t->blank();
    gone.setValue("NOMBRE", QStringLiteral("Borrado"));
    // append() returns the new record's number, which setDeleted takes. dbfread leaves deleted
    // records out, so the output has three lines: the header line and two rows.
    t->setDeleted(t->append(gone), true);
  }
  const QString rows =
      runPython(py,
                QStringLiteral(
                    "import sys, dbfread\n"
                    "t = dbfread.DBF(sys.argv[1])\n"
                    "print(t.dbversion, t.header.language_driver, t.encoding)\n"
                    "for r in t: print(r['NOMBRE'], r['NOTA'], r['ALTA'], r['ACTIVO'], sep='|')\n"),
                {path});
  const QStringList lines = rows.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3) << rows.toStdString();
  // 89 is the 0x59 given to create(), in decimal.
  EXPECT_TRUE(lines[0].contains(QLatin1String("89")) && lines[0].contains(QLatin1String("cp1252")))
      << lines[0].toStdString();
  // Twelve characters fit because Windows-1252 stores each accented letter in one byte.
  EXPECT_EQ(lines[1], QStringLiteral("Muñoz Ibáñez|7.5|2024-09-15|True"));  // cut to 12
  EXPECT_EQ(lines[2], QStringLiteral("Pérez|None|None|None"));

  // A dBASE III table of ours with a memo through python3-dbf, which checks the memo layout.
  const QString db3 = dir.filePath(QStringLiteral("NOTAS3.DBF"));
  Table::create(db3, {{FieldDef::C("NOMBRE", 10), FieldDef::M("OBS")}, {}, 3, 0x59});
  {
    auto t = Table::open(db3, {OpenMode::Exclusive});
    Record r = t->blank();
    r.setValue("NOMBRE", QStringLiteral("Núñez"));
    // 703 characters do not fit in one 512-byte block, so the memo runs into a second; its length
    // and last three letters show that neither block was lost and the end is in the right place.
    r.setValue("OBS", QString(700, QLatin1Char('x')) + QStringLiteral("fin"));
    t->append(r);
  }
  const QString memo = runPython(
      py,
      QStringLiteral("import sys, dbf\n"
                     "t = dbf.Table(sys.argv[1], codepage='cp1252')\n"
                     "t.open(dbf.READ_ONLY)\n"
                     "for r in t: print(r.nombre.strip(), len(r.obs), r.obs[-3:], sep='|')\n"),
      {db3});
  EXPECT_EQ(memo.trimmed(), QStringLiteral("Núñez|703|fin"));
}

TEST(ForeignFiles, TagsOfAnIndexWrittenByAnotherLibraryAreWalkedInOrder) {
  TAV_REQUIRE_TESTDATA("dbase/jdbfdriver");
  OpenOptions options{OpenMode::ReadOnly};
  options.noDriverCodePage = tav::core::CodePage::Cp437;
  auto t = Table::open(dataDir() + QStringLiteral("/jdbfdriver/TEST.DBF"), options);
  ASSERT_NE(t->index(), nullptr);
  Cursor c(*t, QStringLiteral("TEST1"));
  QVector<std::uint32_t> order;
  for (bool ok = c.first(); ok; ok = c.next()) order << c.recno();
  EXPECT_EQ(order, (QVector<std::uint32_t>{3, 1, 2}));
  c.setTag(QStringLiteral("TEST2"));
  order.clear();
  for (bool ok = c.last(); ok; ok = c.prior()) order << c.recno();
  // Walked from the last key to the first, so the tag's own order is 1, 3, 2, different from that
  // of TEST1.
  EXPECT_EQ(order, (QVector<std::uint32_t>{2, 3, 1}));
  c.setTag(QStringLiteral("TEST1"));
  // A successful search leaves the cursor on the record found, which the next line checks.
  EXPECT_TRUE(c.findKey(QStringLiteral("test2")));
  EXPECT_EQ(c.recno(), 2u);
}
