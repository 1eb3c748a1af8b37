#include "TextMeasure.h"

namespace tav::report {

namespace {
// Reference resolution of the measurements: ten pixels per point.
constexpr double kRefDpi = 720.0;
constexpr double kMmPerRefPixel = 25.4 / kRefDpi;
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

const QFontMetricsF& TextMeasure::metrics(const FontSpec& font) const {
    for (const Entry& e : cache_)
        if (e.font == font)
            return *e.metrics;
    QFont f = font.toFont();
    f.setPixelSize(qMax(1, qRound(font.size * kRefDpi / 72.0)));
    cache_.push_back({font, std::make_unique<QFontMetricsF>(f)});
    return *cache_.back().metrics;
}

double TextMeasure::widthMm(const FontSpec& font, const QString& text) const {
    return metrics(font).horizontalAdvance(text) * kMmPerRefPixel;
}

double TextMeasure::lineHeightMm(const FontSpec& font) const {
    return metrics(font).lineSpacing() * kMmPerRefPixel;
}

QStringList TextMeasure::wrap(const FontSpec& font, const QString& text, double widthMm) const {
    QStringList out;
    if (text.isEmpty())
        return out;
    const QFontMetricsF& fm = metrics(font);
    const double limit = widthMm / kMmPerRefPixel + 0.01;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& para : normal.split(QLatin1Char('\n'))) {
        QString line;
        const QStringList words = para.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            QString word = words[i];
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                out.append(line);
            line.clear();
            // A word wider than the box is cut where it stops fitting.
            while (fm.horizontalAdvance(word) > limit && word.size() > 1) {
                qsizetype n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= limit)
                    ++n;
                out.append(word.left(n));
                word = word.mid(n);
            }
            line = word;
        }
        out.append(line);
    }
    return out;
}

}  // namespace tav::report
