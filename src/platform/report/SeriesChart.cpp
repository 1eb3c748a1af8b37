#include "SeriesChart.h"

#include <QMap>
#include <algorithm>
#include <cmath>

#include "Format.h"
#include "TextMeasure.h"

namespace tav::report {

namespace {

// Bars of one place take this share of its slot; the rest separates places.
constexpr double kGroupShare = 0.8;
constexpr double kAxisWidth = 0.2;  // mm
constexpr double kMaxDepth = 2;     // mm, of a 3-D bar
const QColor kGridColor(210, 210, 210);

// A step of 1, 2 or 5 times a power of ten, near a fifth of the range.
double tickStep(double range) {
  const double raw = range / 5;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

struct Axis {
  double lo = 0, hi = 1;
  std::vector<double> ticks;
};

Axis valueAxis(const Element& e) {
  Axis a;
  const bool fixed = e.chartMax > e.chartMin;
  if (fixed) {
    a.lo = e.chartMin;
    a.hi = e.chartMax;
  } else {
    a.lo = a.hi = 0;
    for (const auto& s : e.chartSeries)
      for (const auto& b : s.bars) {
        a.lo = std::min(a.lo, b.value);
        a.hi = std::max(a.hi, b.value);
      }
    if (a.hi <= a.lo) a.hi = a.lo + 1;
  }
  const double step = tickStep(a.hi - a.lo);
  if (!fixed) {  // round numbers at both ends
    a.lo = std::floor(a.lo / step) * step;
    a.hi = std::ceil(a.hi / step) * step;
  }
  for (double t = std::ceil(a.lo / step) * step; t <= a.hi + step * 1e-9; t += step)
    a.ticks.push_back(std::abs(t) < step * 1e-9 ? 0 : t);
  return a;
}

TextItem text(const QRectF& rect, const QString& s, const Element& e, double lineHeight,
              HAlign align, VAlign valign = VAlign::Top) {
  TextItem t;
  t.rect = rect;
  t.lines = QStringList{s};
  t.lineHeight = lineHeight;
  t.font = e.font;
  t.align = align;
  t.valign = valign;
  t.color = e.color;
  return t;
}

// A bar; with the 3-D look, a darker copy behind it shifted up and to the right gives it depth.
void bar(const QRectF& r, const QColor& color, double depth, std::vector<Primitive>& out) {
  if (depth > 0) {
    RectItem back;
    back.rect = r.translated(depth, -depth);
    back.penWidth = 0;
    back.fill = color.darker(140);
    out.emplace_back(back);
  }
  RectItem face;
  face.rect = r;
  face.penWidth = 0.1;
  face.penColor = color.darker(150);
  face.fill = color;
  out.emplace_back(face);
}

}  // namespace

QColor seriesColor(const Element::ChartSeries& series, int index) {
  if (series.color.isValid()) return series.color;
  static const QColor kColors[] = {QColor(70, 110, 170),  QColor(230, 130, 40),
                                   QColor(90, 160, 80),   QColor(200, 60, 60),
                                   QColor(150, 100, 180), QColor(120, 120, 120)};
  return kColors[index % int(std::size(kColors))];
}

void layoutSeriesChart(const Element& e, const TextMeasure& measure, std::vector<Primitive>& out) {
  const double lh = measure.lineHeightMm(e.font);
  QRectF area = e.rect;
  if (!e.chartTitle.isEmpty()) {
    out.emplace_back(text(QRectF(area.left(), area.top(), area.width(), lh), e.chartTitle, e, lh,
                          HAlign::Center));
    area.setTop(area.top() + lh);
  }
  // Legend: a square of each series' colour before its title, in one line under the chart.
  bool legend = false;
  for (const auto& s : e.chartSeries) legend = legend || !s.title.isEmpty();
  if (legend) {
    area.setBottom(area.bottom() - lh);
    double x = area.left();
    const double square = lh * 0.7;
    for (int i = 0; i < int(e.chartSeries.size()); ++i) {
      const auto& s = e.chartSeries[size_t(i)];
      RectItem key;
      key.rect = QRectF(x, area.bottom() + (lh - square) / 2, square, square);
      key.penWidth = 0.1;
      key.fill = seriesColor(s, i);
      out.emplace_back(key);
      x += square + 1;
      const double w = measure.widthMm(e.font, s.title);
      out.emplace_back(text(QRectF(x, area.bottom(), w + 0.5, lh), s.title, e, lh, HAlign::Left));
      x += w + 4;
    }
  }

  // The places: every position any series has a bar at, each with the first label given there.
  QMap<double, QString> places;
  for (const auto& s : e.chartSeries)
    for (const auto& b : s.bars)
      if (places.value(b.position).isEmpty()) places.insert(b.position, b.label);
  double unit = 1;  // the category axis is measured in places; closer positions narrow it
  const QList<double> positions = places.keys();
  for (qsizetype i = 1; i < positions.size(); ++i)
    unit = std::min(unit, positions[i] - positions[i - 1]);
  const double first = places.isEmpty() ? 0 : places.firstKey() - unit / 2;
  const double span = places.isEmpty() ? 1 : places.lastKey() + unit / 2 - first;

  const Axis axis = valueAxis(e);
  QStringList tickTexts;
  double tickW = 0;
  for (double t : axis.ticks) {
    tickTexts << formatValue(t, e.format);
    tickW = std::max(tickW, measure.widthMm(e.font, tickTexts.last()));
  }
  double labelW = 0;
  for (const QString& l : places) labelW = std::max(labelW, measure.widthMm(e.font, l));

  const bool h = e.chartHorizontal;
  // Room for the texts along the axes, for the tick texts that stand out over the plot's end,
  // and for the depth of 3-D bars.
  QRectF plot = area;
  plot.setBottom(area.bottom() - lh);
  const double room3D = e.chart3D ? kMaxDepth : 0;
  if (h) {
    plot.setLeft(area.left() + std::min(labelW + 1, area.width() * 0.4));
    plot.setRight(area.right() - std::max(tickW / 2, room3D));
    plot.setTop(area.top() + room3D);
  } else {
    plot.setLeft(area.left() + std::min(tickW + 1, area.width() * 0.3));
    plot.setTop(area.top() + std::max(lh / 2, room3D));
    plot.setRight(area.right() - room3D);
  }
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const double length = h ? plot.width() : plot.height();
  const double breadth = h ? plot.height() : plot.width();
  // Value v along the value axis, from the plot's left (horizontal) or bottom (vertical).
  auto along = [&](double v) {
    return (std::clamp(v, axis.lo, axis.hi) - axis.lo) / (axis.hi - axis.lo) * length;
  };
  // The start of the slot of a place across the category axis: places run left to right, or,
  // in a horizontal chart, top-down from the highest position.
  const double slot = unit / span * breadth;
  auto slotStart = [&](double position) {
    const double fromFirst = (position - unit / 2 - first) / span * breadth;
    return h ? plot.top() + breadth - fromFirst - slot : plot.left() + fromFirst;
  };

  // Grid lines and tick texts of the value axis.
  for (size_t i = 0; i < axis.ticks.size(); ++i) {
    const double d = along(axis.ticks[i]);
    if (h) {
      const double x = plot.left() + d;
      out.emplace_back(
          LineItem{QPointF(x, plot.top()), QPointF(x, plot.bottom()), 0.1, kGridColor});
      out.emplace_back(text(QRectF(x - tickW, plot.bottom(), 2 * tickW, lh), tickTexts[int(i)], e,
                            lh, HAlign::Center));
    } else {
      const double y = plot.bottom() - d;
      out.emplace_back(
          LineItem{QPointF(plot.left(), y), QPointF(plot.right(), y), 0.1, kGridColor});
      out.emplace_back(text(QRectF(area.left(), y - lh / 2, plot.left() - area.left() - 1, lh),
                            tickTexts[int(i)], e, lh, HAlign::Right));
    }
  }

  // Bars from the zero line (or the axis' end nearer to it).
  const double zero = along(0);
  const int n = int(e.chartSeries.size());
  const double thick = slot * kGroupShare / std::max(1, n);
  const double depth = e.chart3D ? std::min(kMaxDepth, thick * 0.4) : 0;
  for (int i = 0; i < n; ++i) {
    const auto& s = e.chartSeries[size_t(i)];
    const QColor color = seriesColor(s, i);
    for (const auto& b : s.bars) {
      const double across = slotStart(b.position) + slot * (1 - kGroupShare) / 2 + i * thick;
      const double v = along(b.value);
      const double from = std::min(zero, v), to = std::max(zero, v);
      const QRectF r = h ? QRectF(plot.left() + from, across, to - from, thick)
                         : QRectF(across, plot.bottom() - to, thick, to - from);
      bar(r, color, depth, out);
    }
  }

  // The labels of the places.
  for (auto it = places.constBegin(); it != places.constEnd(); ++it) {
    const double at = slotStart(it.key());
    const double tall = std::max(slot, lh);
    TextItem t =
        h ? text(QRectF(area.left(), at + (slot - tall) / 2, plot.left() - area.left() - 1, tall),
                 it.value(), e, lh, HAlign::Right, VAlign::Center)
          : text(QRectF(at, plot.bottom(), slot, lh), it.value(), e, lh, HAlign::Center);
    // A label too long for its room is cut at its end, not at its start.
    if (measure.widthMm(e.font, it.value()) > t.rect.width()) t.align = HAlign::Left;
    t.clip = true;
    out.emplace_back(t);
  }

  // The axes.
  out.emplace_back(LineItem{plot.topLeft(), plot.bottomLeft(), kAxisWidth, e.color});
  out.emplace_back(LineItem{plot.bottomLeft(), plot.bottomRight(), kAxisWidth, e.color});
}

}  // namespace tav::report
