#include "core/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>

#include "core/PlainFile.h"
#include "core/PlainFolder.h"

namespace tav::core {

namespace {

// An open-file-description lock over the whole file, as the dBASE engine takes its own: it
// conflicts with every other open of the file, in this process too, and the kernel drops it when
// the last descriptor of this open closes, a kill included.
bool lockWhole(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether the open file is still the one at `path`: the previous holder removes the file when it
// unlocks, so a lock taken on the removed file guards nothing.
bool stillAtPath(int fd, const QByteArray& path) {
  struct stat held = {}, named = {};
  return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

FileLock::Result FileLock::tryLock(int waitMs) {
  if (fd_ >= 0) return Result::Locked;
  const QByteArray path = QFile::encodeName(path_);
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    // A lock file lies in a folder other workstations write: a link planted at its name must not
    // have the file made wherever the link points, nor a device or a pipe opened in its place.
    int refused = 0;
    const int fd = openPlainFile(path, O_RDWR | O_CREAT, 0644, refused);
    if (fd < 0) return Result::Error;
    if (lockWhole(fd)) {
      if (stillAtPath(fd, path)) {
        fd_ = fd;
        return Result::Locked;
      }
      ::close(fd);  // removed under us by the holder before: lock the file that is there now
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error != EAGAIN && error != EACCES && error != EINTR) return Result::Error;
    if (reloj.elapsed() >= waitMs) return Result::Busy;
    QThread::msleep(20);
  }
}

void FileLock::unlock() {
  if (fd_ < 0) return;
  // Removed while still locked, so that nobody can lock the old file after this.
  ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
  fd_ = -1;
}

FolderLock::FolderLock(const HeldFolder& folder, Mode mode)
    : path_(folder.path()),
      mode_(mode),
      held_(true),
      folder_(::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

FolderLock::~FolderLock() {
  unlock();
  if (folder_ >= 0) ::close(folder_);
}

FolderLock::Result FolderLock::tryLock(int waitMs) {
  if (fd_ >= 0) return Result::Locked;
  // flock, not fcntl: a folder opens read-only, and a record lock for writing needs a file open
  // for writing. Both belong to the open description and end with it. A held folder is opened
  // anew through itself: each try is an open of its own, as one by its name would be.
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  const int fd =
      held_ ? ::openat(folder_, ".", kFlags) : ::open(QFile::encodeName(path_).constData(), kFlags);
  if (fd < 0) return Result::Error;
  const int operation = (mode_ == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    if (::flock(fd, operation) == 0) {
      fd_ = fd;
      return Result::Locked;
    }
    const int error = errno;
    if ((error != EWOULDBLOCK && error != EINTR) || reloj.elapsed() >= waitMs) {
      ::close(fd);
      return error == EWOULDBLOCK ? Result::Busy : Result::Error;
    }
    QThread::msleep(20);
  }
}

void FolderLock::unlock() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tav::core
