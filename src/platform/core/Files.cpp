#include "core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "core/PlainFile.h"
#include "core/PlainFolder.h"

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

[[noreturn]] void missing(const QString& origen, const QString& destino) {
  throw IoError(QStringLiteral("No se encuentra el fichero «%1» para copiarlo en «%2».")
                    .arg(origen, destino));
}

// An open source, closed when the copy is over whatever happens.
class Source {
 public:
  explicit Source(int fd) : fd_(fd) {}
  ~Source() { ::close(fd_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Origen opened without waiting, and looked at on the open file: what was checked before may
// have been swapped for a pipe since.
int openSource(const QString& Origen, SourceFolder from, const QString& destino) {
  int error = 0;
  const QByteArray nombre = QFile::encodeName(Origen);
  const int fd = from == SourceFolder::Shared ? openPlainFile(nombre, O_RDONLY, 0, error)
                                              : openRegularFile(nombre, error);
  if (fd < 0) {
    if (isNotAPlainFile(error)) throw NotAPlainFileError(notAPlainFileMessage(Origen));
    if (error == ENOENT) missing(Origen, destino);
    fail(Origen, destino);
  }
  return fd;
}

// The whole of `in` written into `out`, which then takes its name: a failure or a crash part-way
// never leaves a truncated file where a good one was, and a link at the target's name (the
// target lies in a folder others write) is replaced, never written through. Throws IoError.
void copyInto(const Source& in, PlainFileReplacement& out) {
  char block[2048];
  for (;;) {
    const ssize_t got = ::read(in.fd(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw IoError(QString());
    if (got == 0) break;
    out.write(block, got);
  }
  out.commit();
}

}  // namespace

void CopiaFichero(const QString& Destino, const QString& Origen, SourceFolder from) {
  const QString destino =
      endsWithSeparator(Destino) ? Destino.chopped(1) + u'/' + fileNameOf(Origen) : Destino;

  // A missing source is said, not skipped: a caller copying the tables of a new year must not
  // end up with a year without them. Callers for whom a file is optional look for it first.
  const QFileInfo source(Origen);
  if (!source.isFile()) missing(Origen, destino);

  // Truncating the target would destroy the source before it is read.
  const QFileInfo target(destino);
  if (target.exists() && target.canonicalFilePath() == source.canonicalFilePath()) return;

  const Source in(openSource(Origen, from, destino));
  try {
    PlainFileReplacement out(destino);
    copyInto(in, out);
  } catch (const IoError&) {
    fail(Origen, destino);
  }
}

void CopiaFichero(const HeldFolder& Destino, const QString& Nombre, const QString& Origen,
                  SourceFolder from) {
  const QString destino = Destino.shown(Nombre);
  const Source in(openSource(Origen, from, destino));
  try {
    PlainFileReplacement out(Destino, Nombre);
    copyInto(in, out);
  } catch (const IoError&) {
    fail(Origen, destino);
  }
}

void CopiaFichero(const HeldFolder& Destino, const QString& Nombre, const HeldFolder& Origen,
                  const QString& NombreOrigen) {
  const QString origen = Origen.shown(NombreOrigen), destino = Destino.shown(Nombre);
  int error = 0;
  const int fd = Origen.openFile(NombreOrigen, O_RDONLY, 0, error);
  if (fd < 0) {
    if (isNotAPlainFile(error)) throw NotAPlainFileError(notAPlainFileMessage(origen));
    if (error == ENOENT) missing(origen, destino);
    fail(origen, destino);
  }
  const Source in(fd);
  try {
    PlainFileReplacement out(Destino, Nombre);
    copyInto(in, out);
  } catch (const IoError&) {
    fail(origen, destino);
  }
}

}  // namespace tav::core
