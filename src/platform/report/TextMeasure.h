#pragma once
// Text widths and line breaks in millimetres, the same on every output: fonts are
// measured at one fixed reference resolution without hinting, never on the device.

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

#include "Page.h"

namespace tav::report {

class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  double widthMm(const FontSpec& font, const QString& text) const;
  double lineHeightMm(const FontSpec& font) const;
  // What wrap() does with a word wider than the width: cut it by characters over several lines,
  // or leave it whole on a line of its own, wider than the width (for a text that two lines
  // would misread, such as a grade "SU" written as "S" over "U"; its box cuts it where it is
  // drawn).
  enum class LongWords { Cut, KeepWhole };
  // Breaks at spaces and at line feeds; an empty text gives no lines.
  QStringList wrap(const FontSpec& font, const QString& text, double widthMm,
                   LongWords longWords = LongWords::Cut) const;

  // A wrapped text in a box: the font it prints in and its lines.
  struct Fitted {
    FontSpec font;
    QStringList lines;
  };
  // Wraps at spaces like wrap(), but a word wider than the box makes the whole text smaller, in
  // half points, until every word fits; so does a box that does not grow (`boxHeight` above 0)
  // with more lines than it holds. A text never shrinks below kSmallestShare of its size
  // nor below kSmallestPoints (a long subject name in a 9 mm column of a grade record still
  // fits): a word that does not fit even then is cut by characters at the size asked, and a box
  // still too short shows what fits at the smallest size.
  Fitted fit(const FontSpec& font, const QString& text, double boxWidth, double boxHeight) const;
  static constexpr double kSmallestPoints = 3.0;
  static constexpr double kSmallestShare = 0.4;

  // The characters measured so far: what laying out a text costs, counted (a wrap whose cost
  // grew with the square of a word's length shows here, whatever the machine's speed).
  qint64 charactersMeasured() const { return shaped_; }

 private:
  struct Entry {
    FontSpec font;
    std::unique_ptr<QFontMetricsF> metrics;
    // Widths already measured (mm): a report measures the same captions, grades and names on
    // every page, and shaping a text costs far more than looking it up. Forgotten past a few
    // thousand, so that a long listing of different texts does not hold them all.
    QHash<QString, double> widths;
  };
  Entry& entry(const FontSpec& font) const;
  const QFontMetricsF& metrics(const FontSpec& font) const;
  mutable std::vector<Entry> cache_;
  mutable qint64 shaped_ = 0;
};

}  // namespace tav::report
