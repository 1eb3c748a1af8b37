#pragma once
// Page set-up and the one conversion from millimetres to device pixels that every
// output (preview, printer, PDF, picture) goes through, so that an edge lands on the
// same pixel row wherever the page is drawn.

#include <QRect>
#include <QRectF>
#include <QString>
#include <QtMath>

namespace tav::report {

// Resolutions of the outputs. The renderer always takes the resolution from the
// device it paints on; these are the values the engine asks each device for.
inline constexpr int kPdfDpi = 600;
inline constexpr int kPrinterDpi = 600;
inline constexpr int kScreenDpi = 96;

enum class PaperSize { A4, A3, Letter, Custom };
enum class Orientation { Portrait, Landscape };

struct Margins {
  double left = 10, top = 10, right = 10, bottom = 10;
  bool operator==(const Margins&) const = default;
};

struct PageSetup {
  PaperSize paper = PaperSize::A4;
  Orientation orientation = Orientation::Portrait;
  double customWidth = 210;  // mm, portrait sense; used with PaperSize::Custom
  double customHeight = 297;
  Margins margins;

  double width() const;  // mm, after orientation
  double height() const;
  QRectF body() const;  // the printable area inside the margins, in page mm
  bool operator==(const PageSetup&) const = default;
};

QString paperName(PaperSize p);  // "A4", "A3", "Letter", "Custom"
bool paperFromName(const QString& name, PaperSize* out);

// Millimetres to device pixels at a fixed resolution. Each edge rounds on its own,
// so two boxes that touch in millimetres touch in pixels too.
class DeviceMap {
 public:
  explicit DeviceMap(double dpi) : dpi_(dpi) {}
  double dpi() const { return dpi_; }
  double scale() const { return dpi_ / 25.4; }
  int px(double mm) const { return qRound(mm * dpi_ / 25.4); }
  QRect rect(const QRectF& mm) const {
    const int l = px(mm.left()), t = px(mm.top());
    return QRect(QPoint(l, t), QPoint(px(mm.right()) - 1, px(mm.bottom()) - 1));
  }
  // A pen width in pixels, never thinner than one pixel.
  int penWidth(double mm) const { return qMax(1, px(mm)); }

 private:
  double dpi_;
};

}  // namespace tav::report
