#pragma once
// The pages of a report one under the other, painted as they come into view: only the
// pages on the screen are drawn (and the last few kept as pictures), so the view needs
// neither the whole document in memory nor the time to draw it all before it shows.

#include <QAbstractScrollArea>
#include <QImage>
#include <list>

#include "Page.h"

namespace tav::report {

class PageView : public QAbstractScrollArea {
 public:
  explicit PageView(const Pages& pages, QWidget* parent = nullptr);

  // 1 shows the paper at its real size on a screen of kScreenDpi.
  double zoom() const { return zoom_; }
  void setZoom(double factor);
  // The whole page (as the view opens), or the page's width, in the view; kept so as the
  // view is resized, until a zoom is set.
  void fitInView();
  void fitToWidth();

  // The width the view needs to show a whole page when it is `height` pixels high.
  int widthForWholePage(int height) const;

  int currentPage() const;  // 1-based: the page at the middle of the view
  void goToPage(int page);  // its top at the top of the view

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  enum class Fit { None, Page, Width };
  void fit(Fit how);
  void applyZoom(double factor);
  int dpi() const;                  // of the pages at the zoom
  QSize pageSize() const;           // pixels at the zoom
  QRect pageRect(int index) const;  // in the view
  const QImage& picture(int index);
  void updateScrollBars();

  const Pages& pages_;
  // The page the reader is on: the one last gone to, or scrolled to by the reader. A change of
  // zoom, and a fit as the view takes its size, bring it back; the page at the middle of the
  // view at the old zoom is no guide then (before the view has its size it can be any page).
  int page_ = 1;
  bool moving_ = false;  // the view itself is moving the scroll bar
  double zoom_ = 1;
  Fit fit_ = Fit::Page;
  struct Picture {
    int index;
    double zoom;
    QImage image;
  };
  std::list<Picture> pictures_;  // most recently used first
};

}  // namespace tav::report
