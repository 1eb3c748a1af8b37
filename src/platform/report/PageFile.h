#pragma once
// Pages kept in a temporary file and read back one at a time, so that a long report reaches
// the PDF file, the printer or the preview without being held in memory whole. Each page
// is written compressed as it is finished, by one compressor kept for the file's life (a new
// one per page cost as much as the page); a picture shared by many pages (the school logo)
// is written once, and so is each font and colour (kept in memory, named by number). Program-drawn
// items (CustomItem) cannot be written out: their painters stay in memory, each kept once however
// many items and pages share it.

#include <QHash>
#include <memory>
#include <vector>

#include "Page.h"

class QTemporaryFile;

namespace tav::report {

class PageFile : public Pages {
 public:
  // Throws ReportError when no temporary file can be made.
  explicit PageFile(const PageSetup& setup = {});
  ~PageFile() override;
  PageFile(PageFile&&) noexcept;
  PageFile& operator=(PageFile&&) noexcept;

  const PageSetup& pageSetup() const override { return setup_; }
  int pageCount() const override { return int(offsets_.size()); }
  // A page that cannot be read back (the file was damaged under us) comes back empty.
  const Page& page(int index) const override;

  // Throws ReportError when the disk refuses the page (full).
  void append(const Page& page);
  // The lines of text item `item` of page `page`, known only after the page was written
  // (page counts, totals of a group that began on it).
  void setLines(int page, int item, const QStringList& lines);

 private:
  struct Patch {
    int item;
    QStringList lines;
  };
  struct Zip;
  qint64 write(const QByteArray& record);
  // The record at `offset` expanded into `out`; false when it cannot be read back.
  bool read(qint64 offset, QByteArray& out) const;
  qint64 imageRecord(const QImage& image);
  QImage image(qint64 offset, QHash<qint64, QImage>& loaded) const;

  PageSetup setup_;
  std::unique_ptr<QTemporaryFile> file_;
  std::unique_ptr<Zip> zip_;
  qint64 end_ = 0;
  std::vector<qint64> offsets_;  // record of each page
  std::vector<std::vector<Patch>> patches_;
  QHash<qint64, qint64> written_;  // picture's cacheKey -> its record
  // The fonts and colours of the items, which the pages name by their place here.
  std::vector<FontSpec> fonts_;
  std::vector<QColor> colors_;
  std::vector<std::shared_ptr<const PaintItem>> painters_;
  // Each painter is kept once, however many items and pages use it.
  QHash<const PaintItem*, qint64> painterIndex_;
  mutable int current_ = -1;
  mutable Page page_;
  mutable QHash<qint64, QImage> images_;  // the pictures of the page read last
};

}  // namespace tav::report
