#include "dbf/DbfIo.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <chrono>
#include <ctime>
#include <unistd.h>

#include "dbf/Errors.h"

namespace tav::dbf::io {

namespace {
[[noreturn]] void ioError(const char* what) {
  const int e = errno;
  throw DbfError(ErrorKind::Io,
                 QStringLiteral("Error de entrada/salida (%1): %2")
                     .arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(e))));
}

struct flock makeLock(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  return fl;
}
}  // namespace

qint64 readAt(int fd, void* buf, qint64 size, qint64 offset) {
  char* p = static_cast<char*>(buf);
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, p + done, static_cast<size_t>(size - done), offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ioError("pread");
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

void writeAt(int fd, const void* buf, qint64 size, qint64 offset) {
  const char* p = static_cast<const char*>(buf);
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, p + done, static_cast<size_t>(size - done), offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ioError("pwrite");
    }
    done += n;
  }
}

qint64 fileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) ioError("fstat");
  return st.st_size;
}

void syncFile(int fd) {
  if (::fdatasync(fd) != 0) ioError("fdatasync");
}

bool tryLock(int fd, LockType type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl = makeLock(type == LockType::Read ? F_RDLCK : F_WRLCK, offset, length);
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return false;
    ioError("fcntl");
  }
}

bool lockWithRetry(int fd, LockType type, std::uint64_t offset, std::uint64_t length, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int pause = 1;
  for (;;) {
    if (tryLock(fd, type, offset, length)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    pause = std::min(pause * 2, 10);
  }
}

void unlock(int fd, std::uint64_t offset, std::uint64_t length) {
  struct flock fl = makeLock(F_UNLCK, offset, length);
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) ioError("fcntl");
  }
}

bool isLockedByOther(int fd, LockType type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl = makeLock(type == LockType::Read ? F_RDLCK : F_WRLCK, offset, length);
  while (::fcntl(fd, F_OFD_GETLK, &fl) != 0) {
    if (errno != EINTR) ioError("fcntl");
  }
  return fl.l_type != F_UNLCK;
}

QDate DayClock::today() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  if (now.tv_sec != second_ || !date_.isValid()) {
    second_ = now.tv_sec;
    date_ = QDate::currentDate();
  }
  return date_;
}

QString findNoCase(const QString& path) {
  QFileInfo fi(path);
  if (fi.exists() && fi.isFile()) return fi.filePath();
  QDir dir = fi.dir();
  if (!dir.exists()) return {};
  const QString want = fi.fileName();
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& n : names)
    if (n.compare(want, Qt::CaseInsensitive) == 0) return dir.filePath(n);
  return {};
}

}  // namespace tav::dbf::io
