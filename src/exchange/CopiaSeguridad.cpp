#include "CopiaSeguridad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "core/Paths.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "zip/ZipArchive.h"

namespace tav::exchange {

namespace {

using core::UserError;

const QString kTrabajoColocacion = QStringLiteral("RecuperaCopia");
const QString kSufijoPreparada = QStringLiteral(".RECUPERA");
const QString kNuevos = QStringLiteral("nuevos");
const QString kAntiguos = QStringLiteral("antiguos");
const QString kListo = QStringLiteral("LISTO");         // the files to set aside, one a line
const QString kApartados = QStringLiteral("APARTADOS");  // they are set aside

const QFileDevice::Permissions kSoloDueno =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString nativa(const QString& ruta) { return QDir::toNativeSeparators(ruta); }

void crearCarpetaPrivada(const QString& carpeta) {
  if (!QDir().mkpath(carpeta) || !QFile::setPermissions(carpeta, kSoloDueno))
    throw UserError(QStringLiteral("No se puede crear la carpeta %1").arg(nativa(carpeta)));
}

// Every file directly in `carpeta` (subfolders are not entered), by name.
QList<zip::SourceFile> ficherosDe(const QString& carpeta) {
  QList<zip::SourceFile> ficheros;
  const QDir dir(carpeta);
  if (!dir.exists()) return ficheros;
  for (const QFileInfo& f :
       dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
    ficheros << zip::SourceFile{f.filePath(), f.fileName()};
  return ficheros;
}

zip::Progress avanceDe(const Avance& avance, double desde, double hasta) {
  return [avance, desde, hasta](double hecho, const QString& fichero) {
    avance(desde + (hasta - desde) * hecho, hecho, fichero);
  };
}

// Writes one archive of `ficheros` and checks it read back; half of the share for each.
void escribirComprobada(const QString& archivo, const QList<zip::SourceFile>& ficheros,
                        const QString& comentario, const QString& clave, const Avance& avance,
                        double desde, double hasta) {
  const double mitad = (desde + hasta) / 2;
  zip::writeArchive(archivo, ficheros, {comentario, clave, avanceDe(avance, desde, mitad)});
  // The archive holds every pupil's data: readable by its owner alone wherever it lies. A disk
  // that keeps no permissions (a FAT memory stick) simply keeps none.
  QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  zip::ZipReader(archivo).verifyAgainst(ficheros, clave, avanceDe(avance, mitad, hasta));
}

QString destinoExistente(const QString& destino) {
  if (destino.trimmed().isEmpty() || !QFileInfo(destino).isDir())
    throw UserError(QStringLiteral("No existe la carpeta de destino %1").arg(nativa(destino)));
  return destino;
}

// ---- The swap of a staging folder into its destination ------------------------------------

bool esTabla(const QString& sufijo) {
  const QString s = sufijo.toUpper();
  return s == QLatin1String("DBF") || s == QLatin1String("MDX") || s == QLatin1String("DBT") ||
         s == QLatin1String("JNL");
}

// The files of `destino` the new ones replace: those of the same name without regard to case,
// and the index, memo and journal files of a table that comes anew (a restored table must not
// find the old memo beside it, nor an old journal whose pending image the engine would write
// back into it).
QStringList ficherosAApartar(const QString& nuevos, const QString& destino) {
  QSet<QString> nombres, tablas;
  for (const QFileInfo& f : QDir(nuevos).entryInfoList(QDir::Files | QDir::Hidden)) {
    nombres.insert(f.fileName().toUpper());
    if (f.suffix().toUpper() == QLatin1String("DBF")) tablas.insert(f.completeBaseName().toUpper());
  }
  QStringList apartar;
  for (const QFileInfo& f : QDir(destino).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
    if (nombres.contains(f.fileName().toUpper()) ||
        (esTabla(f.suffix()) && tablas.contains(f.completeBaseName().toUpper())))
      apartar << f.fileName();
  return apartar;
}

void mover(const QString& de, const QString& a) {
  QFile::remove(a);
  if (!QFile::rename(de, a))
    throw UserError(QStringLiteral("No se puede mover %1 a %2").arg(nativa(de), nativa(a)));
}

void escribirMarca(const QString& fichero, const QByteArray& contenido) {
  QSaveFile f(fichero);
  if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size() || !f.commit())
    throw UserError(QStringLiteral("No se puede escribir %1").arg(nativa(fichero)));
}

// From the mark on: set the old files aside, mark that, move the new ones in, drop the rest.
// Every step may be run again after a kill.
using Paso = std::function<void(int)>;

void terminarColocacion(const QString& preparada, const QString& destino, const Paso& trasPaso = {}) {
  int paso = 1;
  const auto siguiente = [&] {
    if (trasPaso) trasPaso(++paso);
  };
  const QDir p(preparada);
  if (!p.exists(kApartados)) {
    QFile lista(p.filePath(kListo));
    if (!lista.open(QIODevice::ReadOnly))
      throw UserError(QStringLiteral("No se puede leer %1").arg(nativa(lista.fileName())));
    const QStringList apartar = QString::fromUtf8(lista.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (!p.exists(kAntiguos) && !p.mkdir(kAntiguos))
      throw UserError(QStringLiteral("No se puede crear la carpeta %1").arg(nativa(p.filePath(kAntiguos))));
    for (const QString& nombre : apartar) {
      const QString viejo = QDir(destino).filePath(nombre);
      if (QFileInfo::exists(viejo)) mover(viejo, p.filePath(kAntiguos + u'/' + nombre));
      siguiente();
    }
    escribirMarca(p.filePath(kApartados), {});
    siguiente();
  }
  const QDir nuevos(p.filePath(kNuevos));
  for (const QString& nombre : nuevos.entryList(QDir::Files | QDir::Hidden)) {
    mover(nuevos.filePath(nombre), QDir(destino).filePath(nombre));
    siguiente();
  }
  if (!QDir(preparada).removeRecursively())
    throw UserError(QStringLiteral("No se puede borrar la carpeta %1").arg(nativa(preparada)));
}

// Moves the checked files of `preparada`/nuevos into `destino`, recorded as pending work of the
// data folder so that a kill is finished at the next start.
void colocar(const QString& carpetaDatos, const QString& preparada, const QString& destino,
             const Paso& trasPaso) {
  if (!QDir().mkpath(destino))
    throw UserError(QStringLiteral("No se puede crear la carpeta %1").arg(nativa(destino)));
  common::TrabajoPendiente trabajo(carpetaDatos, kTrabajoColocacion, {preparada, destino});
  if (trasPaso) trasPaso(0);
  const QStringList apartar = ficherosAApartar(QDir(preparada).filePath(kNuevos), destino);
  escribirMarca(QDir(preparada).filePath(kListo), apartar.join(u'\n').toUtf8());
  if (trasPaso) trasPaso(1);
  terminarColocacion(preparada, destino, trasPaso);
  trabajo.Terminado();
}

// Every table of `carpeta` opens and every row reads.
void comprobarTablas(const QString& carpeta, const QString& archivo) {
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files, QDir::Name)) {
    if (f.suffix().toUpper() != QLatin1String("DBF")) continue;
    try {
      auto t = dbf::Table::open(f.filePath(), {dbf::OpenMode::ReadOnly});
      for (std::uint32_t n = 1; n <= t->recordCount(); ++n) (void)t->read(n);
    } catch (const UserError& e) {
      throw UserError(QStringLiteral("La tabla %1 de la copia %2 está dañada: %3")
                          .arg(f.fileName(), nativa(archivo), e.message()));
    }
  }
}

// Extracts `archivo` into a staging folder beside `destino`, checks it and swaps it in.
void recuperarArchivo(const common::ContextoPrincipal& p, const zip::ZipReader& archivo,
                      const QString& destino, const QString& clave, bool tablas,
                      const Avance& avance, double desde, double hasta, const Paso& trasPaso) {
  const QString preparada = QDir::cleanPath(destino) + kSufijoPreparada;
  // What an earlier run left there is finished or discarded first.
  CompletaColocacion(preparada, destino);
  crearCarpetaPrivada(QDir(preparada).filePath(kNuevos));
  try {
    const QString nuevos = QDir(preparada).filePath(kNuevos);
    archivo.extractAll(nuevos, clave, avanceDe(avance, desde, hasta));
    if (tablas) comprobarTablas(nuevos, archivo.path());
  } catch (...) {
    QDir(preparada).removeRecursively();
    throw;
  }
  colocar(p.PathDatos, preparada, destino, trasPaso);
}

std::unique_ptr<zip::ZipReader> abrirSiExiste(const QString& ruta) {
  if (!QFileInfo::exists(ruta)) return nullptr;
  return std::make_unique<zip::ZipReader>(ruta);
}

}  // namespace

QString CarpetaBak(const QString& carpetaDatos) {
  const QString bak = QDir(carpetaDatos).filePath(QStringLiteral("BAK"));
  if (!QFileInfo(bak).isDir()) crearCarpetaPrivada(bak);
  return bak;
}

void CopiarDatos(const common::ContextoPrincipal& p, const QString& destino, const QString& unidad,
                 const QString& clave, const QDate& hoy, const Avance& avance) {
  const QDir dir(destinoExistente(destino));
  escribirComprobada(dir.filePath(kCopiaDatos), ficherosDe(p.PathDatos), p.PathDatos, clave,
                     avance, 0.0, 0.8);
  escribirComprobada(dir.filePath(kCopiaRegistro), ficherosDe(p.PathRegistro), QString(), clave,
                     avance, 0.8, 1.0);
  common::DocIni(p.PathDatos).registrarBackup(hoy, unidad);
}

void CopiarFotos(const common::ContextoPrincipal& p, const QString& destino, const QString& clave,
                 const Avance& avance) {
  const QDir dir(destinoExistente(destino));
  escribirComprobada(dir.filePath(kCopiaFotos), ficherosDe(p.PathFotos), p.PathDatos, clave,
                     avance, 0.0, 1.0);
}

QString PreguntaOtraCarpeta(const QString& comentario, const QString& carpetaDatos) {
  return QStringLiteral("Se está intentando recuperar la copia de seguridad de ") + comentario +
         QStringLiteral(" en ") + nativa(carpetaDatos) + QStringLiteral("     ¿Continuar?");
}

bool MismaCarpeta(const common::ContextoPrincipal& p, const QString& comentario,
                  const QString& carpeta) {
  if (comentario.trimmed().isEmpty()) return false;
  const QString propia = QDir::cleanPath(carpeta);
  if (QDir::cleanPath(comentario) == propia) return true;
  try {
    return QDir::cleanPath(core::resolveNoCase(p.Raiz.hostPath(comentario))) ==
           QDir::cleanPath(core::resolveNoCase(propia));
  } catch (const UserError&) {
    return false;  // a path outside the installation is another folder
  }
}

ResultadoRecuperacion Recuperar(common::ContextoPrincipal& p, const QString& origen,
                                bool soloFotos, const QString& clave,
                                const PreguntasRecuperacion& preguntas, const Avance& avance,
                                const Paso& trasPaso) {
  const QDir dir(destinoExistente(origen));
  const auto ano = p.TomarAnoEnExclusiva(2000);
  if (!ano)
    throw UserError(QStringLiteral(
        "Otro puesto está trabajando con este curso. Para recuperar la copia de seguridad, los "
        "demás puestos deben salir del programa o cambiar de curso; no se ha recuperado nada."));
  ResultadoRecuperacion r;
  // The photographs and the data come with the folder they were made from, which is asked
  // about when it is not this year's; the register is asked about on its own.
  const auto conCarpeta = [&](const QString& nombre, const QString& destino, bool tablas,
                              double desde, double hasta) {
    const auto archivo = abrirSiExiste(dir.filePath(nombre));
    if (!archivo)
      throw UserError(QStringLiteral("No existe la copia %1").arg(nativa(dir.filePath(nombre))));
    const QString comentario = archivo->comment();
    if (!MismaCarpeta(p, comentario, p.PathDatos) &&
        !(preguntas.otraCarpeta && preguntas.otraCarpeta(PreguntaOtraCarpeta(comentario, p.PathDatos)))) {
      r.omitidas << nombre;
      return;
    }
    recuperarArchivo(p, *archivo, destino, clave, tablas, avance, desde, hasta, trasPaso);
    r.recuperadas << nombre;
  };
  if (soloFotos) {
    conCarpeta(kCopiaFotos, p.PathFotos, false, 0.0, 1.0);
    return r;
  }
  conCarpeta(kCopiaDatos, p.PathDatos, true, 0.0, 0.8);
  if (const auto registro = abrirSiExiste(dir.filePath(kCopiaRegistro))) {
    if (preguntas.registro && preguntas.registro()) {
      recuperarArchivo(p, *registro, p.PathRegistro, clave, false, avance, 0.8, 1.0, trasPaso);
      r.recuperadas << kCopiaRegistro;
    } else {
      r.omitidas << kCopiaRegistro;
    }
  }
  return r;
}

void CompletaColocacion(const QString& preparada, const QString& destino) {
  if (!QFileInfo(preparada).isDir()) return;
  if (!QFileInfo::exists(QDir(preparada).filePath(kListo))) {
    // Never marked complete: the old files were not touched.
    if (!QDir(preparada).removeRecursively())
      throw UserError(QStringLiteral("No se puede borrar la carpeta %1").arg(nativa(preparada)));
    return;
  }
  terminarColocacion(preparada, destino);
}

void registrarTrabajos(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoColocacion, [](common::ContextoPrincipal&, const QStringList& a) {
    CompletaColocacion(a.value(0), a.value(1));
  });
}

}  // namespace tav::exchange
