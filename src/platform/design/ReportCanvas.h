#pragma once
// The report designer's canvas, shared by the designer's own files only.
#include <QImage>
#include <QWidget>

#include "ReportDesigner.h"

namespace tav::design {

constexpr int kRuler = 20;     // width of the rulers, pixels
constexpr int kPad = 10;       // free space round the page
constexpr int kHandle = 6;     // side of a sizing handle
constexpr int kMinPixels = 5;  // smallest element, pixels at zoom 100

// The page as drawn, with the mouse's work on it.
class Canvas : public QWidget {
 public:
  explicit Canvas(ReportDesigner* d);

  double scale() const { return 96.0 / 25.4 * d_->zoom_ / 100.0; }
  int ruler() const { return d_->options_.showRuler ? kRuler : 0; }
  QPointF pageOrigin() const { return QPoint(ruler() + kPad, ruler() + kPad); }
  double bandTopMm(int band) const;
  double contentHeightMm() const;
  QPointF toCanvas(int band, const QPointF& mm) const;
  QRect bandRect(int band) const;
  QRect elementRect(ElementRef ref) const;
  int bandAt(const QPoint& p) const;
  ElementRef elementAt(const QPoint& p) const;
  QRect handleRect(const QRect& r, int h) const;
  int handleAt(const QPoint& p) const;

  QSize sizeHint() const override;
  void relayout();

  // The page with every element, painted by the report renderer at the zoom's resolution.
  const QImage& pageImage();

  // The grid the mouse snaps to, as dots under the elements of each band, from the band's corner;
  // none while snapping is off. A fine grid shows every second (third...) point, so that the dots
  // do not grey the page.
  void paintGrid(QPainter& p) const;

  void paintEvent(QPaintEvent*) override;

  QList<ReportDesigner::RulerMark> rulerMarks(Qt::Orientation along) const;

  void paintRulers(QPainter& p);

  QRect resized(const QRect& r) const;

  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  enum class Mode { None, Move, Resize, Rubber, BandHeight, Draw };
  ReportDesigner* d_;
  QImage image_;
  Mode mode_ = Mode::None;
  QPoint press_, current_;
  int handle_ = -1;
  int band_ = -1;
};

}  // namespace tav::design
