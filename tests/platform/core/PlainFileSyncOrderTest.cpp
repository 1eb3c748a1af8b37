// A replacement flushes the new file's bytes to the disk before it renames the file over the
// name: renamed first, a power cut in between could leave the name standing for a file whose
// bytes never reached the disk (an empty or partly written INI file, key or record).
//
// Seen from the system calls themselves: this program defines fsync, fdatasync and the renames,
// records which file each is made on (by its device and inode) and hands each to the C library's
// own. Nothing is timed.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

#include "core/PlainFile.h"
#include "core/PrivateFiles.h"

namespace {

struct Call {
  enum Kind { Flush, Rename } kind;
  dev_t dev;
  ino_t ino;
};

struct Recorder {
  std::mutex mutex;
  bool on = false;
  std::vector<Call> calls;

  void note(Call::Kind kind, const struct stat& st) {
    std::lock_guard<std::mutex> g(mutex);
    if (on) calls.push_back({kind, st.st_dev, st.st_ino});
  }
  void flush(int fd) {
    struct stat st = {};
    if (::fstat(fd, &st) == 0) note(Call::Flush, st);
  }
  void rename(int dir, const char* from) {
    struct stat st = {};
    if (::fstatat(dir, from, &st, AT_SYMLINK_NOFOLLOW) == 0) note(Call::Rename, st);
  }
};

Recorder& recorder() {
  static Recorder r;
  return r;
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  recorder().flush(fd);
  static const auto real = next<int (*)(int)>("fsync");
  return real(fd);
}

int fdatasync(int fd) {
  recorder().flush(fd);
  static const auto real = next<int (*)(int)>("fdatasync");
  return real(fd);
}

int rename(const char* from, const char* to) noexcept {
  recorder().rename(AT_FDCWD, from);
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  recorder().rename(fromDir, from);
  static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
  return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
  recorder().rename(fromDir, from);
  static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(fromDir, from, toDir, to, flags);
}

}  // extern "C"

namespace {

// For a file written by `write` at `path`: whether the file now at the name was renamed there,
// and flushed before that.
void expectFlushedBeforeRenamed(const QString& path, const std::function<void()>& write) {
  Recorder& r = recorder();
  {
    std::lock_guard<std::mutex> g(r.mutex);
    r.calls.clear();
    r.on = true;
  }
  write();
  std::vector<Call> calls;
  {
    std::lock_guard<std::mutex> g(r.mutex);
    r.on = false;
    calls.swap(r.calls);
  }
  struct stat st = {};
  ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
  const auto ofTheFile = [&](const Call& c) { return c.dev == st.st_dev && c.ino == st.st_ino; };
  int renamed = -1, flushed = -1;
  for (int i = 0; i < int(calls.size()); ++i) {
    if (!ofTheFile(calls[i])) continue;
    if (calls[i].kind == Call::Rename && renamed < 0) renamed = i;
    if (calls[i].kind == Call::Flush && flushed < 0) flushed = i;
  }
  ASSERT_GE(renamed, 0) << "the file was not renamed into place";
  ASSERT_GE(flushed, 0) << "the file was never flushed";
  EXPECT_LT(flushed, renamed) << "renamed over the name before its bytes were flushed";
}

TEST(PlainFileSyncOrder, TheNewFileIsFlushedBeforeItIsRenamedOverTheName) {
  QTemporaryDir dir;
  const QString path = dir.filePath("DOC.INI");
  for (const QByteArray& bytes : {QByteArray("primero"), QByteArray(100000, 'x')}) {
    SCOPED_TRACE(bytes.size());
    expectFlushedBeforeRenamed(path, [&] { tav::core::replacePlainFile(path, bytes); });
  }
  const QString key = dir.filePath("TAVCORREO.KEY");
  expectFlushedBeforeRenamed(key, [&] { tav::core::writePrivateFile(key, "llave"); });
}

}  // namespace
