#include "core/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace tav::core {

namespace {

// A real folder (not a link) of this user's, 0700.
bool ownPrivateFolder(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 0777) == 0700;
}

}  // namespace

QString ensureRuntimeFolder() {
  const QByteArray actual = qgetenv("XDG_RUNTIME_DIR");
  if (!actual.isEmpty() && ownPrivateFolder(actual)) return QFile::decodeName(actual);
  const QByteArray propia = QFile::encodeName(QDir::tempPath()) + "/runtime-" +
                            QByteArray::number(qulonglong(::geteuid()));
  struct stat st {};
  if (::lstat(propia.constData(), &st) != 0)
    ::mkdir(propia.constData(), 0700);  // another start of ours doing the same is no harm
  else if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
    ::chmod(propia.constData(), 0700);
  QByteArray carpeta = propia;
  if (!ownPrivateFolder(carpeta)) {
    // Somebody else's entry, or a link, holds the name: a folder of our own beside it.
    QByteArray plantilla = propia + "-XXXXXX";
    if (!::mkdtemp(plantilla.data())) return {};
    carpeta = plantilla;
  }
  qputenv("XDG_RUNTIME_DIR", carpeta);
  return QFile::decodeName(carpeta);
}

}  // namespace tav::core
