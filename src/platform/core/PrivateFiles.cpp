#include "core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Files.h"
#include "core/PlainFile.h"
#include "core/PlainFolder.h"

namespace tav::core {

namespace {

constexpr QFileDevice::Permissions kOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

void writePrivateFile(const QString& path, const QByteArray& bytes) {
  replacePrivateFile(path, bytes);
}

void replacePrivateFile(const QString& path, const QByteArray& bytes) {
  try {
    PlainFileReplacement file(path, /*ownerOnly=*/true);
    file.write(bytes);
    file.commit();
  } catch (const IoError&) {
    throw IoError(QStringLiteral("No se puede escribir %1").arg(native(path)));
  }
}

void makePrivate(const QString& path) {
  // On the file itself, opened as a plain file: through a link at the name, the mode of whatever
  // it points to would be changed.
  int error = 0;
  const int fd = openPlainFile(QFile::encodeName(path), O_RDONLY, 0, error);
  if (fd < 0) {
    if (isNotAPlainFile(error)) throw NotAPlainFileError(notAPlainFileMessage(path));
    throw IoError(QStringLiteral("No se pueden restringir los permisos de %1").arg(native(path)));
  }
  struct stat st = {};
  // A file system that keeps no modes (a FAT memory stick) may refuse the change: nothing to do.
  const bool ok = ::fchmod(fd, 0600) == 0 || (::fstat(fd, &st) == 0 && (st.st_mode & 077) == 0);
  ::close(fd);
  if (!ok)
    throw IoError(QStringLiteral("No se pueden restringir los permisos de %1").arg(native(path)));
}

void makeTablePrivate(const QString& dbfPath) {
  const QFileInfo table(dbfPath);
  const QString base = table.completeBaseName();
  // Only the table's own plain files: a link of such a name is none of them.
  for (const QFileInfo& f :
       table.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (f.completeBaseName().compare(base, Qt::CaseInsensitive) != 0) continue;
    const QString suffix = f.suffix().toUpper();
    if (suffix == QLatin1String("DBF") || suffix == QLatin1String("MDX") ||
        suffix == QLatin1String("DBT") || suffix == QLatin1String("JNL"))
      makePrivate(f.filePath());
  }
}

HeldFolder makePrivateFolder(const QString& path, const QString& base) {
  return HeldFolder::ensure(path, base, /*ownerOnly=*/true);
}

bool readableByOthers(const QString& path) {
  const QFileInfo f(path);
  return f.exists() && (f.permissions() & kOthers);
}

}  // namespace tav::core
