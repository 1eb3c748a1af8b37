#pragma once
// The report preview: page view with zoom and page navigation, print and export to
// PDF. It paints through the same renderer as the printer, page by page as they come
// into view, so pages kept in a file (PageFile) are previewed without being loaded whole.

#include <QDialog>
#include <QList>
#include <memory>

#include "Page.h"
#include "PageFile.h"

class QLabel;
class QToolButton;

namespace tav::report {

class PageView;

// `title` is the report as the office knows it (the caption of the listing, the menu entry or
// the form that prints it), never a template's file name: the window is titled with it.
class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  PreviewWindow(Document doc, const QString& title, QWidget* parent = nullptr);
  PreviewWindow(PageFile pages, const QString& title, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  int currentPage() const;
  void goToPage(int page);  // 1-based
  double zoom() const;
  void setZoom(double factor);
  const Pages& pages() const { return *pages_; }
  // The pages given as a Document (empty when the preview was given a PageFile).
  const Document& document() const { return doc_; }
  // "Exportar a PDF" once the file is chosen: writes the pages to `fileName` (".pdf" added when
  // it has no such ending) and tells the user the file written, by its full path, or why not.
  // Returns the file written, empty when it failed.
  QString exportTo(const QString& fileName);

 private:
  PreviewWindow(std::unique_ptr<PageFile> file, Document doc, const QString& title,
                QWidget* parent);
  // Opens as tall as the screen's free area allows and as wide as the whole page then needs, at
  // most as wide as the screen, centred on it.
  void fitToScreen(QWidget* bar);
  // The buttons with a picture show it in place of their caption when the bar's captions would
  // not fit on one row of `width`.
  void compactBar(int width);
  void resizeEvent(QResizeEvent* event) override;
  void updatePageLabel();
  void printClicked();
  void exportClicked();

  Document doc_;
  std::unique_ptr<PageFile> file_;
  const Pages* pages_ = nullptr;
  PageView* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QWidget* bar_ = nullptr;
  QList<QToolButton*> compactable_;
};

// Shows the preview modally, titled `title`.
void showPreview(const Document& doc, const QString& title, QWidget* parent = nullptr);

}  // namespace tav::report
