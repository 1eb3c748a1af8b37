#include "scan/Pages.h"

#include <QDir>
#include <QFile>

#include "core/Files.h"
#include "core/PlainFolder.h"

namespace tav::scan {

QString PageFolder::currentPath() const {
  return QDir(folder_).filePath(QStringLiteral("hoja.bmp"));
}

QString PageFolder::pagePath(int n) const {
  return QDir(folder_).filePath(QStringLiteral("hoja%1.bmp").arg(n));
}

void PageFolder::clearNumbered() const {
  for (int n = 1; n <= kMaxPages; ++n) {
    const QString path = pagePath(n);
    if (QFile::exists(path) && !QFile::remove(path))
      throw core::IoError(QStringLiteral("No se puede borrar la imagen de página «%1».").arg(path));
  }
}

void PageFolder::write(int n, const QImage& image) const {
  core::ensurePlainFolder(folder_, base_);
  for (const QString& path : {currentPath(), pagePath(n)})
    if (!image.save(path, "BMP"))
      throw core::IoError(
          QStringLiteral("No se puede guardar la imagen de página «%1».").arg(path));
}

int PageFolder::count() const {
  int n = 0;
  while (n < kMaxPages && QFile::exists(pagePath(n + 1))) ++n;
  return n;
}

}  // namespace tav::scan
