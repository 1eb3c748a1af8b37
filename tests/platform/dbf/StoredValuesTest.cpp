// Values as the record and memo bytes hold them: numbers read without the general conversion
// (and exactly as it would read them), and pictures behind the old engine's 8-byte head.
#include <gtest/gtest.h>

#include <cstring>

#include "core/CodePage.h"
#include "dbf/DbfRecordCodec.h"

using namespace tav::dbf;

namespace {

QVariant number(const char* stored, int decimals = 0) {
  const FieldDef f = FieldDef::N(QStringLiteral("N"), int(std::strlen(stored)), decimals);
  return codec::decode(f, stored, tav::core::CodePage::Cp1252);
}

}  // namespace

TEST(StoredValues, NumbersReadAsTheGeneralConversionReadsThem) {
  struct Case {
    const char* stored;
    double value;
  };
  const Case cases[] = {
      {"  -1234.50", -1234.5},
      {"     0.1", 0.1},
      {"   7", 7},
      {"0007.250", 7.25},  // leading zeros
      {"  12,5", 12.5},    // comma as the decimal point
      {"  -.5", -0.5},
      {"+3", 3},
      {"1 2", 12},  // a stray space inside
      {"123456789012.345", 123456789012.345},
      {"0.000000000000000000001", 1e-21},
      {"12345678901234567890", 12345678901234567890.0},  // beyond 15 digits: the general way
      {"1.5E3", 1500},                                   // an exponent: the general way
  };
  for (const Case& c : cases) {
    const QVariant v = number(c.stored);
    ASSERT_TRUE(v.isValid()) << c.stored;
    EXPECT_EQ(v.toDouble(), c.value) << c.stored;  // the same double, bit for bit
  }
  // The value of every two-decimal amount is the double the general conversion gives.
  char text[16];
  for (int cents = -100000; cents <= 100000; cents += 7) {
    std::snprintf(text, sizeof text, "%10.2f", cents / 100.0);
    EXPECT_EQ(number(text, 2).toDouble(), QByteArray(text).trimmed().toDouble()) << text;
  }
  for (const char* blank : {"     ", "  .  ", "  -  ", "  +", "1-2", "**.**", "1.2.3", "12a"})
    EXPECT_FALSE(number(blank).isValid()) << blank;
}

TEST(StoredValues, PicturesComeOutOfTheHeadAndGoInBehindIt) {
  const QByteArray bitmap("BM\x06\x00\x00\x00", 6);
  const QByteArray headed = QByteArray("\x01\x00\x00\x01\x06\x00\x00\x00", 8) + bitmap;
  EXPECT_EQ(codec::withPictureHead(bitmap), headed);
  EXPECT_EQ(codec::withPictureHead(headed), headed);  // never twice
  EXPECT_EQ(codec::withPictureHead(QByteArray()), QByteArray());
  EXPECT_EQ(codec::pictureData(headed), bitmap);
  EXPECT_EQ(codec::pictureData(bitmap), bitmap);                   // a bare picture as it is
  EXPECT_EQ(codec::pictureData(headed.left(10)), bitmap.left(2));  // cut short: what is there
  // Padding after the value (memo blocks of other writers) is not part of the picture.
  EXPECT_EQ(codec::pictureData(headed + QByteArray(5, '\0')), bitmap);
}

// Text is stored in the table's code page byte for byte as the code page layer encodes it
// (a character the page cannot hold becomes '?'), cut to the field or filled with blanks.
TEST(StoredValues, TextIsStoredAsTheCodePageEncodesIt) {
  // Characters beyond U+00FF with the ASCII ones (the NUL included), and those of U+0080-U+00FF.
  QString
      low = QStringLiteral(
          "€ŒœŠšŸƒ–—‘’“”•…†‡‰‹›™ΩЖ中🙂─│┌╬▓"),
      high;
  for (char16_t u = 0; u < 0x80; ++u) low += QChar(u);
  for (char16_t u = 0x80; u < 0x100; ++u) high += QChar(u);
  using tav::core::CodePage;
  for (CodePage cp : {CodePage::Cp1252, CodePage::Cp850, CodePage::Cp437}) {
    for (const QString& text : {low, high, QStringLiteral("MUÑOZ"), QString()}) {
      const FieldDef f = FieldDef::C(QStringLiteral("T"), 254);
      QByteArray stored(f.length, 'x');
      codec::encode(f, stored.data(), text, cp);
      const QByteArray expected =
          tav::core::encode(cp, text).left(f.length).leftJustified(f.length, ' ');
      EXPECT_EQ(stored, expected) << int(cp) << " " << text.size();
    }
  }
}
