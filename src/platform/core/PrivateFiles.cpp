#include "core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>

#include "core/Files.h"

namespace tav::core {

namespace {

constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolder = kFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Sets `permissions` on `path`; a file system that ignores them (no change is possible there) is
// not an error, a refusal on one that keeps them is.
void setOwnerOnly(const QString& path, QFileDevice::Permissions permissions) {
  if (QFile::setPermissions(path, permissions)) return;
  if (!readableByOthers(path)) return;
  throw IoError(QStringLiteral("No se pueden restringir los permisos de %1").arg(native(path)));
}

}  // namespace

void writePrivateFile(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  const auto fail = [&] {
    f.cancelWriting();
    throw IoError(QStringLiteral("No se puede escribir %1").arg(native(path)));
  };
  if (!f.open(QIODevice::WriteOnly)) fail();
  // The temporary file is made private before the first byte goes in; the rename keeps its mode.
  if (!f.setPermissions(kFile) && readableByOthers(f.fileName())) fail();
  if (f.write(bytes) != bytes.size()) fail();
  // The last bytes wait in the write buffer: commit() writes them out as it closes, but a failure
  // there (a full disk) does not always make it fail, so they are flushed and synced here first.
  if (!f.flush() || ::fsync(f.handle()) != 0) fail();
  if (!f.commit()) throw IoError(QStringLiteral("No se puede escribir %1").arg(native(path)));
}

void replacePrivateFile(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  const auto fail = [&] {
    throw IoError(QStringLiteral("No se puede escribir %1").arg(native(path)));
  };
  const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail();
  const QByteArray name = QFile::encodeName(info.fileName());
  QByteArray temporary;
  int fd = -1;
  for (int intento = 0; fd < 0 && intento < 16; ++intento) {
    temporary = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    fd = ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  bool ok = fd >= 0;
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    done += ok ? n : 0;
  }
  ok = ok && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  // renameat replaces the name itself, a link at it included, and never follows it.
  ok = ok && ::renameat(dir, temporary.constData(), dir, name.constData()) == 0;
  if (!ok && fd >= 0) ::unlinkat(dir, temporary.constData(), 0);
  if (ok) ::fsync(dir);
  ::close(dir);
  if (!ok) fail();
}

void makePrivate(const QString& path) { setOwnerOnly(path, kFile); }

void makeTablePrivate(const QString& dbfPath) {
  const QFileInfo table(dbfPath);
  const QString base = table.completeBaseName();
  for (const QFileInfo& f : table.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
    if (f.completeBaseName().compare(base, Qt::CaseInsensitive) != 0) continue;
    const QString suffix = f.suffix().toUpper();
    if (suffix == QLatin1String("DBF") || suffix == QLatin1String("MDX") ||
        suffix == QLatin1String("DBT") || suffix == QLatin1String("JNL"))
      makePrivate(f.filePath());
  }
}

void makePrivateFolder(const QString& path) {
  if (!QDir().mkpath(path))
    throw IoError(QStringLiteral("No se puede crear la carpeta %1").arg(native(path)));
  setOwnerOnly(path, kFolder);
}

bool readableByOthers(const QString& path) {
  const QFileInfo f(path);
  return f.exists() && (f.permissions() & kOthers);
}

}  // namespace tav::core
