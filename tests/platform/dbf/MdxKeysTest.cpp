/*
 * Pins the index key encodings byte by byte: numbers as 12-byte decimal keys, dates as 8-byte
 * doubles holding a Julian day. Each number in the table is encoded from its field text and again
 * from a double, and both must give the same bytes. Order is then checked through the compare
 * functions on raw keys, and some numeric keys are decoded back to doubles.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <cstring>

#include "dbf/MdxKeys.h"

using namespace tav::dbf;

namespace {

QByteArray numeric(const char* text) {
  QByteArray k(kNumericKeyLength, '\0');
  numericKeyFromText(text, int(qstrlen(text)), k.data());
  return k;
}

struct BcdCase {
  const char* text;
  QByteArray prefix;  // the rest of the 12 bytes is zero
};

class NumericKeys : public ::testing::TestWithParam<BcdCase> {};

TEST_P(NumericKeys, EncodesAsTheFormatShows) {
  const BcdCase& c = GetParam();
  const QByteArray expected = c.prefix + QByteArray(kNumericKeyLength - c.prefix.size(), '\0');
  EXPECT_EQ(numeric(c.text).toHex(' '), expected.toHex(' ')) << c.text;
  QByteArray fromDouble(kNumericKeyLength, '\0');
  numericKeyFromDouble(QByteArray(c.text).trimmed().toDouble(), fromDouble.data());
  EXPECT_EQ(fromDouble.toHex(' '), expected.toHex(' ')) << c.text;
}

// First byte: 0x34 plus the decimal exponent. Second: 0x80 if negative, plus four times the
// significant digits, plus 1. So 123.45 gives 0x34+3=0x37 and 5*4+1=0x15, then 12 34 50.
INSTANTIATE_TEST_SUITE_P(Table, NumericKeys,
                         ::testing::Values(BcdCase{" 20.5", QByteArray::fromHex("360D2050")},
                                           BcdCase{"    7", QByteArray::fromHex("350570")},
                                           BcdCase{"   -3", QByteArray::fromHex("358530")},
                                           BcdCase{"123.45", QByteArray::fromHex("3715123450")},
                                           BcdCase{" 0.05", QByteArray::fromHex("330550")},
                                           BcdCase{" 1000", QByteArray::fromHex("380510")},
                                           BcdCase{"    0", QByteArray::fromHex("3401")},
                                           BcdCase{" -0.0", QByteArray::fromHex("3401")},
                                           BcdCase{"     ", QByteArray::fromHex("3401")},
                                           BcdCase{"007.50", QByteArray::fromHex("350975")},
                                           BcdCase{"-123456789012",
                                                   QByteArray::fromHex("40B1123456789012")}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(NumericKeys, OrderIncludingZeroAndNegatives) {
  const char* ascending[] = {"-1000", "-20.5", "-3",   "-0.05",  "0",   "0.05",
                             "0.5",   "7",     "20.5", "123.45", "1000"};
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const QByteArray a = numeric(ascending[i]), b = numeric(ascending[i + 1]);
    EXPECT_LT(compareNumericKeys(a.constData(), b.constData()), 0)
        << ascending[i] << " < " << ascending[i + 1];
    // Plain byte order would fail here: -1000 starts with 38 and -3 with 35, yet -1000 is the
    // smaller.
    EXPECT_GT(compareNumericKeys(b.constData(), a.constData()), 0);
  }
  // Another writer's digit-count bits do not change the value.
  const QByteArray foreign = QByteArray::fromHex("362910") + QByteArray(9, '\0');
  // 0x29 claims ten digits (10*4+1), where the key made from "10" has 0x05 for one.
  EXPECT_EQ(compareNumericKeys(foreign.constData(), numeric("10").constData()), 0);
  EXPECT_DOUBLE_EQ(numericKeyValue(foreign.constData()), 10.0);
  EXPECT_DOUBLE_EQ(numericKeyValue(numeric("-123.45").constData()), -123.45);
}

TEST(DateKeys, JulianDaysAndTheBlankDate) {
  char k[8];
  dateKey(julianDayFromText("20240915", 8), k);
  EXPECT_EQ(QByteArray(k, 8).toHex(' '), QByteArray::fromHex("00000080CCC54241").toHex(' '));
  EXPECT_EQ(julianDayFromText("20000101", 8), 2451545);
  EXPECT_EQ(julianDayFromText("19700101", 8), 2440588);
  EXPECT_EQ(julianDayFromText("        ", 8), 0);
  // Month 13 gives 0, the same as a blank date.
  EXPECT_EQ(julianDayFromText("20241341", 8), 0);
  char blank[8];
  dateKey(0, blank);
  // Day 0 becomes a double near 2.1e10, far above real day numbers, so blank dates sort last.
  EXPECT_EQ(QByteArray(blank, 8).toHex(' '), QByteArray::fromHex("000000F3FFFF1342").toHex(' '));
  EXPECT_GT(compareDateKeys(blank, k), 0);
  // Any day number is stored as its double, little-endian, whatever its size.
  for (std::int64_t day :
       {std::int64_t(1), std::int64_t(2), std::int64_t(3), std::int64_t(255), std::int64_t(1721426),
        std::int64_t(2451545), std::int64_t(5373484), (std::int64_t(1) << 52) - 1,
        std::int64_t(1) << 52, (std::int64_t(1) << 53) + 2}) {
    // 2^53+2 is even, so the conversion is still exact.
    const double d = double(day);
    char expected[8];
    std::memcpy(expected, &d, 8);
    dateKey(day, k);
    EXPECT_EQ(QByteArray(k, 8), QByteArray(expected, 8)) << day;
  }
}

}  // namespace
