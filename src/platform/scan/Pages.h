#pragma once
// The numbered page images a reading leaves for the program that reads the sheets: one folder,
// "hoja.bmp" for the page just acquired and "hoja1.bmp", "hoja2.bmp"... for the pages handed
// over, in the Windows bitmap format that program reads.
#include <QImage>
#include <QString>

namespace tav::scan {

class PageFolder {
 public:
  // The most pages one hand-over holds: the reading program looks no further.
  static constexpr int kMaxPages = 100;

  // `base`: the installation's folder it lies in, below which no name of it is followed (a link
  // planted there would take the pages elsewhere; core/PlainFolder.h); the folder itself when
  // not given.
  explicit PageFolder(const QString& folder, const QString& base = {})
      : folder_(folder), base_(base.isEmpty() ? folder : base) {}
  const QString& folder() const { return folder_; }

  QString currentPath() const;    // "hoja.bmp"
  QString pagePath(int n) const;  // "hoja<n>.bmp"

  // Deletes the numbered images 1 to kMaxPages that exist. Throws core::IoError when one stays.
  void clearNumbered() const;
  // Writes the page as the current image and as the numbered image n (the folder is made when
  // missing). Throws core::IoError when either cannot be written, NotAPlainFolderError when
  // something else than a folder is at its name.
  void write(int n, const QImage& image) const;
  // How many numbered images there are, counting from 1 without a gap.
  int count() const;

 private:
  QString folder_, base_;
};

}  // namespace tav::scan
