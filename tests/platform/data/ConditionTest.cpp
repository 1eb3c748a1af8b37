/*
 * Checks how filter conditions, parsed from text or built in code, judge a row, and how database
 * names resolve to folders. The condition tests share one row held in memory: a condition asks it
 * for a field's index by name, then for the type and value at that index. Parsing and testing are
 * separate steps, so malformed or oversized text fails before a row is involved, while an unknown
 * field shows only when a row is tested. The last test stands apart and needs no files, since it
 * compares paths as text.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <map>

#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Errors.h"

using namespace tav::data;
using tav::dbf::FieldType;

namespace {

// A row held in memory, so conditions are tested without any table.
class FakeRow : public RowSource {
 public:
  // An invalid QVariant in value stands for a blank field; the type is still given, because a
  // blank number and a blank logical compare differently.
  struct Col {
    QString name;
    FieldType type;
    QVariant value;
  };
  explicit FakeRow(std::vector<Col> cols) : cols_(std::move(cols)) {}
  // Names match whatever their case, so "nivel" finds NIVEL. The -1 for an unknown name is what
  // ends in the "no encontrado" error checked further down.
  int fieldIndex(const QString& name) const override {
    for (size_t i = 0; i < cols_.size(); ++i)
      if (cols_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
  }
  // The index is not checked here or in fieldValue: it must come from fieldIndex, with -1 ruled
  // out first.
  FieldType fieldType(int i) const override { return cols_[size_t(i)].type; }
  QVariant fieldValue(int i) const override { return cols_[size_t(i)].value; }

 private:
  std::vector<Col> cols_;
};

// FALTAS and BAJA are blank on purpose, and NOMBRE holds a quote so that both ways of writing one
// in a filter can be tried.
FakeRow pupil() {
  return FakeRow({{"NIVEL", FieldType::Character, QStringLiteral("ESO")},
                  {"CURSO", FieldType::Character, QStringLiteral("2")},
                  {"NOTA", FieldType::Numeric, 6.5},
                  {"FALTAS", FieldType::Numeric, QVariant()},
                  {"FECHA", FieldType::Date, QDate(2026, 9, 15)},
                  {"REPITE", FieldType::Logical, true},
                  {"BAJA", FieldType::Logical, QVariant()},
                  {"NOMBRE", FieldType::Character, QStringLiteral("O'Neill")}});
}

TEST(FilterText, ParsedConditionsAgainstARow) {
  const FakeRow row = pupil();
  // The expected results follow from the row in pupil. For example, "(NIVEL='BACH' or CURSO='2')
  // and NOTA>7" has true brackets through CURSO, but 6.5 is not above 7, so it is false. Dates
  // read day first: 15/09/2026 is 15 September. An empty text sets no condition and accepts the
  // row.
  const std::pair<const char*, bool> cases[] = {
      {"NIVEL='ESO' and CURSO<='2'", true},
      {"nivel = 'ESO   '", true},  // trailing blanks do not count
      {"NIVEL='ES'", false},       // no prefix match
      {"NIVEL='eso'", false},      // exact case
      {"NIVEL<>'ESO'", false},
      {"NIVEL='BACH' or CURSO='2'", true},
      {"not (NIVEL='BACH' or CURSO='1')", true},
      {"NIVEL='BACH' or CURSO='1' and NOTA>5", false},  // and binds tighter
      {"(NIVEL='BACH' or CURSO='2') and NOTA>7", false},
      {"NOTA>='6.5'", true},  // quoted number against a numeric field
      {"NOTA > 6", true},
      {"NOTA < '6,5'", false},  // a quoted number may carry a decimal comma
      {"FALTAS = 0", false},    // a blank number is not zero
      {"FALTAS = NULL", true},
      {"FALTAS <> 3", true},
      {"FECHA >= '01/09/2026'", true},
      {"FECHA < 01/09/2026", false},
      {"FECHA = '15/09/2026'", true},
      {"REPITE = 'T'", true},
      {"REPITE = TRUE", true},
      {"BAJA = 'F'", true},  // a blank logical is false
      {"NOMBRE = 'O''Neill'", true},
      {"NOMBRE = \"O'Neill\"", true},
      {"", true},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseFilter(QString::fromUtf8(text)).test(row), expected);
  }
}

TEST(FilterText, MalformedTextIsRefused) {
  // No row is tested here, so the error has to come from the parser itself, including the one for
  // a date with day 32 and month 13.
  for (const char* text : {"NIVEL=", "NIVEL 'ESO'", "(NIVEL='ESO'", "NIVEL='ESO", "NIVEL='ESO' and",
                           "NIVEL='ESO' CURSO='2'", "FECHA=32/13/2026", "= 'ESO'"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseFilter(QString::fromUtf8(text)), ValidationError);
  }
}

// Filter texts come from stored files: deep brackets are refused with a message, long runs of
// AND or OR are tested in a loop, and an oversized text is refused before it is read.
TEST(FilterText, NestingAndLengthAreBounded) {
  const FakeRow row = pupil();
  // A depth of 2 gives ((NIVEL='ESO')).
  const auto nested = [](int depth) {
    return QString(depth, '(') + "NIVEL='ESO'" + QString(depth, ')');
  };
  EXPECT_TRUE(parseFilter(nested(kMaxFilterDepth - 1)).test(row));
  // A run of "not" counts towards the same limit as brackets, though it opens none. The message is
  // checked too, so that a refusal for another reason does not pass.
  for (const QString& text : {nested(kMaxFilterDepth + 1), nested(10000),
                              QString("not ").repeated(kMaxFilterDepth + 1) + "NIVEL='ESO'"}) {
    try {
      parseFilter(text);
      ADD_FAILURE() << "accepted " << text.left(20).toStdString();
    } catch (const ValidationError& e) {
      EXPECT_TRUE(e.message().contains("niveles")) << e.message().toStdString();
    }
  }

  // Joined with " and ", 4000 terms of 9 characters make 36000 + 3999 * 5 = 55995 characters,
  // which must stay within the length limit.
  QStringList terms(4000, "CURSO='2'");
  EXPECT_TRUE(parseFilter(terms.join(" and ")).test(row));
  // Only the last term fails now, so the result of the AND depends on the run being tested to its
  // end, while the OR still holds through its other terms.
  terms.last() = "CURSO='3'";
  EXPECT_FALSE(parseFilter(terms.join(" and ")).test(row));
  EXPECT_TRUE(parseFilter(terms.join(" or ")).test(row));
  // A field named 4000 times is reported once.
  EXPECT_EQ(parseFilter(terms.join(" or ")).fieldNames(), QStringList{"CURSO"});

  try {
    // About 1.4 million characters; the message must speak of length, not of nesting.
    parseFilter(QStringList(100000, "CURSO='2'").join(" and "));
    ADD_FAILURE() << "accepted 100000 terms";
  } catch (const ValidationError& e) {
    EXPECT_TRUE(e.message().contains("demasiado larga")) << e.message().toStdString();
  }
}

TEST(Condition, BuiltInCodeAndMissingField) {
  const FakeRow row = pupil();
  const Condition c =
      Condition::equal("NIVEL", "ESO") && Condition::compare("NOTA", CompareOp::Greater, 5);
  EXPECT_TRUE(c.test(row));
  EXPECT_FALSE((!c).test(row));
  EXPECT_TRUE((Condition::equal("NIVEL", "X") || Condition::equal("CURSO", "2")).test(row));
  // A condition with nothing in it accepts the row, and its negation therefore refuses it.
  EXPECT_TRUE(Condition().test(row));
  EXPECT_FALSE((!Condition()).test(row));
  EXPECT_EQ(c.fieldNames(), (QStringList{"NIVEL", "NOTA"}));
  try {
    // Building the condition cannot reveal the missing field, as no row is known yet; test is
    // where the name is looked up.
    Condition::equal("NOEXISTE", 1).test(row);
    FAIL();
  } catch (const ValidationError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Campo 'NOEXISTE' no encontrado"));
  }
}

TEST(Databases, NamesIgnoreCaseAndRepoint) {
  Databases db;
  db.setPath(kTavDatos, "/data/C2025");
  db.setPath(kTavTerminal, "/ws");
  EXPECT_TRUE(db.contains("tavdatos"));
  EXPECT_EQ(db.path("TAVDATOS"), "/data/C2025");
  EXPECT_EQ(db.tablePath("tavterminal", "TEMPOBSN"), "/ws/TEMPOBSN");
  // The same name in another case replaces the earlier folder instead of adding an entry, which is
  // why names() still gives two.
  db.setPath("TAVDATOS", "/data/C2026");  // a change of year
  EXPECT_EQ(db.folderFor(kTavDatos), "/data/C2026");
  EXPECT_EQ(db.names(), (QStringList{kTavDatos, kTavTerminal}));
  // Anything that is not a name is a folder, passed through the mapper.
  Databases mapped(
      [](const QString& f) { return f == "C:\\TAV32P" ? QStringLiteral("/root/c/TAV32P") : f; });
  // The mapper receives the folder alone, and the table name is appended to what it returns.
  EXPECT_EQ(mapped.tablePath("C:\\TAV32P", "CONFIGUR"), "/root/c/TAV32P/CONFIGUR");
  // A name that was never set gives an empty path, not an error.
  EXPECT_TRUE(db.path("TavFotos").isEmpty());
}

}  // namespace
