/*
 * Gives the table engine its file access: reads and writes at an offset, byte-range locks,
 * mappings, operations on names, and the journal that keeps a record's old image. A File is backed
 * either by a descriptor or, when its path lies under a mounted folder, by a shared Node in the
 * memory registry, and its methods choose between the two by testing mem_. Writing calls ask the
 * FaultInjector first, when one is given. System errors become exceptions, except that File::open
 * returns them as numbers. Journal maps its own File: keep() stores an image, clear() drops it,
 * and replay() puts a pending one back into the table.
 */
#include "dbf/DbfIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <map>
#include <mutex>
#include <vector>
#include <algorithm>

#include "core/PlainFile.h"
#include "core/PlainFolder.h"

namespace tav::dbf::io {

using errors::IoStep;

namespace {

// Open-file-description locks demand l_pid to be 0, or fcntl refuses the call. SEEK_SET makes the
// offset absolute, whatever the descriptor's own position is.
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

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Where a system call finds `path`: by its last name in the folder held, or by the whole path. A
// path that does not lie directly in the folder given is given no folder at all (-1: the call
// fails as with a bad descriptor), never the one at its name.
struct Place {
  int folder;
  QByteArray name;
};
// The folder matches only when the cleaned absolute parent of `path` is the same string as the
// folder's own path. With no folder held the whole name goes to AT_FDCWD, so a relative path is
// taken from the working directory.
Place placeOf(const QString& path, const Folder& folder) {
  if (!folder) return {AT_FDCWD, native(path)};
  const QFileInfo file(path);
  const bool inside = QDir::cleanPath(file.absolutePath()) == folder->path();
  return {inside ? folder->fd() : -1, native(file.fileName())};
}

// Plain tallies that order nothing else, hence the relaxed access. The loops below count each
// attempt, so a call repeated after EINTR counts again.
std::atomic<std::uint64_t> gReads{0}, gWrites{0}, gLocks{0}, gOther{0};
inline void count(std::atomic<std::uint64_t>& c) { c.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

// The four values are loaded one after another, so calls made meanwhile by other threads may show
// in one and not in another.
CallCounts callCounts() {
  return {gReads.load(std::memory_order_relaxed), gWrites.load(std::memory_order_relaxed),
          gLocks.load(std::memory_order_relaxed), gOther.load(std::memory_order_relaxed)};
}

// ---------------------------------------------------------------------------------------------
// Files in memory

namespace memory {

// One held range, the half-open span from offset to offset + length. `owner` is the number its
// File drew when it was opened, which stands in for the open file description that owns a lock on
// disk.
struct Lock {
  std::uint64_t owner;
  bool write;
  std::uint64_t offset, length;
};
// The content behind a name, as an inode is on disk: names and open Files share it by pointer, so
// it outlives the removal of its name while a File still holds it.
struct Node {
  QByteArray bytes;
  std::vector<Lock> locks;
};

namespace {
// The mutex guards the mounts, the map of names and the owner counter. Names are keyed by their
// cleaned path, so every lookup has to clean its path first.
struct Registry {
  std::mutex mutex;
  QStringList mounts;
  std::map<QString, std::shared_ptr<Node>> files;
  // Grows with each open in memory, so two Files on one path have different owners and their locks
  // conflict.
  std::uint64_t nextOwner = 1;
};
Registry& registry() {
  static Registry r;
  return r;
}
// The closing slash keeps a prefix test on whole folder names: "/a/b/" is no prefix of "/a/bc/x",
// where "/a/b" would be.
QString folderKey(const QString& folder) {
  QString f = QDir::cleanPath(folder);
  if (!f.endsWith(u'/')) f += u'/';
  return f;
}
// The caller must already hold the registry's mutex. It is not recursive, so calling isMounted()
// from inside such a block would deadlock.
bool mountedLocked(Registry& r, const QString& path) {
  if (r.mounts.isEmpty()) return false;
  const QString clean = QDir::cleanPath(path) + u'/';  // the folder itself too
  for (const QString& m : r.mounts)
    if (clean.startsWith(m)) return true;
  return false;
}
std::shared_ptr<Node> find(const QString& path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.mutex);
  const auto it = r.files.find(QDir::cleanPath(path));
  return it == r.files.end() ? nullptr : it->second;
}
// Ranges that merely touch do not overlap: a lock at 100 of length 10 ends before 110, so a
// request at 110 passes and one at 109 conflicts.
bool overlaps(const Lock& l, std::uint64_t offset, std::uint64_t length) {
  return l.offset < offset + length && offset < l.offset + l.length;
}
}  // namespace

void mount(const QString& folder) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.mutex);
  const QString key = folderKey(folder);
  if (!r.mounts.contains(key)) r.mounts << key;
}

// Drops the names under the folder with their mount. A File still open keeps its Node and goes on
// working with it, but isStillNamed() turns false for it.
void unmount(const QString& folder) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.mutex);
  const QString key = folderKey(folder);
  r.mounts.removeAll(key);
  for (auto it = r.files.begin(); it != r.files.end();)
    it = it->first.startsWith(key) ? r.files.erase(it) : std::next(it);
}

bool isMounted(const QString& path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.mutex);
  return mountedLocked(r, path);
}

// Replaces the bytes inside an existing Node instead of the Node itself, so Files already open on
// the path see the new content and keep their locks.
void put(const QString& path, const QByteArray& bytes) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.mutex);
  auto& node = r.files[QDir::cleanPath(path)];
  if (!node) node = std::make_shared<Node>();
  node->bytes = bytes;
}

// A missing file and an empty one both give an empty array; exists() tells them apart.
QByteArray get(const QString& path) {
  const auto node = find(path);
  return node ? node->bytes : QByteArray();
}

}  // namespace memory

// ---------------------------------------------------------------------------------------------
// File

File::~File() { close(); }

// The owner number travels with the Node, so locks held in memory stay valid under the new object.
// The source is left with no descriptor and no Node, and its destructor then closes and unlocks
// nothing.
File::File(File&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      faults_(other.faults_),
      folder_(std::move(other.folder_)),
      mem_(std::move(other.mem_)),
      owner_(other.owner_) {
  other.fd_ = -1;
}

// What this object had open is closed first, which also gives up its locks; otherwise its
// descriptor would leak when fd_ is overwritten.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    faults_ = other.faults_;
    folder_ = std::move(other.folder_);
    mem_ = std::move(other.mem_);
    owner_ = other.owner_;
    other.fd_ = -1;
  }
  return *this;
}

static_assert(errors::kNotAFile == core::kNotAPlainFile, "one value for a name that is no file");

// Returns 0 or an error number and does not throw for a failed open, so that callers can treat
// ENOENT or EEXIST as an answer. Whatever was open before is closed first, so after a failure the
// File is closed.
int File::open(const QString& path, Mode mode, FaultInjector* faults, const Folder& folder) {
  close();
  if ((mode == Mode::Create || mode == Mode::CreateNew) && faults)
    if (const int error = faults->beforeWrite(WriteCall::Create, path, 0, 0).error) return error;
  if (memory::isMounted(path)) {
    memory::Registry& r = memory::registry();
    std::lock_guard<std::mutex> g(r.mutex);
    // operator[] inserts an empty entry for an unknown name. It has to be filled or erased before
    // leaving, or a later lookup would meet a name without a Node.
    auto& node = r.files[QDir::cleanPath(path)];
    const bool made = mode == Mode::Create || mode == Mode::OpenOrCreate || mode == Mode::CreateNew;
    if (node && mode == Mode::CreateNew) return EEXIST;
    if (!node) {
      if (!made) {
        r.files.erase(QDir::cleanPath(path));
        return ENOENT;
      }
      node = std::make_shared<memory::Node>();
    }
    // The Node is emptied in place, as O_TRUNC does with an inode: other Files open on it see the
    // file become empty.
    if (mode == Mode::Create) node->bytes.clear();
    mem_ = node;
    owner_ = r.nextOwner++;
    path_ = path;
    faults_ = faults;
    return 0;
  }
  // The files of a table lie in a folder other workstations write: a link or a pipe planted at
  // a name is refused (core/PlainFile.h).
  int flags = 0;
  switch (mode) {
    case Mode::ReadOnly:
      flags = O_RDONLY;
      break;
    case Mode::ReadWrite:
      flags = O_RDWR;
      break;
    case Mode::Create:
      flags = O_RDWR | O_CREAT | O_TRUNC;
      break;
    case Mode::OpenOrCreate:
      flags = O_RDWR | O_CREAT;
      break;
    case Mode::CreateNew:
      flags = O_RDWR | O_CREAT | O_EXCL;
      break;
  }
  int error = 0;
  const Place at = placeOf(path, folder);
  const int fd = core::openPlainFileAt(at.folder, at.name, flags, 0666, error);
  if (fd < 0) return error;
  fd_ = fd;
  path_ = path;
  faults_ = faults;
  // Holding the folder keeps its descriptor open for as long as isStillNamed() may need to look
  // the name up in it.
  folder_ = folder;
  return 0;
}

// May be called again on a closed File. In memory the locks of this owner must be removed by hand,
// since the Node may live on in the registry or in another File; on disk the kernel drops them
// with the last descriptor of the open file description.
void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  folder_.reset();
  if (mem_) {
    auto& locks = mem_->locks;
    locks.erase(std::remove_if(locks.begin(), locks.end(),
                               [&](const memory::Lock& l) { return l.owner == owner_; }),
                locks.end());
    mem_.reset();
  }
}

void File::fail(IoStep step, int error) const { throw errors::io(step, path_, error); }

// Needs faults_ set, which the callers test. A fault may ask for part of the data to be written
// before the failure: with written 10 of size 64, the first 10 bytes reach the file and then the
// exception is thrown. For calls without a buffer only the error counts.
void File::inject(WriteCall call, qint64 size, const void* buf, qint64 offset) {
  const Fault f = faults_->beforeWrite(call, path_, offset, size);
  if (f.error == 0) return;
  if (buf && f.written > 0) {
    const qint64 part = std::min(f.written, size);
    if (::pwrite(fd_, buf, size_t(part), offset) != part) fail(IoStep::Write, errno);
  }
  fail(IoStep::Write, f.error);
}

// Returns fewer bytes than asked only at the end of the file, and 0 beyond it, so callers compare
// the count with what they need.
qint64 File::readAt(void* buf, qint64 size, qint64 offset) const {
  if (faults_) [[unlikely]]
    faults_->beforeRead(path_, offset, size);
  if (mem_) {
    count(gReads);
    // With 100 bytes in the file, a read of 20 at 90 gives 10, and one at 150 gives -50, clamped
    // to 0, so that nothing is copied.
    const qint64 have = std::clamp<qint64>(mem_->bytes.size() - offset, 0, size);
    if (have > 0) std::memcpy(buf, mem_->bytes.constData() + offset, size_t(have));
    return have;
  }
  char* p = static_cast<char*>(buf);
  qint64 done = 0;
  while (done < size) {
    count(gReads);
    const ssize_t n = ::pread(fd_, p + done, static_cast<size_t>(size - done), offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(IoStep::Read, errno);
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Returns only once everything is written; a short write continues from where it stopped. A
// failure after a short write throws with the first part already in the file.
void File::writeAt(const void* buf, qint64 size, qint64 offset) {
  if (faults_) [[unlikely]]
    inject(WriteCall::Write, size, buf, offset);
  if (mem_) {
    count(gWrites);
    // A write past the end fills the gap with zeros, as a file on disk reads back there.
    if (mem_->bytes.size() < offset + size) mem_->bytes.resize(offset + size, '\0');
    std::memcpy(mem_->bytes.data() + offset, buf, size_t(size));
    return;
  }
  const char* p = static_cast<const char*>(buf);
  qint64 done = 0;
  while (done < size) {
    count(gWrites);
    const ssize_t n = ::pwrite(fd_, p + done, static_cast<size_t>(size - done), offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(IoStep::Write, errno);
    }
    done += n;
  }
}

qint64 File::size() const {
  if (mem_) return mem_->bytes.size();
  struct stat st;
  count(gOther);
  if (::fstat(fd_, &st) != 0) fail(IoStep::Read, errno);
  return st.st_size;
}

void File::sync() {
  if (faults_) [[unlikely]]
    inject(WriteCall::Sync, 0);
  if (mem_) return;
  count(gOther);
  if (::fdatasync(fd_) != 0) fail(IoStep::Write, errno);
}

void File::truncate(qint64 length) {
  if (faults_) [[unlikely]]
    inject(WriteCall::Truncate, length, nullptr, length);
  if (mem_) {
    mem_->bytes.resize(length, '\0');
    return;
  }
  count(gOther);
  if (::ftruncate(fd_, length) != 0) fail(IoStep::Write, errno);
}

// Makes sure the range has blocks behind it, growing the file if needed and leaving existing bytes
// as they are. A full disk is reported here as an exception instead of striking later at a store
// through a mapping.
void File::allocate(qint64 offset, qint64 length) {
  if (faults_) [[unlikely]]
    inject(WriteCall::Allocate, length, nullptr, offset);
  if (mem_) {
    if (mem_->bytes.size() < offset + length) mem_->bytes.resize(offset + length, '\0');
    return;
  }
  count(gOther);
  // posix_fallocate returns its error and does not set errno, so the result itself is what gets
  // reported.
  const int rc = ::posix_fallocate(fd_, offset, length);
  if (rc != 0) fail(IoStep::Write, rc);
}

namespace {
// Pointers handed out as mappings of files in memory: unmap() must not give them to munmap.
std::mutex gMemoryMapsMutex;
// Holds one entry per map() call, so a buffer mapped twice is listed twice and each unmap() takes
// one entry away.
std::vector<const char*> gMemoryMaps;
}  // namespace

char* File::map(qint64 length) {
  if (mem_) {
    // The bytes themselves, made at least that long: they move only when the file grows past
    // them, and the callers map again before they write past what they mapped.
    if (mem_->bytes.size() < length) mem_->bytes.resize(length, '\0');
    char* at = mem_->bytes.data();
    std::lock_guard<std::mutex> g(gMemoryMapsMutex);
    gMemoryMaps.push_back(at);
    return at;
  }
  // A shared mapping, so that stores reach the file's pages in the kernel and outlast a killed
  // process. Surviving a power loss would need a sync as well.
  void* m = ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) fail(IoStep::Write, errno);
  return static_cast<char*>(m);
}

const char* File::mapForReading(qint64 length) const {
  if (mem_) return nullptr;  // read with readAt: its bytes move as the file grows
  count(gOther);
  void* m = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) fail(IoStep::Read, errno);
  return static_cast<const char*>(m);
}

// Does nothing for null, so a Journal that never mapped can be closed. An address found in the
// list belongs to a Node's bytes and is only struck off; handing it to munmap would tear pages out
// of the heap.
void File::unmap(const char* at, qint64 length) {
  if (!at) return;
  {
    std::lock_guard<std::mutex> g(gMemoryMapsMutex);
    const auto it = std::find(gMemoryMaps.begin(), gMemoryMaps.end(), at);
    if (it != gMemoryMaps.end()) {
      gMemoryMaps.erase(it);
      return;
    }
  }
  ::munmap(const_cast<char*>(at), size_t(length));
}

// Does not wait: false means another holder is in the way, while any other failure throws. The
// locks belong to the open file description, so two Files in one process exclude each other as two
// processes do.
bool File::tryLock(LockType type, std::uint64_t offset, std::uint64_t length) {
  if (mem_) {
    count(gLocks);
    if (isLockedByOther(type, offset, length)) return false;
    unlock(offset, length);  // a lock taken again over the same bytes changes its type
    mem_->locks.push_back({owner_, type == LockType::Write, offset, length});
    return true;
  }
  struct flock fl = makeLock(type == LockType::Read ? F_RDLCK : F_WRLCK, offset, length);
  for (;;) {
    count(gLocks);
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return false;
    fail(IoStep::Lock, errno);
  }
}

// Tries at least once, even with a timeout of 0. The deadline is tested between attempts, so the
// call can overrun it by about one pause.
bool File::lockWithRetry(LockType type, std::uint64_t offset, std::uint64_t length, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int pause = 1;
  for (;;) {
    if (tryLock(type, offset, length)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    // The pauses run 1, 2, 4, 8, 10, 10 ms and so on: a short lock is caught quickly and a long
    // one is not polled too often.
    pause = std::min(pause * 2, 10);
  }
}

void File::unlock(std::uint64_t offset, std::uint64_t length) noexcept {
  if (mem_) {
    // The engine releases the ranges it took: a lock inside the released bytes goes.
    auto& locks = mem_->locks;
    locks.erase(std::remove_if(locks.begin(), locks.end(),
                               [&](const memory::Lock& l) {
                                 // Only a lock wholly inside the range is removed. One over 100 to
                                 // 110 stays when 100 to 105 is released, because 110 is beyond
                                 // 105.
                                 return l.owner == owner_ && l.offset >= offset &&
                                        l.offset + l.length <= offset + length;
                               }),
                locks.end());
    return;
  }
  struct flock fl = makeLock(F_UNLCK, offset, length);
  count(gLocks);
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
  }
}

// Asks without taking anything, and the answer may be out of date as soon as it is given; only
// tryLock() settles who holds the range. Two read locks do not conflict, so a read request is
// stopped only by a write lock.
bool File::isLockedByOther(LockType type, std::uint64_t offset, std::uint64_t length) const {
  if (mem_) {
    for (const memory::Lock& l : mem_->locks)
      if (l.owner != owner_ && (l.write || type == LockType::Write) &&
          memory::overlaps(l, offset, length))
        return true;
    return false;
  }
  struct flock fl = makeLock(type == LockType::Read ? F_RDLCK : F_WRLCK, offset, length);
  count(gLocks);
  while (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) {
    if (errno != EINTR) fail(IoStep::Lock, errno);
  }
  // F_OFD_GETLK writes the blocking lock into the struct, or sets only the type to F_UNLCK when
  // the request could be granted.
  return fl.l_type != F_UNLCK;
}

// Tells whether the path still leads to the file that is open, since another process may have
// renamed or replaced it. Inode and device must both agree, as inode numbers repeat across
// devices. A name that is gone, or a failing stat, counts as no.
bool File::isStillNamed() const {
  if (mem_) return memory::find(path_) == mem_;
  struct stat byFd, byName;
  const Place at = placeOf(path_, folder_);
  return ::fstat(fd_, &byFd) == 0 && ::fstatat(at.folder, at.name.constData(), &byName, 0) == 0 &&
         byFd.st_ino == byName.st_ino && byFd.st_dev == byName.st_dev;
}

void File::takePermissionsOf(const File& other) {
  if (fd_ < 0 || other.fd_ < 0) return;
  struct stat st;
  // Best effort, as the permissions of a new file are: a failure leaves the usual ones.
  if (::fstat(other.fd_, &st) == 0) (void)::fchmod(fd_, st.st_mode & 07777);
}

// ---------------------------------------------------------------------------------------------
// Names

namespace {
// rename and link between names in memory; false when the names are on disk.
bool renameInMemory(const QString& from, const QString& to, bool keepOld) {
  if (!memory::isMounted(from)) return false;
  memory::Registry& r = memory::registry();
  std::lock_guard<std::mutex> g(r.mutex);
  const auto it = r.files.find(QDir::cleanPath(from));
  if (it == r.files.end()) throw errors::io(IoStep::Rename, from, ENOENT);
  // The pointer is copied before the old entry is erased, which would otherwise free the Node when
  // no File holds it. With keepOld both names end up on the same Node, like a hard link.
  const std::shared_ptr<memory::Node> node = it->second;
  if (keepOld && r.files.count(QDir::cleanPath(to))) throw errors::io(IoStep::Rename, from, EEXIST);
  if (!keepOld) r.files.erase(it);
  r.files[QDir::cleanPath(to)] = node;
  return true;
}
}  // namespace

// A file already at `to` is replaced in one step, on disk by renameat and in memory by the new map
// entry; Files open on the replaced file keep its content.
void rename(const QString& from, const QString& to, FaultInjector* faults, const Folder& folder) {
  if (faults)
    if (const int error = faults->beforeWrite(WriteCall::Rename, from, 0, 0).error)
      throw errors::io(IoStep::Rename, from, error);
  if (renameInMemory(from, to, false)) return;
  const Place a = placeOf(from, folder), b = placeOf(to, folder);
  if (::renameat(a.folder, a.name.constData(), b.folder, b.name.constData()) != 0)
    throw errors::io(IoStep::Rename, from, errno);
}

// Unlike rename(), this fails with EEXIST when the new name is taken, so it can claim a name
// without overwriting what is there. Afterwards both names lead to the same content.
void link(const QString& existing, const QString& newName, FaultInjector* faults,
          const Folder& folder) {
  if (faults)
    if (const int error = faults->beforeWrite(WriteCall::Rename, existing, 0, 0).error)
      throw errors::io(IoStep::Rename, existing, error);
  if (renameInMemory(existing, newName, true)) return;
  const Place a = placeOf(existing, folder), b = placeOf(newName, folder);
  if (::linkat(a.folder, a.name.constData(), b.folder, b.name.constData(), 0) != 0)
    throw errors::io(IoStep::Rename, existing, errno);
}

// A name that is already gone counts as removed; other failures throw.
void remove(const QString& path, FaultInjector* faults, const Folder& folder) {
  if (faults)
    if (const int error = faults->beforeWrite(WriteCall::Remove, path, 0, 0).error)
      throw errors::io(IoStep::Rename, path, error);
  if (memory::isMounted(path)) {
    removeIfThere(path);
    return;
  }
  const Place at = placeOf(path, folder);
  if (::unlinkat(at.folder, at.name.constData(), 0) != 0 && errno != ENOENT)
    throw errors::io(IoStep::Rename, path, errno);
}

// Best effort: errors are dropped, so a caller that must know the file is gone uses remove() or
// checks with exists().
void removeIfThere(const QString& path, const Folder& folder) {
  if (memory::isMounted(path)) {
    memory::Registry& r = memory::registry();
    std::lock_guard<std::mutex> g(r.mutex);
    r.files.erase(QDir::cleanPath(path));
    return;
  }
  const Place at = placeOf(path, folder);
  ::unlinkat(at.folder, at.name.constData(), 0);
}

namespace {
// Whether a plain file is at `path`; a link at the name is looked through, as the opens that
// follow refuse it anyway and say so.
bool isFile(const QString& path, const Folder& folder) {
  const Place at = placeOf(path, folder);
  struct stat st {};
  return ::fstatat(at.folder, at.name.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

bool exists(const QString& path, const Folder& folder) {
  if (memory::isMounted(path)) return memory::find(path) != nullptr;
  return isFile(path, folder);
}

// A created, renamed or removed name is lasting only once its folder has been synced; syncing the
// file does not cover its entry. Folders in memory need nothing.
void syncFolder(const QString& path, const Folder& folder) {
  if (memory::isMounted(path)) return;
  if (folder) {
    if (::fsync(folder->fd()) != 0) throw errors::io(IoStep::Write, path, errno);
    return;
  }
  const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw errors::io(IoStep::Open, path, errno);
  const int rc = ::fsync(fd);
  // Saved before the close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (rc != 0) throw errors::io(IoStep::Write, path, error);
}

// ---------------------------------------------------------------------------------------------
// Journal

namespace {
// The journal's page: a head, then the old image.
constexpr char kJournalMagic[4] = {'T', 'A', 'V', 'J'};
constexpr qint64 kJournalHead = 32;  // magic 4, size 4, offset 8, checksum 4, index mark 1
// The first byte after the checksum, which takes 16 to 19. It lies outside the summed bytes, so
// setting or clearing it does not invalidate a kept image.
constexpr qint64 kIndexMark = 20;

// Depends on both the bytes and their order. The product wraps modulo 2^32, which unsigned
// arithmetic defines, and the cast keeps bytes above 127 from being sign-extended.
std::uint32_t journalSum(const char* from, qint64 size) {
  std::uint32_t h = 2166136261u;
  for (qint64 i = 0; i < size; ++i) h = (h ^ std::uint8_t(from[i])) * 16777619u;
  return h;
}
}  // namespace

Journal::~Journal() { close(); }

// Expects a name ending in a dot and three letters, as it cuts four characters: "a.dbf" gives
// "a.jnl" and "a.DBF" gives "a.JNL". Any ending but an all-lowercase "dbf" gets the uppercase one.
QString Journal::pathFor(const QString& dbfPath) {
  const bool lower = dbfPath.right(3) == QLatin1String("dbf");
  return dbfPath.left(dbfPath.size() - 4) + (lower ? QStringLiteral(".jnl") : QStringLiteral(".JNL"));
}

void Journal::open(const QString& path, std::uint32_t recordLength, bool create,
                   FaultInjector* faults, const Folder& folder) {
  close();
  if (const int error = file_.open(path, create ? File::Mode::OpenOrCreate : File::Mode::ReadWrite,
                                   faults, folder)) {
    // Without `create`, a missing journal is no error: the object stays unmapped, and pending()
    // and indexWriteMarked() answer false.
    if (error == ENOENT && !create) return;
    throw errors::io(IoStep::Create, path, error);
  }
  // Rounds head and record up to whole units. With a unit of 4096, a record of 100 gives 4227 /
  // 4096 = 1 unit, and one of 4065 gives 8192 / 4096 = 2 units.
  const qint64 want =
      (kJournalHead + recordLength + kAtomicWriteUnit - 1) / kAtomicWriteUnit * kAtomicWriteUnit;
  const qint64 size = file_.size();
  // Blocks reserved, never a hole: a store through the mapping into a hole on a full disk would
  // kill the process.
  if (size < want) file_.allocate(size, want - size);
  // A journal already longer than needed is kept and mapped at its full length, not cut down.
  length_ = std::max(size, want);
  map_ = file_.map(length_);
}

void Journal::close() {
  File::unmap(map_, length_);
  map_ = nullptr;
  length_ = 0;
  file_.close();
}

// Call it before the record at `offset` is overwritten, with the bytes as they stand. Needs an
// open journal, and a size no larger than the record length given to open(). The magic goes in
// last, because it alone makes the image pending.
void Journal::keep(qint64 offset, const char* image, std::uint32_t size) {
  std::memcpy(map_ + kJournalHead, image, size);
  std::memcpy(map_ + 4, &size, 4);
  std::memcpy(map_ + 8, &offset, 8);
  // Covers the size and offset (bytes 4 to 15) together with the image, so a torn head is noticed
  // as well as a torn image.
  const std::uint32_t sum = journalSum(map_ + 4, 12) ^ journalSum(image, size);
  std::memcpy(map_ + 16, &sum, 4);
  // The image is whole before it counts as pending.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  std::memcpy(map_, kJournalMagic, 4);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

// Wiping the magic is enough to end the pending state; the image and the index mark stay. The
// fence keeps the table's stores made before this call ahead of the wipe.
void Journal::clear() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  std::memset(map_, 0, 4);
}

// Set before an index is changed and reset afterwards, so that a mark found later tells of a
// change that did not finish. The fences keep the index's stores between the two marks.
void Journal::markIndexWrite(bool inProgress) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  map_[kIndexMark] = inProgress ? 'I' : 0;
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool Journal::indexWriteMarked() const { return map_ && map_[kIndexMark] == 'I'; }

// Reads the mark from the file without mapping or creating it. A journal that is missing,
// unreadable at open or too short counts as unmarked.
bool Journal::indexWriteMarkedIn(const QString& path, const Folder& folder) {
  File f;
  char mark = 0;
  return f.open(path, File::Mode::ReadOnly, nullptr, folder) == 0 &&
         f.readAt(&mark, 1, kIndexMark) == 1 && mark == 'I';
}

// Lets a reader get at the old image without changing the journal or the table. `offset` and
// `image` may already be overwritten when the answer is false, so they count only on true.
bool Journal::pendingImageIn(const QString& path, std::uint32_t size, qint64& offset,
                             QByteArray& image, const Folder& folder) {
  File f;
  char head[kJournalHead];
  if (f.open(path, File::Mode::ReadOnly, nullptr, folder) != 0 ||
      f.readAt(head, kJournalHead, 0) != kJournalHead || std::memcmp(head, kJournalMagic, 4) != 0)
    return false;
  std::uint32_t kept, sum;
  std::memcpy(&kept, head + 4, 4);
  std::memcpy(&offset, head + 8, 8);
  std::memcpy(&sum, head + 16, 4);
  if (kept != size || offset < 0) return false;
  image.resize(size);
  return f.readAt(image.data(), size, kJournalHead) == qint64(size) &&
         sum == (journalSum(head + 4, 12) ^ journalSum(image.constData(), size));
}

bool Journal::pending() const { return map_ && std::memcmp(map_, kJournalMagic, 4) == 0; }

// The image must fall exactly on an existing record. With a header of 100, records of 20 and a
// table of 160, offset 140 fits (40 % 20 = 0 and 140 <= 140), 150 is off the grid and 160 lies
// past the last record.
bool Journal::fitsTable(qint64 offset, std::uint32_t size, std::uint32_t recordLength,
                        std::uint32_t headerLength, qint64 tableSize) {
  return recordLength > 0 && size == recordLength && offset >= qint64(headerLength) &&
         (offset - qint64(headerLength)) % recordLength == 0 && offset <= tableSize - qint64(size);
}

// Number 1 has no digit in its name: "a.jnl" gives "a.jnl.RECHAZADO", then "a.jnl.2.RECHAZADO" and
// so on.
QString Journal::setAsidePathFor(const QString& journalPath, int number) {
  const QString suffix = QStringLiteral(".RECHAZADO");
  return number <= 1 ? journalPath + suffix
                     : journalPath + QStringLiteral(".%1").arg(number) + suffix;
}

// Undoes a record write that was cut off. A sound image that fits goes back into the table; a
// sound one that does not fit is copied to a file of its own, whose name goes to setAsideAs when
// given. In each outcome the journal ends up not pending.
Journal::Replayed Journal::replay(File& table, std::uint32_t recordLength,
                                  std::uint32_t headerLength, QString* setAsideAs) {
  if (!pending()) return Replayed::Nothing;
  std::uint32_t size, sum;
  qint64 offset;
  std::memcpy(&size, map_ + 4, 4);
  std::memcpy(&offset, map_ + 8, 8);
  std::memcpy(&sum, map_ + 16, 4);
  // An image cut short by a kill was never followed by a write of the table: nothing to undo.
  const bool whole = size == recordLength && size <= length_ - kJournalHead &&
                     sum == (journalSum(map_ + 4, 12) ^ journalSum(map_ + kJournalHead, size));
  if (!whole) {
    clear();
    return Replayed::Nothing;
  }
  if (fitsTable(offset, size, recordLength, headerLength, table.size())) {
    // Written before the clear: a kill between the two leaves the image pending, and writing the
    // same bytes again does no harm.
    table.writeAt(map_ + kJournalHead, size, offset);
    clear();
    return Replayed::Applied;
  }
  // Kept for a person before it is cleared: a kill in between finds it pending again.
  // Made new under a free name: what anybody put at a name (a link, a pipe, a folder, an image
  // set aside before) is passed over, never looked through nor written over, so that nothing at
  // those names can keep the table from being written.
  File copy;
  QString aside;
  for (int n = 1;; ++n) {
    aside = setAsidePathFor(file_.path(), n);
    const int error = copy.open(aside, File::Mode::CreateNew, nullptr, file_.folder());
    if (error == 0) break;
    if (error != EEXIST) throw errors::io(IoStep::Create, aside, error);
  }
  copy.takePermissionsOf(table);
  // Head and image go out together, magic included, so the copy has the layout of a journal and
  // pendingImageIn() can read it.
  copy.writeAt(map_, kJournalHead + size, 0);
  copy.sync();
  copy.close();
  clear();
  if (setAsideAs) *setAsideAs = aside;
  return Replayed::SetAside;
}

// ---------------------------------------------------------------------------------------------

QDate DayClock::today() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  // The date is worked out at most once per clock second. Testing for a different second, not a
  // later one, also catches a clock that was set back.
  if (now.tv_sec != second_ || !date_.isValid()) {
    second_ = now.tv_sec;
    date_ = QDate::currentDate();
  }
  return date_;
}

// Returns the name as it is really spelled, or an empty string when there is none. An exact match
// wins over one in another case.
QString findNoCase(const QString& path, const Folder& folder) {
  if (memory::isMounted(path)) {
    memory::Registry& r = memory::registry();
    std::lock_guard<std::mutex> g(r.mutex);
    const QString clean = QDir::cleanPath(path);
    if (r.files.count(clean)) return clean;
    // Only the file name may differ in case: "/m/a.dbf" finds "/m/A.DBF" but not "/M/A.DBF".
    const QString folder = clean.left(clean.lastIndexOf(u'/') + 1);
    for (const auto& [name, node] : r.files)
      if (name.compare(clean, Qt::CaseInsensitive) == 0 && name.startsWith(folder)) return name;
    return {};
  }
  QFileInfo fi(path);
  if (isFile(path, folder)) return fi.filePath();
  // The name in another case. A table that is not there yet (a scratch table, an error table)
  // is looked for every time it is made: the folder is read with readdir, whose entries carry
  // their type, so only a link or an entry of unknown type costs a stat. Of two names that
  // differ only in case the first in code order is taken, whatever order the folder keeps.
  const QDir dir = fi.dir();
  const Place at = placeOf(path, folder);
  // The folder held is read through a copy of its descriptor (closedir closes what it read).
  const int listed = at.folder == AT_FDCWD
                         ? ::open(QFile::encodeName(dir.path()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : ::fcntl(at.folder, F_DUPFD_CLOEXEC, 0);
  DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (!listing) {
    // fdopendir takes over the descriptor only when it succeeds; after a failure it still has to
    // be closed here.
    if (listed >= 0) ::close(listed);
    return {};
  }
  ::rewinddir(listing);  // a copy shares its place in the listing with the folder held
  const QString want = fi.fileName();
  QString best;
  while (const dirent* e = ::readdir(listing)) {
    if (e->d_type == DT_DIR) continue;
    const QString name = QFile::decodeName(e->d_name);
    if (name.compare(want, Qt::CaseInsensitive) != 0 || (!best.isEmpty() && name >= best))
      continue;
    struct stat st {};
    if (e->d_type != DT_REG && ::fstatat(::dirfd(listing), e->d_name, &st, 0) == 0 &&
        S_ISDIR(st.st_mode))
      continue;  // a link to a folder (a broken link is listed, as any other entry)
    best = name;
  }
  ::closedir(listing);
  return best.isEmpty() ? QString() : dir.filePath(best);
}

// Nanoseconds on a clock that setting the date does not move, so only differences between two
// values mean anything. The coarse clock is cheap to read but advances in kernel ticks, so two
// close calls may return the same value.
std::int64_t coarseNowNs() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace tav::dbf::io
