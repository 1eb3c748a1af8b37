/*
 * Stores scanned pages as bitmap files in one folder, and counts or deletes them. Writing encodes
 * the image once in memory and puts the same bytes under the current name and the numbered one,
 * while both kinds of deletion share one loop over a range. A page's number lives only in its file
 * name, so nothing is remembered between calls and the count is found by probing names.
 */
#include "scan/Pages.h"

#include <QBuffer>
#include <QDir>
#include <optional>

#include "core/Files.h"
#include "core/PlainFolder.h"

namespace tav::scan {

namespace {

QString pageName(int n) { return QStringLiteral("hoja%1.bmp").arg(n); }
const QString kCurrent = QStringLiteral("hoja.bmp");

}  // namespace

QString PageFolder::currentPath() const { return QDir(folder_).filePath(kCurrent); }

QString PageFolder::pagePath(int n) const { return QDir(folder_).filePath(pageName(n)); }

// The folder is opened once for each use and everything is done through what was opened: a link
// put at its name meanwhile takes no page elsewhere, nor removes anything there.
void PageFolder::clearNumbered() const { removeAll(1, kMaxPages); }

void PageFolder::remove(int n) const { removeAll(n, n); }

void PageFolder::removeAll(int from, int to) const {
  const std::optional<core::HeldFolder> folder =
      core::HeldFolder::openIfThere(folder_, base_, names_);
  // No folder means no pages to delete, which counts as success.
  if (!folder) return;
  for (int n = from; n <= to; ++n) {
    try {
      folder->remove(pageName(n));
    } catch (const core::IoError&) {
      throw core::IoError(QStringLiteral("No se puede borrar la imagen de página «%1».")
                              .arg(folder->shown(pageName(n))));
    }
  }
}

void PageFolder::write(int n, const QImage& image) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const core::HeldFolder folder = core::HeldFolder::ensure(folder_, base_, false, names_);
  if (!image.save(&buffer, "BMP"))
    throw core::IoError(QStringLiteral("No se puede guardar la imagen de página «%1».")
                            .arg(folder.shown(pageName(n))));
  // The current image goes first: if the numbered one then fails, hoja.bmp already holds the new
  // page.
  for (const QString& name : {kCurrent, pageName(n)}) {
    try {
      folder.write(name, bytes);
    } catch (const core::IoError&) {
      throw core::IoError(
          QStringLiteral("No se puede guardar la imagen de página «%1».").arg(folder.shown(name)));
    }
  }
}

int PageFolder::count() const {
  const std::optional<core::HeldFolder> folder =
      core::HeldFolder::openIfThere(folder_, base_, names_);
  int n = 0;
  // With hoja1.bmp, hoja2.bmp and hoja4.bmp the count is 2; a missing folder gives 0.
  while (folder && n < kMaxPages && folder->kind(pageName(n + 1)) == core::HeldFolder::Kind::File)
    ++n;
  return n;
}

}  // namespace tav::scan
