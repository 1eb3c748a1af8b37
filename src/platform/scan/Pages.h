#pragma once
// The numbered page images a reading leaves for the program that reads the sheets: one folder,
// "hoja.bmp" for the page just acquired and "hoja1.bmp", "hoja2.bmp"... for the pages handed
// over, in the Windows bitmap format that program reads.
#include <QImage>
#include <QString>

#include "core/Paths.h"

namespace tav::scan {

class PageFolder {
 public:
  // The most pages one hand-over holds: the reading program looks no further.
  static constexpr int kMaxPages = 100;

  // `base`: the installation's folder it lies in, below which no name of it is followed (a link
  // planted there would take the pages elsewhere; core/PlainFolder.h); the folder itself when
  // not given. `names`: the installation's root, by which messages name the pages ("C:\...").
  explicit PageFolder(const QString& folder, const QString& base = {},
                      const core::InstallRoot* names = nullptr)
      : folder_(folder), base_(base.isEmpty() ? folder : base), names_(names) {}
  const QString& folder() const { return folder_; }

  QString currentPath() const;    // "hoja.bmp"
  QString pagePath(int n) const;  // "hoja<n>.bmp"

  // Each of these opens the folder once and does all it does through what it opened (a
  // core::HeldFolder), never through its name again; something else than a folder at its name
  // throws core::NotAPlainFolderError.
  // Deletes the numbered images 1 to kMaxPages that exist. Throws core::IoError when one stays.
  void clearNumbered() const;
  // Deletes the numbered image n when it exists, the same way.
  void remove(int n) const;
  // Writes the page as the current image and as the numbered image n (the folder is made when
  // missing). Throws core::IoError when either cannot be written.
  void write(int n, const QImage& image) const;
  // How many numbered images there are, counting from 1 without a gap.
  int count() const;

 private:
  void removeAll(int from, int to) const;
  QString folder_, base_;
  const core::InstallRoot* names_;
};

}  // namespace tav::scan
