#include "core/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace tav::core {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The open of both: never waiting, and a plain file or nothing.
int openRegular(const QByteArray& path, int flags, mode_t mode, int& error) {
  const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // Looked at on the open file itself: what is checked is what is used.
  struct stat st = {};
  error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : kNotAPlainFile;
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

int openPlainFile(const QByteArray& path, int flags, mode_t mode, int& error) {
  return openRegular(path, flags | O_NOFOLLOW, mode, error);
}

int openRegularFile(const QByteArray& path, int& error) {
  return openRegular(path, O_RDONLY, 0, error);
}

bool isNotAPlainFile(int error) {
  // ELOOP: a link at the name; ENXIO: a socket, or a pipe opened for writing with no reader;
  // EISDIR: a folder opened for writing.
  return error == kNotAPlainFile || error == ELOOP || error == ENXIO || error == EISDIR;
}

QString notAPlainFileMessage(const QString& path) {
  return QStringLiteral(
             "No se usa el fichero %1: en su lugar hay un enlace, una tubería, un dispositivo "
             "o una carpeta, no un fichero corriente. Bórrelo o sustitúyalo por el fichero.")
      .arg(native(path));
}

std::optional<QByteArray> readPlainFile(const QString& path, qint64 maxBytes) {
  int error = 0;
  const int fd = openPlainFile(QFile::encodeName(path), O_RDONLY, 0, error);
  if (fd < 0) {
    if (error == ENOENT) return std::nullopt;
    if (isNotAPlainFile(error)) throw NotAPlainFileError(notAPlainFileMessage(path));
    throw IoError(QStringLiteral("No se puede leer el fichero %1").arg(native(path)));
  }
  struct stat st = {};
  QByteArray bytes;
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    bytes.reserve(maxBytes >= 0 ? qMin<qint64>(st.st_size, maxBytes) : qint64(st.st_size));
  char block[65536];
  bool ok = true;
  while (maxBytes < 0 || bytes.size() < maxBytes) {
    const qint64 want =
        maxBytes < 0 ? qint64(sizeof block) : qMin<qint64>(sizeof block, maxBytes - bytes.size());
    const ssize_t n = ::read(fd, block, size_t(want));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.append(block, n);
  }
  ::close(fd);
  if (!ok) throw IoError(QStringLiteral("No se puede leer el fichero %1").arg(native(path)));
  return bytes;
}

PlainFileReplacement::PlainFileReplacement(QString path, bool ownerOnly) : path_(std::move(path)) {
  const QFileInfo info(path_);
  dir_ = ::open(QFile::encodeName(info.absolutePath()).constData(),
                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_ < 0) fail();
  name_ = QFile::encodeName(info.fileName());
  // The mode of the plain file replaced, looked at without following a link at the name.
  struct stat st = {};
  const bool keep = !ownerOnly &&
                    ::fstatat(dir_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(st.st_mode);
  const mode_t mode = ownerOnly ? 0600 : keep ? (st.st_mode & 07777) : 0666;
  for (int attempt = 0; fd_ < 0 && attempt < 16; ++attempt) {
    temporary_ =
        '.' + name_ + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // O_EXCL: the name is made here, never an existing one nor through a link.
    fd_ = ::openat(dir_, temporary_.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) fail();
  // The umask narrows the mode given to open: the file replaced keeps its own exactly (where the
  // file system keeps modes at all).
  if (keep) ::fchmod(fd_, mode);
}

PlainFileReplacement::~PlainFileReplacement() { discard(); }

void PlainFileReplacement::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlinkat(dir_, temporary_.constData(), 0);
  }
  if (dir_ >= 0) {
    ::close(dir_);
    dir_ = -1;
  }
}

void PlainFileReplacement::fail() {
  discard();
  throw IoError(QStringLiteral("No se puede escribir el fichero %1").arg(native(path_)));
}

void PlainFileReplacement::write(const char* data, qint64 size) {
  if (fd_ < 0) fail();
  for (qint64 done = 0; done < size;) {
    const ssize_t n = ::write(fd_, data + done, size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail();
    done += n;
  }
}

void PlainFileReplacement::commit() {
  if (fd_ < 0) fail();
  const int fd = fd_;
  fd_ = -1;
  // Flushed and closed before the rename: a failure there (a full disk) is still a failure.
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // renameat replaces the name itself, a link at it included, and never follows it.
  ok = ok && ::renameat(dir_, temporary_.constData(), dir_, name_.constData()) == 0;
  if (!ok) {
    ::unlinkat(dir_, temporary_.constData(), 0);
    fail();
  }
  ::fsync(dir_);
  discard();
}

void replacePlainFile(const QString& path, const QByteArray& bytes) {
  PlainFileReplacement file(path);
  file.write(bytes);
  file.commit();
}

}  // namespace tav::core
