#include "core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/PlainFile.h"

namespace tav::core {

namespace {

bool endsWithSeparator(const QString& path) { return path.endsWith(u'/') || path.endsWith(u'\\'); }

QString fileNameOf(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

[[noreturn]] void fail(const QString& origen, const QString& destino) {
  throw IoError(
      QStringLiteral("Error de entrada/salida al copiar «%1» en «%2».").arg(origen, destino));
}

}  // namespace

void CopiaFichero(const QString& Destino, const QString& Origen, SourceFolder from) {
  const QString destino =
      endsWithSeparator(Destino) ? Destino.chopped(1) + u'/' + fileNameOf(Origen) : Destino;

  // A missing source is said, not skipped: a caller copying the tables of a new year must not
  // end up with a year without them. Callers for whom a file is optional look for it first.
  const QFileInfo source(Origen);
  if (!source.isFile())
    throw IoError(QStringLiteral("No se encuentra el fichero «%1» para copiarlo en «%2».")
                      .arg(Origen, destino));

  // Truncating the target would destroy the source before it is read.
  const QFileInfo target(destino);
  if (target.exists() && target.canonicalFilePath() == source.canonicalFilePath()) return;

  // Opened without waiting and looked at on the open file: what was checked above may have been
  // swapped for a pipe since.
  int error = 0;
  const QByteArray nombre = QFile::encodeName(Origen);
  const int fd = from == SourceFolder::Shared ? openPlainFile(nombre, O_RDONLY, 0, error)
                                              : openRegularFile(nombre, error);
  if (fd < 0) {
    if (isNotAPlainFile(error)) throw NotAPlainFileError(notAPlainFileMessage(Origen));
    fail(Origen, destino);
  }
  QFile in;
  if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    fail(Origen, destino);
  }
  // Written beside the target and renamed over it at the end: a failure or a crash part-way
  // never leaves a truncated table where a good one was, and a link at the target's name (the
  // target lies in a folder others write) is replaced, never written through.
  try {
    PlainFileReplacement out(destino);
    char block[2048];
    for (;;) {
      const qint64 got = in.read(block, sizeof block);
      if (got < 0) fail(Origen, destino);
      if (got == 0) break;
      out.write(block, got);
    }
    out.commit();
  } catch (const IoError&) {
    fail(Origen, destino);
  }
}

}  // namespace tav::core
