#pragma once
// The PDF files of the reports, written by hand rather than through QPdfWriter: Qt's writer
// starts a new compressor for every page, which cost more than laying the page out. Pages are
// written as they come (only their offsets are kept); fonts, as subsets of the glyphs used, and
// pictures, once however many pages show them, are written at the end.
//
// The PDF shows what paintPage() draws: the same device pixels at the given resolution, the
// same placing of each text line in its box, clipping and check marks. Program-drawn items
// (CustomItem) are painted into a picture at that resolution and placed as a picture.

#include <QSizeF>
#include <QString>
#include <memory>

#include "Page.h"

namespace tav::report {

class PdfWriter {
 public:
  // `pagePoints`: the paper in PDF points (1/72 inch); `dpi`: the resolution the page's
  // millimetres are rounded to, as on any other device.
  PdfWriter(const QSizeF& pagePoints, int dpi = kPdfDpi);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Starts the file under a temporary name beside `fileName`; false when it cannot be made.
  bool open(const QString& fileName);
  // False once the disk refused anything.
  bool addPage(const Page& page);
  // Writes fonts, pictures and the cross-reference and gives the file its name; nothing is
  // left behind when this fails or is never called.
  bool finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The same file made by Qt's QPdfWriter through paintPage(), as exportPdf() made it before this
// writer: what the writer is measured against (bench/report). Same messages as exportPdf().
bool exportPdfQt(const Pages& doc, const QString& fileName, QString* error = nullptr);

}  // namespace tav::report
