/*
 * Draws the report page at the current zoom and turns mouse and keyboard work on it into calls to
 * the ReportDesigner, which owns the model, the selection and the undo steps. The model is in
 * millimetres from each band's corner and the widget in pixels; toCanvas() and scale() link the
 * two. The page with its elements is cached as an image until relayout() drops it, while frames,
 * selection, drag previews and rulers are painted over it each time. A press chooses a mode, moves
 * update the current point, and the release carries the result to the designer in one step.
 */
#include "ReportCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "DesignModel.h"
#include "report/Renderer.h"

namespace tav::design {

using report::Band;
using report::Element;
using report::ElementKind;

// StrongFocus lets the canvas take the keyboard by click or tab. Without mouse tracking, moves
// arrive while a button is held, which is all a drag needs. The opaque attribute tells Qt not to
// clear the background first, so paintEvent() must fill the whole widget.
Canvas::Canvas(ReportDesigner* d) : QWidget(d), d_(d) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Adds the heights of the bands above to the top margin: with a margin of 10 mm and bands of 20
// and 30 mm, band 2 starts at 60. A number past the last band gives the foot of the last one. The
// cast is there because reportBands() takes a mutable report; it is just read here.
double Canvas::bandTopMm(int band) const {
  auto bands = reportBands(const_cast<report::Report&>(d_->model_));
  double y = d_->model_.page.margins.top;
  for (int i = 0; i < band && i < int(bands.size()); ++i) y += bands[size_t(i)].band->height;
  return y;
}

// Bands may add up to more than the sheet holds, so the drawn page grows with them but is not
// shorter than the real page.
double Canvas::contentHeightMm() const {
  auto bands = reportBands(const_cast<report::Report&>(d_->model_));
  double h = d_->model_.page.margins.top + d_->model_.page.margins.bottom;
  for (auto& b : bands) h += b.band->height;
  return std::max(h, d_->model_.page.height());
}

// With the rulers shown the page starts at pixel 30. At zoom 100 a point 15.4 mm into a band, with
// a left margin of 10 mm, lies 25.4 mm from the page's edge, which is 96 pixels, so its x is 126.
QPointF Canvas::toCanvas(int band, const QPointF& mm) const {
  const double s = scale();
  return pageOrigin() +
         QPointF((d_->model_.page.margins.left + mm.x()) * s, (bandTopMm(band) + mm.y()) * s);
}

QRect Canvas::bandRect(int band) const {
  const auto* b = d_->band(band);
  if (!b) return {};
  const QPointF tl = toCanvas(band, {0, 0});
  const QPointF br = toCanvas(band, {d_->model_.page.body().width(), b->height});
  return QRectF(tl, br).toRect();
}

QRect Canvas::elementRect(ElementRef ref) const {
  const Element* e = d_->element(ref);
  if (!e) return {};
  QRect r = QRectF(toCanvas(ref.band, e->rect.topLeft()), toCanvas(ref.band, e->rect.bottomRight()))
                .toRect();
  return r.normalized();
}

// The band is widened by kPad to both sides, so a click in the free space just beside it still
// counts. Gives -1 when the point is above, below or further away.
int Canvas::bandAt(const QPoint& p) const {
  for (int b = 0; b < d_->bandCount(); ++b)
    if (bandRect(b).adjusted(-kPad, 0, kPad, 0).contains(p)) return b;
  return -1;
}

// Searches backwards, because later elements are painted over earlier ones and the topmost should
// be hit. The two extra pixels on each side make a line of no thickness possible to click.
ElementRef Canvas::elementAt(const QPoint& p) const {
  for (int b = d_->bandCount() - 1; b >= 0; --b) {
    const Band* band = d_->band(b);
    for (int i = int(band->elements.size()) - 1; i >= 0; --i)
      if (elementRect({b, i}).adjusted(-2, -2, 2, 2).contains(p)) return {b, i};
  }
  return {};
}

// Handles are numbered clockwise from the top left corner: 1 is the middle of the top, 3 the
// middle of the right side, 7 the middle of the left. resized() relies on the same numbers.
QRect Canvas::handleRect(const QRect& r, int h) const {
  const int xs[3] = {r.left(), r.center().x(), r.right()};
  const int ys[3] = {r.top(), r.center().y(), r.bottom()};
  static const int hx[8] = {0, 1, 2, 2, 2, 1, 0, 0};
  static const int hy[8] = {0, 0, 0, 1, 2, 2, 2, 1};
  return QRect(xs[hx[h]] - kHandle / 2, ys[hy[h]] - kHandle / 2, kHandle, kHandle);
}

// Handles exist for a single selected element. Where they overlap on a tiny element, the lowest
// number wins.
int Canvas::handleAt(const QPoint& p) const {
  if (d_->selection_.size() != 1) return -1;
  const QRect r = elementRect(d_->selection_.front());
  for (int h = 0; h < 8; ++h)
    if (handleRect(r, h).adjusted(-1, -1, 1, 1).contains(p)) return h;
  return -1;
}

QSize Canvas::sizeHint() const {
  const double s = scale();
  return QSize(int(pageOrigin().x() + d_->model_.page.width() * s) + kPad,
               int(pageOrigin().y() + contentHeightMm() * s) + kPad);
}

// Has to run after a change of the model, the zoom or the options: it drops the cached image, fits
// the widget to the new size and asks for a repaint, which builds the image again.
void Canvas::relayout() {
  image_ = QImage();
  resize(sizeHint());
  update();
}

const QImage& Canvas::pageImage() {
  if (!image_.isNull()) return image_;
  const double dpi = 96.0 * d_->zoom_ / 100.0;
  const report::DeviceMap map(dpi);
  image_ = QImage(map.px(d_->model_.page.width()), map.px(contentHeightMm()), QImage::Format_RGB32);
  // The resolution is stored in the image so that fonts sized in points scale with the zoom: 96
  // dpi becomes 3780 dots per metre, and zoom 200 doubles it.
  image_.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
  image_.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
  image_.fill(Qt::white);
  report::Page page;
  auto bands = reportBands(d_->model_);
  for (int b = 0; b < int(bands.size()); ++b) {
    // Primitives come relative to their band, and are shifted by the left margin and the band's
    // top to page millimetres before they are collected.
    const QPointF origin(d_->model_.page.margins.left, bandTopMm(b));
    for (auto& p : designLook(*bands[size_t(b)].band, d_->model_.font, *d_->measure_)) {
      offsetPrimitive(p, origin);
      page.items.push_back(std::move(p));
    }
  }
  QPainter painter(&image_);
  // The grid goes first, so that the elements cover the dots.
  paintGrid(painter);
  report::paintPage(painter, page);
  return image_;
}

void Canvas::paintGrid(QPainter& p) const {
  const DesignerOptions& opt = d_->options_;
  if (!opt.snapToGrid) return;
  constexpr double kLeast = 8;  // pixels between dots
  // Multiplies the step by the smallest whole number that brings the dots at least 8 pixels apart.
  // A step of 3 pixels at zoom 100 needs 3 of them and gives 9; a step of 8 at zoom 50 is 4 pixels
  // on screen and gives 8.
  auto spaced = [&](int step) {
    const double px = step * d_->zoom_ / 100.0;
    return px * std::ceil(kLeast / px);
  };
  const double across = spaced(opt.gridX), down = spaced(opt.gridY);
  const double s = scale();
  QPolygonF dots;
  for (int b = 0; b < d_->bandCount(); ++b) {
    // These are pixels of the page image, so the page origin of the widget is left out, unlike in
    // bandRect().
    const QRectF r(d_->model_.page.margins.left * s, bandTopMm(b) * s,
                   d_->model_.page.body().width() * s, d_->band(b)->height * s);
    for (double y = r.top(); y < r.bottom(); y += down)
      for (double x = r.left(); x < r.right(); x += across) dots << QPointF(x, y);
  }
  p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1));
  p.drawPoints(dots);
}

// Paints from back to front: grey surround, page image, margins, bands, element frames, selection,
// drag preview and the rulers on top. The drag previews come from press_, current_ and mode_; the
// model is unchanged until the button is released.
void Canvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
  const QPointF o = pageOrigin();
  p.drawImage(o, pageImage());
  const double s = scale();
  // Margins.
  const auto& page = d_->model_.page;
  p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DotLine));
  p.drawRect(QRectF(o.x() + page.margins.left * s, o.y() + page.margins.top * s,
                    page.body().width() * s,
                    (contentHeightMm() - page.margins.top - page.margins.bottom) * s));
  // Bands: a line at the foot of each and its name, in the font and colour of the options.
  const DesignerOptions& opt = d_->options_;
  p.setFont(opt.bandNameFont);
  const int nameHeight = p.fontMetrics().height();
  for (int b = 0; b < d_->bandCount(); ++b) {
    const QRect r = bandRect(b);
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.drawLine(int(o.x()), r.bottom(), int(o.x() + page.width() * s), r.bottom());
    if (b == d_->selectedBand_) {
      p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
      // One pixel inside the band, so that the mark does not fall on the dashed line at its foot.
      p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    if (opt.showBandNames) {
      p.setPen(opt.bandNameColour);
      p.drawText(
          QRect(int(o.x()) + 2, r.bottom() - nameHeight - 1, r.right() - int(o.x()), nameHeight),
          Qt::AlignLeft | Qt::AlignVCenter, d_->bandName(b));
    }
    // Element frames when asked for; charts and program elements always show their box,
    // whose content may be empty until the report runs.
    p.setPen(QPen(opt.frameColour, 1, opt.frameStyle));
    for (int i = 0; i < int(d_->band(b)->elements.size()); ++i) {
      const auto kind = d_->band(b)->elements[size_t(i)].kind;
      if (opt.showFrames || kind == ElementKind::BarChart || kind == ElementKind::Plugin)
        p.drawRect(elementRect({b, i}));
    }
  }
  // Selection, and what a drag would do.
  for (const ElementRef& ref : d_->selection_) {
    QRect r = elementRect(ref);
    p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    // The preview follows the mouse unsnapped; the grid is applied on release.
    if (mode_ == Mode::Move) p.drawRect(r.translated(current_ - press_));
    if (d_->selection_.size() == 1) {
      if (mode_ == Mode::Resize) p.drawRect(resized(r));
      // A single element gets its eight sizing handles. Several get a small corner mark each, as
      // they can be moved together but not resized.
      for (int h = 0; h < 8; ++h) p.fillRect(handleRect(r, h), Qt::black);
    } else {
      p.fillRect(QRect(r.topLeft(), QSize(4, 4)), Qt::darkGray);
    }
  }
  if (mode_ == Mode::Rubber || mode_ == Mode::Draw) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(QRect(press_, current_).normalized());
  }
  if (mode_ == Mode::BandHeight) {
    p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    p.drawLine(0, current_.y(), width(), current_.y());
  }
  paintRulers(p);
}

QList<ReportDesigner::RulerMark> Canvas::rulerMarks(Qt::Orientation along) const {
  if (!d_->options_.showRuler) return {};
  const QPointF o = pageOrigin();
  // Measures from the page's origin to the widget's far edge, so the marks run on past the paper.
  const double length = along == Qt::Horizontal ? width() - o.x() : height() - o.y();
  return ReportDesigner::rulerMarks(d_->options_.rulerUnit, along, scale(), length);
}

void Canvas::paintRulers(QPainter& p) {
  if (!d_->options_.showRuler) return;
  const QPointF o = pageOrigin();
  p.fillRect(QRect(0, 0, width(), kRuler), QColor(0xf0, 0xf0, 0xf0));
  p.fillRect(QRect(0, 0, kRuler, height()), QColor(0xf0, 0xf0, 0xf0));
  p.setPen(Qt::black);
  QFont f = p.font();
  f.setPointSize(6);
  p.setFont(f);
  auto length = [](ReportDesigner::RulerMark::Size size) {
    using Size = ReportDesigner::RulerMark::Size;
    return size == Size::Long ? 10 : size == Size::Middle ? 6 : 3;
  };
  for (const auto& m : rulerMarks(Qt::Horizontal)) {
    const int x = int(o.x() + m.at);
    // Marks grow outwards from the ruler's edge nearest the page: a long one covers pixels 10 to
    // 19 of the 20.
    p.drawLine(x, kRuler - length(m.size), x, kRuler - 1);
    if (!m.label.isEmpty()) p.drawText(x + 2, 9, m.label);
  }
  for (const auto& m : rulerMarks(Qt::Vertical)) {
    const int y = int(o.y() + m.at);
    p.drawLine(kRuler - length(m.size), y, kRuler - 1, y);
    if (!m.label.isEmpty()) p.drawText(1, y + 9, m.label);
  }
  // Covers the corner where both rulers meet, after the marks, so that none shows there.
  p.fillRect(QRect(0, 0, kRuler, kRuler), QColor(0xd0, 0xd0, 0xd0));
}

// The tables tell, by handle number, which sides follow the mouse: handle 2, the top right corner,
// moves the right and top sides. Normalizing lets a side be dragged past the opposite one. handle_
// must be 0 to 7, which holds while mode_ is Resize.
QRect Canvas::resized(const QRect& r) const {
  QRect n = r;
  const QPoint d = current_ - press_;
  static const int left[8] = {1, 0, 0, 0, 0, 0, 1, 1}, right[8] = {0, 0, 1, 1, 1, 0, 0, 0};
  static const int top[8] = {1, 1, 1, 0, 0, 0, 0, 0}, bottom[8] = {0, 0, 0, 0, 1, 1, 1, 0};
  if (left[handle_]) n.setLeft(r.left() + d.x());
  if (right[handle_]) n.setRight(r.right() + d.x());
  if (top[handle_]) n.setTop(r.top() + d.y());
  if (bottom[handle_]) n.setBottom(r.bottom() + d.y());
  return n.normalized();
}

// The order of the tests decides what a press means: an armed tool, then a handle, an element, the
// foot of a band and at last the rubber band. Handles come before elements because they stick out
// over whatever lies next to them.
void Canvas::mousePressEvent(QMouseEvent* e) {
  setFocus();
  if (e->button() != Qt::LeftButton) return;
  press_ = current_ = e->pos();
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (d_->tool_ != Tool::Select) {
    // The element is drawn: a click gives it its usual size, a drag the rectangle drawn.
    band_ = bandAt(press_);
    // A press outside every band leaves the mode at None, so the move and release that follow are
    // ignored.
    if (band_ >= 0) mode_ = Mode::Draw;
    return;
  }
  handle_ = handleAt(press_);
  if (handle_ >= 0) {
    mode_ = Mode::Resize;
    return;
  }
  const ElementRef hit = elementAt(press_);
  if (hit.valid()) {
    QList<ElementRef> sel = d_->selection_;
    if (shift) {
      if (sel.contains(hit))
        sel.removeAll(hit);
      else
        sel.append(hit);
      // Shift adds or removes the element and starts no drag, as mode_ stays None.
      d_->setSelection(sel);
      return;
    }
    // Pressing an element that is already selected keeps the whole selection, so that several can
    // be dragged by one of them.
    if (!sel.contains(hit)) d_->setSelection({hit});
    mode_ = Mode::Move;
    return;
  }
  // The foot can be caught two pixels above or below it, at any place across the canvas. With two
  // feet that close together, the upper band is taken.
  for (int b = 0; b < d_->bandCount(); ++b)
    if (std::abs(press_.y() - bandRect(b).bottom()) <= 2) {
      band_ = b;
      mode_ = Mode::BandHeight;
      return;
    }
  if (!shift) d_->clearSelection();
  mode_ = Mode::Rubber;
}

void Canvas::mouseMoveEvent(QMouseEvent* e) {
  if (mode_ == Mode::None) return;
  current_ = e->pos();
  update();
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || mode_ == Mode::None) return;
  current_ = e->pos();
  // The mode is cleared before the designer is called, so a repaint or a listener during the
  // change finds no drag in progress.
  const Mode mode = std::exchange(mode_, Mode::None);
  const double s = scale();
  // A hand that shakes while clicking moves nothing.
  if (mode == Mode::Draw) {
    const QPointF o = toCanvas(band_, {0, 0});
    const QRectF drawn =
        QRectF((QPointF(press_) - o) / s, (QPointF(current_) - o) / s).normalized();
    // Less than 5 screen pixels in either direction counts as a click, and insertArmed() gives the
    // element its usual size.
    if (drawn.width() * s < kMinPixels || drawn.height() * s < kMinPixels)
      d_->insertArmed(band_, drawn.topLeft());
    else
      d_->insertDrawn(band_, drawn);
    update();
    return;
  }
  // A shift of one pixel across and one down adds up to 2 and is ignored; 3 or more is a real
  // drag.
  if ((mode == Mode::Move || mode == Mode::Resize) && (current_ - press_).manhattanLength() < 3) {
    update();
    return;
  }
  if (mode == Mode::Move && current_ != press_ && !d_->selection_.isEmpty()) {
    // The first element of the selection lands on the grid; the others keep their distances.
    const Element* first = d_->element(d_->selection_.front());
    // The new place is snapped, not the distance, and the difference is then applied to the whole
    // selection.
    const double x = d_->snapMm(first->rect.x() + (current_.x() - press_.x()) / s, Qt::Horizontal);
    const double y = d_->snapMm(first->rect.y() + (current_.y() - press_.y()) / s, Qt::Vertical);
    d_->moveSelection(x - first->rect.x(), y - first->rect.y());
  } else if (mode == Mode::Resize && current_ != press_) {
    const ElementRef ref = d_->selection_.front();
    const QRect n = resized(elementRect(ref));
    const QPointF o = toCanvas(ref.band, {0, 0});
    const Element* el = d_->element(ref);
    // The resized rectangle is in widget pixels; taking off the band's corner and dividing by the
    // scale brings it to the band's millimetres. Each edge is snapped by itself.
    double l = d_->snapMm((n.left() - o.x()) / s, Qt::Horizontal),
           t = d_->snapMm((n.top() - o.y()) / s, Qt::Vertical);
    // QRect::right() and bottom() name the last pixel inside, so one is added for the true edge:
    // left 10 and width 20 give right 29, edge 30.
    double r = d_->snapMm((n.right() + 1 - o.x()) / s, Qt::Horizontal),
           b = d_->snapMm((n.bottom() + 1 - o.y()) / s, Qt::Vertical);
    // This is 1.32 mm. Snapping can bring two edges together, and the right or bottom one is then
    // pushed out to this size.
    const double min = ReportDesigner::millimetres(kMinPixels);
    // A line keeps its zero side.
    if (el->kind == ElementKind::Line && el->rect.height() == 0)
      b = t;
    else if (b - t < min)
      b = t + min;
    if (el->kind == ElementKind::Line && el->rect.width() == 0)
      r = l;
    else if (r - l < min)
      r = l + min;
    d_->setElementRect(ref, QRectF(QPointF(l, t), QPointF(r, b)));
  } else if (mode == Mode::BandHeight) {
    // Dragging above the band's top gives height 0, not a negative one.
    const double h =
        d_->snapMm(std::max(0.0, (current_.y() - toCanvas(band_, {0, 0}).y()) / s), Qt::Vertical);
    const int b = band_;
    d_->changeReport([&](report::Report& r) { reportBands(r)[size_t(b)].band->height = h; },
                     QStringLiteral("Alto de banda"));
  } else if (mode == Mode::Rubber && (current_ - press_).manhattanLength() < 3 &&
             !(e->modifiers() & Qt::ShiftModifier) && bandAt(press_) >= 0) {
    // A press and release on the empty part of a band, without Shift, selects the band itself.
    d_->selectBand(bandAt(press_));
  } else if (mode == Mode::Rubber) {
    // Whatever the rectangle touches is taken, not just what it encloses. The element's rectangle
    // is grown by a pixel below, since a line of no thickness would have no area to meet. With
    // Shift the earlier selection is kept and added to.
    const QRect area = QRect(press_, current_).normalized();
    QList<ElementRef> sel =
        (e->modifiers() & Qt::ShiftModifier) ? d_->selection_ : QList<ElementRef>();
    for (int b = 0; b < d_->bandCount(); ++b)
      for (int i = 0; i < int(d_->band(b)->elements.size()); ++i)
        if (area.intersects(elementRect({b, i}).adjusted(0, 0, 1, 1)) && !sel.contains({b, i}))
          sel.append({b, i});
    d_->setSelection(sel);
  }
  update();
}

// No mode is set here, so the release that ends the double click does nothing.
void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
  const ElementRef hit = elementAt(e->pos());
  if (hit.valid()) {
    d_->setSelection({hit});
    emit d_->editProperties(hit);
  } else if (bandAt(e->pos()) >= 0) {
    emit d_->editProperties({});  // the page: the report's own properties
  }
}

// Arrow keys move by the keyboard steps, counted in pixels at zoom 100 whatever the zoom, and
// without snapping: a step of 1 is 0.26 mm. Keys not handled are passed to the base class, so that
// a parent can still use them.
void Canvas::keyPressEvent(QKeyEvent* e) {
  const double across = ReportDesigner::millimetres(d_->options_.keyStepX);
  const double down = ReportDesigner::millimetres(d_->options_.keyStepY);
  switch (e->key()) {
    case Qt::Key_Left:
      d_->moveSelection(-across, 0);
      break;
    case Qt::Key_Right:
      d_->moveSelection(across, 0);
      break;
    case Qt::Key_Up:
      d_->moveSelection(0, -down);
      break;
    case Qt::Key_Down:
      d_->moveSelection(0, down);
      break;
    case Qt::Key_Delete:
      d_->deleteSelection();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Properties belong to one element; with none or several selected, Enter does nothing.
      if (d_->selection_.size() == 1) emit d_->editProperties(d_->selection_.front());
      break;
    case Qt::Key_Escape:
      d_->arm(Tool::Select);
      break;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
}

}  // namespace tav::design
