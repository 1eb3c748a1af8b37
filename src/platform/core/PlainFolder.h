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
#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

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


// ---- A folder held open --------------------------------------------------------------------
//
// Checking a folder and then using it by its path again leaves a gap: between the two, any
// workstation that can write the data folder may exchange the name for a link to a folder
// elsewhere, and the use would go there. A HeldFolder is opened once, name by name as above, and
// everything done in it afterwards goes through the descriptor it holds: files are opened, made,
// renamed and removed relative to it (each name never followed), folders in it are held the same
// way, and a tree is removed by walking descriptors. What is at its name meanwhile no longer
// matters: the folder held is the one that was checked.
class HeldFolder {
 public:
  // `path` (`base` or below it) made sure to be a real folder and held: as ensurePlainFolder.
  static HeldFolder ensure(const QString& path, const QString& base, bool ownerOnly = false,
                           const InstallRoot* names = nullptr);
  // `path` held when it is there as a real folder; std::nullopt when a name on the way is
  // missing. Throws as ensurePlainFolder does for anything in the way.
  static std::optional<HeldFolder> openIfThere(const QString& path, const QString& base,
                                               const InstallRoot* names = nullptr);

  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

  // The same folder held once more, by a descriptor of its own: for an object that keeps it
  // beyond the holder's life (a lock file in it).
  HeldFolder again() const;

  int fd() const { return fd_; }
  // The host path it was opened by: for messages and for what must name it to another program,
  // never to be opened again in its place.
  const QString& path() const { return path_; }
  QString filePath(const QString& name) const;
  // How the user knows it, or a name in it ("C:\TAVDATOS\C2025\Fotos").
  QString shown() const;
  QString shown(const QString& name) const;

  enum class Kind { Missing, File, Folder, Link, Other };
  struct Entry {
    QString name;
    Kind kind = Kind::Missing;
    qint64 size = 0;        // bytes, as the file says
    qint64 allocated = 0;   // bytes the disk holds for it
    qint64 links = 0;       // hard links to a file
  };
  // What is at `name`, never followed.
  Entry entry(const QString& name) const;
  Kind kind(const QString& name) const { return entry(name).kind; }
  // Every entry but "." and "..", by name.
  QList<Entry> entries() const;
  // The name of the entry spelt as `name` but for case ("fotos.dbf" for "FOTOS.DBF"): `name`
  // itself when something is at it; an empty text when nothing matches.
  QString nameNoCase(const QString& name) const;
  // What is at `name` as the file opened there tells it (fstat on its descriptor, the name never
  // followed): the size, the bytes on the disk and the hard links of the very file a reader of
  // the name gets, not of what a look at the name found a moment before. Anything else than a
  // plain file is as entry() says it, and so is a plain file that cannot be opened.
  Entry opened(const QString& name) const;

  // The folder `name` in this one, held: std::nullopt when missing, NotAPlainFolderError when
  // something else is there.
  std::optional<HeldFolder> child(const QString& name) const;
  // The same, made when missing (the owner's alone with `ownerOnly`, which also makes an existing
  // one so through its descriptor).
  HeldFolder makeChild(const QString& name, bool ownerOnly = false) const;

  // Opens the plain file `name` as openPlainFile does (O_NOFOLLOW, never waiting).
  int openFile(const QString& name, int flags, mode_t mode, int& error) const;
  // As readPlainFile, for `name` in this folder.
  std::optional<QByteArray> read(const QString& name, qint64 maxBytes = -1) const;
  // `name` replaced by a file holding `bytes`: a PlainFileReplacement made in this folder
  // (core/PlainFile.h). Throws IoError naming it.
  void write(const QString& name, const QByteArray& bytes, bool ownerOnly = false) const;

  // Renames `from` in this folder to `toName` in `to` (this one or another held folder),
  // replacing what is there unless `noReplace`. Throws IoError naming both.
  void rename(const QString& from, const HeldFolder& to, const QString& toName,
              bool noReplace = false) const;
  // Removes `name` (a file, a link, anything but a folder: never followed). Nothing there is no
  // error. Throws IoError naming it.
  void remove(const QString& name) const;
  // Removes `name` and, if it is a folder, all below it, walking descriptors: a link inside is
  // removed, never followed. Nothing there is no error. Throws IoError naming what stays.
  void removeTree(const QString& name) const;
  // Removes the folder `name` when it is empty; false when it holds anything, or is not there,
  // or is no folder (nothing is removed then).
  bool removeEmptyFolder(const QString& name) const;
  // Removes everything in this folder, as removeTree.
  void removeContents() const;
  // Flushes the folder's own entries (renames, new names) to the disk.
  void sync() const;
  // Whether this folder is still the one at its name (the same walk from the base): a job that
  // says it put files into a folder of the year checks so first.
  bool stillAtItsName() const;

 private:
  HeldFolder(int fd, QString path, QString base, const InstallRoot* names);
  int fd_ = -1;
  QString path_, base_;
  const InstallRoot* names_ = nullptr;
};

// For tests: called with the host path of every folder ensurePlainFolder, plainFolderExists or
// HeldFolder has just opened and checked, before it is used. A test puts something in the way
// there, at the one moment a check-then-use would be fooled. Empty outside tests.
void setFolderCheckedHook(std::function<void(const QString& path)> hook);

}  // namespace tav::core
