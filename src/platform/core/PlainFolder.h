#pragma once
// Folders inside the folders other workstations write (the data folder, the workstation's
// folder): whatever sits at a folder's name may have been planted there. A link would have the
// program make, fill or make private a folder wherever it points, outside the installation; a
// file, a pipe or a device there is no folder at all. Every folder the program makes, writes
// into or makes private there is opened the one way its files are (core/PlainFile.h): each name
// below the folder the installation configured is opened without following what is at it, and
// anything but a real folder is refused, naming it.
//
// The base (the data folder, the workstation's folder, the program folder, the installation
// root) is the installation's own: it is taken as it is, links the installation made on the way
// to it included. Only the names below it are never followed.
#include <QString>

#include "core/Files.h"
#include "core/Paths.h"

namespace tav::core {

// Something else than a real folder (a link, a file, a pipe, a device) is at the name of a
// folder, or of a folder on the way to it: nothing was made, written or changed in or below it.
class NotAPlainFolderError : public IoError {
 public:
  NotAPlainFolderError(const QString& folder, const QString& message)
      : IoError(message), folder_(folder) {}
  // The host path of the name in the way.
  const QString& folder() const { return folder_; }

 private:
  QString folder_;
};

// The text that tells the user so, naming the folder as `shown` (its stored name, "C:\...",
// where the caller knows it) and saying what to do.
QString notAPlainFolderMessage(const QString& shown);

// `path`, which is `base` or lies below it, made sure to be a real folder: `base` is made when
// missing (with the folders above it), every missing name below it is made, and whatever else
// is at a name below it throws NotAPlainFolderError naming that name, with nothing made below
// it. With `ownerOnly`, the folders made are the owner's alone and so is `path` itself, made so
// through the folder opened (never through a link); a file system that keeps no modes (a FAT
// memory stick) is no error. Throws IoError naming the folder when it cannot be made or opened,
// or when `path` is not `base` nor below it. Messages name a folder by its stored name ("C:\...")
// when `names`, the installation's root, is given; by its host path otherwise.
void ensurePlainFolder(const QString& path, const QString& base, bool ownerOnly = false,
                       const InstallRoot* names = nullptr);

// Whether `path` (`base` or below it) is there as a real folder: false when a name on the way
// is missing (nothing is made). Throws as ensurePlainFolder does for anything in the way.
bool plainFolderExists(const QString& path, const QString& base,
                       const InstallRoot* names = nullptr);

}  // namespace tav::core
