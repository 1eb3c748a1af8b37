#include "core/PlainFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>

#include "core/PlainFolder.h"

namespace tav::core {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The open of all: never waiting, and a plain file or nothing. `path` is a name in the open
// folder `dir`, or a path with AT_FDCWD.
int openRegular(int dir, const QByteArray& path, int flags, mode_t mode, int& error) {
  const int fd = ::openat(dir, path.constData(), flags | O_NONBLOCK | O_CLOEXEC, mode);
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

// What a replaced file's mode passes on to the new file (PlainFile.h).
constexpr mode_t kModeKept = S_IRWXU | S_IRWXG | S_IROTH;

// The temporary files of replacements: "." + name + kTemporaryMark + kTemporaryDigits hex digits.
constexpr char kTemporaryMark[] = ".tavtmp";
constexpr qsizetype kTemporaryDigits = 16;

QByteArray temporaryNameFor(const QByteArray& name) {
  return '.' + name + kTemporaryMark +
         QByteArray::number(QRandomGenerator::global()->generate64(), 16)
             .rightJustified(kTemporaryDigits, '0');
}

bool isTemporaryName(QByteArrayView name) {
  const qsizetype mark = name.size() - kTemporaryDigits - qsizetype(sizeof kTemporaryMark - 1);
  if (mark < 2 || !name.startsWith('.') || !name.sliced(mark).startsWith(kTemporaryMark))
    return false;
  for (const char c : name.last(kTemporaryDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A lock over the whole open file, of its open description: it conflicts with every other open
// of the file, in this process too, and goes with the writer, a kill included.
bool lockWhole(int fd, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether the open file is the one `name` of the folder `dir` names now.
bool namedBy(int fd, int dir, const char* name) {
  struct stat held = {}, named = {};
  return ::fstat(fd, &held) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The names of the entries of the open folder `dir` that `pick` takes.
template <typename Pick>
QList<QByteArray> namesIn(int dir, Pick pick) {
  QList<QByteArray> names;
  if (DIR* listing = ::fdopendir(::dup(dir))) {
    ::rewinddir(listing);  // the copy shares its place in the listing with `dir`
    while (const dirent* e = ::readdir(listing))
      if (pick(*e)) names << QByteArray(e->d_name);
    ::closedir(listing);
  }
  return names;
}

// The abandoned temporary files directly in the open folder `dir` removed.
int removeAbandonedIn(int dir) {
  int removed = 0;
  for (const QByteArray& name :
       namesIn(dir, [](const dirent& e) { return isTemporaryName(e.d_name); })) {
    // Only a plain file is opened: a pipe or a device of that name is not ours.
    struct stat st = {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Its writer holds it locked until it has renamed it: a lock taken here means the writer is
    // gone, and one that has just made the file gives it up for another while this holds it.
    // Still under its name, it was not renamed into place meanwhile.
    if (lockWhole(fd, F_RDLCK) && namedBy(fd, dir, name.constData()) &&
        ::unlinkat(dir, name.constData(), 0) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

// Renames `from` to `to`, both in the open folder `dir` (paths with AT_FDCWD), unless something
// is at `to` (errno EEXIST then).
bool renameNoReplace(int dir, const QByteArray& from, const QByteArray& to) {
  if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system that cannot refuse in the rename itself (some network ones): the name is
  // looked at first.
  struct stat st = {};
  if (::fstatat(dir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(dir, from.constData(), dir, to.constData()) == 0;
}

// setAside for `name` in the open folder `dir` (a path with AT_FDCWD), `shown` in the message.
QString setAsideAt(int dir, const QString& name, const QString& shown) {
  const QByteArray from = QFile::encodeName(name);
  struct stat st = {};
  if (::fstatat(dir, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  for (int n = 1;; ++n) {
    const QString aside =
        n == 1 ? name + QStringLiteral(".APARTADO") : name + QStringLiteral(".%1.APARTADO").arg(n);
    if (renameNoReplace(dir, from, QFile::encodeName(aside))) return aside;
    if (errno == EEXIST) continue;
    // Gone meanwhile: another workstation set it aside first.
    if (errno == ENOENT && ::fstatat(dir, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return {};
    throw IoError(QStringLiteral("No se puede apartar %1").arg(shown));
  }
}

}  // namespace

int openPlainFile(const QByteArray& path, int flags, mode_t mode, int& error) {
  return openPlainFileAt(AT_FDCWD, path, flags, mode, error);
}

int openPlainFileAt(int folder, const QByteArray& name, int flags, mode_t mode, int& error) {
  return openRegular(folder, name, flags | O_NOFOLLOW, mode, error);
}

int openRegularFile(const QByteArray& path, int& error) {
  return openRegular(AT_FDCWD, path, O_RDONLY, 0, error);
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
  name_ = QFile::encodeName(info.fileName());
  open(::open(QFile::encodeName(info.absolutePath()).constData(),
              O_RDONLY | O_DIRECTORY | O_CLOEXEC),
       ownerOnly);
}

PlainFileReplacement::PlainFileReplacement(const HeldFolder& folder, const QString& name,
                                           bool ownerOnly)
    : path_(folder.shown(name)), name_(QFile::encodeName(name)) {
  open(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0), ownerOnly);
}

void PlainFileReplacement::open(int dir, bool ownerOnly) {
  dir_ = dir;
  if (dir_ < 0 || name_.isEmpty() || name_.contains('/')) fail();
  // The mode of the plain file replaced, looked at without following a link at the name.
  struct stat st = {};
  const bool keep = !ownerOnly &&
                    ::fstatat(dir_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(st.st_mode);
  const mode_t mode = ownerOnly ? 0600 : keep ? (st.st_mode & kModeKept) : 0666;
  for (int attempt = 0; fd_ < 0 && attempt < 16; ++attempt) {
    temporary_ = temporaryNameFor(name_);
    // O_EXCL: the name is made here, never an existing one nor through a link.
    const int fd = ::openat(dir_, temporary_.constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    // Locked at once and still under its name: else a start removing abandoned temporary files
    // took it in between, and removes it (a file system without such locks has none to take).
    if ((lockWhole(fd, F_WRLCK) || (errno != EAGAIN && errno != EACCES)) &&
        namedBy(fd, dir_, temporary_.constData()))
      fd_ = fd;
    else
      ::close(fd);
  }
  if (fd_ < 0) fail();
  // The umask narrows the mode given to open: the file replaced keeps what it may of its own
  // exactly (where the file system keeps modes at all).
  if (keep) ::fchmod(fd_, mode);
}

PlainFileReplacement::~PlainFileReplacement() { discard(); }

void PlainFileReplacement::discard() {
  if (fd_ >= 0) {
    ::unlinkat(dir_, temporary_.constData(), 0);
    ::close(fd_);
    fd_ = -1;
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
  // Flushed before the rename: the name never stands for a file whose bytes may not be on the
  // disk yet, and a failure there (a full disk) is still a failure. renameat replaces the name
  // itself, a link at it included, and never follows it. The file is closed after it, so that
  // its lock keeps it from being taken for an abandoned one until it has its name (its bytes are
  // on the disk by then: nothing the close could still report).
  bool ok = ::fsync(fd_) == 0;
  ok = ok && ::renameat(dir_, temporary_.constData(), dir_, name_.constData()) == 0;
  if (!ok) fail();
  ::fsync(dir_);
  ::close(fd_);
  fd_ = -1;
  discard();
}

void replacePlainFile(const QString& path, const QByteArray& bytes) {
  PlainFileReplacement file(path);
  file.write(bytes);
  file.commit();
}

QString setAside(const QString& path) { return setAsideAt(AT_FDCWD, path, native(path)); }

QString setAside(const HeldFolder& folder, const QString& name) {
  // Looked at first as a name of the folder: one that would lead out of it is refused there.
  if (folder.kind(name) == HeldFolder::Kind::Missing) return {};
  return setAsideAt(folder.fd(), name, folder.shown(name));
}

int removeAbandonedReplacements(const QString& folder) {
  // The folder itself is the program's own (the installation may have made it a link); only the
  // folders in it are another's to make.
  const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  int removed = removeAbandonedIn(dir);
  const auto isFolder = [](const dirent& e) {
    const QByteArrayView name(e.d_name);
    return name != "." && name != ".." && (e.d_type == DT_DIR || e.d_type == DT_UNKNOWN);
  };
  for (const QByteArray& name : namesIn(dir, isFolder)) {
    const int sub =
        ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;  // no folder, or a link to one
    removed += removeAbandonedIn(sub);
    ::close(sub);
  }
  ::close(dir);
  return removed;
}

}  // namespace tav::core
