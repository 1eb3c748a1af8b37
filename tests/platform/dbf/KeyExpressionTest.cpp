/*
 * Checks that dBASE key expressions give the type, width and bytes of the keys an index stores,
 * and that unusable ones are refused. The tests lay out rows in memory, build a KeyExpression from
 * the text, the field layout and a code page, and then ask it for keys, part widths or a filter
 * result. Type and width are settled by the constructor, so errors in the text are expected from
 * there, while key() and test() need only a record. The expected keys of the case table are worked
 * out from the one record of pupils(), so a change to it means working them out again.
 */
#include <gtest/gtest.h>

#include "MdxTestSupport.h"
#include "dbf/Errors.h"
#include "dbf/KeyExpression.h"
#include "dbf/MdxKeys.h"

using namespace tav::dbf;
using tav::dbf::test::layout;
using tav::dbf::test::RawTable;

namespace {

RawTable pupils() {
  RawTable t;
  t.fields = layout({FieldDef::C("NIVEL", 2), FieldDef::C("CURSO", 1), FieldDef::C("NOMBRE", 10),
                     FieldDef::N("NUMERO", 6, 1), FieldDef::D("FECHA"), FieldDef::L("ACTIVO")});
  // The name is split after \xf1 because a hex escape takes in every hex digit that follows, and
  // the letter a is one.
  t.append({"ES", "3",
            "pe\xf1"
            "a",
            " 12.5", "20240915", "T"});
  return t;
}

struct KeyCase {
  const char* expression;
  char type;
  int length;
  QByteArray key;  // for C keys; empty = checked separately
};

// Without this gtest dumps the raw bytes of the case, padding included, which reads
// uninitialised memory and tells a reader nothing.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.expression << " -> " << c.type << c.length << " " << c.key.toHex(' ').toStdString();
}

class KeyExpressionKeys : public ::testing::TestWithParam<KeyCase> {};

// Each case is computed from the first record of pupils(); type and width are checked apart from
// the bytes.
TEST_P(KeyExpressionKeys, ComputesTheStoredKey) {
  const KeyCase& c = GetParam();
  const RawTable t = pupils();
  const KeyExpression e(QString::fromLatin1(c.expression), t.fields, tav::core::CodePage::Cp1252);
  EXPECT_EQ(e.keyType(), c.type);
  EXPECT_EQ(e.keyLength(), c.length);
  EXPECT_EQ(e.key(t.records[0]), c.key) << c.expression;
}

// Makes the 12-byte numeric key from text, so the N cases compare the key computed from an
// expression with the key of the same number written out, such as NUMERO * 2 with 25.
QByteArray bcd(const char* text) {
  QByteArray k(12, '\0');
  numericKeyFromText(text, int(qstrlen(text)), k.data());
  return k;
}

// Worked from NUMERO 12.5 and CURSO 3: STR without decimals rounds to 13, so STR(NUMERO,3)+CURSO
// is " 13" and "3". SUBSTR(NOMBRE,3) keeps 8 of the 10 positions, blanks included. An IIF is as
// wide as its wider branch, so NIVEL against 'XXX' gives "ES " with a blank added.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyExpressionKeys,
    ::testing::Values(
        KeyCase{"NIVEL+CURSO", 'C', 3, "ES3"},
        KeyCase{"nivel + curso + NOMBRE", 'C', 13,
                "ES3pe\xf1"
                "a      "},
        KeyCase{"UPPER(NOMBRE)", 'C', 10,
                "PE\xd1"
                "A      "},
        KeyCase{"DTOS(FECHA)", 'C', 8, "20240915"},
        KeyCase{"NIVEL+DTOS(FECHA)", 'C', 10, "ES20240915"},
        KeyCase{"STR(NUMERO)", 'C', 10, "        13"}, KeyCase{"STR(NUMERO,6,2)", 'C', 6, " 12.50"},
        KeyCase{"STR(NUMERO,3)+CURSO", 'C', 4, " 133"},
        KeyCase{"SUBSTR(NOMBRE,2,3)", 'C', 3,
                "e\xf1"
                "a"},
        KeyCase{"SUBSTR(NOMBRE,3)", 'C', 8,
                "\xf1"
                "a      "},
        KeyCase{"LEFT(NOMBRE,2)", 'C', 2, "pe"}, KeyCase{"RIGHT(NIVEL+CURSO,2)", 'C', 2, "S3"},
        KeyCase{"IIF(ACTIVO,'S','N')+NIVEL", 'C', 3, "SES"},
        KeyCase{"IIF(NUMERO > 20, 'ALTO', 'BAJO')", 'C', 4, "BAJO"},
        KeyCase{"IIF(NIVEL = 'ES' .AND. .NOT. CURSO $ '12', NIVEL, 'XXX')", 'C', 3, "ES "},
        KeyCase{"ACTIVO", 'C', 1, "T"}, KeyCase{"NUMERO", 'N', 12, bcd("12.5")},
        KeyCase{"NUMERO * 2", 'N', 12, bcd("25")}, KeyCase{"VAL(CURSO) + 1", 'N', 12, bcd("4")}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(KeyExpression, DateFieldKeysAreJulianDays) {
  const RawTable t = pupils();
  const KeyExpression e(QStringLiteral("fecha"), t.fields, tav::core::CodePage::Cp1252);
  EXPECT_EQ(e.keyType(), 'D');
  // Field numbers start at 0, so FECHA, the fifth field, is 4. The lower-case name must find it.
  EXPECT_EQ(e.singleField(), 4);
  // 2460569 is the Julian day number of 15 September 2024.
  EXPECT_EQ(dateKeyValue(e.key(t.records[0]).constData()), 2460569.0);
}

// A numeric field holds up to 20 digits: a date moved by such a count keeps its order and
// never overflows the day arithmetic.
TEST(KeyExpression, DateMovedByAHugeDayCountKeepsItsOrder) {
  RawTable t;
  t.fields = layout({FieldDef::D("FECHA"), FieldDef::N("DIAS", 20)});
  t.append({"20240915", "99999999999999999999"});
  t.append({"20240915", "-99999999999999999999"});
  const double plain = 2460569.0;
  const KeyExpression plus(QStringLiteral("FECHA + DIAS"), t.fields, tav::core::CodePage::Cp1252);
  const KeyExpression minus(QStringLiteral("FECHA - DIAS"), t.fields, tav::core::CodePage::Cp1252);
  ASSERT_EQ(plus.keyType(), 'D');
  QByteArray blank(kDateKeyLength, '\0');
  // The key of day 0 is the blank date that the backward moves are compared with.
  dateKey(0, blank.data());
  // Forwards: a day past every real one. Backwards: before the calendar, a blank date.
  EXPECT_GT(dateKeyValue(plus.key(t.records[0]).constData()), plain);
  // Subtracting a negative count moves forwards, so record 1 under minus behaves like record 0
  // under plus.
  EXPECT_GT(dateKeyValue(minus.key(t.records[1]).constData()), plain);
  EXPECT_NE(plus.key(t.records[0]), blank);
  EXPECT_EQ(plus.key(t.records[1]), blank);
  EXPECT_EQ(minus.key(t.records[0]), blank);
}

TEST(KeyExpression, FilterIsLogical) {
  RawTable t = pupils();
  t.append({"PR", "1", "ana", "  30.0", "        ", "F"});
  const KeyExpression f(QStringLiteral("NUMERO >= 20 .OR. ACTIVO"), t.fields,
                        tav::core::CodePage::Cp1252);
  EXPECT_TRUE(f.test(t.records[0]));
  EXPECT_TRUE(f.test(t.records[1]));
  const KeyExpression g(QStringLiteral("DTOS(FECHA) = '        ' .AND. !ACTIVO"), t.fields,
                        tav::core::CodePage::Cp1252);
  EXPECT_FALSE(g.test(t.records[0]));
  EXPECT_TRUE(g.test(t.records[1]));
}

TEST(KeyExpression, PartWidthsFollowTheConcatenation) {
  const RawTable t = pupils();
  const KeyExpression e(QStringLiteral("NIVEL+CURSO+DTOS(FECHA)"), t.fields,
                        tav::core::CodePage::Cp1252);
  // One width for each part joined by +, in order; DTOS gives 8, so the whole key measures 11.
  EXPECT_EQ(e.partWidths(), (QVector<int>{2, 1, 8}));
}

// The texts cover unknown names and functions, unfinished syntax, mixed types, widths that are not
// constants, leftover words and, last, very deep nesting of calls and brackets. All must throw
// from the constructor, before any record is seen.
TEST(KeyExpression, RejectsBadExpressions) {
  const RawTable t = pupils();
  for (const char* bad : {"", "NOPE", "NIVEL+", "NIVEL+NUMERO", "UPPER(NUMERO)", "FOO(NIVEL)",
                          "(NIVEL", "'abc", "STR(NUMERO, CURSO)", "LEFT(NOMBRE, NUMERO)",
                          "NIVEL NIVEL", "IIF(ACTIVO, NIVEL, NUMERO)", "NIVEL < NUMERO",
                          "UPPER(UPPER(UPPER(UPPER(UPPER(UPPER(UPPER(UPPER(UPPER(UPPER(UPPER(UPPER("
                          "NIVEL)))))))))))) + "
                          "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((NIVEL)"
                          ")))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))"}) {
    EXPECT_THROW(KeyExpression(QString::fromLatin1(bad), t.fields, tav::core::CodePage::Cp1252),
                 DbfError)
        << bad;
  }
  // The loop has already shown that NOPE throws; this looks at the kind of the error.
  try {
    KeyExpression(QStringLiteral("NOPE"), t.fields, tav::core::CodePage::Cp1252);
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Invalid);
  }
}

// Tag texts read from another program's index are outside input: a width, position or literal
// outside what a dBASE field can hold is refused with a message instead of making every key
// gigabytes long (or converting a huge number with undefined results).
TEST(KeyExpression, RejectsWidthsAndLiteralsOutOfRange) {
  const RawTable t = pupils();
  // 255 characters between the quotes, one more than the 254 allowed.
  const QString longText = "'" + QString(255, 'x') + "'";
  const QString refused[] = {
      "LEFT(NOMBRE, 2000000000) = NIVEL",
      "RIGHT(NOMBRE, 255)",
      "SUBSTR(NOMBRE, 1, 100000000000000000000)",
      "SUBSTR(NOMBRE, 99999999999, 2)",
      "STR(NUMERO, 300)",
      "STR(NUMERO, 10, 1000000000)",
      longText,
      // Each part fits; together they pass what a key part may measure.
      "LEFT(NOMBRE,200)+LEFT(NOMBRE,200)",
      QString("LEFT(NOMBRE,250)+").repeated(40) + "NIVEL",
  };
  // A try block instead of EXPECT_THROW, because the message is checked too: it must name one of
  // the two limits. ADD_FAILURE lets the remaining texts run after one is accepted.
  for (const QString& text : refused) {
    try {
      KeyExpression e(text, t.fields, tav::core::CodePage::Cp1252);
      ADD_FAILURE() << "accepted " << text.left(40).toStdString();
    } catch (const DbfError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Invalid) << text.left(40).toStdString();
      EXPECT_TRUE(e.message().contains(QStringLiteral("fuera de 0..254")) ||
                  e.message().contains(QStringLiteral("más de 254")))
          << e.message().toStdString();
    }
  }
  // A position computed from the record is clamped, not converted blindly.
  const KeyExpression computed(QStringLiteral("SUBSTR(NOMBRE, NUMERO * 100000000000000000000, 3)"), t.fields,
                               tav::core::CodePage::Cp1252);
  // 12.5 times 1e20 is far past the ten characters of NOMBRE, so nothing is left to take, yet the
  // key keeps its constant width of 3, filled with blanks.
  EXPECT_EQ(computed.key(t.records.front()), QByteArray("   "));
}

}  // namespace
