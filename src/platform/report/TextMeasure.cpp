#include "TextMeasure.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tav::report {

namespace {
// Reference resolution of the measurements: ten pixels per point.
constexpr double kRefDpi = 720.0;
constexpr double kMmPerRefPixel = 25.4 / kRefDpi;
// No line on paper holds this many characters: a longer text is never measured whole.
constexpr qsizetype kLongestLine = 2048;

// The longest start of `text` no wider than `limit`: at least one character, and never half
// of a surrogate pair. The search starts from `guess` (the length of the piece cut before)
// and gallops from there, so cutting a long word measures a few pieces of about a line each.
// `shaped` counts the characters measured.
qsizetype longestFit(const QFontMetricsF& fm, QStringView text, double limit, qsizetype guess,
                     qint64& shaped) {
  const qsizetype size = text.size();
  auto fits = [&](qsizetype n) {
    shaped += n;
    return fm.horizontalAdvance(text.left(n).toString()) <= limit;
  };
  if (size <= 1 || (size <= kLongestLine && fits(size))) return size;
  // The start of length lo fits, the one of length hi does not.
  qsizetype lo = 0, hi = size;
  const qsizetype n = qBound<qsizetype>(1, guess, size - 1);
  if (fits(n)) {
    lo = n;
    for (qsizetype step = 1; lo + step < hi; step *= 2) {
      if (!fits(lo + step)) {
        hi = lo + step;
        break;
      }
      lo += step;
    }
  } else {
    hi = n;
    for (qsizetype step = 1; hi - step > lo; step *= 2) {
      if (fits(hi - step)) {
        lo = hi - step;
        break;
      }
      hi -= step;
    }
  }
  while (hi - lo > 1) {
    const qsizetype mid = lo + (hi - lo) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  qsizetype cut = qMax<qsizetype>(1, lo);
  if (cut < size && text[cut].isLowSurrogate()) cut += cut == 1 ? 1 : -1;
  return cut;
}
}  // namespace

QFont FontSpec::toFont() const {
  QFont f(family);
  f.setPointSizeF(size);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

TextMeasure::TextMeasure() = default;
TextMeasure::~TextMeasure() = default;

TextMeasure::Entry& TextMeasure::entry(const FontSpec& font) const {
  for (Entry& e : cache_)
    if (e.font == font) return e;
  QFont f = font.toFont();
  f.setPixelSize(qMax(1, qRound(font.size * kRefDpi / 72.0)));
  cache_.push_back({font, std::make_unique<QFontMetricsF>(f), {}});
  return cache_.back();
}

const QFontMetricsF& TextMeasure::metrics(const FontSpec& font) const {
  return *entry(font).metrics;
}

double TextMeasure::widthMm(const FontSpec& font, const QString& text) const {
  constexpr qsizetype kRememberedWidths = 4096;
  Entry& e = entry(font);
  if (const auto known = e.widths.constFind(text); known != e.widths.constEnd()) return *known;
  shaped_ += text.size();
  const double width = e.metrics->horizontalAdvance(text) * kMmPerRefPixel;
  if (e.widths.size() >= kRememberedWidths) e.widths.clear();
  e.widths.insert(text, width);
  return width;
}

double TextMeasure::lineHeightMm(const FontSpec& font) const {
  return metrics(font).lineSpacing() * kMmPerRefPixel;
}

QStringList TextMeasure::wrap(const FontSpec& font, const QString& text, double widthMm,
                              LongWords longWords) const {
  QStringList out;
  if (text.isEmpty()) return out;
  const QFontMetricsF& fm = metrics(font);
  const double limit = widthMm / kMmPerRefPixel + 0.01;
  const auto advance = [&](const QString& piece) {
    shaped_ += piece.size();
    return fm.horizontalAdvance(piece);
  };
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  qsizetype guess = 0;  // length of the last piece cut from a long word
  for (const QString& para : normal.split(QLatin1Char('\n'))) {
    QString line;
    const QStringList words = para.split(QLatin1Char(' '));
    for (const QString& word : words) {
      // A candidate much longer than any line can be is not measured whole.
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (candidate.size() <= kLongestLine && advance(candidate) <= limit) {
        line = candidate;
        continue;
      }
      if (!line.isEmpty()) out.append(line);
      if (longWords == LongWords::KeepWhole) {
        line = word;
        continue;
      }
      // A word wider than the box is cut where it stops fitting; only the piece being
      // cut is measured, so the cost grows with the word's length, not its square.
      const QStringView rest(word);
      qsizetype at = 0;
      for (;;) {
        const qsizetype n = longestFit(fm, rest.mid(at), limit, guess, shaped_);
        if (at + n >= word.size()) {
          line = word.mid(at);
          break;
        }
        out.append(word.mid(at, n));
        at += n;
        guess = n;
      }
    }
    out.append(line);
  }
  return out;
}

TextMeasure::Fitted TextMeasure::fit(const FontSpec& font, const QString& text, double boxWidth,
                                     double boxHeight) const {
  const double smallest = qMax(kSmallestPoints, font.size * kSmallestShare);
  static const QRegularExpression blanks(QStringLiteral("[ \r\n]"));
  QStringList words = text.split(blanks, Qt::SkipEmptyParts);
  words.removeDuplicates();
  const auto widest = [&](const FontSpec& f) {
    double w = 0;
    for (const QString& word : words) w = qMax(w, widthMm(f, word));
    return w;
  };
  FontSpec f = font;
  const bool measurable = std::all_of(words.cbegin(), words.cend(),
                                      [](const QString& w) { return w.size() <= kLongestLine; });
  if (measurable && widest(f) > boxWidth) {
    while (f.size - 0.5 >= smallest - 1e-9 && widest(f) > boxWidth) f.size -= 0.5;
    if (widest(f) > boxWidth) f = font;  // cut at the size asked: shrinking does not save it
  }
  QStringList lines = wrap(f, text, boxWidth);
  const auto holds = [&](const FontSpec& g) {
    return qMax(1, int(std::floor(boxHeight / lineHeightMm(g) + 1e-6)));
  };
  if (boxHeight > 0 && lines.size() > holds(f)) {
    // Lines grow about as the square of the size: past that even the smallest size is too big.
    const double room = holds(f) * (f.size / smallest) * (f.size / smallest) * 1.5;
    while (lines.size() > holds(f) && lines.size() <= room && f.size - 0.5 >= smallest - 1e-9) {
      f.size -= 0.5;
      lines = wrap(f, text, boxWidth);
    }
  }
  return {f, lines};
}

}  // namespace tav::report
