/*
 * Builds the exceptions of the dBASE layer: a Spanish sentence for the user, an ErrorKind for code
 * that must choose what to do next, and the table and field or tag concerned. The factories only
 * return a DbfError; the caller throws it, as DbtFile::open() does with io() and
 * memoFileMissing(). Factories given a path show the bare file name and derive the table from it,
 * while the others take the table name directly. System error numbers go through io(), which picks
 * special wording for a few of them and otherwise joins a verb for the step with a cause. No state
 * is kept between calls.
 */
#include "dbf/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace tav::dbf {

// The message goes to the UserError base, while the kind, table and detail stay separate so that a
// handler need not parse translated text. The detail holds a field or tag name. Table and detail
// may both be empty, as in memoFileLocked().
DbfError::DbfError(ErrorKind kind, const QString& message, const QString& table,
                   const QString& detail)
    : core::UserError(message), kind_(kind), table_(table), detail_(detail) {}

namespace errors {

namespace {

// Messages name the file without its folder; io() adds the folder itself in the one case that
// needs it.
QString fileName(const QString& path) { return QFileInfo(path).fileName(); }
// Cuts only the last extension, so «clientes.dbt» gives «clientes» and «a.b.dbf» gives «a.b».
// DbtFile::open() derives its table name the same way, so errors from both routes agree on the
// table.
QString tableOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

// The infinitives complete «Error de entrada/salida al %1» in io(), so a new step needs a word
// that reads correctly after «al».
QString verb(IoStep step) {
  switch (step) {
    case IoStep::Open:
      return QStringLiteral("abrir");
    case IoStep::Create:
      return QStringLiteral("crear");
    case IoStep::Read:
      return QStringLiteral("leer");
    case IoStep::Write:
      return QStringLiteral("escribir");
    case IoStep::Lock:
      return QStringLiteral("bloquear");
    case IoStep::Rename:
      return QStringLiteral("renombrar");
  }
  // Reached only by a value outside the cases above; the message then simply lacks its verb.
  return {};
}

// The causes a user can act on, in Spanish; the rest in the system's own words.
QString cause(int error) {
  // The phrases start in lower case and have no final stop because io() places them after a colon
  // and adds the stop itself.
  switch (error) {
    case EIO:
      return QStringLiteral("fallo del disco o de la red");
    case EROFS:
      return QStringLiteral("el disco es de sólo lectura");
    // Both numbers mean a refusal to the user. For a memo file opened for writing, DbtFile::open()
    // reports these two and EROFS through fileReadOnly() instead, so they get here from it only on
    // a read-only open.
    case EACCES:
    case EPERM:
      return QStringLiteral("permiso denegado");
    case ENOENT:
      return QStringLiteral("el fichero no existe");
    case EFBIG:
      return QStringLiteral("el fichero es demasiado grande");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("hay demasiados ficheros abiertos");
    case ENOMEM:
      return QStringLiteral("no queda memoria");
    default:
      // strerror() returns bytes in the encoding of the system locale, hence fromLocal8Bit() and
      // not a UTF-8 conversion.
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

}  // namespace

// ---- tables and records ---------------------------------------------------------------------

DbfError tableNotFound(const QString& table) {
  return DbfError(ErrorKind::NotFound, QStringLiteral("No existe la tabla «%1»").arg(table), table);
}
DbfError tableInUse(const QString& table) {
  return DbfError(ErrorKind::InUse,
                  QStringLiteral("La tabla «%1» está en uso por otro usuario").arg(table), table);
}
DbfError tableReadOnly(const QString& table) {
  return DbfError(ErrorKind::ReadOnly,
                  QStringLiteral("La tabla «%1» está abierta sólo para lectura").arg(table), table);
}
// Shares the kind InUse with tableInUse(), although here the complaint is how the table was opened
// and not that another user has it. A handler that must tell the two apart cannot do so by kind.
DbfError needsExclusive(const QString& table) {
  return DbfError(
      ErrorKind::InUse,
      QStringLiteral("La tabla «%1» debe estar abierta en exclusiva para esta operación")
          .arg(table),
      table);
}
DbfError tableLocked(const QString& table) {
  return DbfError(ErrorKind::Locked,
                  QStringLiteral("La tabla «%1» está bloqueada por otro usuario").arg(table),
                  table);
}
// The sentence does not name the table; it travels only in the table member.
DbfError recordLocked(const QString& table) {
  return DbfError(ErrorKind::Locked, QStringLiteral("El registro está bloqueado por otro usuario"),
                  table);
}
DbfError fileCorrupt(const QString& path) {
  return DbfError(ErrorKind::Corrupt,
                  QStringLiteral("El fichero «%1» está dañado").arg(fileName(path)), tableOf(path));
}
DbfError headerCorrupt(const QString& path, const QString& why) {
  return DbfError(ErrorKind::Corrupt,
                  QStringLiteral("El fichero «%1» está dañado: %2").arg(fileName(path), why),
                  tableOf(path));
}
DbfError fileReadOnly(const QString& path) {
  return DbfError(ErrorKind::ReadOnly,
                  QStringLiteral("El fichero «%1» es de sólo lectura").arg(fileName(path)),
                  tableOf(path));
}
// Invalid, where foreignTable() and encryptedTable() use ReadOnly: those tables can still be
// opened for reading, this one cannot be opened in any mode.
DbfError foxProTable(const QString& table) {
  return DbfError(
      ErrorKind::Invalid,
      QStringLiteral("La tabla «%1» es de FoxPro, no de dBASE, y no se puede abrir").arg(table),
      table);
}
DbfError foreignTable(const QString& table) {
  return DbfError(
      ErrorKind::ReadOnly,
      QStringLiteral("La tabla «%1» no es de dBASE: sólo puede abrirse para lectura").arg(table),
      table);
}
DbfError encryptedTable(const QString& table) {
  return DbfError(
      ErrorKind::ReadOnly,
      QStringLiteral("La tabla «%1» está cifrada: sólo puede abrirse para lectura").arg(table),
      table);
}
DbfError badDefinition(const QString& table, const QString& why) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("Definición no válida de la tabla «%1»: %2").arg(table, why),
                  table);
}
// The arguments are chained because the record is a number and the multi-argument arg() takes only
// strings. Each call fills the lowest marker left, so the table must come first.
DbfError noSuchRecord(const QString& table, std::uint32_t recno) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("La tabla «%1» no tiene el registro %2").arg(table).arg(recno),
                  table);
}
DbfError foreignRecord(const QString& table) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("El registro no pertenece a la tabla «%1»").arg(table), table);
}
// The sentence puts the field before the table, but the constructor takes the table first and the
// field as detail; keep the two orders apart when editing.
DbfError noSuchField(const QString& table, const QString& field) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("No existe el campo «%1» en la tabla «%2»").arg(field, table),
                  table, field);
}
DbfError noSuchFieldNumber(int field) {
  return DbfError(ErrorKind::Invalid, QStringLiteral("El campo %1 no existe").arg(field));
}
// Only the field is known at this point, so the table stays empty and the field goes in the
// detail. The same holds for valueTooWide().
DbfError badValue(const QString& field, const QString& why) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("Valor no válido para el campo «%1»: %2").arg(field, why), {},
                  field);
}
DbfError valueTooWide(const QString& field, const QString& value) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("El valor %1 no cabe en el campo «%2»").arg(value, field), {},
                  field);
}
DbfError noCurrentRecord(const QString& table) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("No hay ningún registro activo en la tabla «%1»").arg(table),
                  table);
}

// ---- memo file ------------------------------------------------------------------------------

DbfError memoFileMissing(const QString& table) {
  return DbfError(ErrorKind::NotFound,
                  QStringLiteral("No existe el fichero de memos de la tabla «%1»").arg(table),
                  table);
}
// Same condition as the overload above, for a caller that knows which record led to the memo file;
// the kind is NotFound in both.
DbfError memoFileMissing(const QString& table, std::uint32_t recno) {
  return DbfError(ErrorKind::NotFound,
                  QStringLiteral("No existe el fichero de memos de la tabla «%1» (registro %2)")
                      .arg(table)
                      .arg(recno),
                  table);
}
// The text shows %2 before %1, yet arg() fills markers by number, so the calls run table, record,
// reason. For record 12 of «clientes» with a pointer past the end, DbtFile::read() yields «El memo
// del registro 12 de la tabla «clientes» está dañado: apunta más allá del final del fichero de
// memos».
DbfError memoDamaged(const QString& table, std::uint32_t recno, const QString& why) {
  return DbfError(ErrorKind::Corrupt,
                  QStringLiteral("El memo del registro %2 de la tabla «%1» está dañado: %3")
                      .arg(table)
                      .arg(recno)
                      .arg(why),
                  table);
}
DbfError memoFileLocked() {
  return DbfError(ErrorKind::Locked,
                  QStringLiteral("El fichero de memos está bloqueado por otro usuario"));
}

// ---- production index -----------------------------------------------------------------------

DbfError indexMissing(const QString& table) {
  // StaleIndex covers a missing index, an outdated one and an unsupported format, since rebuilding
  // answers all three. indexNotFound() and indexCorrupt() have kinds of their own, so a handler
  // that looks only for StaleIndex does not catch them.
  return DbfError(
      ErrorKind::StaleIndex,
      QStringLiteral("Falta el índice de la tabla «%1»: hay que regenerar los índices.").arg(table),
      table);
}
DbfError indexStale(const QString& table) {
  return DbfError(
      ErrorKind::StaleIndex,
      QStringLiteral("El índice de la tabla «%1» no está al día: hay que regenerar los índices.")
          .arg(table),
      table);
}
// Kept apart from indexStale() because the advice differs: here the user has to close the table
// elsewhere and try again, not rebuild by hand. The kind is the same, so only the text tells them
// apart.
DbfError indexStaleInUse(const QString& table) {
  return DbfError(
      ErrorKind::StaleIndex,
      QStringLiteral("El índice de la tabla «%1» quedó sin actualizar porque otro puesto se "
                     "interrumpió mientras escribía en ella. Se regenerará solo en cuanto la tabla "
                     "no esté abierta en ningún otro puesto ni en otra ventana: ciérrela allí y "
                     "vuelva a intentarlo.")
          .arg(table),
      table);
}
DbfError indexNotFound(const QString& path) {
  return DbfError(ErrorKind::NotFound,
                  QStringLiteral("No se encuentra el índice «%1».").arg(fileName(path)),
                  tableOf(path));
}
DbfError indexCorrupt(const QString& path, const QString& what) {
  return DbfError(ErrorKind::Corrupt,
                  QStringLiteral("El índice «%1» está dañado (%2). Reconstruya los índices.")
                      .arg(fileName(path), what),
                  tableOf(path));
}
DbfError indexUnsupported(const QString& path) {
  // The kind is StaleIndex and not Corrupt: the file is not called damaged, only written in a
  // format that is not accepted.
  return DbfError(ErrorKind::StaleIndex,
                  QStringLiteral("Índice «%1»: formato de índice no admitido: reconstruya los índices.")
                      .arg(fileName(path)),
                  tableOf(path));
}
DbfError indexReadOnly(const QString& path) {
  return DbfError(
      ErrorKind::ReadOnly,
      QStringLiteral("El índice «%1» está abierto sólo para lectura.").arg(fileName(path)),
      tableOf(path));
}
DbfError indexLocked(const QString& table) {
  return DbfError(
      ErrorKind::Locked,
      QStringLiteral("El índice de la tabla «%1» está bloqueado por otro usuario.").arg(table),
      table);
}
DbfError noSuchTag(const QString& table, const QString& tag) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("No existe el índice «%1» en la tabla «%2»").arg(tag, table),
                  table, tag);
}
// The operation is inserted after «para», so callers must pass a Spanish phrase that fits there.
DbfError noActiveTag(const QString& table, const QString& operation) {
  return DbfError(
      ErrorKind::Invalid,
      QStringLiteral("La tabla «%1» no tiene un índice activo para %2").arg(table, operation),
      table);
}
DbfError tagNotCreated(const QString& table, const QString& tag, const QString& why) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("No se puede crear la etiqueta «%1»: %2").arg(tag, why), table,
                  tag);
}
DbfError tagNotMaintained(const QString& table, const QString& tag, const QString& why) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("La etiqueta «%1» no se puede mantener: %2").arg(tag, why), table,
                  tag);
}
// The tag goes in the detail, which lets a handler find the index that refused the duplicate
// without reading the message.
DbfError keyViolation(const QString& table, const QString& tag) {
  return DbfError(
      ErrorKind::KeyViolation,
      QStringLiteral("Clave duplicada en el índice «%1» de la tabla «%2»").arg(tag, table), table,
      tag);
}
// Neither table nor tag appears in the sentence; both are available only through the members.
DbfError searchValueNotNumeric(const QString& table, const QString& tag) {
  return DbfError(ErrorKind::Invalid, QStringLiteral("Valor de búsqueda no numérico."), table, tag);
}
DbfError badExpression(const QString& expression, const QString& why) {
  return DbfError(ErrorKind::Invalid,
                  QStringLiteral("Expresión de índice incorrecta «%1»: %2").arg(expression, why));
}

// ---- input/output ---------------------------------------------------------------------------

DbfError io(IoStep step, const QString& path, int error) {
  // Both are put right by hand in the folder, so the message says which folder.
  if (error == ELOOP || error == kNotAFile) {
    // absolutePath() completes a relative path from the current directory, so the user sees a full
    // folder, written with the separators of the platform.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // Only two numbers enter this branch, so whatever is not ELOOP is kNotAFile. Both texts take
    // the file as %1 and the folder as %2, which lets one arg() call below serve either.
    const QString what = error == ELOOP
                             ? QStringLiteral("El fichero «%1» de la carpeta «%2» es un enlace a "
                                              "otro sitio")
                             : QStringLiteral("«%1», en la carpeta «%2», no es un fichero sino "
                                              "una tubería, un dispositivo o una carpeta");
    return DbfError(ErrorKind::Io,
                    what.arg(fileName(path), folder) +
                        QStringLiteral(": no se abre. Bórrelo o sustitúyalo por el fichero "
                                       "verdadero."),
                    tableOf(path));
  }
  // A full disk and an exhausted quota read the same to the user. The sentence speaks of writing
  // whatever the step is, so a failed Create is reported as a write too.
  if (error == ENOSPC || error == EDQUOT)
    return DbfError(
        ErrorKind::Io,
        QStringLiteral("No queda espacio en el disco al escribir «%1».").arg(fileName(path)),
        tableOf(path));
  // The general case: Open on «clientes.dbt» with EMFILE gives «Error de entrada/salida al abrir
  // «clientes.dbt»: hay demasiados ficheros abiertos.», with «clientes» as the table.
  return DbfError(ErrorKind::Io,
                  QStringLiteral("Error de entrada/salida al %1 «%2»: %3.")
                      .arg(verb(step), fileName(path), cause(error)),
                  tableOf(path));
}

}  // namespace errors

}  // namespace tav::dbf
