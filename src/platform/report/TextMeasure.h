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
  // Breaks at spaces (a word longer than the width is cut by characters) and at
  // line feeds; an empty text gives no lines.
  QStringList wrap(const FontSpec& font, const QString& text, double widthMm) const;

 private:
  const QFontMetricsF& metrics(const FontSpec& font) const;

  struct Entry {
    FontSpec font;
    std::unique_ptr<QFontMetricsF> metrics;
  };
  mutable std::vector<Entry> cache_;
};

}  // namespace tav::report
