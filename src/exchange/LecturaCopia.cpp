#include "LecturaCopia.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStorageInfo>

#include "core/UserError.h"

namespace tav::exchange {

namespace {

using core::UserError;

QString nativa(const QString& ruta) { return QDir::toNativeSeparators(ruta); }

[[noreturn]] void rechazar(const zip::ZipReader& archivo, const QString& nombre,
                           const QString& motivo) {
  throw UserError(QStringLiteral("La copia %1 contiene un nombre no permitido: \"%2\" %3. No se ha "
                                 "recuperado nada.")
                      .arg(nativa(archivo.path()), nombre, motivo));
}

}  // namespace

void ComprobarNombres(const zip::ZipReader& archivo, const QString& destino,
                      const QStringList& reservados) {
  archivo.checkFlat();
  // What the folder holds that is not a plain file (a folder, a link, a device), by name in
  // upper case: the year's tables are found without regard to case.
  QSet<QString> noFicheros;
  for (const QFileInfo& f : QDir(destino).entryInfoList(
           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (!f.isFile() || f.isSymLink()) noFicheros.insert(f.fileName().toUpper());
  for (const zip::EntryInfo& e : archivo.entries()) {
    if (reservados.contains(e.name, Qt::CaseInsensitive))
      rechazar(archivo, e.name, QStringLiteral("es una carpeta del curso"));
    if (noFicheros.contains(e.name.toUpper()))
      rechazar(archivo, e.name,
               QStringLiteral("es en %1 algo que no es un fichero").arg(nativa(destino)));
  }
}

bool FicheroDelAno(const QString& nombre, ClaseCopia clase) {
  const QFileInfo f(nombre);
  const QString extension = f.suffix().toUpper();
  // A name in a form of its own (a compatibility character, an accent in two pieces) is another
  // name for the program, and no file it writes is named so.
  if (!zip::isPlainFileName(nombre) || f.completeBaseName().isEmpty() ||
      nombre != nombre.normalized(QString::NormalizationForm_KC))
    return false;
  static const QStringList tablas{QStringLiteral("DBF"), QStringLiteral("DBT"),
                                  QStringLiteral("MDX"), QStringLiteral("JNL")};
  if (tablas.contains(extension)) return true;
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

QString NombreDeCopiaComparable(const QString& nombre) {
  return nombre.normalized(QString::NormalizationForm_KC).toCaseFolded().toUpper();
}

void ComprobarContenido(const zip::ZipReader& archivo, ClaseCopia clase) {
  archivo.checkFlat();
  QSet<QString> vistos;
  for (const zip::EntryInfo& e : archivo.entries()) {
    if (!FicheroDelAno(e.name, clase))
      rechazar(archivo, e.name, QStringLiteral("no es un fichero del curso"));
    const QString comparable = NombreDeCopiaComparable(e.name);
    if (vistos.contains(comparable))
      rechazar(archivo, e.name,
               QStringLiteral("es el nombre de otro fichero de la copia escrito de otra forma"));
    vistos.insert(comparable);
  }
}

void ComprobarTamano(const zip::ZipReader& archivo, const QString& carpeta,
                     const LimitesRecuperacion& limites) {
  const std::uint64_t declarado = archivo.declaredSize();
  if (declarado > limites.tope)
    throw UserError(QStringLiteral("La copia %1 ocupa %2 una vez descomprimida, más de los %3 que "
                                   "admite una recuperación. No se ha recuperado nada.")
                        .arg(nativa(archivo.path()), TextoBytes(declarado),
                             TextoBytes(limites.tope)));
  const QStorageInfo disco(carpeta);
  const qint64 libre = disco.isValid() ? disco.bytesAvailable() : -1;
  if (libre >= 0 && declarado + limites.margen > std::uint64_t(libre))
    throw UserError(QStringLiteral("No hay sitio en el disco de %1 para la copia %2: necesita %3 y "
                                   "quedan libres %4, de los que se reservan %5 para seguir "
                                   "trabajando. No se ha recuperado nada.")
                        .arg(nativa(carpeta), nativa(archivo.path()), TextoBytes(declarado),
                             TextoBytes(std::uint64_t(libre)), TextoBytes(limites.margen)));
}

void ExtraerCopia(const zip::ZipReader& archivo, const QString& destino,
                  const QStringList& reservados, const QString& carpeta, const QString& clave,
                  const LimitesRecuperacion& limites, const zip::Progress& avance) {
  ComprobarNombres(archivo, destino, reservados);
  ComprobarTamano(archivo, carpeta, limites);
  archivo.extractAll(carpeta, clave, avance);
}

QString TextoBytes(std::uint64_t bytes) {
  const QLocale es(QLocale::Spanish, QLocale::Spain);
  if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
  const char* unidades[] = {"KB", "MB", "GB", "TB"};
  double valor = double(bytes);
  int u = -1;
  while (valor >= 1024 && u < 3) valor /= 1024, ++u;
  const bool entero = valor == double(std::uint64_t(valor));
  return es.toString(valor, 'f', entero ? 0 : 1) + u' ' + QLatin1String(unidades[u]);
}

}  // namespace tav::exchange
