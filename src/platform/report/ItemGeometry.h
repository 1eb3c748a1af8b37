#pragma once
// The device pixels an item of a page covers, worked out once for every output: the painter
// (screen, printer, pictures) and the PDF writer draw the same pixels from these.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <array>
#include <optional>

#include "Geometry.h"
#include "Page.h"

namespace tav::report {

// Axis-parallel strokes are filled rectangles on whole pixels, so that they come out the same on
// every device; a slanted line (none) is drawn as a line, `map.penWidth(l.width)` wide.
std::optional<QRect> strokeRect(const DeviceMap& map, const LineItem& l);

// The width of the outline of a box, drawn inside it so that what covers the paper is the box
// the element was given: never more than half the box; 0 for no outline.
int outlineWidth(const DeviceMap& map, const QRect& box, double penWidthMm);
// The four sides of an outline `width` pixels wide inside `box`: top, bottom, left, right.
std::array<QRect, 4> outlineSides(const QRect& box, int width);

// Where a picture goes: its box, or centred in it with the picture's own proportions.
QRect imageTarget(const DeviceMap& map, const ImageItem& img);

// The square of a check mark, as high as its box allows, centred in it (mm).
QRectF checkSquare(const CheckItem& c);
// The tick drawn in that square once it is in device pixels, and the width of its pen.
std::array<QPointF, 3> tickPoints(const QRect& square);
double tickWidth(const QRect& square);

}  // namespace tav::report
