#pragma once
// An exclusive lock held on a file beside the data it guards (a folder being upgraded, the
// installation a program runs on). The lock is the kernel's, on the open file: it goes away with
// the process, so a program that was killed never leaves anybody locked out, and a lock file that
// was cut short or left empty by a kill means nothing. A holder that unlocks removes the file; one
// that was killed leaves it, and the next holder simply locks it.
#include <QString>

namespace tav::core {

class FileLock {
 public:
  enum class Result { Locked, Busy, Error };

  explicit FileLock(QString path) : path_(std::move(path)) {}
  ~FileLock() { unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Creates the file when missing and takes the lock, trying again for up to `waitMs`
  // milliseconds while another holder has it (0: one try).
  Result tryLock(int waitMs = 0);
  // Releases the lock and removes the file.
  void unlock();
  bool isLocked() const { return fd_ >= 0; }
  const QString& path() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
};

// An exclusive lock held on a folder itself, for as long as the object lives (the single-instance
// lock of an installation, on its root folder). Unlike a lock file, nothing can be deleted to get
// around it: the lock belongs to the open folder, and a user who removed the folder would remove
// the installation with it. It goes away with the process, a kill included.
class FolderLock {
 public:
  enum class Result { Locked, Busy, Error };

  explicit FolderLock(QString path) : path_(std::move(path)) {}
  ~FolderLock() { unlock(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // One try; the folder must exist.
  Result tryLock();
  void unlock();
  bool isLocked() const { return fd_ >= 0; }
  const QString& path() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
};

}  // namespace tav::core
