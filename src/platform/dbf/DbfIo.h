#pragma once
// The engine's one way to the operating system: every read, write, lock and mapping of a table,
// memo or index file goes through a File, so that a failure is reported the same way (a DbfError
// of kind Io naming the file, in Spanish) wherever it happens. Also: case-insensitive file lookup
// and the day stamped into headers.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

#include "dbf/Errors.h"

namespace tav::core {
class HeldFolder;
}

namespace tav::dbf::io {

// The folder a table's files lie in, held open (core::HeldFolder) when the table was opened below
// a base (OpenOptions::base): each file of the table (the table, its memos, index and journal,
// the files a pack or an index rebuild makes beside them) is then opened, made, renamed, removed
// and looked for by its name in what was opened, never by its path again, so that a folder on
// the way exchanged for a link meanwhile leads nowhere else. Every path given with a folder lies
// directly in it; one that does not fails as a bad descriptor would. Null: files are reached by
// their paths.
using Folder = std::shared_ptr<const core::HeldFolder>;

// Lock offsets shared with other xBase programs (dBASE scheme) plus our own open marker.
constexpr std::uint64_t kHeaderLock = 0xEFFFFFFEull;
constexpr std::uint64_t kFileLockStart = 3026531838ull;
constexpr std::uint64_t kFileLockLength = 1000000002ull;
constexpr std::uint64_t kOpenMarker = 0xF0000000ull;
inline std::uint64_t recordLockOffset(std::uint32_t recno) { return kHeaderLock - recno; }

enum class LockType { Read, Write };

// System calls made through File since the process started, by kind: what a benchmark or a test
// reads to tell how many calls a save or a walk costs. Counted with relaxed atomics (one
// uncontended add per call, far below the call itself).
struct CallCounts {
  std::uint64_t reads = 0, writes = 0, locks = 0, other = 0;
  std::uint64_t total() const { return reads + writes + locks + other; }
};
CallCounts callCounts();

// Fault injection, for tests: a File opened with a FaultInjector asks it before every call on
// the write path and fails the call when told to, as a full disk or a failing device would.
// Production code passes none, and pays one pointer test per write.
enum class WriteCall { Create, Write, Truncate, Allocate, Sync, Rename, Remove };
struct Fault {
  int error = 0;       // the errno to fail the call with; 0 lets it run
  qint64 written = 0;  // Write only: bytes that reach the file before the failure (a short write)
};
class FaultInjector {
 public:
  virtual ~FaultInjector() = default;
  // `offset` and `size`: the bytes a Write would write, the length a Truncate or Allocate asks for.
  virtual Fault beforeWrite(WriteCall call, const QString& path, qint64 offset, qint64 size) = 0;
  // Told before every read, which it cannot fail: a test lets another process write between two
  // reads here, to show what a reader makes of a change it was not ordered after.
  virtual void beforeRead(const QString& path, qint64 offset, qint64 size) {
    (void)path;
    (void)offset;
    (void)size;
  }
};

// Files kept in memory rather than on disk: every path under a folder mounted here is served
// by this layer from memory, with the same results, errors and byte-range locks as on disk
// (locks held by one open conflict with another open's, as OFD locks do). For fuzzing and
// tests, where going through the disk costs more than the work itself. A mapping of a file in
// memory is its bytes, valid until the file grows past what was mapped.
namespace memory {
void mount(const QString& folder);
void unmount(const QString& folder);  // forgets the files under it
bool isMounted(const QString& path);
void put(const QString& path, const QByteArray& bytes);  // under a mounted folder
QByteArray get(const QString& path);
struct Node;
}  // namespace memory

// One open file (an open file description, which owns its byte-range locks). Moves, never copies;
// closing it releases its locks.
class File {
 public:
  // Create: read-write, made empty or new. OpenOrCreate: read-write, made when missing, never
  // emptied (a file that other processes may be using). CreateNew: read-write, made new, EEXIST
  // when anything at all is at the name (a link, even one leading nowhere, included).
  enum class Mode { ReadOnly, ReadWrite, Create, OpenOrCreate, CreateNew };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens `path` (in `folder`, when one is given). Returns 0, or the errno of the failure, so
  // that the caller can word what a missing or forbidden file means for it. The name must be a
  // plain file: a link there gives ELOOP, a pipe, device or folder errors::kNotAFile (errors::io
  // words both).
  int open(const QString& path, Mode mode, FaultInjector* faults = nullptr,
           const Folder& folder = {});
  void close();
  bool isOpen() const { return fd_ >= 0 || mem_; }
  const QString& path() const { return path_; }
  FaultInjector* faults() const { return faults_; }
  const Folder& folder() const { return folder_; }

  // Reads up to `size` bytes; fewer only when the file ends first. Throws Io.
  qint64 readAt(void* buf, qint64 size, qint64 offset) const;
  // Writes all bytes. Throws Io.
  void writeAt(const void* buf, qint64 size, qint64 offset);
  qint64 size() const;
  void sync();
  void truncate(qint64 length);
  // Reserves disk blocks for [offset, offset + length), growing the file.
  void allocate(qint64 offset, qint64 length);
  // A shared writable mapping of the file's first `length` bytes; release with unmap().
  char* map(qint64 length);
  // A shared read-only mapping of the file's first `length` bytes (any open mode); the bytes
  // others write through the file show in it at once. Release with unmap().
  const char* mapForReading(qint64 length) const;
  static void unmap(const char* at, qint64 length);

  // One non-blocking attempt. Throws Io on a failure other than a conflict.
  bool tryLock(LockType type, std::uint64_t offset, std::uint64_t length);
  // Retries every few milliseconds until `timeoutMs` has passed.
  bool lockWithRetry(LockType type, std::uint64_t offset, std::uint64_t length, int timeoutMs);
  // Never fails on an open file; called from destructors.
  void unlock(std::uint64_t offset, std::uint64_t length) noexcept;
  // Whether some other open description holds a lock that would conflict with `type`.
  bool isLockedByOther(LockType type, std::uint64_t offset, std::uint64_t length) const;
  // Whether this open and the file now named by path() are the same file (a pack replaces the
  // file under its name).
  bool isStillNamed() const;
  // Gives this file the permissions of `other`, through the open files: nothing is looked up by
  // name again, so a name swapped meanwhile changes nothing elsewhere. Files in memory: nothing.
  void takePermissionsOf(const File& other);

 private:
  [[noreturn]] void fail(errors::IoStep step, int error) const;
  // Asks the injector about a write-path call; throws when it fails the call.
  void inject(WriteCall call, qint64 size, const void* buf = nullptr, qint64 offset = 0);
  int fd_ = -1;
  QString path_;
  FaultInjector* faults_ = nullptr;
  Folder folder_;
  std::shared_ptr<memory::Node> mem_;  // a file in memory (fd_ is then -1)
  std::uint64_t owner_ = 0;            // who holds its locks in memory
};

// Bytes of a file that one write stores whole even when the process is killed during it: the
// kernel copies a buffered write a page at a time and stops between pages on a fatal signal.
constexpr qint64 kAtomicWriteUnit = 4096;
inline bool crossesAtomicUnit(qint64 offset, qint64 size) {
  return offset / kAtomicWriteUnit != (offset + size - 1) / kAtomicWriteUnit;
}

// The old image of a record while its new one is written in place, kept in a small file beside
// the table: a rewrite cut between two pages by a kill is put back whole by the next writer (or
// open) of the table. The file is mapped, so that keeping, clearing and looking for a pending
// image cost no system call; everybody using it holds the table-write lock.
class Journal {
 public:
  Journal() = default;
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The journal's name beside a table: the table's name with the extension .JNL (same case).
  static QString pathFor(const QString& dbfPath);
  // Opens the journal of a table whose records are `recordLength` bytes long. A missing one is
  // made when `create`, else left closed: it appears beside a table at the first write that
  // needs it. Throws Io.
  void open(const QString& path, std::uint32_t recordLength, bool create, FaultInjector* faults,
            const Folder& folder = {});
  void close();
  bool isOpen() const { return map_ != nullptr; }

  // Keeps `size` bytes found at `offset` of the table until clear().
  void keep(qint64 offset, const char* image, std::uint32_t size);
  void clear();
  bool pending() const;
  // Set while a shared writer changes the production index and cleared when it is done: found
  // set with no writer at work, it means a writer died half-way and the index is stale. Kept
  // here rather than in the index's own header so that it costs no system call per save.
  void markIndexWrite(bool inProgress);
  bool indexWriteMarked() const;
  // The same, read from the journal of a table opened read-only (no journal: not marked).
  static bool indexWriteMarkedIn(const QString& path, const Folder& folder = {});
  // The image of `size` bytes pending in the journal at `path`, read without changing anything
  // (a table opened read-only): false when none is pending or it is not whole.
  static bool pendingImageIn(const QString& path, std::uint32_t size, qint64& offset,
                             QByteArray& image, const Folder& folder = {});
  // Whether an image of `size` bytes kept at `offset` is one of the records of a table whose
  // records of `recordLength` bytes follow a header of `headerLength` bytes, in a file of
  // `tableSize` bytes: a whole record, at a record's place, inside the file. Only such an image
  // is ever written back.
  static bool fitsTable(qint64 offset, std::uint32_t size, std::uint32_t recordLength,
                        std::uint32_t headerLength, qint64 tableSize);
  // The names an image that does not fit its table may be copied to, the first (`number` 1) and
  // the next ones: the journal's name with ".RECHAZADO" after it, then numbered
  // ("ALUMNOS.JNL.2.RECHAZADO").
  static QString setAsidePathFor(const QString& journalPath, int number);

  enum class Replayed { Nothing, Applied, SetAside };
  // Writes a kept image back into `table` and clears it. Nothing: none was pending, it was cut
  // short by a kill, or it is of another size (it belongs to an older table of that name and is
  // dropped). An image that does not fit the table (fitsTable) was never kept by a writer of
  // this table (a journal brought from elsewhere, or written by hand): applied, it would write
  // over the header or another table's bytes. It is left out of the table, copied whole into a
  // file of its own, made new at the first of the names setAsidePathFor gives that nothing is
  // at (whatever is at a name, a link or a folder included, is passed over, never written
  // through), for a person to look at, and cleared: SetAside, with the file's name in
  // `setAsideAs`. Throws Io when that copy cannot be written (nothing is cleared then).
  Replayed replay(File& table, std::uint32_t recordLength, std::uint32_t headerLength,
                  QString* setAsideAs = nullptr);
  // Whoever may read the table may read its journal, and nobody else.
  void takePermissionsOf(const File& table) { file_.takePermissionsOf(table); }

 private:
  File file_;
  char* map_ = nullptr;
  qint64 length_ = 0;
};

// Renames, links and removes files, reporting failures like a File does. With a folder, both
// names lie in it.
void rename(const QString& from, const QString& to, FaultInjector* faults = nullptr,
            const Folder& folder = {});
void link(const QString& existing, const QString& newName, FaultInjector* faults = nullptr,
          const Folder& folder = {});
// Removes a file that must go (a missing one is no failure). Throws Io.
void remove(const QString& path, FaultInjector* faults = nullptr, const Folder& folder = {});
// Removes the file if it is there; a failure is ignored (used for leftovers and clean-up).
void removeIfThere(const QString& path, const Folder& folder = {});
// Whether a file of exactly that name is there.
bool exists(const QString& path, const Folder& folder = {});
// Forces the folder's entries (names made, renamed or removed) to the disk: `folder` itself
// when given, else the folder at `path`.
void syncFolder(const QString& path, const Folder& folder = {});

// Today's local date for the dates files carry, looked up again at most once a second: the
// lookup goes through the time zone and costs more than the write it stamps.
class DayClock {
 public:
  QDate today();

 private:
  std::int64_t second_ = -1;
  QDate date_;
};

// The existing file whose name matches `path`'s last component without regard to case, in the
// same folder (`folder`, when given); empty when there is none. An exact match wins.
QString findNoCase(const QString& path, const Folder& folder = {});

// What was read on a shared open (read-ahead records, an index leaf) stands for the file this
// long: a scan goes through it far sooner, while a cursor moved by a person reads again and sees
// what others saved since. Timed with a cheap clock of a few milliseconds' resolution.
constexpr std::int64_t kSharedTrustNs = 20'000'000;
std::int64_t coarseNowNs();

}  // namespace tav::dbf::io
