#pragma once
// Low-level file access for the engine: positioned reads and writes on descriptors, Linux
// open-file-description byte-range locks, and case-insensitive file lookup.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>

namespace tav::dbf::io {

// Lock offsets shared with other xBase programs (dBASE scheme) plus our own open marker.
constexpr std::uint64_t kHeaderLock = 0xEFFFFFFEull;
constexpr std::uint64_t kFileLockStart = 3026531838ull;
constexpr std::uint64_t kFileLockLength = 1000000002ull;
constexpr std::uint64_t kOpenMarker = 0xF0000000ull;
inline std::uint64_t recordLockOffset(std::uint32_t recno) { return kHeaderLock - recno; }

// Reads exactly `size` bytes unless the file ends first; returns the bytes read. Throws Io.
qint64 readAt(int fd, void* buf, qint64 size, qint64 offset);
// Writes all bytes. Throws Io.
void writeAt(int fd, const void* buf, qint64 size, qint64 offset);
qint64 fileSize(int fd);
void syncFile(int fd);

enum class LockType { Read, Write };
// One non-blocking attempt. Throws Io on a failure other than a conflict.
bool tryLock(int fd, LockType type, std::uint64_t offset, std::uint64_t length);
// Retries every few milliseconds until `timeoutMs` has passed.
bool lockWithRetry(int fd, LockType type, std::uint64_t offset, std::uint64_t length, int timeoutMs);
void unlock(int fd, std::uint64_t offset, std::uint64_t length);
// Whether some other open description holds a lock that would conflict with `type`.
bool isLockedByOther(int fd, LockType type, std::uint64_t offset, std::uint64_t length);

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
// same folder; empty when there is none. An exact match wins.
QString findNoCase(const QString& path);

}  // namespace tav::dbf::io
