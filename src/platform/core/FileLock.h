#pragma once
// An exclusive lock held on a file beside the data it guards (a folder being upgraded, the
// installation a program runs on). The lock is the kernel's, on the open file: it goes away with
// the process, so a program that was killed never leaves anybody locked out, and a lock file that
// was cut short or left empty by a kill means nothing. A holder that unlocks removes the file; one
// that was killed leaves it, and the next holder simply locks it.
#include <QString>

namespace tav::core {

class HeldFolder;

class FileLock {
 public:
  enum class Result { Locked, Busy, Error };

  explicit FileLock(QString path) : path_(std::move(path)) {}
  ~FileLock() { unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Creates the file when missing and takes the lock, trying again for up to `waitMs`
  // milliseconds while another holder has it (0: one try). A link, a folder or anything else but
  // a plain file at the path is an Error: it is never followed nor opened.
  Result tryLock(int waitMs = 0);
  // Releases the lock and removes the file.
  void unlock();
  bool isLocked() const { return fd_ >= 0; }
  const QString& path() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
};

// A lock held on a folder itself, for as long as the object lives (the single-instance lock of an
// installation, on its root folder; a school year's folder, held shared by every program working
// on it and exclusively by a job that replaces its tables). Unlike a lock file, nothing can be
// deleted to get around it: the lock belongs to the open folder, and a user who removed the
// folder would remove the installation with it. It goes away with the process, a kill included.
// Two objects conflict like two processes, even in one process (each has its own open).
class FolderLock {
 public:
  enum class Result { Locked, Busy, Error };
  enum class Mode { Shared, Exclusive };

  explicit FolderLock(QString path, Mode mode = Mode::Exclusive)
      : path_(std::move(path)), mode_(mode) {}
  // The lock of a folder held open (core/PlainFolder.h): taken on that folder, whatever is at
  // its name meanwhile. Each try opens the folder anew through the held one, so that the lock
  // conflicts with every other open of the folder as one taken by its name does.
  explicit FolderLock(const HeldFolder& folder, Mode mode = Mode::Exclusive);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Tries for up to `waitMs` milliseconds while a conflicting holder has it (0: one try); the
  // folder must exist.
  Result tryLock(int waitMs = 0);
  void unlock();
  bool isLocked() const { return fd_ >= 0; }
  const QString& path() const { return path_; }

 private:
  QString path_;
  Mode mode_;
  bool held_ = false;  // made from a held folder: never opened by its name
  int folder_ = -1;    // that folder's own open
  int fd_ = -1;
};

}  // namespace tav::core
