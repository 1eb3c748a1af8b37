/*
 * Pins down how dates, numbers and Spanish calendar names turn into text, and how typed dates and
 * numbers are read back. The tests share no state, and the larger sets of inputs are tables run
 * through one loop that prints the failing row. What cannot be converted is reported by value: an
 * empty text when formatting, a null date or a false flag when parsing. Two round trips tie the
 * formatters to the parsers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Formats.h"

using namespace tav::core;

TEST(FormatsTest, FormatsDatesDayMonthYear) {
  EXPECT_EQ(formatDate(QDate(2026, 3, 7)), "07/03/2026");
  EXPECT_EQ(formatDate(QDate(1999, 12, 31)), "31/12/1999");
  EXPECT_EQ(formatDate(QDate()), "");
  EXPECT_EQ(formatDate(QDate(2024, 2, 30)), "");  // invalid
}

TEST(FormatsTest, ParsesTheDatesAnOfficeTypes) {
  struct Case {
    const char* text;
    QDate expected;  // null: rejected
  } cases[] = {
      {"07/03/2026", QDate(2026, 3, 7)},
      {"7/3/2026", QDate(2026, 3, 7)},
      {"07-03-2026", QDate(2026, 3, 7)},
      {"7.3.2026", QDate(2026, 3, 7)},
      {" 29/02/2024 ", QDate(2024, 2, 29)},
      {"1/1/00", QDate(2000, 1, 1)},
      {"31/12/49", QDate(2049, 12, 31)},  // two-digit years: 00-49 this century
      {"1/1/50", QDate(1950, 1, 1)},      // 50-99 the last one
      {"15/06/99", QDate(1999, 6, 15)},
      {"31/02/2024", {}},
      {"29/02/2023", {}},
      {"00/01/2026", {}},
      {"32/01/2026", {}},
      {"01/13/2026", {}},
      {"07/03-2026", {}},  // mixed separators
      {"2026-03-07", {}},
      {"07/03/202", {}},
      {"07/03", {}},
      {"7 de marzo", {}},
      {"", {}},
      {"٠٧/٠٣/٢٠٢٦", {}},  // digits of other scripts
  };
  // The last row holds Arabic-Indic digits, so a parser that took any Unicode digit would read it
  // as 7 March 2026.
  for (const auto& c : cases) EXPECT_EQ(parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
  EXPECT_EQ(parseDate(formatDate(QDate(1987, 10, 5))), QDate(1987, 10, 5));
}

TEST(FormatsTest, FormatsNumbersWithDecimalComma) {
  // The double nearest 2.675 lies slightly below it, so rounding the binary value would give 2,67
  // instead of 2,68. A carry can add a group: 999999.995 becomes 1.000.000,00. A negative count of
  // decimals acts as 0.
  struct Case {
    double value;
    int decimals;
    bool thousands;
    const char* expected;
  } cases[] = {
      {1234.5, 2, false, "1234,50"},
      {1234.5, 2, true, "1.234,50"},
      {1234567.891, 2, true, "1.234.567,89"},
      {-1234567.891, 0, true, "-1.234.568"},
      {123, 0, true, "123"},
      {0, 2, false, "0,00"},
      {2.675, 2, false, "2,68"},  // halves away from zero, on the number as written
      {6.25, 1, false, "6,3"},
      {-6.25, 1, false, "-6,3"},
      {0.5, 0, false, "1"},
      {9.995, 2, false, "10,00"},
      {999999.995, 2, true, "1.000.000,00"},
      {0.1 + 0.2, 2, false, "0,30"},
      {-0.004, 2, false, "0,00"},  // no "-0,00"
      {1e15, 0, true, "1.000.000.000.000.000"},
      {1e-7, 3, false, "0,000"},
      {5, -1, false, "5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatNumber(c.value, c.decimals, c.thousands), c.expected)
        << c.value << " " << c.decimals;
  }
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), 2), "");
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), 2), "");
  // Trimmed: only the zeros of the decimals go, never those of the whole part.
  EXPECT_EQ(formatNumberTrimmed(6.5, 2), "6,5");
  EXPECT_EQ(formatNumberTrimmed(12, 2), "12");
  // There is no comma here, so stripping final zeros regardless would turn 120 into 12.
  EXPECT_EQ(formatNumberTrimmed(120, 0), "120");
  EXPECT_EQ(formatNumberTrimmed(2.675, 2), "2,68");
  EXPECT_EQ(formatNumberTrimmed(-0.004, 2), "0");
}

TEST(FormatsTest, ParsesNumbersWithCommaOrPoint) {
  // With both separators present, the last one is decimal and the other groups thousands:
  // "1.234,5" and "1,234.5" are both 1234.5. A lone separator is decimal, so "1.234" is not 1234.
  // A repeated one groups, and its groups need three digits: "1.234.567" passes, "1.23.456" fails.
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1234,5", true, 1234.5},
      {"1234.5", true, 1234.5},
      {"1.234,5", true, 1234.5},
      {"1,234.5", true, 1234.5},
      {"1.234.567", true, 1234567},
      {"1,234,567", true, 1234567},
      {"1.234.567,25", true, 1234567.25},
      {"1.234", true, 1.234},
      {"-3,25", true, -3.25},
      {"+2", true, 2},
      {" 7 ", true, 7},
      {",5", true, 0.5},
      {"5,", true, 5},
      {"0", true, 0},
      {"", false, 0},
      {"-", false, 0},
      {",", false, 0},
      {"abc", false, 0},
      {"1,2,3", false, 0},
      {"1.23.456", false, 0},
      {"1.234,5,6", false, 0},
      {"1.2,5", false, 0},
      {"12 345", false, 0},
      {"1e5", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected result, so a parser that leaves the flag unset fails
    // the row.
    bool ok = !c.ok;
    const double value = parseNumber(QString::fromUtf8(c.text), &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  bool ok = false;
  // The text in between is "-98.765,432": the fourth decimal is lost in formatting, and the comma,
  // coming last, is read as the decimal separator.
  EXPECT_DOUBLE_EQ(parseNumber(formatNumber(-98765.4321, 3, true), &ok), -98765.432);
  EXPECT_TRUE(ok);
}

TEST(FormatsTest, SpanishMonthAndDayNames) {
  const char* months[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                          "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(monthName(m), QString::fromUtf8(months[m - 1]));
    EXPECT_EQ(monthShortName(m), QString::fromUtf8(months[m - 1]).left(3));
  }
  const char* days[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(dayName(d), QString::fromUtf8(days[d - 1]));
    // left(3) counts characters of the decoded string, not UTF-8 bytes, so "Miércoles" gives
    // "Mié".
    EXPECT_EQ(dayShortName(d), QString::fromUtf8(days[d - 1]).left(3));
  }
  // QDate counts from 1 for Monday to 7 for Sunday, the same numbering dayName takes; this
  // Saturday is 6.
  EXPECT_EQ(dayName(QDate(2026, 3, 7).dayOfWeek()), "Sábado");
  EXPECT_EQ(dayShortName(QDate(2026, 3, 4).dayOfWeek()), "Mié");
  for (int bad : {0, 13, -1}) {
    EXPECT_EQ(monthName(bad), "");
    EXPECT_EQ(monthShortName(bad), "");
  }
  EXPECT_EQ(dayName(8), "");
  EXPECT_EQ(dayShortName(0), "");
}
