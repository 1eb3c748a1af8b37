/*
 * Checks the conversion of text to the bytes of code pages 1252, 850 and 437 and back, and what
 * happens to a letter the page lacks.
 */
#include <gtest/gtest.h>

#include "core/CodePage.h"

using namespace tav::core;

TEST(CodePage, SpanishLettersRoundTripInEveryCodePage) {
  const QString text = QStringLiteral("ñÑáéíóúüÜ¿¡ Peña");
  for (CodePage cp : {CodePage::Cp1252, CodePage::Cp850}) {
    // Starts with the opposite of the expected value, so the check passes only if encode() sets
    // it.
    bool lossless = false;
    QByteArray bytes = encode(cp, text, &lossless);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(decode(cp, bytes), text);
  }
}

TEST(CodePage, KnownBytes) {
  struct Case {
    CodePage cp;
    QString text;
    QByteArray bytes;
  } cases[] = {
      {CodePage::Cp1252, QStringLiteral("Ñ€"), QByteArray("\xD1\x80")},
      {CodePage::Cp850, QStringLiteral("ÑÁ"), QByteArray("\xA5\xB5")},
      {CodePage::Cp437, QStringLiteral("Ññ"), QByteArray("\xA5\xA4")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.cp, c.text), c.bytes);
    EXPECT_EQ(decode(c.cp, c.bytes), c.text);
  }
}

TEST(CodePage, UnrepresentableBecomesQuestionMark) {
  bool lossless = true;
  // Code page 437 has Ñ but no Á, so the letter is replaced and the loss reported.
  EXPECT_EQ(encode(CodePage::Cp437, QStringLiteral("Á"), &lossless), QByteArray("?"));
  EXPECT_FALSE(lossless);
  EXPECT_FALSE(canEncode(CodePage::Cp437, u'Á'));
  EXPECT_TRUE(canEncode(CodePage::Cp1252, u'Á'));
}
