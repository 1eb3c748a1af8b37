#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "report/TextMeasure.h"

using namespace tav::report;

namespace {

QString withoutBlanks(int length) {
  const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzÑÁÉÍÓÚ0123456789MWil");
  QString s(length, Qt::Uninitialized);
  for (int i = 0; i < length; ++i) s[i] = alphabet[i % alphabet.size()];
  return s;
}

// Every line fits, and no line could have taken the next character of the text too.
void expectLongestPieces(const TextMeasure& m, const FontSpec& f, const QString& text,
                         const QStringList& lines, double width) {
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.join(QString()), text);
  qsizetype at = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    at += line.size();
    ASSERT_LE(m.widthMm(f, line), width + 1e-3) << i;
    EXPECT_FALSE(line.back().isHighSurrogate()) << i;
    if (i + 1 < lines.size()) {
      // The next piece begins with a whole character (one or two code units).
      const qsizetype next = text[at].isHighSurrogate() ? 2 : 1;
      EXPECT_GT(m.widthMm(f, line + text.mid(at, next)), width) << i;
    }
  }
}

TEST(TextMeasure, CutsWordsWiderThanTheBoxIntoTheLongestPiecesThatFit) {
  TextMeasure m;
  const FontSpec f;
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two code units
  struct Case {
    const char* name;
    QString text;
    double width;
  };
  const Case cases[] = {
      {"narrow box", withoutBlanks(3000), 15},
      {"wide box", withoutBlanks(3000), 170},
      {"pairs of code units", (QStringLiteral("añ") + emoji).repeated(400), 40},
      {"box narrower than a letter", QStringLiteral("WWWW"), 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList lines = m.wrap(f, c.text, c.width);
    if (c.width < 1) {
      EXPECT_EQ(lines, (QStringList{"W", "W", "W", "W"}));  // one character a line at least
      continue;
    }
    expectLongestPieces(m, f, c.text, lines, c.width);
  }
  // Words around a long one still share lines.
  const QString longWord = withoutBlanks(300);
  const QStringList lines = m.wrap(f, "Ver enlace " + longWord + " y fin", 60);
  EXPECT_TRUE(lines.first().startsWith("Ver enlace")) << lines.first().toStdString();
  EXPECT_TRUE(lines.last().endsWith(" y fin")) << lines.last().toStdString();
  EXPECT_EQ(lines.join(QString()).remove(' '), ("Verenlace" + longWord + "yfin"));
}

TEST(TextMeasure, LongTextsWithoutBlanksAreCutInTimeThatGrowsWithTheirLength) {
  TextMeasure m;
  const FontSpec f;
  // 64,000 characters took seconds when each cut measured the whole rest of the word.
  const QString text = withoutBlanks(64000);
  QElapsedTimer clock;
  clock.start();
  const QStringList lines = m.wrap(f, text, 120);
  EXPECT_LT(clock.elapsed(), 1000);
  expectLongestPieces(m, f, text, lines, 120);
  // A million characters are too wide to measure at once (the width overflows and the
  // whole text was taken for one line): they are cut like any other.
  const QString huge = withoutBlanks(1000000);
  const QStringList hugeLines = m.wrap(f, huge, 120);
  EXPECT_GT(hugeLines.size(), 1000000 / 120);
  EXPECT_EQ(hugeLines.join(QString()), huge);
  for (const QString& line : hugeLines) ASSERT_LE(m.widthMm(f, line), 120 + 1e-3);
}

}  // namespace
