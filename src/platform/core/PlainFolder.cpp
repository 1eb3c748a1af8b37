/*
 * Opens folders one name at a time with openat and O_NOFOLLOW, and hands out HeldFolder objects
 * that own the resulting descriptor. openBelow does the walk: the base is opened as it stands, and
 * each name under it must be a real folder, made on the way when asked. ensure, openIfThere and
 * stillAtItsName start from that walk, while child and makeChild take one more step from a folder
 * already held. Work inside a folder passes its descriptor and a single name, vetted by checkName
 * or listed from the folder itself, to the *at calls. The stored path serves messages and the
 * fresh walk in stillAtItsName.
 */
#include "core/PlainFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "core/PlainFile.h"

namespace tav::core {

namespace {

// The hook lives in a function-local static, so it is constructed on first use whatever the order
// in which other statics are set up.
std::function<void(const QString&)>& checkedHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

// Runs once the descriptor is open and before the folder is handed to the caller: what the hook
// changes at the name can no longer change which folder is held.
void checked(const QString& path) {
  if (checkedHook()) checkedHook()(path);
}

// How messages name a folder.
class Names {
 public:
  explicit Names(const InstallRoot* root) : root_(root) {}
  QString operator()(const QString& folder) const {
    return root_ ? root_->shownPath(folder) : QDir::toNativeSeparators(folder);
  }

 private:
  // Borrowed, not owned: the root must outlive this object. Null means that host paths are shown.
  const InstallRoot* root_;
};

// Works on the text alone: "/datos/x/../C2025" becomes "/datos/C2025", and links are not resolved.
// A relative path is taken from the working folder.
QString absoluteClean(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The names from `base` down to `path`; none when `path` is `base` itself.
QStringList namesBelow(const QString& path, const QString& base, const Names& shown) {
  const QString p = absoluteClean(path), b = absoluteClean(base);
  if (p == b) return {};
  // The closing slash makes the prefix test stop at a whole name: with base "/datos", "/datos2/x"
  // is refused, and "/datos/C2025/Fotos" gives "C2025" and "Fotos". A base of "/" already ends in
  // one.
  const QString inside = b.endsWith(u'/') ? b : b + u'/';
  if (!p.startsWith(inside))
    throw IoError(QStringLiteral("La carpeta %1 no está dentro de %2").arg(shown(p), shown(b)));
  return p.mid(inside.size()).split(u'/', Qt::SkipEmptyParts);
}

// Owns one descriptor, or none when it is -1, so that every throw and early return in openBelow
// closes what is open.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Swaps rather than closes: the descriptor held before goes to `other` and is closed when that
  // is destroyed.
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

// With O_DIRECTORY and O_NOFOLLOW a link is refused as ELOOP or ENOTDIR depending on the system,
// and a file or a pipe as ENOTDIR. Other errors, such as lack of permission, say nothing about
// what is there.
bool notAFolder(int error) { return error == ELOOP || error == ENOTDIR; }

// The folder `path` opened, every name below `base` opened without following what is at it:
// std::nullopt when a name is missing and `make` is false. Folders made get `mode`.
std::optional<int> openBelow(const QString& path, const QString& base, bool make, mode_t mode,
                             const Names& shown) {
  // Worked out before anything is opened, so a path outside the base throws with no folder made.
  const QStringList names = namesBelow(path, base, shown);
  QString reached = absoluteClean(base);
  const QByteArray host = QFile::encodeName(reached);
  // No O_NOFOLLOW here, unlike the names below: a link in the base's own path is followed.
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
    // Opened relative to the parent's descriptor, not by the path so far: exchanging a folder
    // higher up during the walk cannot lead it elsewhere.
    Descriptor next(::openat(folder.get(), n.constData(), kFlags));
    if (next.get() < 0 && errno == ENOENT) {
      if (!make) return std::nullopt;
      // Made here, or by somebody else meanwhile: either way what is there now is looked at.
      if (::mkdirat(folder.get(), n.constData(), mode) != 0 && errno != EEXIST)
        throw IoError(QStringLiteral("No se puede crear la carpeta %1").arg(shown(reached)));
      // The same flags as the first try, so a link that appeared in between is refused too. `next`
      // held -1, so the assignment closes nothing and errno is still this open's when it is tested
      // below.
      next = Descriptor(::openat(folder.get(), n.constData(), kFlags));
    }
    if (next.get() < 0) {
      if (notAFolder(errno)) inTheWay(reached, shown);
      throw IoError(QStringLiteral("No se puede abrir la carpeta %1").arg(shown(reached)));
    }
    // The parent's descriptor passes to `next` and is closed at the end of this turn: the depth of
    // the path does not add open descriptors.
    folder = std::move(next);
  }
  // Ownership goes to the caller, who must close it or give it to a HeldFolder.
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
  (void)HeldFolder::ensure(path, base, ownerOnly, names);
}

// The folder is closed again before this returns, so the answer tells only how things stood at
// that moment. A caller that goes on to use the folder needs openIfThere.
bool plainFolderExists(const QString& path, const QString& base, const InstallRoot* names) {
  return HeldFolder::openIfThere(path, base, names).has_value();
}

// An empty function turns the hook off, as checked() tests for one before calling.
void setFolderCheckedHook(std::function<void(const QString& path)> hook) {
  checkedHook() = std::move(hook);
}

// ---- HeldFolder ------------------------------------------------------------------------------

namespace {

QByteArray encoded(const QString& name) { return QFile::encodeName(name); }

// A single name in a folder: no separator, not "." nor "..": nothing that leads elsewhere.
void checkName(const QString& name, const QString& folder) {
  // The *at calls would walk through a slash or "..", leaving the held folder. A null character
  // would cut the name short, "a\0b" reaching the system as "a".
  if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
      name.contains(QChar(0)))
    throw IoError(QStringLiteral("El nombre «%1» no es válido en la carpeta %2")
                      .arg(name, QDir::toNativeSeparators(folder)));
}

void restrict(int fd, const QString& shownName) {
  // A file system that keeps no modes (a FAT memory stick) may refuse the change: nothing to do.
  struct stat st = {};
  // A refused change is accepted only if the mode already gives nothing to group and others: 0700
  // & 077 is 0 and passes, 0755 & 077 is 055 and throws.
  if (::fchmod(fd, 0700) != 0 && !(::fstat(fd, &st) == 0 && (st.st_mode & 077) == 0))
    throw IoError(QStringLiteral("No se pueden restringir los permisos de %1").arg(shownName));
}

// Link can only come out of a stat that did not follow the name. Pipes, sockets and devices are
// Other; Missing is never given here.
HeldFolder::Kind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return HeldFolder::Kind::File;
  if (S_ISDIR(mode)) return HeldFolder::Kind::Folder;
  if (S_ISLNK(mode)) return HeldFolder::Kind::Link;
  return HeldFolder::Kind::Other;
}

HeldFolder::Entry entryOf(const QString& name, const struct stat& st) {
  HeldFolder::Entry e;
  e.name = name;
  e.kind = kindOf(st.st_mode);
  e.size = st.st_size;
  // st_blocks counts units of 512 bytes whatever the block size of the file system: 8 blocks are
  // 4096 bytes. A file with holes may hold less than its size.
  e.allocated = qint64(st.st_blocks) * 512;
  e.links = qint64(st.st_nlink);
  return e;
}

// The names in the open folder `fd`, "." and ".." left out.
QList<QByteArray> namesOf(int fd) {
  // The whole listing is gathered before anything is returned, so emptyFolder can remove entries
  // without disturbing a readdir under way.
  QList<QByteArray> names;
  // fdopendir takes over the descriptor it is given and closedir closes it; the copy leaves the
  // caller's `fd` open.
  const int copy = ::dup(fd);
  if (copy < 0) return names;
  DIR* listing = ::fdopendir(copy);
  if (!listing) {
    ::close(copy);
    return names;
  }
  ::rewinddir(listing);  // the copy shares its place in the listing with `fd`
  while (const dirent* e = ::readdir(listing)) {
    const QByteArrayView n(e->d_name);
    if (n != "." && n != "..") names << QByteArray(e->d_name);
  }
  ::closedir(listing);
  return names;
}

// Removes everything in the open folder `fd`; false when something stays.
bool emptyFolder(int fd) {
  // A failure is noted and the loop goes on, so as much as possible is removed even when something
  // stays.
  bool ok = true;
  for (const QByteArray& name : namesOf(fd)) {
    // Unlinking first removes files and links themselves without opening them. ENOENT means that
    // somebody else removed the name since the listing.
    if (::unlinkat(fd, name.constData(), 0) == 0 || errno == ENOENT) continue;
    // Unlinking a folder gives EISDIR on Linux and EPERM elsewhere, so only these two are worth
    // trying as a folder.
    if (errno != EISDIR && errno != EPERM) {
      ok = false;
      continue;
    }
    // O_NOFOLLOW keeps the walk inside the tree if the name has become a link since the unlink. A
    // plain file that gave EPERM fails here with ENOTDIR and counts as staying.
    const int sub = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      ok = false;
      continue;
    }
    // Each level keeps its own descriptor open during the recursion, so a tree needs as many at
    // once as it is deep.
    const bool emptied = emptyFolder(sub);
    ::close(sub);
    if (!emptied || (::unlinkat(fd, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT))
      ok = false;
  }
  return ok;
}

}  // namespace

// Takes ownership of `fd`. `names` is only kept as a pointer and must outlive the folder.
HeldFolder::HeldFolder(int fd, QString path, QString base, const InstallRoot* names)
    : fd_(fd), path_(std::move(path)), base_(std::move(base)), names_(names) {}

// Leaves -1 in `other`, so its destructor does not close the descriptor that now belongs here.
HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      base_(std::move(other.base_)),
      names_(other.names_) {}

// The old folder goes to `other`, which closes it when destroyed; assigning an object to itself
// changes nothing.
HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  std::swap(fd_, other.fd_);
  std::swap(path_, other.path_);
  std::swap(base_, other.base_);
  std::swap(names_, other.names_);
  return *this;
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) ::close(fd_);
}

HeldFolder HeldFolder::ensure(const QString& path, const QString& base, bool ownerOnly,
                              const InstallRoot* names) {
  const Names shown(names);
  // With `make` true openBelow returns a descriptor or throws, so the optional is never empty
  // here. The modes are those asked of mkdirat, which the process's umask still narrows.
  HeldFolder folder(*openBelow(path, base, true, ownerOnly ? 0700 : 0777, shown),
                    absoluteClean(path), absoluteClean(base), names);
  // Needed even after making with 0700, since a folder that was already there kept its old mode.
  // The HeldFolder exists by now, so a throw closes the descriptor.
  if (ownerOnly) restrict(folder.fd_, folder.shown());
  checked(folder.path_);
  return folder;
}

std::optional<HeldFolder> HeldFolder::openIfThere(const QString& path, const QString& base,
                                                  const InstallRoot* names) {
  const std::optional<int> fd = openBelow(path, base, false, 0, Names(names));
  if (!fd) return std::nullopt;
  HeldFolder folder(*fd, absoluteClean(path), absoluteClean(base), names);
  checked(folder.path_);
  return folder;
}

HeldFolder HeldFolder::again() const {
  // Both descriptors refer to the same open folder and are closed independently. F_DUPFD_CLOEXEC
  // keeps the new one from passing to a program started later.
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) throw IoError(QStringLiteral("No se puede abrir la carpeta %1").arg(shown()));
  return HeldFolder(fd, path_, base_, names_);
}

QString HeldFolder::filePath(const QString& name) const { return path_ + u'/' + name; }

QString HeldFolder::shown() const { return Names(names_)(path_); }

QString HeldFolder::shown(const QString& name) const { return Names(names_)(filePath(name)); }

HeldFolder::Entry HeldFolder::entry(const QString& name) const {
  checkName(name, path_);
  struct stat st = {};
  // Any failure of the look, not just an absent name, comes back as Missing with zero sizes.
  if (::fstatat(fd_, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    Entry missing;
    missing.name = name;
    return missing;
  }
  return entryOf(name, st);
}

HeldFolder::Entry HeldFolder::opened(const QString& name) const {
  int error = 0;
  const int fd = openFile(name, O_RDONLY, 0, error);
  // openFile refuses links, folders and pipes, so those are described by entry() without being
  // opened.
  if (fd < 0) return entry(name);
  struct stat st = {};
  const bool described = ::fstat(fd, &st) == 0;
  ::close(fd);
  return described ? entryOf(name, st) : entry(name);
}

QList<HeldFolder::Entry> HeldFolder::entries() const {
  QList<Entry> list;
  for (const QByteArray& name : namesOf(fd_)) {
    Entry e = entry(QFile::decodeName(name));
    // A name listed a moment ago may be gone by the time it is looked at; it is left out.
    if (e.kind != Kind::Missing) list << e;
  }
  // Ordered by character code, not by language or case: "B" comes before "a".
  std::sort(list.begin(), list.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return list;
}

QString HeldFolder::nameNoCase(const QString& name) const {
  // An exact match wins without listing the folder. Otherwise the order of entries() decides:
  // asked for "foto" where "FOTO" and "Foto" exist, the answer is "FOTO".
  if (kind(name) != Kind::Missing) return name;
  for (const Entry& e : entries())
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) return e.name;
  return {};
}

std::optional<HeldFolder> HeldFolder::child(const QString& name) const {
  checkName(name, path_);
  const int fd = ::openat(fd_, encoded(name).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (notAFolder(errno)) inTheWay(filePath(name), Names(names_));
    throw IoError(QStringLiteral("No se puede abrir la carpeta %1").arg(shown(name)));
  }
  // The child keeps the parent's base, so its stillAtItsName walks every name from there, this one
  // included.
  HeldFolder folder(fd, filePath(name), base_, names_);
  checked(folder.path_);
  return folder;
}

HeldFolder HeldFolder::makeChild(const QString& name, bool ownerOnly) const {
  checkName(name, path_);
  // Made here, or by somebody else meanwhile: either way what is there now is looked at.
  if (::mkdirat(fd_, encoded(name).constData(), ownerOnly ? 0700 : 0777) != 0 && errno != EEXIST)
    throw IoError(QStringLiteral("No se puede crear la carpeta %1").arg(shown(name)));
  // child() opens whatever is at the name now, so a link or a file that caused EEXIST throws
  // there. An empty result means the folder was removed again in between.
  std::optional<HeldFolder> made = child(name);
  if (!made)
    throw IoError(QStringLiteral("No se puede crear la carpeta %1").arg(shown(name)));
  if (ownerOnly) restrict(made->fd_, made->shown());
  // HeldFolder cannot be copied, so the descriptor is moved out of the optional, which then closes
  // nothing.
  return std::move(*made);
}

int HeldFolder::openFile(const QString& name, int flags, mode_t mode, int& error) const {
  checkName(name, path_);
  return openPlainFileAt(fd_, encoded(name), flags, mode, error);
}

std::optional<QByteArray> HeldFolder::read(const QString& name, qint64 maxBytes) const {
  int error = 0;
  const int fd = openFile(name, O_RDONLY, 0, error);
  if (fd < 0) {
    if (error == ENOENT) return std::nullopt;
    if (isNotAPlainFile(error)) throw NotAPlainFileError(notAPlainFileMessage(shown(name)));
    throw IoError(QStringLiteral("No se puede leer el fichero %1").arg(shown(name)));
  }
  QByteArray bytes;
  char block[65536];
  bool ok = true;
  // A negative `maxBytes` reads to the end. With 100000 the first request is for 65536 bytes and,
  // if that is filled, the next for 34464; with 0 nothing is read and the result is empty.
  while (maxBytes < 0 || bytes.size() < maxBytes) {
    const qint64 want =
        maxBytes < 0 ? qint64(sizeof block) : qMin<qint64>(sizeof block, maxBytes - bytes.size());
    const ssize_t n = ::read(fd, block, size_t(want));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the file and a success; a negative count is an error, reported after
      // the descriptor is closed.
      ok = n == 0;
      break;
    }
    bytes.append(block, n);
  }
  ::close(fd);
  if (!ok) throw IoError(QStringLiteral("No se puede leer el fichero %1").arg(shown(name)));
  return bytes;
}

void HeldFolder::write(const QString& name, const QByteArray& bytes, bool ownerOnly) const {
  checkName(name, path_);
  PlainFileReplacement file(*this, name, ownerOnly);
  file.write(bytes);
  file.commit();
}

void HeldFolder::rename(const QString& from, const HeldFolder& to, const QString& toName,
                        bool noReplace) const {
  checkName(from, path_);
  checkName(toName, to.path_);
  const QByteArray f = encoded(from), t = encoded(toName);
  // With RENAME_NOREPLACE the kernel refuses a taken name within the rename itself. A move to
  // another file system fails and throws: nothing is copied.
  int done = ::renameat2(fd_, f.constData(), to.fd_, t.constData(), noReplace ? RENAME_NOREPLACE : 0);
  // EINVAL is how a file system answers a flag it does not support. In the fallback a taken name
  // leaves `done` non-zero, which leads to the throw below.
  if (done != 0 && noReplace && errno == EINVAL) {
    // A file system that cannot refuse in the rename itself: the name is looked at first.
    struct stat st = {};
    if (::fstatat(to.fd_, t.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      errno = EEXIST;
    else
      done = ::renameat(fd_, f.constData(), to.fd_, t.constData());
  } else if (done != 0 && errno == EINVAL) {
    done = ::renameat(fd_, f.constData(), to.fd_, t.constData());
  }
  if (done != 0)
    throw IoError(QStringLiteral("No se puede mover %1 a %2").arg(shown(from), to.shown(toName)));
}

void HeldFolder::remove(const QString& name) const {
  checkName(name, path_);
  // Without AT_REMOVEDIR a folder is refused, so one at this name ends in the throw; removeTree is
  // the call for folders.
  if (::unlinkat(fd_, encoded(name).constData(), 0) != 0 && errno != ENOENT)
    throw IoError(QStringLiteral("No se puede borrar %1").arg(shown(name)));
}

void HeldFolder::removeTree(const QString& name) const {
  checkName(name, path_);
  const QByteArray n = encoded(name);
  // A file or a link is finished here. For any other failure the open below decides: what is not a
  // folder cannot be opened so, and ends in the throw.
  if (::unlinkat(fd_, n.constData(), 0) == 0 || errno == ENOENT) return;
  const int sub = ::openat(fd_, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  bool ok = sub >= 0;
  if (ok) {
    ok = emptyFolder(sub);
    ::close(sub);
  }
  if (!ok || (::unlinkat(fd_, n.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT))
    throw IoError(QStringLiteral("No se puede borrar la carpeta %1").arg(shown(name)));
}

bool HeldFolder::removeEmptyFolder(const QString& name) const {
  checkName(name, path_);
  // The system itself refuses a folder that holds anything, so no listing is needed first and an
  // entry added meanwhile is not lost.
  return ::unlinkat(fd_, encoded(name).constData(), AT_REMOVEDIR) == 0;
}

void HeldFolder::removeContents() const {
  // The folder itself stays and remains held; only what is in it goes.
  if (!emptyFolder(fd_))
    throw IoError(QStringLiteral("No se puede vaciar la carpeta %1").arg(shown()));
}

// A rename changes the folder, not the file, so flushing the file alone does not make its new name
// last through a power cut. The result is not reported.
void HeldFolder::sync() const { ::fsync(fd_); }

bool HeldFolder::stillAtItsName() const {
  try {
    // A link or a file now on the way makes the walk throw, which the catch below turns into
    // false.
    const std::optional<int> now = openBelow(path_, base_, false, 0, Names(names_));
    if (!now) return false;
    struct stat held = {}, named = {};
    // Inode numbers are unique only within one file system, hence the device as well. Both folders
    // are open while compared, so neither number can have been reused for another folder.
    const bool same = ::fstat(fd_, &held) == 0 && ::fstat(*now, &named) == 0 &&
                      held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    ::close(*now);
    return same;
  } catch (const IoError&) {
    return false;
  }
}

}  // namespace tav::core
