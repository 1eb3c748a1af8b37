#include "common/TestigoLumio.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>

#include "core/Files.h"

namespace tav::common {

namespace {

const QString kCabecera = QStringLiteral("TESTIGO LUMIO32P 1");
constexpr int kBytesToken = 32;
constexpr int kBytesNombre = 16;
constexpr qint64 kLargoMaximo = 4096;

void iniciarSodium() {
  if (sodium_init() < 0)
    throw core::IoError(QStringLiteral("No se puede iniciar la biblioteca criptográfica."));
}

// The file name carries a hash of the token: a pass copied under another pass's name, or
// edited, no longer matches it.
QString nombreDeToken(const QByteArray& token) {
  unsigned char h[kBytesNombre];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.constData()),
                     std::size_t(token.size()), nullptr, 0);
  return QStringLiteral("LUMIO-%1.TST")
      .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(h), sizeof h).toHex()));
}

TestigoLumio rechazo(const QString& motivo) { return {false, motivo, {}, {}}; }

}  // namespace

QString EmitirTestigoLumio(const QString& carpetaTerminal, const QString& verbo,
                           const QString& usuario, const QDateTime& ahora) {
  iniciarSodium();
  if (!QDir().mkpath(carpetaTerminal))
    throw core::IoError(QStringLiteral("No se puede crear la carpeta %1")
                            .arg(QDir::toNativeSeparators(carpetaTerminal)));
  QByteArray token(kBytesToken, '\0');
  randombytes_buf(token.data(), std::size_t(token.size()));
  const QString nombre = nombreDeToken(token);
  QFile f(QDir(carpetaTerminal).filePath(nombre));
  // Made with the owner's bits only, never wider for an instant; a file of that name (there
  // should be none: the name comes from 32 random bytes) is not reused.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw core::IoError(QStringLiteral("No se puede escribir el testigo para Lumio32p en %1: %2")
                            .arg(QDir::toNativeSeparators(carpetaTerminal), f.errorString()));
  const QStringList lineas{kCabecera, QString::fromLatin1(token.toHex()), verbo, usuario,
                           ahora.toUTC().toString(Qt::ISODate)};
  const QByteArray contenido = (lineas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
  if (f.write(contenido) != contenido.size() || !f.flush()) {
    f.remove();
    throw core::IoError(QStringLiteral("No se puede escribir el testigo para Lumio32p en %1")
                            .arg(QDir::toNativeSeparators(carpetaTerminal)));
  }
  return nombre;
}

TestigoLumio ConsumirTestigoLumio(const QString& carpetaTerminal, const QString& nombre,
                                  const QString& verbo, const QDateTime& ahora) {
  static const QRegularExpression forma(QStringLiteral("^LUMIO-[0-9a-f]{32}\\.TST$"));
  // A bare name only: a path would let the caller point at any file.
  if (!forma.match(nombre).hasMatch())
    return rechazo(QStringLiteral("El nombre del testigo de TAV32 no es válido."));
  const QString ruta = QDir(carpetaTerminal).filePath(nombre);
  const QByteArray rutaLocal = QFile::encodeName(ruta);
  // Opened without following a link, and checked on the open file itself: what is checked is
  // what is read.
  const int fd = ::open(rutaLocal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return rechazo(QStringLiteral("No existe el testigo de TAV32: ya se usó o no se emitió."));
    QFile::remove(ruta);  // a link, most likely: removed, never followed
    return rechazo(QStringLiteral("El testigo de TAV32 no es un fichero que se pueda leer."));
  }
  struct stat st {};
  QByteArray contenido;
  QString motivo;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    motivo = QStringLiteral("El testigo de TAV32 no es un fichero.");
  else if (st.st_uid != ::geteuid())
    motivo = QStringLiteral("El testigo de TAV32 pertenece a otro usuario.");
  else if (st.st_mode & (S_IRWXG | S_IRWXO))
    motivo = QStringLiteral("El testigo de TAV32 lo pueden leer otros usuarios.");
  else {
    contenido.resize(kLargoMaximo);
    const ssize_t leidos = ::read(fd, contenido.data(), std::size_t(contenido.size()));
    contenido.resize(leidos > 0 ? int(leidos) : 0);
  }
  ::close(fd);
  // Another user's file is not ours to delete.
  if (st.st_uid != ::geteuid()) return rechazo(motivo);
  // Used once: gone before anything is done with it, or nothing is done.
  if (!QFile::remove(ruta))
    return rechazo(QStringLiteral("No se puede borrar el testigo de TAV32."));
  if (!motivo.isEmpty()) return rechazo(motivo);

  const QStringList lineas = QString::fromUtf8(contenido).split(QLatin1Char('\n'));
  if (lineas.size() < 5 || lineas[0] != kCabecera)
    return rechazo(QStringLiteral("El testigo de TAV32 no tiene la forma debida."));
  const QByteArray token = QByteArray::fromHex(lineas[1].toLatin1());
  iniciarSodium();
  if (token.size() != kBytesToken || nombreDeToken(token) != nombre)
    return rechazo(QStringLiteral("El testigo de TAV32 está alterado."));
  if (lineas[2].compare(verbo, Qt::CaseInsensitive) != 0)
    return rechazo(
        QStringLiteral("El testigo de TAV32 se emitió para otra orden (%1).").arg(lineas[2]));
  const QDateTime emitido = QDateTime::fromString(lineas[4], Qt::ISODate);
  const qint64 edad = emitido.isValid() ? emitido.secsTo(ahora) : -1;
  // A small lead allows for clocks read a moment apart; a pass from the future is forged.
  if (!emitido.isValid() || edad < -5 || edad > kVigenciaTestigoSegundos)
    return rechazo(QStringLiteral("El testigo de TAV32 ha caducado."));
  return {true, {}, lineas[2], lineas[3]};
}

QString ProgramaLumio32p(const QString& carpetaEjecutable) {
  return QDir(carpetaEjecutable).absoluteFilePath(QStringLiteral("Lumio32p"));
}

QStringList ArgumentosLumio32p(const QString& verbo, const QString& testigo, const QString& raiz) {
  QStringList argumentos{verbo};
  if (!testigo.isEmpty()) argumentos << testigo;
  argumentos << QStringLiteral("--root") << raiz;
  return argumentos;
}

}  // namespace tav::common
