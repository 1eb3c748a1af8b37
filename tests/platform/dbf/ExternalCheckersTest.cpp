// Files written by the engine, read back by readers nobody on the team wrote: python3-dbfread
// (rows, types, language driver), Perl XBase's dbf_dump (records and dBASE IV memos) and its
// index_dump (the order of the keys in each .MDX tag, against our Cursor walk).
#include <gtest/gtest.h>

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

#include "core/CodePage.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

using namespace tav;
using namespace tav::dbf;

namespace {

// One record, used both to write the table in SetUp and as the expected answer in the tests. An
// empty optional, an invalid date or a null memo means the field is never set, so the reader must
// report it as empty and not as zero or false.
struct Row {
  const char* name;  // UTF-8
  std::optional<double> grade;
  std::optional<int> number;
  QDate date;
  std::optional<bool> active;
  const char* notes;  // UTF-8; null = no memo
  bool deleted = false;
};

// Macros, because only adjacent literals can be joined inside the row table. PHRASE has 21
// characters, so PHRASE_64 has 1344; with the 22 before it and "fin" after it, the long memo comes
// to 1369, one byte each in cp1252.
#define PHRASE "áéíóú ÁÉÍÓÚ üÜ ñÑ ¿¡ "
#define PHRASE_4 PHRASE PHRASE PHRASE PHRASE
#define PHRASE_16 PHRASE_4 PHRASE_4 PHRASE_4 PHRASE_4
#define PHRASE_64 PHRASE_16 PHRASE_16 PHRASE_16 PHRASE_16

// Accents, ñ, lower case and blanks, so that both the code page and the collation show.
const Row kRows[] = {
    {"Muñoz Pérez", 7.25, 100, QDate(2020, 1, 1), true, nullptr},
    {"Ángel Ibáñez", 8.5, 87, QDate(2020, 1, 2), false, "Borrado: no debe verse", true},
    {"Nuñez", 9.0, 74, QDate(2020, 1, 3), true, "Observación: año de repetición"},
    {"zúñiga", 10.0, 61, QDate(1999, 12, 31), false, "Línea uno\r\nlínea dos con ñ"},
    {"Castro", -1.5, -48, QDate(2024, 2, 29), std::nullopt, nullptr},
    {"Ñandú", 0.0, 0, QDate(), true, "Memo de tres bloques: " PHRASE_64 "fin"},
    {"", std::nullopt, std::nullopt, QDate(), std::nullopt, nullptr},
};

// The -1 stands until a program ends normally, so a test for a nonzero code also covers one that
// never started, timed out or crashed.
struct ToolRun {
  int exitCode = -1;
  QByteArray out, err;
};

ToolRun run(const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Python would otherwise choose its output encoding from the locale of the machine.
  env.insert("PYTHONIOENCODING", "utf-8");
  p.setProcessEnvironment(env);
  p.start(program, args);
  ToolRun r;
  if (!p.waitForFinished(60000)) return r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

class ExternalCheckersTest : public ::testing::Test {
 protected:
  // Runs anew for each test, in its own folder. The table is a local, so it is closed before a
  // test starts an outside tool on the files.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("ALUMNOS.DBF");
    TableDef def;
    def.fields = {FieldDef::C("NOMBRE", 25), FieldDef::N("NOTA", 5, 2), FieldDef::N("NUMERO", 4),
                  FieldDef::D("ALTA"),       FieldDef::L("ACTIVO"),     FieldDef::M("OBS")};
    TagDef byName;
    byName.name = byName.expression = "NOMBRE";
    // A numeric tag walked backwards, named differently from its field. NUMERO 100, 87, 74, 61, 0,
    // -48 belongs to records 1, 2, 3, 4, 6, 5, so the tag order differs from the record order at
    // the end.
    TagDef byNumber;
    byNumber.name = "NUMDESC";
    byNumber.expression = "NUMERO";
    byNumber.descending = true;
    def.tags = {byName, byNumber};
    Table::create(path_, def);
    auto t = Table::open(path_, {OpenMode::Exclusive});
    for (const Row& row : kRows) {
      Record r = t->blank();
      r.setValue(0, QString::fromUtf8(row.name));
      if (row.grade) r.setValue(1, *row.grade);
      if (row.number) r.setValue(2, *row.number);
      if (row.date.isValid()) r.setValue(3, row.date);
      if (row.active) r.setValue(4, *row.active);
      if (row.notes) r.setValue(5, QString::fromUtf8(row.notes));
      const std::uint32_t recno = t->append(r);
      if (row.deleted) t->setDeleted(recno, true);
    }
    // Walked after the last append and deletion, so the order kept is that of the finished file.
    for (const QString& tag : t->tagNames()) {
      Cursor c(*t, tag);
      for (bool ok = c.first(); ok; ok = c.next()) order_[tag] << c.recno();
    }
  }

  // Searches the PATH and returns an empty string when the program is not there, which the callers
  // turn into a skip.
  static QString tool(const char* name) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    return found;
  }

  QTemporaryDir dir_;
  QString path_;
  QMap<QString, QVector<std::uint32_t>> order_;  // our walk of each tag
};

TEST_F(ExternalCheckersTest, DbfreadReadsTheRows) {
  const QString python = QStringLiteral("/usr/bin/python3");
  // A missing interpreter gives -1 here, so it skips the test just as a missing module does.
  if (run(python, {"-c", "import dbfread"}).exitCode != 0)
    GTEST_SKIP() << "python3-dbfread is not installed";
  // Strict decoding makes a byte that cp1252 does not define end the script with an error, caught
  // by the exit code. Dates go through isoformat because JSON has no date type.
  const ToolRun r =
      run(python,
          {"-c",
           "import sys, json, dbfread\n"
           "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')\n"
           "print(json.dumps({'version': t.header.dbversion, 'ldid': t.header.language_driver}))\n"
           "for r in t:\n"
           "    print(json.dumps({k: (v.isoformat() if hasattr(v, 'isoformat') else v)\n"
           "                      for k, v in r.items()}))\n",
           path_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  ASSERT_FALSE(lines.isEmpty());
  const QJsonObject header = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(header["version"].toInt(), 0x8B);
  EXPECT_EQ(header["ldid"].toInt(), 0x59);

  int line = 1;
  for (const Row& row : kRows) {
    if (row.deleted) continue;  // dbfread leaves deleted records out, as it should
    ASSERT_LT(line, lines.size()) << "dbfread shows fewer rows";
    const QJsonObject got = QJsonDocument::fromJson(lines[line++]).object();
    SCOPED_TRACE(row.name);
    EXPECT_EQ(got["NOMBRE"].toString(), QString::fromUtf8(row.name));
    // Null and zero are told apart: the row with grade 0.0 must not be null, while the last row
    // must be.
    EXPECT_EQ(got["NOTA"].isNull(), !row.grade);
    if (row.grade) {
      EXPECT_DOUBLE_EQ(got["NOTA"].toDouble(), *row.grade);
    }
    EXPECT_EQ(got["NUMERO"].isNull(), !row.number);
    if (row.number) {
      EXPECT_EQ(got["NUMERO"].toInt(), *row.number);
    }
    // A JSON null gives an empty string, which equals the QString() expected for a row with no
    // date.
    EXPECT_EQ(got["ALTA"].toString(),
              row.date.isValid() ? row.date.toString(Qt::ISODate) : QString());
    EXPECT_EQ(got["ACTIVO"].isNull(), !row.active);
    if (row.active) {
      EXPECT_EQ(got["ACTIVO"].toBool(), *row.active);
    }
    // dbfread takes the memo length for the text alone, so it shows 8 bytes of padding after it.
    QString notes = got["OBS"].toString();
    while (notes.endsWith(QChar(0))) notes.chop(1);
    EXPECT_EQ(notes, row.notes ? QString::fromUtf8(row.notes) : QString());
  }
  EXPECT_EQ(line, lines.size()) << "dbfread shows more rows";
}

TEST_F(ExternalCheckersTest, DbfDumpReadsRecordsAndMemos) {
  const QString dbfDump = tool("dbf_dump");
  if (dbfDump.isEmpty()) GTEST_SKIP() << "dbf_dump (libdbd-xbase-perl) is not installed";
  // A memo holds a line break of its own, so a newline alone could not end a record; the marker
  // before it can. No text in kRows may contain the field separator or the marker.
  const ToolRun r = run(dbfDump, {"--fs", "|", "--rs", "<EOR>\n", path_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The tool prints the stored bytes: cp1252.
  QStringList records = core::decode(core::CodePage::Cp1252, r.out).split("<EOR>\n");
  // The output ends with a separator, so the split leaves one empty piece, which must go before
  // the records are counted.
  ASSERT_TRUE(records.last().isEmpty());
  records.removeLast();

  int i = 0;
  for (const Row& row : kRows) {
    if (row.deleted) continue;
    ASSERT_LT(i, records.size()) << "dbf_dump shows fewer rows";
    const QStringList got = records[i++].split('|');
    SCOPED_TRACE(row.name);
    ASSERT_EQ(got.size(), 6) << records[i - 1].toStdString();
    EXPECT_EQ(got[0], QString::fromUtf8(row.name));
    EXPECT_EQ(got[1].isEmpty(), !row.grade);
    if (row.grade) {
      EXPECT_DOUBLE_EQ(got[1].toDouble(), *row.grade);
    }
    // Compared as text, so padding left around the number would fail; the grade above is compared
    // by value, whatever its decimals look like.
    EXPECT_EQ(got[2], row.number ? QString::number(*row.number) : QString());
    EXPECT_EQ(got[3], row.date.isValid() ? row.date.toString("yyyyMMdd") : QString());
    EXPECT_EQ(got[4], row.active ? QString(*row.active ? "1" : "0") : QString());
    EXPECT_EQ(got[5], row.notes ? QString::fromUtf8(row.notes) : QString());
  }
  EXPECT_EQ(i, records.size()) << "dbf_dump shows more rows";
}

TEST_F(ExternalCheckersTest, IndexDumpListsKeysInOurOrder) {
  const QString indexDump = tool("index_dump");
  if (indexDump.isEmpty()) GTEST_SKIP() << "index_dump (libdbd-xbase-perl) is not installed";
  const QString mdx = dir_.filePath("ALUMNOS.MDX");
  const ToolRun tags = run(indexDump, {mdx});
  ASSERT_EQ(tags.exitCode, 0) << tags.err.toStdString();
  EXPECT_EQ(QString::fromLatin1(tags.out).split('\n', Qt::SkipEmptyParts),
            QStringList({"NOMBRE", "NUMDESC"}));

  // Record numbers start at 1 and follow the order of kRows, so the second row gives 2. Only one
  // number is kept: a second deleted row in kRows would need a set here.
  std::uint32_t deleted = 0;
  for (int i = 0; i < int(std::size(kRows)); ++i)
    if (kRows[i].deleted) deleted = i + 1;
  for (const QString& tag : {QStringLiteral("NOMBRE"), QStringLiteral("NUMDESC")}) {
    SCOPED_TRACE(tag.toStdString());
    const ToolRun r = run(indexDump, {mdx, tag});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One entry a line: the key's raw bytes, blanks, the record number. The deleted record
    // keeps its entry until a pack; our walk hides it.
    QVector<std::uint32_t> theirs;
    // Counts the deleted record's entry too: seven entries in each tag, against six record numbers
    // to compare.
    int entries = 0;
    for (const QByteArray& line : r.out.split('\n')) {
      if (line.trimmed().isEmpty()) continue;
      ++entries;
      // Keys may contain blanks or be wholly blank, so only the last word of the line is taken.
      // Text that is not a number gives 0, which matches no record and fails the comparison.
      const std::uint32_t recno = line.simplified().split(' ').last().toUInt();
      if (recno != deleted) theirs << recno;
    }
    EXPECT_EQ(entries, int(std::size(kRows)));
    EXPECT_EQ(theirs, order_[tag]);
  }
}

}  // namespace
