#include <gtest/gtest.h>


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

// Asked to keep words whole, a word wider than the box has a line of its own, whole, and the
// words around it still share theirs.
TEST(TextMeasure, KeepsWordsWiderThanTheBoxWholeWhenAsked) {
  TextMeasure m;
  const FontSpec f;
  const QString longWord = withoutBlanks(300);
  struct Case {
    QString text;
    double width;
    QStringList lines;
  };
  const Case cases[] = {
      {"SU", m.widthMm(f, "S"), {"SU"}},
      {"SU SB", m.widthMm(f, "S"), {"SU", "SB"}},
      {"Muy Deficiente", m.widthMm(f, "Muy Defic"), {"Muy", "Deficiente"}},
      {"Ver enlace " + longWord + " y fin", 60, {"Ver enlace", longWord, "y fin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(20).toStdString());
    EXPECT_EQ(m.wrap(f, c.text, c.width, TextMeasure::LongWords::KeepWhole), c.lines);
  }
}

TEST(TextMeasure, LongTextsWithoutBlanksAreCutInTimeThatGrowsWithTheirLength) {
  TextMeasure m;
  const FontSpec f;
  // 64,000 characters took seconds when each cut measured the whole rest of the word: the
  // characters measured, counted, grow with the text's length, a few lines' worth for each line
  // cut (how long it takes is bench/report/wrap_bench's).
  const QString text = withoutBlanks(64000);
  const qint64 before = m.charactersMeasured();
  const QStringList lines = m.wrap(f, text, 120);
  const qint64 measured = m.charactersMeasured() - before;
  EXPECT_GE(measured, text.size());
  EXPECT_LT(measured, 40 * text.size()) << "measured per character cut: " << measured / text.size();
  expectLongestPieces(m, f, text, lines, 120);
  // A million characters are too wide to measure at once (the width overflows and the
  // whole text was taken for one line): they are cut like any other.
  const QString huge = withoutBlanks(1000000);
  const QStringList hugeLines = m.wrap(f, huge, 120);
  EXPECT_GT(hugeLines.size(), 1000000 / 120);
  EXPECT_EQ(hugeLines.join(QString()), huge);
  for (const QString& line : hugeLines) ASSERT_LE(m.widthMm(f, line), 120 + 1e-3);
}

TEST(TextMeasure, FitBreaksBetweenWordsAndShrinksWhatDoesNotFit) {
  TextMeasure m;
  FontSpec f;
  f.size = 7;
  struct Case {
    const char* name;
    QString text;
    double width, height;  // height 0: the box grows
    bool smaller;          // printed smaller than asked
  };
  const Case cases[] = {
      // Subject names in the narrow columns of a grade record.
      {"long words in a narrow column", "LENGUA CASTELLANA Y LITERATURA", 8.6, 0, true},
      {"accented word", "GEOGRAFÍA E HISTORIA", 8.6, 0, true},
      {"fourteen letters in a 9.6 mm column", "TECNOLOGÍA Y DIGITALIZACIÓN", 9.1, 15, true},
      {"words that fit keep the size", "LENGUA Y FIN", 30, 0, false},
      // A caption over a signature: two lines at most in its box.
      {"box too short for its lines", "PROFESOR/A DE LENGUA CASTELLANA Y LITERATURA", 40, 5, true},
      {"one line always shows", "Firma", 30, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextMeasure::Fitted r = m.fit(f, c.text, c.width, c.height);
    EXPECT_EQ(r.font.size < f.size, c.smaller) << r.font.size;
    EXPECT_GE(r.font.size, TextMeasure::kSmallestPoints);
    // Whole words on every line, each line inside the box, nothing lost.
    EXPECT_EQ(r.lines.join(' '), c.text);
    for (const QString& line : r.lines) {
      EXPECT_LE(m.widthMm(r.font, line), c.width + 1e-3) << line.toStdString();
      for (const QString& word : line.split(' '))
        EXPECT_TRUE(c.text.split(QLatin1Char(' ')).contains(word)) << word.toStdString();
    }
    if (c.height > 0 && r.lines.size() > 1) {
      EXPECT_LE(r.lines.size() * m.lineHeightMm(r.font), c.height + 1e-6);
    }
    // As large as it can be: half a point more breaks a word or overflows the box.
    if (c.smaller) {
      FontSpec bigger = r.font;
      bigger.size += 0.5;
      const QStringList more = m.wrap(bigger, c.text, c.width);
      EXPECT_TRUE(more.join(' ') != c.text ||
                  (c.height > 0 && more.size() * m.lineHeightMm(bigger) > c.height));
    }
  }
  // A word too long for any size that can still be read is cut at the size asked.
  const QString longWord = withoutBlanks(300);
  const TextMeasure::Fitted cut = m.fit(f, longWord, 20, 0);
  EXPECT_EQ(cut.font, f);
  EXPECT_EQ(cut.lines, m.wrap(f, longWord, 20));
}

}  // namespace
