#include "dbf/Errors.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace tav::dbf {

DbfError::DbfError(ErrorKind kind, const QString& message, const QString& table, const QString& detail)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), table_(table), detail_(detail) {}

namespace errors {

namespace {

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }
QString tableOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

QString verb(IoStep step) {
  switch (step) {
    case IoStep::Open: return QStringLiteral("abrir");
    case IoStep::Create: return QStringLiteral("crear");
    case IoStep::Read: return QStringLiteral("leer");
    case IoStep::Write: return QStringLiteral("escribir");
    case IoStep::Lock: return QStringLiteral("bloquear");
    case IoStep::Rename: return QStringLiteral("renombrar");
  }
  return {};
}

// The causes a user can act on, in Spanish; the rest by the system's own words.
QString cause(int error) {
  switch (error) {
    case EIO: return QStringLiteral("fallo del disco o de la red");
    case EROFS: return QStringLiteral("el disco es de sólo lectura");
    case EACCES: case EPERM: return QStringLiteral("permiso denegado");
    case ENOENT: return QStringLiteral("el fichero no existe");
    case EFBIG: return QStringLiteral("el fichero es demasiado grande");
    case EMFILE: case ENFILE: return QStringLiteral("hay demasiados ficheros abiertos");
    case ENOMEM: return QStringLiteral("no queda memoria");
    default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

}  // namespace

DbfError io(IoStep step, const QString& path, int error) {
  if (error == ENOSPC || error == EDQUOT)
    return DbfError(ErrorKind::Io,
                    QStringLiteral("No queda espacio en el disco al escribir «%1».").arg(fileName(path)),
                    tableOf(path));
  return DbfError(ErrorKind::Io,
                  QStringLiteral("Error de entrada/salida al %1 «%2»: %3.").arg(verb(step), fileName(path), cause(error)),
                  tableOf(path));
}

}  // namespace errors

}  // namespace tav::dbf
