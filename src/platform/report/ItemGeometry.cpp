/*
 * Turns the millimetre boxes of lines, pictures, outlines and check marks into the shapes to be
 * drawn. Most results are whole device pixels obtained through DeviceMap; checkSquare stays in
 * millimetres, and tickPoints and tickWidth work on its square once converted.
 */
#include "ItemGeometry.h"

namespace tav::report {

std::optional<QRect> strokeRect(const DeviceMap& map, const LineItem& l) {
  const int w = map.penWidth(l.width);
  if (l.from.y() == l.to.y()) {
    const int x1 = map.px(qMin(l.from.x(), l.to.x())), x2 = map.px(qMax(l.from.x(), l.to.x()));
    // Centred across the line and lengthened by w / 2 at the far end to fill the corner with a
    // crossing stroke: with w = 4 both end at x2 + 1. A line of no length still gets one pixel.
    return QRect(x1, map.px(l.from.y()) - w / 2, qMax(1, x2 - x1 + w / 2), w);
  }
  if (l.from.x() == l.to.x()) {
    const int y1 = map.px(qMin(l.from.y(), l.to.y())), y2 = map.px(qMax(l.from.y(), l.to.y()));
    return QRect(map.px(l.from.x()) - w / 2, y1, w, qMax(1, y2 - y1 + w / 2));
  }
  return std::nullopt;
}

int outlineWidth(const DeviceMap& map, const QRect& box, double penWidthMm) {
  if (penWidthMm <= 0) return 0;
  // A box 5 pixels high allows an outline of 2 at most; the inner qMax keeps 1 for a box a single
  // pixel high.
  return qMin(map.penWidth(penWidthMm), qMax(1, qMin(box.width(), box.height()) / 2));
}

std::array<QRect, 4> outlineSides(const QRect& box, int width) {
  // QRect's bottom() and right() are the last pixels inside, hence the + 1: with bottom 9 and
  // width 2 the side covers rows 8 and 9.
  return {QRect(box.left(), box.top(), box.width(), width),
          QRect(box.left(), box.bottom() - width + 1, box.width(), width),
          QRect(box.left(), box.top(), width, box.height()),
          QRect(box.right() - width + 1, box.top(), width, box.height())};
}

QRect imageTarget(const DeviceMap& map, const ImageItem& img) {
  const QRect target = map.rect(img.rect);
  if (!img.keepAspect || img.image.isNull()) return target;
  const QSize s = img.image.size().scaled(target.size(), Qt::KeepAspectRatio);
  return QRect(target.left() + (target.width() - s.width()) / 2,
               target.top() + (target.height() - s.height()) / 2, s.width(), s.height());
}

QRectF checkSquare(const CheckItem& c) {
  const double side = qMin(c.rect.width(), c.rect.height());
  // Centred only in height; across, the square starts at the left edge of the box.
  return QRectF(c.rect.left(), c.rect.top() + (c.rect.height() - side) / 2, side, side);
}

std::array<QPointF, 3> tickPoints(const QRect& d) {
  return {QPointF(d.left() + d.width() * 0.2, d.top() + d.height() * 0.55),
          QPointF(d.left() + d.width() * 0.42, d.top() + d.height() * 0.78),
          QPointF(d.left() + d.width() * 0.82, d.top() + d.height() * 0.22)};
}

double tickWidth(const QRect& square) { return qMax(1.0, square.width() / 8.0); }

}  // namespace tav::report
