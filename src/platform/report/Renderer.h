#pragma once
// The one drawing code of the reports: the preview, the printer, PDF files and
// pictures all paint pages through paintPage().

#include <QImage>
#include <QString>

#include "Page.h"

class QPainter;
class QPrinter;
class QWidget;

namespace tav::report {

// Paints one page with the painter's origin at the paper's top-left corner; the
// resolution is the painter's device's.
void paintPage(QPainter& painter, const Page& page);

// Sets paper size, orientation and full-page mode of the printer for the document.
void setUpPrinter(QPrinter& printer, const PageSetup& setup);

// The outputs take the pages one at a time, so pages kept in a file (PageFile) reach the
// printer or the PDF file without the whole document in memory.

// Paints pages from..to (1-based, inclusive; 0 for the first or last) on an open
// printer or preview printer. False when the printer could not be started.
bool renderToPrinter(const Pages& doc, QPrinter& printer, int fromPage = 0, int toPage = 0);

// Writes the document as a PDF file at kPdfDpi. On failure returns false with a
// Spanish message in *error.
bool exportPdf(const Pages& doc, const QString& fileName, QString* error = nullptr);

// One page as a white picture at the given resolution.
QImage renderPageImage(const Pages& doc, int pageIndex, int dpi = kScreenDpi);

struct PrintOptions {
  bool showDialog = false;  // the print dialog: printer, copies and page range
  QString printerName;      // empty: the default printer
  int copies = 1;
  int fromPage = 0, toPage = 0;
};

// Prints through QPrinter. False when cancelled in the dialog or the printer fails.
bool printDocument(const Pages& doc, const PrintOptions& options = {}, QWidget* parent = nullptr);

}  // namespace tav::report
