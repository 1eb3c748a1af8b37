#pragma once
// What layout produces and the renderer draws: pages of simple primitives, all in
// millimetres from the page's top-left corner.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

#include "Geometry.h"

class QPainter;

namespace tav::report {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct FontSpec {
  QString family = QStringLiteral("Arial");
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec&) const = default;
  QFont toFont() const;  // point size; the device decides the pixels
};

struct TextItem {
  QRectF rect;
  QStringList lines;      // already broken; drawn one under the other
  double lineHeight = 0;  // mm
  FontSpec font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  QColor color = Qt::black;
  bool clip = false;  // cut what runs past the box
  // Where the first line's box starts, the lines placed in the box as `valign` says: every
  // output places them so.
  double firstLineTop() const {
    const double total = lines.size() * lineHeight;
    if (valign == VAlign::Center) return rect.top() + (rect.height() - total) / 2;
    if (valign == VAlign::Bottom) return rect.bottom() - total;
    return rect.top();
  }
};

struct LineItem {
  QPointF from, to;
  double width = 0.2;  // mm
  QColor color = Qt::black;
};

struct RectItem {
  QRectF rect;
  double penWidth = 0.2;  // mm; 0 draws no outline
  QColor penColor = Qt::black;
  QColor fill;           // invalid: no fill
  bool ellipse = false;  // the ellipse that fills the box instead of the box itself
};

struct ImageItem {
  QRectF rect;
  QImage image;
  bool keepAspect = true;
};

struct CheckItem {
  QRectF rect;
  bool checked = false;
  bool box = true;
  QColor color = Qt::black;
};

// Drawing of a program-defined element that cannot be said with the primitives above.
class PaintItem {
 public:
  virtual ~PaintItem() = default;
  virtual void paint(QPainter& painter, const DeviceMap& map, const QRectF& rectMm) const = 0;
};

struct CustomItem {
  QRectF rect;
  std::shared_ptr<const PaintItem> painter;
};

using Primitive = std::variant<TextItem, LineItem, RectItem, ImageItem, CheckItem, CustomItem>;

struct Page {
  std::vector<Primitive> items;
  // The texts on the page in drawing order, one per line of a text item (for tests
  // and searches).
  QStringList texts() const;
};

// Pages to draw, wherever they are kept: the outputs take any of them.
class Pages {
 public:
  virtual ~Pages() = default;
  virtual const PageSetup& pageSetup() const = 0;
  virtual int pageCount() const = 0;
  // The page at `index` (from 0). The reference holds until the next call.
  virtual const Page& page(int index) const = 0;
};

// Pages held in memory.
struct Document : Pages {
  PageSetup setup;
  std::vector<Page> pages;
  const PageSetup& pageSetup() const override { return setup; }
  int pageCount() const override { return int(pages.size()); }
  const Page& page(int index) const override { return pages[size_t(index)]; }
};

}  // namespace tav::report
