/*
 * Decides from names and sizes whether a backup archive may be restored, and extracts it once it
 * passes. ExtraerCopia runs the name check, then the size check, then the extraction, so a refusal
 * by either check comes before anything is written. Both public name checks gather the entries of
 * the destination that are not plain files and share one comparison. Names are compared in the
 * folded form of NombreDeCopiaComparable, so a set and the name looked up in it must both have
 * gone through it. ComprobarContenido is a separate call that ExtraerCopia does not make.
 */
#include "LecturaCopia.h"

#include <sys/statvfs.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include "core/UserError.h"

namespace tav::exchange {

namespace {

using core::UserError;

QString nativa(const QString& ruta) { return QDir::toNativeSeparators(ruta); }

[[noreturn]] void rechazar(const zip::ZipReader& archivo, const QString& nombre,
                           const QString& motivo) {
  // The text promises that nothing was restored, so this may only be called before extraction. The
  // three values go into one arg call, which keeps a "%2" inside an entry name as plain text.
  throw UserError(QStringLiteral("La copia %1 contiene un nombre no permitido: \"%2\" %3. No se ha "
                                 "recuperado nada.")
                      .arg(nativa(archivo.path()), nombre, motivo));
}

}  // namespace

namespace {

// ComprobarNombres against the names of `destino` (shown as `nombreDestino`) that are not plain
// files, in the form NombreDeCopiaComparable gives.
void comprobarNombres(const zip::ZipReader& archivo, const QSet<QString>& noFicheros,
                      const QString& nombreDestino, const QStringList& reservados) {
  // The sets below hold bare names, so an entry carrying a folder in its name would match nothing;
  // flatness has to be settled first.
  archivo.checkFlat();
  QSet<QString> carpetas;
  for (const QString& r : reservados) carpetas.insert(NombreDeCopiaComparable(r));
  for (const zip::EntryInfo& e : archivo.entries()) {
    const QString nombre = NombreDeCopiaComparable(e.name);
    if (carpetas.contains(nombre))
      rechazar(archivo, e.name, QStringLiteral("es una carpeta del curso"));
    if (noFicheros.contains(nombre))
      rechazar(archivo, e.name,
               QStringLiteral("es en %1 algo que no es un fichero").arg(nombreDestino));
  }
}

}  // namespace

void ComprobarNombres(const zip::ZipReader& archivo, const QString& destino,
                      const QStringList& reservados) {
  // What the folder holds that is not a plain file (a folder, a link, a device), by the name
  // the restore compares: the year's tables are found without regard to case.
  QSet<QString> noFicheros;
  // Hidden and System bring in dot entries, devices and broken links, which a plain listing omits.
  // The link test is separate because isFile follows links and answers true for a link to a file.
  for (const QFileInfo& f : QDir(destino).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot))
    if (!f.isFile() || f.isSymLink()) noFicheros.insert(NombreDeCopiaComparable(f.fileName()));
  comprobarNombres(archivo, noFicheros, nativa(destino), reservados);
}

void ComprobarNombres(const zip::ZipReader& archivo, const core::HeldFolder& destino,
                      const QStringList& reservados) {
  QSet<QString> noFicheros;
  for (const core::HeldFolder::Entry& e : destino.entries())
    if (e.kind != core::HeldFolder::Kind::File) noFicheros.insert(NombreDeCopiaComparable(e.name));
  comprobarNombres(archivo, noFicheros, destino.shown(), reservados);
}

QString NombreDeCopiaComparable(const QString& nombre) {
  // Folding before the capitals is what joins "ẞ" with "SS", since toUpper alone leaves "ẞ" as it
  // is. The capitals then join the dotless "ı" with "I", which folding keeps apart.
  return nombre.normalized(QString::NormalizationForm_KC).toCaseFolded().toUpper();
}

bool NombreSencillo(const QString& nombre) {
  // A compatibility character (the Kelvin sign) folds in case to its letter as well: only the
  // form that stands for itself is a name the program writes.
  return nombre == nombre.normalized(QString::NormalizationForm_KC) &&
         NombreDeCopiaComparable(nombre).compare(nombre, Qt::CaseInsensitive) == 0;
}

ParteDeTabla ParteDe(const QString& nombre) {
  const QString extension = QFileInfo(nombre).suffix().toUpper();
  if (extension == QLatin1String("DBF")) return ParteDeTabla::Tabla;
  if (extension == QLatin1String("DBT")) return ParteDeTabla::Memo;
  if (extension == QLatin1String("MDX")) return ParteDeTabla::Indice;
  if (extension == QLatin1String("JNL")) return ParteDeTabla::Diario;
  return ParteDeTabla::Otro;
}

// The form of the name is judged before its extension, so ".DBF" is refused for its empty base
// name although its extension is a table's.
bool FicheroDelAno(const QString& nombre, ClaseCopia clase) {
  const QFileInfo f(nombre);
  const QString extension = f.suffix().toUpper();
  // A name in a form of its own (a compatibility character, an accent in two pieces, a letter
  // whose capital is another letter's) is another name for the program, and no file it writes
  // is named so.
  if (!zip::isPlainFileName(nombre) || f.completeBaseName().isEmpty() || !NombreSencillo(nombre))
    return false;
  // Table files are accepted for all three kinds of folder, which is why Registro can answer false
  // for whatever is left.
  if (ParteDe(nombre) != ParteDeTabla::Otro) return true;
  switch (clase) {
    case ClaseCopia::Datos: {
      static const QStringList propios{QStringLiteral("DOC.INI"), QStringLiteral("SOLIC.DAT"),
                                       QStringLiteral("CENTRO.CLV")};
      return propios.contains(nombre.toUpper()) || extension == QLatin1String("TXT");
    }
    case ClaseCopia::Fotos: {
      static const QStringList imagenes{QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                        QStringLiteral("BMP"), QStringLiteral("PNG")};
      return imagenes.contains(extension);
    }
    case ClaseCopia::Registro:
      return false;
  }
  return false;
}

QStringList SinSuTabla(const QStringList& nombres) {
  const auto tabla = [](const QString& nombre) {
    // Only the last extension is dropped and the rest is folded: "alumnos.mdx" finds
    // "ALUMNOS.DBF", but "A.B.MDX" needs "A.B.DBF".
    return NombreDeCopiaComparable(QFileInfo(nombre).completeBaseName());
  };
  // The tables are collected in a pass of their own, so a memo listed ahead of its table is not
  // taken for a loose one.
  QSet<QString> tablas;
  for (const QString& n : nombres)
    if (ParteDe(n) == ParteDeTabla::Tabla) tablas.insert(tabla(n));
  QStringList sueltos;
  for (const QString& n : nombres) {
    const ParteDeTabla parte = ParteDe(n);
    if (parte != ParteDeTabla::Otro && parte != ParteDeTabla::Tabla && !tablas.contains(tabla(n)))
      sueltos << n;
  }
  return sueltos;
}

QString NombreRepetido(const QStringList& nombres) {
  QSet<QString> vistos;
  for (const QString& n : nombres) {
    const QString comparable = NombreDeCopiaComparable(n);
    // The later spelling is returned as written, so that the message can show it: "ALUMNOS.DBF"
    // followed by "alumnos.dbf" gives "alumnos.dbf".
    if (vistos.contains(comparable)) return n;
    vistos.insert(comparable);
  }
  return {};
}

void ComprobarContenido(const zip::ZipReader& archivo, ClaseCopia clase) {
  archivo.checkFlat();
  QStringList nombres;
  for (const zip::EntryInfo& e : archivo.entries()) {
    if (!FicheroDelAno(e.name, clase))
      rechazar(archivo, e.name, QStringLiteral("no es un fichero del curso"));
    nombres << e.name;
  }
  const QString repetido = NombreRepetido(nombres);
  // Empty can only mean no repeat here, because FicheroDelAno has already refused an entry without
  // a name.
  if (!repetido.isEmpty())
    rechazar(archivo, repetido,
             QStringLiteral("es el nombre de otro fichero de la copia escrito de otra forma"));
}

bool CabeEnUnaRecuperacion(std::uint64_t bytes, const LimitesRecuperacion& limites) {
  return bytes <= limites.tope;
}

void ComprobarTamano(const zip::ZipReader& archivo, const core::HeldFolder& carpeta,
                     const LimitesRecuperacion& limites) {
  const std::uint64_t declarado = archivo.declaredSize();
  if (!CabeEnUnaRecuperacion(declarado, limites))
    throw UserError(QStringLiteral("La copia %1 ocupa %2 una vez descomprimida, más de los %3 que "
                                   "admite una recuperación. No se ha recuperado nada.")
                        .arg(nativa(archivo.path()), TextoBytes(declarado),
                             TextoBytes(limites.tope)));
  // The disk of the folder held, whatever is at its name now.
  struct statvfs disco = {};
  // When the disk cannot be queried the archive goes on with only the cap checked.
  if (::fstatvfs(carpeta.fd(), &disco) != 0) return;
  const std::uint64_t libre = std::uint64_t(disco.f_bavail) * disco.f_frsize;
  // With the default margin, 1 GiB declared needs 1.25 GiB free, and exactly that much is enough.
  // The cap checked above keeps the default sum far from overflowing.
  if (declarado + limites.margen > libre)
    throw UserError(QStringLiteral("No hay sitio en el disco de %1 para la copia %2: necesita %3 y "
                                   "quedan libres %4, de los que se reservan %5 para seguir "
                                   "trabajando. No se ha recuperado nada.")
                        .arg(carpeta.shown(), nativa(archivo.path()), TextoBytes(declarado),
                             TextoBytes(libre), TextoBytes(limites.margen)));
}

void ExtraerCopia(const zip::ZipReader& archivo, const core::HeldFolder& destino,
                  const QStringList& reservados, const core::HeldFolder& carpeta,
                  const QString& clave, const LimitesRecuperacion& limites,
                  const zip::Progress& avance) {
  ComprobarNombres(archivo, destino, reservados);
  ComprobarTamano(archivo, carpeta, limites);
  archivo.extractAll(carpeta, clave, avance);
}

QString TextoBytes(std::uint64_t bytes) {
  const QLocale es(QLocale::Spanish, QLocale::Spain);
  if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
  const char* unidades[] = {"KB", "MB", "GB", "TB"};
  double valor = double(bytes);
  // Starts one below the first unit: at least 1024 bytes reach this point, so the loop runs once
  // or more and leaves an index from 0 to 3.
  int u = -1;
  while (valor >= 1024 && u < 3) valor /= 1024, ++u;
  // Tested before rounding: 1536 bytes read "1,5 KB" and 4 GiB reads "4 GB", while one byte over 1
  // MB reads "1,0 MB".
  const bool entero = valor == double(std::uint64_t(valor));
  return es.toString(valor, 'f', entero ? 0 : 1) + u' ' + QLatin1String(unidades[u]);
}

}  // namespace tav::exchange
