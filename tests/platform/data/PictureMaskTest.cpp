#include <gtest/gtest.h>

#include "data/Errors.h"
#include "data/PictureMask.h"

using namespace tav::data;

namespace {

struct MaskCase {
  const char* mask;
  QString text;
  bool fits;
  QString stored;  // when it fits
};

TEST(PictureMask, MatchesAndNormalises) {
  const QString thirty(30, u'x'), thirtyOne(31, u'x');
  const MaskCase cases[] = {
      {"###", "123", true, "123"},
      {"###", "12", false, {}},
      {"###", "12a", false, {}},
      {"###", "1234", false, {}},
      {"&&", "ab", true, "AB"},
      {"&&", "a1", false, {}},
      {"*!", "abc ñ", true, "ABC Ñ"},
      {"*!", "", true, ""},
      {"*&", "españa", true, "ESPAÑA"},
      {"*&", "españa 2", false, {}},  // a blank is not a letter
      {"!*29[!]", "a", true, "A"},
      {"!*29[!]", thirty, true, thirty.toUpper()},
      {"!*29[!]", thirtyOne, false, {}},
      {"!*29[!]", "", false, {}},
      {"![!][!]", "1f", true, "1F"},
      {"![!][!]", "abcd", false, {}},
      {"*3#", "123", true, "123"},
      {"*3#", "12", false, {}},
      {"*#", "", true, ""},
      {"*#", "0042", true, "0042"},
      {"[#]#", "5", true, "5"},
      {"[#]#", "55", true, "55"},
      {"##/##", "01/09", true, "01/09"},
      {"##/##", "01-09", false, {}},
      {"#;#", "1#", true, "1#"},
      {"?@", "aB", true, "aB"},
      {"*[&#]", "a1b2", true, "A1B2"},
      {"*[&#]", "a1b", false, {}},
      {"*{&, }", "costa rica", true, "COSTA RICA"},  // letters or blanks
      {"*{&, }", "costa rica 2", false, {}},
      {"{SI,NO}", "no", false, {}},  // literals keep their case
      {"{SI,NO}", "NO", true, "NO"},
      {"{#,&&}#", "ab1", true, "AB1"},
      {"{#,&&}#", "a1", false, {}},
  };
  for (const MaskCase& c : cases) {
    const PictureMask m{QString::fromLatin1(c.mask)};
    SCOPED_TRACE(std::string(c.mask) + " / " + c.text.toStdString());
    EXPECT_EQ(m.matches(c.text), c.fits);
    const QString n = m.normalise(c.text);
    EXPECT_EQ(n.isNull(), !c.fits);
    if (c.fits) {
      EXPECT_EQ(n, c.stored);
    }
  }
}

TEST(PictureMask, LongOptionalRunsStayFast) {
  // Sixty optional items refusing a too-long text must not backtrack through every subset.
  const PictureMask m(QStringLiteral("!*60[!]"));
  EXPECT_FALSE(m.matches(QString(62, u'a')));
  EXPECT_TRUE(m.matches(QString(61, u'a')));
}

// Masks can come from stored definitions: huge counts, deep groups and repeats that multiply
// are refused with a message instead of building a program of millions of steps; a long run
// of optional items within the limits still matches.
TEST(PictureMask, OversizedMasksAreRefused) {
  const QString refused[] = {
      "*99999999999999999999#",            // the count would overflow
      "*256#",                             // past the largest count
      "*255*255*255#",                     // repeats multiplied past the limit
      QString(kMaxPictureDepth + 1, '[') + "#",
      QString("*").repeated(kMaxPictureDepth + 1) + "#",
      QString(kMaxPictureLength + 1, '#'),
  };
  for (const QString& mask : refused) {
    try {
      PictureMask m(mask);
      ADD_FAILURE() << "accepted " << mask.left(30).toStdString();
    } catch (const tav::data::ValidationError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Máscara de entrada no válida")))
          << e.message().toStdString();
    }
  }
  const PictureMask manyOptional(QString("[#]").repeated(300));
  EXPECT_TRUE(manyOptional.matches(QString(300, u'7')));
  EXPECT_FALSE(manyOptional.matches(QString(301, u'7')));
  EXPECT_TRUE(PictureMask(QStringLiteral("*255#")).matches(QString(255, u'1')));
  // Repeats of a repeat of nothing add no step however they multiply: made at once, not after
  // 199^n empty copies.
  const PictureMask vacio(QStringLiteral("*199*199*199*199*0#A"));
  EXPECT_TRUE(vacio.matches(QStringLiteral("A")));
  EXPECT_FALSE(vacio.matches(QStringLiteral("1A")));
}

TEST(PictureMask, EmptyMaskAcceptsAnything) {
  const PictureMask m;
  EXPECT_TRUE(m.matches(QStringLiteral("anything 123")));
  EXPECT_EQ(m.normalise(QStringLiteral("abc")), QStringLiteral("abc"));
}

}  // namespace
