#include "core/PlainFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <optional>
#include <utility>

namespace tav::core {

namespace {

// How messages name a folder.
class Names {
 public:
  explicit Names(const InstallRoot* root) : root_(root) {}
  QString operator()(const QString& folder) const {
    return root_ ? root_->shownPath(folder) : QDir::toNativeSeparators(folder);
  }

 private:
  const InstallRoot* root_;
};

QString absoluteClean(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The names from `base` down to `path`; none when `path` is `base` itself.
QStringList namesBelow(const QString& path, const QString& base, const Names& shown) {
  const QString p = absoluteClean(path), b = absoluteClean(base);
  if (p == b) return {};
  const QString inside = b.endsWith(u'/') ? b : b + u'/';
  if (!p.startsWith(inside))
    throw IoError(QStringLiteral("La carpeta %1 no está dentro de %2").arg(shown(p), shown(b)));
  return p.mid(inside.size()).split(u'/', Qt::SkipEmptyParts);
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

[[noreturn]] void inTheWay(const QString& folder, const Names& shown) {
  throw NotAPlainFolderError(folder, notAPlainFolderMessage(shown(folder)));
}

bool notAFolder(int error) { return error == ELOOP || error == ENOTDIR; }

// The folder `path` opened, every name below `base` opened without following what is at it:
// std::nullopt when a name is missing and `make` is false. Folders made get `mode`.
std::optional<int> openBelow(const QString& path, const QString& base, bool make, mode_t mode,
                             const Names& shown) {
  const QStringList names = namesBelow(path, base, shown);
  QString reached = absoluteClean(base);
  const QByteArray host = QFile::encodeName(reached);
  Descriptor folder(::open(host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 && errno == ENOENT && make && QDir().mkpath(reached))
    folder = Descriptor(::open(host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) {
    if (errno == ENOENT && !make) return std::nullopt;
    if (errno == ENOTDIR) inTheWay(reached, shown);
    throw IoError(QStringLiteral("No se puede abrir la carpeta %1").arg(shown(reached)));
  }
  for (const QString& name : names) {
    reached += u'/' + name;
    const QByteArray n = QFile::encodeName(name);
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    Descriptor next(::openat(folder.get(), n.constData(), kFlags));
    if (next.get() < 0 && errno == ENOENT) {
      if (!make) return std::nullopt;
      // Made here, or by somebody else meanwhile: either way what is there now is looked at.
      if (::mkdirat(folder.get(), n.constData(), mode) != 0 && errno != EEXIST)
        throw IoError(QStringLiteral("No se puede crear la carpeta %1").arg(shown(reached)));
      next = Descriptor(::openat(folder.get(), n.constData(), kFlags));
    }
    if (next.get() < 0) {
      if (notAFolder(errno)) inTheWay(reached, shown);
      throw IoError(QStringLiteral("No se puede abrir la carpeta %1").arg(shown(reached)));
    }
    folder = std::move(next);
  }
  return folder.release();
}

}  // namespace

QString notAPlainFolderMessage(const QString& shown) {
  return QStringLiteral(
             "No se usa la carpeta %1: en su lugar hay un enlace, un fichero, una tubería o un "
             "dispositivo, no una carpeta. Bórrelo o sustitúyalo por una carpeta.")
      .arg(shown);
}

void ensurePlainFolder(const QString& path, const QString& base, bool ownerOnly,
                       const InstallRoot* names) {
  const Names shown(names);
  const Descriptor folder(*openBelow(path, base, true, ownerOnly ? 0700 : 0777, shown));
  if (!ownerOnly) return;
  // A file system that keeps no modes (a FAT memory stick) may refuse the change: nothing to do.
  struct stat st = {};
  if (::fchmod(folder.get(), 0700) != 0 &&
      !(::fstat(folder.get(), &st) == 0 && (st.st_mode & 077) == 0))
    throw IoError(QStringLiteral("No se pueden restringir los permisos de %1")
                      .arg(shown(absoluteClean(path))));
}

bool plainFolderExists(const QString& path, const QString& base, const InstallRoot* names) {
  const std::optional<int> fd = openBelow(path, base, false, 0, Names(names));
  if (!fd) return false;
  ::close(*fd);
  return true;
}

}  // namespace tav::core
