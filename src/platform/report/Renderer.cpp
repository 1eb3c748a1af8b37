/*
 * Paints laid-out report pages and sends them to a printer, a PDF file or a picture. paintPage()
 * walks a page's items in order, so later ones cover earlier ones, and hands each to the drawing
 * function of its kind, with a DeviceMap turning millimetres into device pixels. Printing, page
 * pictures and exportPdfQt() go through it, while exportPdf() hands the pages to PdfWriter. The
 * printer and both PDF exports take their paper from pageLayout(), and pages are fetched one at a
 * time by zero-based index.
 */
#include "Renderer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>
#include <optional>

#include "ItemGeometry.h"
#include "PdfWriter.h"

namespace tav::report {

namespace {

// The size is given as for upright paper and the orientation turns it: a custom 100 x 200 mm sheet
// in landscape comes out 200 mm wide. Margins are zero because item positions count from the
// paper's corner.
QPageLayout pageLayout(const PageSetup& s) {
  QPageSize size;
  switch (s.paper) {
    case PaperSize::A4:
      size = QPageSize(QPageSize::A4);
      break;
    case PaperSize::A3:
      size = QPageSize(QPageSize::A3);
      break;
    case PaperSize::Letter:
      size = QPageSize(QPageSize::Letter);
      break;
    case PaperSize::Custom:
      // ExactMatch keeps Qt from replacing the size with a standard one that is nearly the same.
      size = QPageSize(QSizeF(s.customWidth, s.customHeight), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
      break;
  }
  return QPageLayout(
      size,
      s.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// When strokeRect() gives a rectangle, the line is filled as whole pixels and the pen stays
// untouched. Otherwise a pen draws it, with flat caps so that it does not run past its end points.
void drawLine(QPainter& p, const DeviceMap& map, const LineItem& l) {
  if (const std::optional<QRect> stroke = strokeRect(map, l))
    return p.fillRect(*stroke, l.color);
  p.setPen(QPen(l.color, map.penWidth(l.width), Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPoint(map.px(l.from.x()), map.px(l.from.y())),
             QPoint(map.px(l.to.x()), map.px(l.to.y())));
}

void drawEllipse(QPainter& p, const DeviceMap& map, const RectItem& r) {
  const QRect d = map.rect(r.rect);
  const int w = outlineWidth(map, d, r.penWidth);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(w > 0 ? QPen(r.penColor, w) : QPen(Qt::NoPen));
  p.setBrush(r.fill.isValid() ? QBrush(r.fill) : QBrush(Qt::NoBrush));
  // A pen straddles its path, so the oval is drawn in by half the width to keep the outline inside
  // the box: with w = 4 each side moves in by 2 pixels.
  const double half = w / 2.0;
  p.drawEllipse(QRectF(d).adjusted(half, half, -half, -half));
  p.restore();
}

void drawRect(QPainter& p, const DeviceMap& map, const RectItem& r) {
  if (r.ellipse) return drawEllipse(p, map, r);
  const QRect d = map.rect(r.rect);
  // The fill goes first, since the outline's sides lie inside the same box and would be covered by
  // it.
  if (r.fill.isValid()) p.fillRect(d, r.fill);
  if (const int w = outlineWidth(map, d, r.penWidth))
    for (const QRect& side : outlineSides(d, w)) p.fillRect(side, r.penColor);
}

// What the painter was last given: the items of a page mostly share their font and colour, and
// giving the painter the same font again costs it a lookup of the font's engines each time.
struct PenState {
  // Both start empty, which compares unequal to any value, so the first text sets font and colour.
  std::optional<FontSpec> font;
  std::optional<QColor> color;
};

void drawText(QPainter& p, const DeviceMap& map, const TextItem& t, PenState& state) {
  if (t.lines.isEmpty()) return;
  if (state.font != t.font) {
    p.setFont(t.font.toFont());
    state.font = t.font;
  }
  if (state.color != t.color) {
    p.setPen(t.color);
    state.color = t.color;
  }
  // Each line's place is worked out in millimetres from the first one and only then mapped to
  // pixels, so rounding does not add up down the text. With a top of 10 and a line height of 4,
  // the third line starts at 18.
  const double top = t.firstLineTop();
  int flags = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
  flags |= t.align == HAlign::Center ? Qt::AlignHCenter
                                     : (t.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft);
  if (t.clip) p.setClipRect(map.rect(t.rect));
  for (int i = 0; i < t.lines.size(); ++i) {
    const QRectF line(t.rect.left(), top + i * t.lineHeight, t.rect.width(), t.lineHeight);
    p.drawText(map.rect(line), flags, t.lines[i]);
  }
  // Lifted at once, or the items that follow would be cut to this text's box.
  if (t.clip) p.setClipping(false);
}

void drawImage(QPainter& p, const DeviceMap& map, const ImageItem& img) {
  p.drawImage(imageTarget(map, img), img.image);
}

void drawCheck(QPainter& p, const DeviceMap& map, const CheckItem& c) {
  const QRectF square = checkSquare(c);
  // The invalid QColor leaves the box without a fill; the box is drawn whether or not the mark is
  // set.
  if (c.box) drawRect(p, map, RectItem{square, 0.2, c.color, QColor()});
  if (!c.checked) return;
  const QRect d = map.rect(square);
  const std::array<QPointF, 3> points = tickPoints(d);
  // One path rather than two lines, so that the middle point gets a proper round join.
  QPainterPath tick;
  tick.moveTo(points[0]);
  tick.lineTo(points[1]);
  tick.lineTo(points[2]);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(c.color, tickWidth(d), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
  p.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Page& page) {
  const DeviceMap map(painter.device()->logicalDpiX());
  painter.save();
  PenState state;
  for (const Primitive& item : page.items) {
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          // For example, after a black text and a slanted red line, a second black text would come
          // out red if the remembered colour were kept.
          if constexpr (!std::is_same_v<T, TextItem>)
            state = {};  // the other items set the painter's pen their own way
          if constexpr (std::is_same_v<T, TextItem>)
            drawText(painter, map, it, state);
          else if constexpr (std::is_same_v<T, LineItem>)
            drawLine(painter, map, it);
          else if constexpr (std::is_same_v<T, RectItem>)
            drawRect(painter, map, it);
          else if constexpr (std::is_same_v<T, ImageItem>)
            drawImage(painter, map, it);
          else if constexpr (std::is_same_v<T, CheckItem>)
            drawCheck(painter, map, it);
          else if (it.painter) {
            // A custom painter may leave any pen, clip or transform behind; restoring keeps that
            // from the items after it. An item without a painter draws nothing.
            painter.save();
            it.painter->paint(painter, map, it.rect);
            painter.restore();
          }
        },
        item);
  }
  painter.restore();
}

void setUpPrinter(QPrinter& printer, const PageSetup& setup) {
  printer.setFullPage(true);
  printer.setPageLayout(pageLayout(setup));
}

bool renderToPrinter(const Pages& doc, QPrinter& printer, int fromPage, int toPage) {
  const int count = doc.pageCount();
  // Out-of-range requests are pulled into the document. With 5 pages, 0 and 0 print 1 to 5, 3 and
  // 9 print 3 to 5, and 9 and 0 print page 5 alone. Without pages, from is 1 and to is 0, so the
  // loop does not run.
  const int from = qBound(1, fromPage > 0 ? fromPage : 1, qMax(1, count));
  const int to = qBound(0, toPage > 0 ? toPage : count, count);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  for (int i = from; i <= to; ++i) {
    // begin() has already opened the first sheet; a call before it would put out a blank one.
    if (i > from) printer.newPage();
    paintPage(painter, doc.page(i - 1));
  }
  return painter.end();
}

bool exportPdf(const Pages& doc, const QString& fileName, QString* error) {
  // The paper is measured after orientation is applied: A4 gives 595 x 842 points, or 842 x 595 in
  // landscape.
  PdfWriter writer(pageLayout(doc.pageSetup()).fullRectPoints().size(), kPdfDpi);
  if (!writer.open(fileName)) {
    if (error) *error = QStringLiteral("No se puede crear el fichero %1").arg(fileName);
    return false;
  }
  bool ok = true;
  for (int i = 0; ok && i < doc.pageCount(); ++i) ok = writer.addPage(doc.page(i));
  // finish() runs only when every page was accepted, so a file cut short never gets its final
  // name.
  if (!ok || !writer.finish()) {
    if (error) *error = QStringLiteral("No se puede escribir el fichero %1").arg(fileName);
    return false;
  }
  return true;
}

bool exportPdfQt(const Pages& doc, const QString& fileName, QString* error) {
  // Opening the file first tells a path that cannot be created from a later write failure. It also
  // empties a file already there.
  QFile probe(fileName);
  if (!probe.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("No se puede crear el fichero %1").arg(fileName);
    return false;
  }
  probe.close();
  QPdfWriter writer(fileName);
  writer.setResolution(kPdfDpi);
  writer.setCreator(QStringLiteral("Tav32"));
  writer.setPageLayout(pageLayout(doc.pageSetup()));
  QPainter painter;
  if (!painter.begin(&writer)) {
    if (error) *error = QStringLiteral("No se puede escribir el fichero %1").arg(fileName);
    return false;
  }
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (i > 0) writer.newPage();
    paintPage(painter, doc.page(i));
  }
  if (!painter.end()) {
    if (error) *error = QStringLiteral("No se puede escribir el fichero %1").arg(fileName);
    return false;
  }
  return true;
}

QImage renderPageImage(const Pages& doc, int pageIndex, int dpi) {
  const DeviceMap map(dpi);
  QImage img(map.px(doc.pageSetup().width()), map.px(doc.pageSetup().height()),
             QImage::Format_RGB32);
  // paintPage() reads the resolution back from the image, so this must be set before painting or
  // the items would not match the image's size. At 96 dpi it is 3780 dots per metre, which Qt
  // turns back into 96.
  const int dpm = qRound(dpi / 0.0254);
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  // An index outside the document gives a blank white page, not a null image.
  if (pageIndex < 0 || pageIndex >= doc.pageCount()) return img;
  QPainter painter(&img);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  paintPage(painter, doc.page(pageIndex));
  return img;
}

bool printDocument(const Pages& doc, const PrintOptions& options, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  if (!options.printerName.isEmpty()) printer.setPrinterName(options.printerName);
  printer.setResolution(kPrinterDpi);
  setUpPrinter(printer, doc.pageSetup());
  printer.setCopyCount(qMax(1, options.copies));
  int from = options.fromPage, to = options.toPage;
  if (options.showDialog) {
    printer.setFromTo(qMax(1, from), to > 0 ? to : qMax(1, doc.pageCount()));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, qMax(1, doc.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.printRange() == QPrinter::PageRange) {
      from = printer.fromPage();
      to = printer.toPage();
    } else {
      // Any choice but a page range prints the whole document, even if the options named a range:
      // renderToPrinter() reads the zeros as first and last page.
      from = to = 0;
    }
  }
  return renderToPrinter(doc, printer, from, to);
}

}  // namespace tav::report
