/*
 * Lays the pages in one column with fixed gaps and draws those that meet the area to repaint,
 * keeping a few finished images for reuse. Sizes, positions and scroll ranges all follow from
 * zoom_ through dpi and pageSize. Setting a zoom, fitting and Ctrl with the wheel all end in
 * applyZoom, which sets the new ranges and returns to page_. moving_ marks the scrolling the view
 * does itself, so that only the reader's scrolling changes page_. The pages are held by reference
 * and must outlive the view.
 */
#include "PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

#include "Renderer.h"

namespace tav::report {

namespace {
constexpr int kGap = 12;         // pixels around and between pages
constexpr size_t kPictures = 4;  // pages kept drawn
constexpr double kMinZoom = 0.1, kMaxZoom = 8;
}  // namespace

PageView::PageView(const Pages& pages, QWidget* parent)
    : QAbstractScrollArea(parent), pages_(pages) {
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  // Always there, so that fitting the width does not change the width it fits.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setSingleStep(20);
  // A new range can also change the value and arrive here; page_ must not follow it, or a zoom
  // would lose the reader's page.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (!moving_) page_ = currentPage();
  });
  updateScrollBars();
}

int PageView::dpi() const { return qMax(1, qRound(kScreenDpi * zoom_)); }

QSize PageView::pageSize() const {
  const DeviceMap map(dpi());
  return QSize(map.px(pages_.pageSetup().width()), map.px(pages_.pageSetup().height()));
}

// `index` counts from 0. A page 800 wide is centred at 100 in a view of 1000; in a view of 700
// scrolled by 50 it starts at 12 - 50 = -38.
QRect PageView::pageRect(int index) const {
  const QSize size = pageSize();
  const int contentWidth = size.width() + 2 * kGap;
  const int left = contentWidth < viewport()->width() ? (viewport()->width() - size.width()) / 2
                                                      : kGap - horizontalScrollBar()->value();
  const int top = kGap + index * (size.height() + kGap) - verticalScrollBar()->value();
  return QRect(QPoint(left, top), size);
}

void PageView::updateScrollBars() {
  const QScopedValueRollback<bool> moving(moving_, true);
  const QSize size = pageSize();
  const int width = size.width() + 2 * kGap;
  // A gap above each page and one after the last: 3 pages of 1000 pixels take 3 * 1012 + 12 =
  // 3048.
  const int height = pages_.pageCount() * (size.height() + kGap) + kGap;
  horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setRange(0, qMax(0, height - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
}

void PageView::setZoom(double factor) {
  fit_ = Fit::None;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  applyZoom(factor);
}

// The ranges come first: goToPage sets a scroll value, which the bar would cut to the range of the
// old zoom.
void PageView::applyZoom(double factor) {
  zoom_ = qBound(kMinZoom, factor, kMaxZoom);
  updateScrollBars();
  goToPage(page_);
  viewport()->update();
}

void PageView::fitInView() { fit(Fit::Page); }

void PageView::fitToWidth() { fit(Fit::Width); }

// Measures the page at zoom 1, so the result does not depend on the present zoom. With room for
// 600 x 800, a page of 800 x 1000 gives 0.75 by width and 0.8 by height, and the smaller one shows
// it whole. A view with no room yet ends at kMinZoom.
void PageView::fit(Fit how) {
  fit_ = how;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the page's width is in view
  const DeviceMap at1(kScreenDpi);
  const QSize page(at1.px(pages_.pageSetup().width()), at1.px(pages_.pageSetup().height()));
  const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
  if (how == Fit::Page)
    applyZoom(qMin(double(room.width()) / page.width(), double(room.height()) / page.height()));
  else if (how == Fit::Width)
    applyZoom(double(room.width()) / page.width());
}

// Works back from the height as fitting a page would: at 1024 high with no frame, 1000 are left
// for a page, and one of 700 x 1000 needs 700 + 24 plus the scroll bar.
int PageView::widthForWholePage(int height) const {
  const DeviceMap at1(kScreenDpi);
  const double pageWidth = at1.px(pages_.pageSetup().width());
  const double pageHeight = qMax(1, at1.px(pages_.pageSetup().height()));
  const int frame = 2 * frameWidth();
  const int room = qMax(0, height - frame - 2 * kGap);
  return qCeil(room * pageWidth / pageHeight) + 2 * kGap + frame +
         verticalScrollBar()->sizeHint().width();
}

int PageView::currentPage() const {
  if (pages_.pageCount() == 0) return 0;
  const int step = pageSize().height() + kGap;
  // Half a gap is taken off so that the change from one page to the next falls in the middle of
  // the gap between them.
  const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - kGap / 2;
  return qBound(1, middle / qMax(1, step) + 1, pages_.pageCount());
}

// When many pages fit in the view, the one at the top is not the one in the middle, so the second
// setValue centres it. With pages 100 high in a view of 800, page 10 at the top (1008) makes page
// 13 current; 1008 + 6 + 50 - 400 = 664 makes it page 10.
void PageView::goToPage(int page) {
  if (pages_.pageCount() == 0) return;
  page = qBound(1, page, pages_.pageCount());
  page_ = page;
  const QScopedValueRollback<bool> moving(moving_, true);
  verticalScrollBar()->setValue((page - 1) * (pageSize().height() + kGap));
  // A last page shorter than the view cannot reach its top: it is current all the same.
  if (currentPage() != page)
    verticalScrollBar()->setValue((page - 1) * (pageSize().height() + kGap) + kGap / 2 +
                                  pageSize().height() / 2 - viewport()->height() / 2);
}

// The reference holds until the next call, which may drop the image. Images of an earlier zoom are
// not matched and leave by the end of the list as new ones come.
const QImage& PageView::picture(int index) {
  for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
    if (it->index == index && it->zoom == zoom_) {
      pictures_.splice(pictures_.begin(), pictures_, it);
      return pictures_.front().image;
    }
  }
  // Drawn at the screen's own pixels, so that text stays sharp on a high-density screen.
  const qreal ratio = devicePixelRatioF();
  QImage image = renderPageImage(pages_, index, qRound(dpi() * ratio));
  image.setDevicePixelRatio(ratio);
  pictures_.push_front({index, zoom_, std::move(image)});
  if (pictures_.size() > kPictures) pictures_.pop_back();
  return pictures_.front().image;
}

void PageView::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  const int step = pageSize().height() + kGap;
  // Scrolled to 2500 with a step of 1012, painting starts at index 2, the first page that can
  // still be in view.
  const int first = qMax(0, (verticalScrollBar()->value() - kGap) / qMax(1, step));
  for (int i = first; i < pages_.pageCount(); ++i) {
    const QRect r = pageRect(i);
    if (r.top() > e->rect().bottom()) break;
    // Tested before picture() is called, so a page outside the area is not rendered.
    if (!r.intersects(e->rect())) continue;
    p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 60));
    p.drawImage(r.topLeft(), picture(i));
  }
}

void PageView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (fit_ != Fit::None)
    fit(fit_);
  else
    updateScrollBars();
}

void PageView::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    // The factors are inverses (1.25 * 0.8 = 1), so a step in and a step out return to the same
    // zoom, away from the limits.
    setZoom(zoom_ * (e->angleDelta().y() > 0 ? 1.25 : 0.8));
    e->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(e);
}

}  // namespace tav::report
