#include "CopiaSeguridad.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "LecturaCopia.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "core/FileLock.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/PlainFile.h"
#include "core/PlainFolder.h"
#include "core/PrivateFiles.h"
#include "core/UserError.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"  // a restored copy is proved by reading every record of every table
#include "zip/ZipArchive.h"

namespace tav::exchange {

namespace {

using core::UserError;

// The kind of the pending-work records an earlier version wrote around a swap.
const QString kTrabajoColocacion = QStringLiteral("RecuperaCopia");
const QString kSufijoPreparada = QStringLiteral(".RECUPERA");
const QString kNuevos = QStringLiteral("nuevos");
const QString kAntiguos = QStringLiteral("antiguos");
// The markers of the stages of a swap, in the order they are reached.
const QString kListo = QStringLiteral("LISTO");
const QString kApartados = QStringLiteral("APARTADOS");
const QString kColocados = QStringLiteral("COLOCADOS");
// The folder of the pending-work records in the data folder (common/TrabajoPendiente).
// The menu code of the rights editor: "Claves &Acceso" under "&Utilidades".
const QString kCabeceraUtilidades = QStringLiteral("U");
const QString kCodigoClavesAcceso = QStringLiteral("UA");
const QString kTablaAccesos = QStringLiteral("ACCESOS");

QString nativa(const QString& ruta) { return QDir::toNativeSeparators(ruta); }

bool esFicheroNormal(const QFileInfo& f) { return f.isFile() && !f.isSymLink(); }
bool hayAlgo(const QFileInfo& f) { return f.exists() || f.isSymLink(); }

// Why a backup leaves out a file of the year.
enum class PorQueFuera {
  NoEsFichero,  // a link, a pipe or a folder at its name
  OtroNombre,   // a file with other names too (a hard link)
  Grande,       // past what a restore takes
  ConHuecos,    // far larger than what the disk holds of it
};

struct Omitido {
  QString nombre;
  PorQueFuera porque;
};

// What a backup takes from one folder (each file read through the folder held, never through
// its name again, up to the size it had), what they hold together, and the files of the year it
// leaves out there.
struct FicherosDeCopia {
  QList<zip::SourceFile> ficheros;
  std::uint64_t bytes = 0;
  QList<Omitido> omitidos;
};

// A file of the year is written record by record and page by page: the disk holds all its bytes
// but a block or two (a file system that compresses what it stores, a few times fewer). One the
// disk holds less than a sixteenth of, by more than 64 MB, was made that large by a seek or a
// truncation, not by writing: its size is not its contents. Backing it up would spend the time
// of reading all that size on nothing, and its restore would write all of it on the shared disk.
constexpr qint64 kHuecoTolerado = qint64(64) << 20;
constexpr qint64 kPartesEnDisco = 16;

std::optional<PorQueFuera> porQueFuera(const core::HeldFolder::Entry& f) {
  if (f.kind != core::HeldFolder::Kind::File) return PorQueFuera::NoEsFichero;
  // Another name of the same file may lie anywhere on the disk: the bytes would be another's.
  if (f.links > 1) return PorQueFuera::OtroNombre;
  if (!CabeEnUnaRecuperacion(std::uint64_t(f.size))) return PorQueFuera::Grande;
  if (f.size - f.allocated > kHuecoTolerado && f.allocated * kPartesEnDisco < f.size)
    return PorQueFuera::ConHuecos;
  return std::nullopt;
}

// Every file of the year directly in `carpeta` (subfolders are not entered), by name: what the
// program keeps there for its own work (lock files, plans, records) is not the year's, and a
// restore would refuse it; an index, memo or journal whose table is not there is no use without
// it, and a restore would not bring it. A name of the year's at which there is a link, a pipe or
// a folder is left out, never followed nor opened, and told: any workstation may have put it
// there; so is a file that its restore would not take or that is not what it seems (porQueFuera),
// as the file opened there tells it. Two files whose names a restore takes for one would make an
// archive no restore accepts: the backup is refused then, naming them.
FicherosDeCopia ficherosDe(const std::optional<core::HeldFolder>& carpeta, ClaseCopia clase) {
  FicherosDeCopia r;
  if (!carpeta) return r;
  QList<core::HeldFolder::Entry> tomados;
  QStringList nombres;
  for (const core::HeldFolder::Entry& visto : carpeta->entries()) {
    if (!FicheroDelAno(visto.name, clase)) continue;
    const core::HeldFolder::Entry f =
        visto.kind == core::HeldFolder::Kind::File ? carpeta->opened(visto.name) : visto;
    if (const auto porque = porQueFuera(f)) {
      r.omitidos << Omitido{f.name, *porque};
      continue;
    }
    tomados << f;
    nombres << f.name;
  }
  const QString repetido = NombreRepetido(nombres);
  if (!repetido.isEmpty()) {
    QString otro;
    for (const QString& n : nombres)
      if (n != repetido && NombreDeCopiaComparable(n) == NombreDeCopiaComparable(repetido))
        otro = n;
    throw UserError(QStringLiteral("En %1 hay dos ficheros con el mismo nombre escrito de otra "
                                   "forma, %2 y %3: una copia con los dos no se podría recuperar. "
                                   "Cambie el nombre de uno de ellos. No se ha hecho la copia.")
                        .arg(carpeta->shown(), otro, repetido));
  }
  const QStringList sueltos = SinSuTabla(nombres);
  for (const core::HeldFolder::Entry& f : tomados) {
    if (sueltos.contains(f.name)) continue;
    r.ficheros << zip::SourceFile{carpeta->shown(f.name), f.name, &*carpeta, f.size};
    r.bytes += std::uint64_t(f.size);
  }
  return r;
}

zip::Progress avanceDe(const Avance& avance, double desde, double hasta) {
  return [avance, desde, hasta](double hecho, const QString& fichero) {
    avance(desde + (hasta - desde) * hecho, hecho, fichero);
  };
}

QString destinoExistente(const QString& destino) {
  if (destino.trimmed().isEmpty() || !QFileInfo(destino).isDir())
    throw UserError(QStringLiteral("No existe la carpeta de destino %1").arg(nativa(destino)));
  return destino;
}

// Renames `de` to `a`, replacing a file `a` in the same step: there is no moment at which
// neither is there.
void mover(const QString& de, const QString& a) {
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(de).toStdString(), QFile::encodeName(a).toStdString(),
                          error);
  if (error)
    throw UserError(QStringLiteral("No se puede mover %1 a %2: %3")
                        .arg(nativa(de), nativa(a), QString::fromStdString(error.message())));
}

QStringList nombresDe(const zip::ZipReader& archivo) {
  QStringList nombres;
  for (const zip::EntryInfo& e : archivo.entries()) nombres << e.name;
  return nombres;
}

// ---- The backup ------------------------------------------------------------------------------

// What the backup says of an archive its restore would refuse for its size, instead of making it.
QString demasiadoGrande(const QString& archivo, std::uint64_t bytes) {
  return QStringLiteral(
             "La copia %1 ocuparía %2 una vez descomprimida, más de los %3 que admite "
             "una recuperación: no se podría recuperar. No se ha hecho la copia.")
      .arg(archivo, TextoBytes(bytes), TextoBytes(LimitesRecuperacion{}.tope));
}

// The archives of one backup, written in the folder held under temporary names made for them
// and checked there; put in place together, or removed (the previous archives untouched) when
// the backup fails before that. Nothing of them goes through the folder's name: whatever is put
// at it meanwhile, they are written, read back and renamed in the folder that was opened.
class ArchivosNuevos {
 public:
  explicit ArchivosNuevos(const core::HeldFolder& carpeta) : carpeta_(carpeta) {}

  // Writes `ficheros` as the archive `nombre` under a temporary name and checks it read back
  // from that same file: the entries and their contents against the files, and its size against
  // what a restore takes. Half of the share for each.
  void escribir(const QString& nombre, const FicherosDeCopia& ficheros, const QString& comentario,
                const QString& clave, const Avance& avance, double desde, double hasta) {
    const QString mostrado = carpeta_.shown(nombre);
    // Not written at all when its restore would refuse it anyway.
    if (!CabeEnUnaRecuperacion(ficheros.bytes))
      throw UserError(demasiadoGrande(mostrado, ficheros.bytes));
    const double mitad = (desde + hasta) / 2;
    // The archive holds every pupil's data: readable by its owner alone wherever it lies, and so
    // is the plain archive within an encrypted one, removed as soon as it is encrypted.
    auto archivo = std::make_unique<core::PlainFileReplacement>(carpeta_, nombre, true);
    std::uint64_t bytes = 0;
    {
      std::optional<core::PlainFileReplacement> interior;
      if (!clave.isEmpty()) interior.emplace(carpeta_, nombre, true);
      bytes = zip::writeArchive(archivo->fd(), mostrado, ficheros.ficheros,
                                {comentario, clave, avanceDe(avance, desde, mitad)},
                                interior ? interior->fd() : -1);
    }
    const zip::ZipReader escrita(archivo->fd(), mostrado, clave);
    escrita.verifyAgainst(ficheros.ficheros, clave, avanceDe(avance, mitad, hasta));
    if (!CabeEnUnaRecuperacion(escrita.declaredSize()))
      throw UserError(demasiadoGrande(mostrado, escrita.declaredSize()));
    resultado_.archivos.append({nombre, QString(), int(ficheros.ficheros.size()), bytes});
    nuevos_.push_back({nombre, std::move(archivo)});
  }

  // Every archive over the previous one of its name; each place is checked first, so that
  // anything else than a file there (a folder, a link) stops the backup before any archive is
  // replaced.
  ResultadoCopia colocar(const QString& carpeta) {
    for (const Nuevo& n : nuevos_) {
      const core::HeldFolder::Kind previo = carpeta_.kind(n.nombre);
      if (previo != core::HeldFolder::Kind::Missing && previo != core::HeldFolder::Kind::File)
        throw UserError(QStringLiteral("No se puede escribir la copia %1: hay otra cosa con ese "
                                       "nombre.")
                            .arg(carpeta_.shown(n.nombre)));
    }
    for (Nuevo& n : nuevos_) n.archivo->commit();
    nuevos_.clear();
    for (ArchivoEscrito& a : resultado_.archivos) a.carpeta = carpeta;
    return resultado_;
  }

 private:
  struct Nuevo {
    QString nombre;
    std::unique_ptr<core::PlainFileReplacement> archivo;
  };
  const core::HeldFolder& carpeta_;
  std::vector<Nuevo> nuevos_;
  ResultadoCopia resultado_;
};

// ---- The swap of a staging folder into its destination ---------------------------------------
//
// Any workstation may write the folders a restore works in, and may exchange a folder's name
// for a link to a folder elsewhere between two steps: the year's files would then be set aside,
// brought in or removed wherever it points. Every folder of a swap is held open once it is
// checked (core::HeldFolder), and every file is made, moved and removed through the folders
// held, never through a name again.

using Siguiente = std::function<void()>;
using core::HeldFolder;

// The name of the staging folder of `destino`, in the folder beside it.
QString nombrePreparada(const QString& destino) {
  return QFileInfo(QDir::cleanPath(destino)).fileName() + kSufijoPreparada;
}
// The folder the staging folder of `destino` lies in, beside it: the folder below which its
// names are never followed (core/PlainFolder.h).
QString juntoA(const QString& destino) { return QFileInfo(QDir::cleanPath(destino)).path(); }

// The folders of one swap, each held: the staging folder, the folder it lies in beside the
// destination, and the destination.
struct Colocacion {
  const HeldFolder& junto;
  const QString& nombre;  // the staging folder's, in `junto`
  const HeldFolder& preparada;
  const HeldFolder& destino;
};

bool hay(const HeldFolder& carpeta, const QString& nombre) {
  return carpeta.kind(nombre) != HeldFolder::Kind::Missing;
}

void escribirMarca(const HeldFolder& preparada, const QString& marca) {
  preparada.write(marca, {});
}

// Removes the staging folder at its name beside the destination, never followed; and, should
// what is there now be something else, what the folder held still holds.
void quitarPreparada(const HeldFolder& junto, const QString& nombre, const HeldFolder& preparada) {
  junto.removeTree(nombre);
  preparada.removeContents();
}

// The files of `destino` the files still waiting in `nuevos` replace: those of the same name as
// the restore compares names (NombreDeCopiaComparable, as its checks did), and the index, memo
// and journal files of a table that comes anew (a restored table must not find the old memo
// beside it, nor an old journal whose pending image the engine would write back into it). A
// file of the destination whose name is not written as the program writes names is no file of
// the year, and none of the archive's can be its namesake: it is left alone. Worked out from the
// files themselves every time, never from a list kept on disk: with nothing left waiting,
// nothing of the destination is touched. Anything but a folder of the destination counts, so
// that a link at a name to replace stops the swap (comprobarMovimientos) instead of staying.
QStringList ficherosAApartar(const std::optional<HeldFolder>& nuevos, const HeldFolder& destino) {
  const auto tabla = [](const QString& nombre) {
    return NombreDeCopiaComparable(QFileInfo(nombre).completeBaseName());
  };
  QSet<QString> nombres, tablas;
  if (nuevos)
    for (const HeldFolder::Entry& f : nuevos->entries()) {
      nombres.insert(NombreDeCopiaComparable(f.name));
      if (ParteDe(f.name) == ParteDeTabla::Tabla) tablas.insert(tabla(f.name));
    }
  QStringList apartar;
  if (nombres.isEmpty()) return apartar;
  for (const HeldFolder::Entry& f : destino.entries()) {
    if (f.kind == HeldFolder::Kind::Folder || !NombreSencillo(f.name)) continue;
    if (nombres.contains(NombreDeCopiaComparable(f.name)) ||
        (ParteDe(f.name) != ParteDeTabla::Otro && tablas.contains(tabla(f.name))))
      apartar << f.name;
  }
  return apartar;
}

// Every move of the swap still to be done is checked before the first one, so that a swap that
// cannot be finished leaves the destination as it was: each file to set aside is a plain file
// with no namesake among the old ones already set aside, each new file is a plain file, and what
// it will replace in the destination, if anything, is a plain file too (a folder of the year
// there would stop the swap half-way).
void comprobarMovimientos(const Colocacion& c, const std::optional<HeldFolder>& nuevos,
                          const std::optional<HeldFolder>& antiguos) {
  if (!hay(c.preparada, kApartados))
    for (const QString& nombre : ficherosAApartar(nuevos, c.destino))
      if (c.destino.kind(nombre) != HeldFolder::Kind::File || (antiguos && hay(*antiguos, nombre)))
        throw UserError(QStringLiteral("No se puede apartar %1 a %2.")
                            .arg(c.destino.shown(nombre), c.preparada.shown(kAntiguos)));
  if (!nuevos) return;
  for (const HeldFolder::Entry& f : nuevos->entries()) {
    const HeldFolder::Kind sitio = c.destino.kind(f.name);
    if (f.kind != HeldFolder::Kind::File ||
        (sitio != HeldFolder::Kind::Missing && sitio != HeldFolder::Kind::File))
      throw UserError(QStringLiteral("No se puede poner %1 en %2: uno de los dos no es un fichero.")
                          .arg(nuevos->shown(f.name), c.destino.shown(f.name)));
  }
}

// Moves the old files the new ones replace into the staging folder's "antiguos".
void apartarAntiguos(const Colocacion& c, const std::optional<HeldFolder>& nuevos,
                     const HeldFolder& antiguos, const Siguiente& siguiente) {
  for (const QString& nombre : ficherosAApartar(nuevos, c.destino)) {
    c.destino.rename(nombre, antiguos, nombre);
    siguiente();
  }
}

// Moves the new files into the destination.
void colocarNuevos(const HeldFolder& nuevos, const HeldFolder& destino,
                   const Siguiente& siguiente) {
  for (const HeldFolder::Entry& f : nuevos.entries()) {
    nuevos.rename(f.name, destino, f.name);
    siguiente();
  }
}

// Removes the staging folder of a swap whose new files are in place: the old files (in the
// staging folder, never in the destination), what is left of the new ones, then the markers in
// the order they were written, so that COLOCADOS stays to the end.
void limpiar(const Colocacion& c, const std::optional<HeldFolder>& antiguos,
             const std::optional<HeldFolder>& nuevos, const Siguiente& siguiente) {
  for (const auto& [nombre, carpeta] : {std::pair{kAntiguos, &antiguos}, {kNuevos, &nuevos}}) {
    if (*carpeta) (*carpeta)->removeContents();
    c.preparada.removeTree(nombre);
    siguiente();
  }
  for (const QString& marca : {kListo, kApartados, kColocados}) {
    c.preparada.remove(marca);
    siguiente();
  }
  quitarPreparada(c.junto, c.nombre, c.preparada);
  siguiente();
}

// From any marker on: the swap goes on from the stage reached to its end, with the new files of
// `nuevos` (held when they were extracted, or when a swap cut short is found). Every stage may
// be run again after a kill. A swap that ends with the destination no longer at its name put
// the files elsewhere: it is said, never taken for done.
void terminarColocacion(const Colocacion& c, const std::optional<HeldFolder>& nuevos,
                        const Siguiente& siguiente) {
  // The old files are set aside only into the real folder at its name: through a link planted
  // there the year's files would go wherever it points.
  std::optional<HeldFolder> antiguos = c.preparada.child(kAntiguos);
  if (!hay(c.preparada, kColocados)) {
    comprobarMovimientos(c, nuevos, antiguos);
    if (!hay(c.preparada, kApartados)) {
      antiguos = c.preparada.makeChild(kAntiguos, true);
      apartarAntiguos(c, nuevos, *antiguos, siguiente);
      escribirMarca(c.preparada, kApartados);
      siguiente();
    }
    if (nuevos) colocarNuevos(*nuevos, c.destino, siguiente);
    escribirMarca(c.preparada, kColocados);
    siguiente();
  }
  limpiar(c, antiguos, nuevos, siguiente);
  if (!c.destino.stillAtItsName())
    throw UserError(
        QStringLiteral("La carpeta %1 se ha cambiado por otra mientras se recuperaba en ella la "
                       "copia de seguridad: los ficheros recuperados no están en la carpeta que "
                       "hay ahora con ese nombre. Compruebe qué hay en ella y vuelva a recuperar "
                       "la copia.")
            .arg(c.destino.shown()));
}

// Copies the plain file `nombre` of `carpeta`, read through the folder held, to `destino`.
void copiarDe(const HeldFolder& carpeta, const QString& nombre, const QString& destino) {
  int error = 0;
  const int fd = carpeta.openFile(nombre, O_RDONLY, 0, error);
  QFile copia(destino);
  bool ok = fd >= 0 && copia.open(QIODevice::WriteOnly);
  char bloque[65536];
  while (ok) {
    const ssize_t n = ::read(fd, bloque, sizeof bloque);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = copia.write(bloque, n) == n;
  }
  if (fd >= 0) ::close(fd);
  if (!ok || !copia.flush())
    throw UserError(QStringLiteral("No se puede leer el fichero %1").arg(carpeta.shown(nombre)));
}

// Every table of `nuevos` opens and every row reads. The engine opens a table's files by their
// names, which in `nuevos` are not to be gone through again: each table is read from a copy of
// its files, read through the folder held, in a temporary folder of this program's own, where
// no other workstation can put anything in their way.
void comprobarTablas(const common::ContextoPrincipal& p, const HeldFolder& nuevos,
                     const QString& archivo) {
  const auto tabla = [](const QString& nombre) {
    return NombreDeCopiaComparable(QFileInfo(nombre).completeBaseName());
  };
  const QList<HeldFolder::Entry> ficheros = nuevos.entries();
  for (const HeldFolder::Entry& t : ficheros) {
    if (t.kind != HeldFolder::Kind::File || ParteDe(t.name) != ParteDeTabla::Tabla) continue;
    const QTemporaryDir aparte;
    if (!aparte.isValid())
      throw UserError(QStringLiteral("No se puede comprobar la copia %1: no se puede crear una "
                                     "carpeta temporal.")
                          .arg(p.Raiz.shownPath(archivo)));
    for (const HeldFolder::Entry& f : ficheros)
      if (f.kind == HeldFolder::Kind::File && ParteDe(f.name) != ParteDeTabla::Otro &&
          tabla(f.name) == tabla(t.name))
        copiarDe(nuevos, f.name, aparte.filePath(f.name));
    try {
      auto abierta = dbf::Table::open(aparte.filePath(t.name), {dbf::OpenMode::ReadOnly});
      for (std::uint32_t n = 1; n <= abierta->recordCount(); ++n) (void)abierta->read(n);
    } catch (const UserError&) {
      // The table's name tells the user nothing he can act on: the copy as a whole is unusable.
      throw UserError(QStringLiteral("La copia %1 está dañada: no se puede recuperar.")
                          .arg(p.Raiz.shownPath(archivo)));
    }
  }
}

// The folders of the year that lie in `destino`, and their staging folders: an archive may
// not hold a file of their names, whether they exist now or not.
QStringList carpetasDelAno(const common::ContextoPrincipal& p, const QString& destino) {
  const QString dentro = QDir::cleanPath(destino);
  QStringList nombres;
  for (const QString& carpeta :
       {QDir(p.PathDatos).filePath(QStringLiteral("BAK")),
        common::CarpetaTrabajosPendientes(p.PathDatos), p.PathDatos, p.PathFotos, p.PathRegistro,
        p.PathTerminal}) {
    if (carpeta.isEmpty()) continue;
    const QFileInfo f(QDir::cleanPath(carpeta));
    if (QDir::cleanPath(f.path()) == dentro)
      nombres << f.fileName() << f.fileName() + kSufijoPreparada;
  }
  return nombres;
}

// Extracts `archivo` into a staging folder beside `destino`, checks it and swaps it in.
ArchivoEscrito recuperarArchivo(const common::ContextoPrincipal& p, const zip::ZipReader& archivo,
                                const QString& destino, const QString& clave, bool tablas,
                                const Avance& avance, double desde, double hasta,
                                const Siguiente& siguiente) {
  const HeldFolder junto = p.Carpeta(juntoA(destino), false, juntoA(destino));
  const HeldFolder carpeta = p.Carpeta(destino);
  const QString nombre = nombrePreparada(destino);
  // What an earlier run left was put right before; one there now is another workstation's (and
  // anything else than a folder at its name is in the way, and said so).
  if (junto.child(nombre))
    throw UserError(
        QStringLiteral("Otro puesto está recuperando una copia en %1 (existe %2). No "
                       "se ha recuperado nada de la copia %3.")
            .arg(carpeta.shown(), junto.shown(nombre), p.Raiz.shownPath(archivo.path())));
  const HeldFolder preparada = junto.makeChild(nombre, true);
  const std::optional<HeldFolder> nuevos = preparada.makeChild(kNuevos, true);
  // Held while the staging folder is being filled: nobody takes it for one a kill left.
  core::FolderLock enCurso(preparada);
  try {
    if (enCurso.tryLock() != core::FolderLock::Result::Locked)
      throw UserError(QStringLiteral("No se puede bloquear la carpeta %1").arg(preparada.shown()));
    ExtraerCopia(archivo, carpeta, carpetasDelAno(p, destino), *nuevos, clave, {},
                 avanceDe(avance, desde, hasta));
    // An index, memo or journal without its table goes no further than the staging folder
    // (the question said so).
    for (const QString& suelto : SinSuTabla(nombresDe(archivo))) nuevos->remove(suelto);
    if (tablas) comprobarTablas(p, *nuevos, archivo.path());
  } catch (...) {
    try {
      quitarPreparada(junto, nombre, preparada);
    } catch (const core::IoError&) {
      // What stays is taken for an unfinished restore and removed at the next start.
    }
    throw;
  }
  ArchivoEscrito escrito{QFileInfo(archivo.path()).fileName(), NombreParaUsuario(p, destino)};
  for (const HeldFolder::Entry& f : nuevos->entries()) {
    if (f.kind != HeldFolder::Kind::File) continue;
    ++escrito.ficheros;
    escrito.bytes += std::uint64_t(f.size);
  }
  siguiente();
  escribirMarca(preparada, kListo);
  siguiente();
  terminarColocacion({junto, nombre, preparada, carpeta}, nuevos, siguiente);
  return escrito;
}

// An archive encrypted whole is opened with `clave`: a wrong one is refused here.
std::unique_ptr<zip::ZipReader> abrirSiExiste(const QString& ruta, const QString& clave) {
  if (!QFileInfo::exists(ruta)) return nullptr;
  return std::make_unique<zip::ZipReader>(ruta, clave);
}

// Whether the archive holds any file of the table `tabla` (the table, its index, memo or journal,
// or anything else under its name): each would change it once restored.
bool tieneFicheroDe(const zip::ZipReader& archivo, const QString& tabla) {
  const QString buscada = NombreDeCopiaComparable(tabla);
  for (const zip::EntryInfo& e : archivo.entries())
    if (NombreDeCopiaComparable(QFileInfo(e.name).baseName()) == buscada) return true;
  return false;
}

// The folders a restore writes, with what the user is told about each.
struct CarpetaDelAno {
  QString carpeta;
  QString que;    // "los datos"
  QString sigue;  // "los datos siguen como estaban"
};

QList<CarpetaDelAno> carpetasQueRecupera(const common::ContextoPrincipal& p) {
  return {{p.PathDatos, QStringLiteral("los datos"), QStringLiteral("los datos siguen como estaban")},
          {p.PathRegistro, QStringLiteral("el registro de documentos"),
           QStringLiteral("el registro de documentos sigue como estaba")},
          {p.PathFotos, QStringLiteral("las fotos"), QStringLiteral("las fotos siguen como estaban")}};
}

QString queEs(const QString& archivo) {
  if (archivo == kCopiaRegistro) return QStringLiteral("el registro de documentos");
  if (archivo == kCopiaFotos) return QStringLiteral("la copia de las fotos");
  return QStringLiteral("la copia de los datos");
}

QString cuanto(const ArchivoEscrito& a) {
  return QStringLiteral("%1 %2, %3")
      .arg(a.ficheros)
      .arg(a.ficheros == 1 ? QStringLiteral("fichero") : QStringLiteral("ficheros"),
           TextoBytes(a.bytes));
}

// When the copy was made: the date of the archive as its backup left it.
QString cuandoSeHizo(const zip::ZipReader& archivo) {
  const QDateTime hecha = QFileInfo(archivo.path()).lastModified();
  return QStringLiteral("el %1 a las %2")
      .arg(core::formatDate(hecha.date()), hecha.time().toString(QStringLiteral("HH:mm")));
}

// Up to five names, then how many more.
QString algunos(const QStringList& nombres) {
  constexpr int kNombrados = 5;
  QString texto = nombres.mid(0, kNombrados).join(QStringLiteral(", "));
  if (nombres.size() > kNombrados)
    texto += QStringLiteral(" y %1 más").arg(nombres.size() - kNombrados);
  return texto;
}

QString enumeracion(const QStringList& partes) {
  if (partes.size() < 2) return partes.join(QString());
  return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") +
         partes.last();
}

// Why files were left out, said after their names: the sentence for one file, or for several.
QString porQueSeOmite(PorQueFuera porque, bool uno) {
  switch (porque) {
    case PorQueFuera::NoEsFichero:
      return uno ? QStringLiteral(
                       "en su lugar hay un enlace, una tubería o una carpeta, no un "
                       "fichero corriente. Sustitúyalo por el fichero y vuelva a hacer "
                       "la copia.")
                 : QStringLiteral(
                       "en su lugar hay enlaces, tuberías o carpetas, no ficheros "
                       "corrientes. Sustitúyalos por los ficheros y vuelva a hacer la "
                       "copia.");
    case PorQueFuera::OtroNombre:
      return uno ? QStringLiteral(
                       "tiene también otro nombre (es un enlace duro) y puede ser "
                       "cualquier fichero del disco. Sustitúyalo por una copia del "
                       "fichero y vuelva a hacer la copia.")
                 : QStringLiteral(
                       "tienen también otro nombre (son enlaces duros) y pueden ser "
                       "cualesquiera ficheros del disco. Sustitúyalos por copias de los "
                       "ficheros y vuelva a hacer la copia.");
    case PorQueFuera::Grande:
      return (uno ? QStringLiteral("ocupa más de los %1 que admite una recuperación: con él, la "
                                   "copia no se podría recuperar.")
                  : QStringLiteral("ocupan más de los %1 que admite una recuperación: con ellos, "
                                   "la copia no se podría recuperar."))
          .arg(TextoBytes(LimitesRecuperacion{}.tope));
    case PorQueFuera::ConHuecos:
      return uno ? QStringLiteral(
                       "dice ocupar mucho más de lo que tiene en el disco, y el programa "
                       "no escribe así sus ficheros: recuperado, ocuparía en el disco "
                       "todo lo que dice.")
                 : QStringLiteral(
                       "dicen ocupar mucho más de lo que tienen en el disco, y el "
                       "programa no escribe así sus ficheros: recuperados, ocuparían en "
                       "el disco todo lo que dicen.");
  }
  return {};
}

// What a backup says of the files of the year it left out in `carpeta` (ficherosDe): one
// sentence for each reason, naming the files.
QStringList avisoOmitidos(const common::ContextoPrincipal& p, const QString& carpeta,
                          const QList<Omitido>& omitidos) {
  QStringList avisos;
  for (const PorQueFuera porque : {PorQueFuera::NoEsFichero, PorQueFuera::OtroNombre,
                                   PorQueFuera::Grande, PorQueFuera::ConHuecos}) {
    QStringList nombres;
    for (const Omitido& o : omitidos)
      if (o.porque == porque) nombres << o.nombre;
    if (nombres.isEmpty()) continue;
    const bool uno = nombres.size() == 1;
    avisos << QStringLiteral("%1 en la copia %2 de %3 (%4): %5")
                  .arg(uno ? QStringLiteral("No está") : QStringLiteral("No están"),
                       core::formatCount(nombres.size(), "fichero", "ficheros"),
                       NombreParaUsuario(p, carpeta), algunos(nombres), porQueSeOmite(porque, uno));
  }
  return avisos;
}

// What an archive holds, for a person: every file counted, the tables by name with their
// indexes, memos and journals, the files of tables it does not hold (left out, and said so),
// the other files by name.
QString queContiene(const zip::ZipReader& archivo) {
  const QStringList nombres = nombresDe(archivo);
  if (nombres.isEmpty()) return QStringLiteral("no contiene ningún fichero");
  const QStringList sueltos = SinSuTabla(nombres);
  QStringList tablas, otros;
  int indices = 0, memos = 0, diarios = 0;
  for (const QString& n : nombres) {
    if (sueltos.contains(n)) continue;
    switch (ParteDe(n)) {
      case ParteDeTabla::Tabla:
        tablas << QFileInfo(n).completeBaseName();
        break;
      case ParteDeTabla::Indice:
        ++indices;
        break;
      case ParteDeTabla::Memo:
        ++memos;
        break;
      case ParteDeTabla::Diario:
        ++diarios;
        break;
      case ParteDeTabla::Otro:
        otros << n;
        break;
    }
  }
  QStringList partes;
  if (!tablas.isEmpty()) {
    QStringList suyos;
    if (indices) suyos << core::formatCount(indices, "índice", "índices");
    if (memos) suyos << core::formatCount(memos, "fichero de memos", "ficheros de memos");
    if (diarios) suyos << core::formatCount(diarios, "diario de cambios", "diarios de cambios");
    partes << core::formatCount(tablas.size(), "tabla", "tablas") +
                  QStringLiteral(" (%1)").arg(algunos(tablas)) +
                  (suyos.isEmpty() ? QString() : QStringLiteral(" con ") + enumeracion(suyos));
  }
  if (!otros.isEmpty())
    partes << (partes.isEmpty()
                   ? core::formatCount(otros.size(), "fichero", "ficheros")
                   : core::formatCount(otros.size(), "fichero más", "ficheros más")) +
                  QStringLiteral(" (%1)").arg(algunos(otros));
  if (sueltos.size() == 1)
    partes << QStringLiteral("1 fichero de una tabla que la copia no trae (%1), que no se "
                             "recuperará")
                  .arg(sueltos.first());
  else if (!sueltos.isEmpty())
    partes << QStringLiteral("%1 ficheros de tablas que la copia no trae (%2), que no se "
                             "recuperarán")
                  .arg(QString::number(sueltos.size()), algunos(sueltos));
  return QStringLiteral("contiene %1, %2 en total: %3")
      .arg(core::formatCount(nombres.size(), "fichero", "ficheros"),
           TextoBytes(archivo.declaredSize()),
           enumeracion(partes));
}

// Why an archive brings no file to restore (none at all, or only files of tables it does not
// hold, which a restore never brings); empty when it brings some. Said instead of asking to
// replace anything with it.
QString nadaQueRecuperar(const common::ContextoPrincipal& p, const zip::ZipReader& archivo) {
  const QStringList nombres = nombresDe(archivo);
  const QStringList sueltos = SinSuTabla(nombres);
  if (sueltos.size() < nombres.size()) return {};
  const QString nombre = QFileInfo(archivo.path()).fileName();
  QString que = queEs(nombre);
  que[0] = que[0].toUpper();
  const QString texto = QStringLiteral("%1 (%2) no trae nada que recuperar: ")
                            .arg(que, p.Raiz.shownPath(archivo.path()));
  if (nombres.isEmpty()) return texto + QStringLiteral("no contiene ningún fichero.");
  if (sueltos.size() == 1)
    return texto + QStringLiteral(
                       "sólo contiene 1 fichero de una tabla que la copia no trae (%1), que no se "
                       "recupera.")
                       .arg(sueltos.first());
  return texto +
         QStringLiteral(
             "sólo contiene %1 ficheros de tablas que la copia no trae (%2), que no se recuperan.")
             .arg(QString::number(sueltos.size()), algunos(sueltos));
}

// The question asked before an archive replaces a folder of the year: when the copy was made,
// what it holds, and that all that was saved since is lost.
QString preguntaSustituir(const zip::ZipReader& archivo, bool fotos) {
  const QString cuando = cuandoSeHizo(archivo);
  const QString nombre = QFileInfo(archivo.path()).fileName();
  if (fotos)
    return QStringLiteral(
               "La copia de seguridad de las fotos (%1) se hizo %2 y %3.\n\nSi la "
               "recupera, las fotos de este curso volverán a ser las de la copia: se "
               "perderá todo lo que se haya guardado en las fotos desde %2.\n\n"
               "¿Recuperar la copia?")
        .arg(nombre, cuando, queContiene(archivo));
  return QStringLiteral(
             "La copia de seguridad de los datos (%1) se hizo %2 y %3.\n\nSi la "
             "recupera, los datos de este curso volverán a ser los de la copia: se "
             "perderá todo lo que se haya guardado en este curso desde %2.\n\n"
             "¿Recuperar la copia?")
      .arg(nombre, cuando, queContiene(archivo));
}

}  // namespace

QString RutaBak(const common::ContextoPrincipal& p) {
  return QDir(p.PathDatos).filePath(QStringLiteral("BAK"));
}

QString CarpetaBak(const common::ContextoPrincipal& p) {
  const QString bak = RutaBak(p);
  // Its archives hold every pupil's data: the folder is the owner's alone, also one an older
  // version made open to all; a link planted at its name would take them out of the year.
  p.AseguraCarpeta(bak, true, p.PathDatos);
  return bak;
}

QString NombreParaUsuario(const common::ContextoPrincipal& p, const QString& carpeta) {
  const QString ruta = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
  const QString programa = QDir::cleanPath(p.Raiz.programFolder());
  if (ruta == programa) return QStringLiteral("la carpeta del programa");
  if (ruta.startsWith(programa + u'/'))
    return QStringLiteral("%1, en la carpeta del programa").arg(nativa(ruta.mid(programa.size() + 1)));
  return p.Raiz.shownPath(ruta);
}

namespace {

bool mismaRuta(const QString& una, const QString& otra) {
  return QDir::cleanPath(QFileInfo(una).absoluteFilePath()) ==
         QDir::cleanPath(QFileInfo(otra).absoluteFilePath());
}

// The folder of the installation that `carpeta` is or lies in (ContextoPrincipal::BaseDe); empty
// for a folder outside all of them (a memory stick chosen in the window), for which BaseDe gives
// the folder above it: that one is no base of its own, as a folder of the installation is.
QString baseInstalada(const common::ContextoPrincipal& p, const QString& carpeta) {
  const QString base = p.BaseDe(carpeta);
  return p.BaseDe(base) == base ? base : QString();
}

// The folder a backup writes into, held: everything the backup writes goes through what was
// opened here, whatever is put at its name meanwhile. The year's BAK is made when missing and is
// the owner's alone (its archives hold every pupil's data; one an older version made open to all
// is closed); another folder of the installation is opened below the installation's folder it
// lies in, never through a link planted on the way; a folder outside it (a memory stick chosen
// in the window) is the user's own and is its own base, held as it opens.
core::HeldFolder carpetaDeCopia(const common::ContextoPrincipal& p, const QString& destino) {
  if (mismaRuta(destino, RutaBak(p))) return p.Carpeta(RutaBak(p), true, p.PathDatos);
  std::optional<core::HeldFolder> carpeta;
  if (!destino.trimmed().isEmpty()) {
    const QString base = baseInstalada(p, destino);
    carpeta = base.isEmpty() ? core::HeldFolder::openIfThere(destino, destino, &p.Raiz)
                             : p.CarpetaSiHay(destino, base);
  }
  if (!carpeta)
    throw UserError(
        QStringLiteral("No existe la carpeta de destino %1").arg(NombreParaUsuario(p, destino)));
  return std::move(*carpeta);
}

// A folder of the year whose files a backup takes, held for as long as it reads them; none when
// it is not there.
std::optional<core::HeldFolder> carpetaQueSeCopia(const common::ContextoPrincipal& p,
                                                  const QString& carpeta) {
  if (carpeta.isEmpty()) return std::nullopt;
  return p.CarpetaSiHay(carpeta);
}

}  // namespace

ResultadoCopia CopiarDatos(const common::ContextoPrincipal& p, const QString& destino,
                           const QString& unidad, const QString& clave, const QDate& hoy,
                           const Avance& avance) {
  const core::HeldFolder carpeta = carpetaDeCopia(p, destino);
  const std::optional<core::HeldFolder> carpetaDatos = carpetaQueSeCopia(p, p.PathDatos);
  const std::optional<core::HeldFolder> carpetaRegistro = carpetaQueSeCopia(p, p.PathRegistro);
  const FicherosDeCopia datos = ficherosDe(carpetaDatos, ClaseCopia::Datos);
  const FicherosDeCopia registro = ficherosDe(carpetaRegistro, ClaseCopia::Registro);
  ArchivosNuevos nuevos(carpeta);
  nuevos.escribir(kCopiaDatos, datos, p.PathDatos, clave, avance, 0.0, 0.8);
  nuevos.escribir(kCopiaRegistro, registro, QString(), clave, avance, 0.8, 1.0);
  ResultadoCopia r = nuevos.colocar(NombreParaUsuario(p, destino));
  r.avisos << avisoOmitidos(p, p.PathDatos, datos.omitidos)
           << avisoOmitidos(p, p.PathRegistro, registro.omitidos);
  // The archives are in place and good: a stamp that cannot be written is told, not a failure.
  try {
    common::DocIni(p.PathDatos).registrarBackup(hoy, unidad);
  } catch (const core::NotAPlainFileError&) {
    r.avisos << QStringLiteral(
        "No se ha anotado la fecha de esta copia, porque DOC.INI no es un fichero corriente: el "
        "programa seguirá recordando que hay que hacer la copia.");
  } catch (const core::IoError& e) {
    r.avisos << QStringLiteral("No se ha anotado la fecha de esta copia en DOC.INI: ") +
                    e.message();
  }
  return r;
}

ResultadoCopia CopiarFotos(const common::ContextoPrincipal& p, const QString& destino,
                           const QString& clave, const Avance& avance) {
  const core::HeldFolder carpeta = carpetaDeCopia(p, destino);
  const std::optional<core::HeldFolder> carpetaFotos = carpetaQueSeCopia(p, p.CarpetaFotos());
  const FicherosDeCopia fotos = ficherosDe(carpetaFotos, ClaseCopia::Fotos);
  ArchivosNuevos nuevos(carpeta);
  nuevos.escribir(kCopiaFotos, fotos, p.PathDatos, clave, avance, 0.0, 1.0);
  ResultadoCopia r = nuevos.colocar(NombreParaUsuario(p, destino));
  r.avisos << avisoOmitidos(p, p.PathFotos, fotos.omitidos);
  return r;
}

QString Resumen(const ResultadoCopia& r) {
  QString texto = QStringLiteral("La copia de seguridad se ha hecho y comprobado en %1:")
                      .arg(r.archivos.value(0).carpeta);
  for (const ArchivoEscrito& a : r.archivos)
    texto += QStringLiteral("\n- %1: %2.").arg(a.archivo, cuanto(a));
  for (const QString& aviso : r.avisos) texto += QStringLiteral("\n\nAtención: ") + aviso;
  return texto;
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

bool PuedeSustituirAccesos(const common::ContextoPrincipal& p) {
  return common::NivelAcceso(p, kCabeceraUtilidades) == common::AccesoTotal &&
         common::NivelAcceso(p, kCodigoClavesAcceso) == common::AccesoTotal;
}

ResultadoRecuperacion Recuperar(common::ContextoPrincipal& p, const QString& origen,
                                bool soloFotos, const QString& clave,
                                const PreguntasRecuperacion& preguntas, const Avance& avance,
                                const std::function<void(int paso)>& trasPaso) {
  const QDir dir(destinoExistente(origen));
  const auto ano = p.TomarAnoEnExclusiva(2000);
  if (!ano)
    throw UserError(QStringLiteral(
        "Otro puesto está trabajando con este curso. Para recuperar la copia de seguridad, los "
        "demás puestos deben salir del programa o cambiar de curso; no se ha recuperado nada."));
  ResultadoRecuperacion r;
  r.avisos = CompletaRecuperacionInterrumpida(p);
  int paso = 0;
  const Siguiente siguiente = [&] {
    if (trasPaso) trasPaso(paso++);
  };
  const auto abrir = [&](const QString& nombre) {
    auto archivo = abrirSiExiste(dir.filePath(nombre), clave);
    if (!archivo)
      throw UserError(QStringLiteral("No existe la copia %1").arg(nativa(dir.filePath(nombre))));
    // Encrypted whole and no password: said before anything is asked.
    archivo->checkOpened();
    return archivo;
  };
  // The photographs and the data come with the folder they were made from, which is asked
  // about when it is not this year's.
  const auto deEstaCarpeta = [&](const zip::ZipReader& archivo) {
    const QString comentario = archivo.comment();
    return MismaCarpeta(p, comentario, p.PathDatos) ||
           (preguntas.otraCarpeta &&
            preguntas.otraCarpeta(PreguntaOtraCarpeta(comentario, p.PathDatos)));
  };
  const auto recuperar = [&](const zip::ZipReader& archivo, const QString& destino, bool tablas,
                             double desde, double hasta) {
    r.escritos << recuperarArchivo(p, archivo, destino, clave, tablas, avance, desde, hasta,
                                   siguiente);
    r.recuperadas << QFileInfo(archivo.path()).fileName();
  };

  // An archive is refused for its names before anything is asked: first for where they would
  // go, then for anything that is not a file of the year.
  const auto comprobar = [&](const zip::ZipReader& archivo, const QString& destino,
                             ClaseCopia clase) {
    ComprobarNombres(archivo, destino, carpetasDelAno(p, destino));
    ComprobarContenido(archivo, clase);
  };
  // Nothing is asked about an archive that is refused; nothing is replaced before the user has
  // been told what the copy holds, from when, and what is lost.
  const auto sustituir = [&](const zip::ZipReader& archivo, bool fotos) {
    return preguntas.sustituir && preguntas.sustituir(preguntaSustituir(archivo, fotos));
  };

  // An archive with nothing to restore is not offered: asked, the user would be warned of a loss
  // for a restore that changes nothing.
  const auto comprobarQueTraeAlgo = [&](const zip::ZipReader& archivo) {
    const QString nada = nadaQueRecuperar(p, archivo);
    if (!nada.isEmpty()) throw UserError(nada + QStringLiteral(" No se ha recuperado nada."));
  };

  if (soloFotos) {
    const auto fotos = abrir(kCopiaFotos);
    comprobar(*fotos, p.CarpetaFotos(), ClaseCopia::Fotos);
    comprobarQueTraeAlgo(*fotos);
    if (!sustituir(*fotos, true)) {
      r.omitidas << kCopiaFotos;
      return r;
    }
    if (deEstaCarpeta(*fotos))
      recuperar(*fotos, p.PathFotos, false, 0.0, 1.0);
    else
      r.omitidas << kCopiaFotos;
    return r;
  }
  const auto datos = abrir(kCopiaDatos);
  const auto registro = abrirSiExiste(dir.filePath(kCopiaRegistro), clave);
  comprobar(*datos, p.PathDatos, ClaseCopia::Datos);
  if (registro) {
    registro->checkOpened();
    comprobar(*registro, p.PathRegistro, ClaseCopia::Registro);
  }
  comprobarQueTraeAlgo(*datos);
  // The users table brings its users, passwords and rights: only one who may change those
  // here may put the archive's in their place, and he is told first. Any of its files counts:
  // its journal alone would rewrite its rows.
  const bool conAccesos = tieneFicheroDe(*datos, kTablaAccesos);
  if (conAccesos && !PuedeSustituirAccesos(p))
    throw UserError(QStringLiteral(
        "La copia de los datos sustituye los usuarios, las contraseñas y los permisos del curso: "
        "sólo puede recuperarla un usuario con acceso total a «Claves de acceso». No se ha "
        "recuperado nada."));
  if (!sustituir(*datos, false)) {
    r.omitidas << kCopiaDatos;
    if (registro) r.omitidas << kCopiaRegistro;
    return r;
  }
  if (!deEstaCarpeta(*datos)) {
    r.omitidas << kCopiaDatos;
  } else if (conAccesos && !(preguntas.accesos && preguntas.accesos(kPreguntaAccesos))) {
    r.omitidas << kCopiaDatos;
    if (registro) r.omitidas << kCopiaRegistro;
    return r;
  } else {
    recuperar(*datos, p.PathDatos, true, 0.0, 0.8);
  }
  // The register is common to every year: asked about on its own, when it brings anything.
  if (registro) {
    if (!nadaQueRecuperar(p, *registro).isEmpty())
      r.vacias << kCopiaRegistro;
    else if (preguntas.registro && preguntas.registro())
      recuperar(*registro, p.PathRegistro, false, 0.8, 1.0);
    else
      r.omitidas << kCopiaRegistro;
  }
  return r;
}

QString Resumen(const ResultadoRecuperacion& r) {
  QStringList lineas;
  for (const QString& aviso : r.avisos) lineas << QStringLiteral("Antes de empezar: ") + aviso;
  if (r.escritos.isEmpty()) {
    lineas << QStringLiteral("No se ha recuperado ninguna copia.");
  } else {
    lineas << QStringLiteral("Se ha recuperado la copia de seguridad:");
    for (const ArchivoEscrito& a : r.escritos)
      lineas << QStringLiteral("- %1 en %2: %3.").arg(a.archivo, a.carpeta, cuanto(a));
  }
  for (const QString& omitida : r.omitidas)
    lineas << QStringLiteral("No se ha recuperado %1 (%2): así lo ha elegido.").arg(queEs(omitida), omitida);
  for (const QString& vacia : r.vacias)
    lineas << QStringLiteral("No se ha recuperado %1 (%2): no trae ningún fichero que recuperar.")
                  .arg(queEs(vacia), vacia);
  return lineas.join(u'\n');
}

QStringList CompletaRecuperacionInterrumpida(common::ContextoPrincipal& p) {
  QStringList hecho;
  for (const CarpetaDelAno& d : carpetasQueRecupera(p)) {
    if (d.carpeta.isEmpty()) continue;
    const QString nombre = nombrePreparada(d.carpeta);
    // A staging folder is gone on with only as the real folder at its name, held from then on:
    // what is in the way is said, and the swap waits for it.
    std::optional<HeldFolder> junto, preparada;
    try {
      junto = p.CarpetaSiHay(juntoA(d.carpeta), juntoA(d.carpeta));
      if (junto) preparada = junto->child(nombre);
    } catch (const core::NotAPlainFolderError& e) {
      hecho << e.message();
      continue;
    }
    if (!preparada) continue;
    core::FolderLock enCurso(*preparada);
    if (enCurso.tryLock() != core::FolderLock::Result::Locked) continue;  // being filled now
    if (hay(*preparada, kListo) || hay(*preparada, kApartados) || hay(*preparada, kColocados)) {
      // Into the real folder at the destination's name alone, likewise.
      std::optional<HeldFolder> carpeta;
      try {
        carpeta = p.Carpeta(d.carpeta);
      } catch (const core::NotAPlainFolderError& e) {
        hecho << e.message();
        continue;
      }
      // Its new files are gone on with only as the real folder at their name, likewise.
      terminarColocacion({*junto, nombre, *preparada, *carpeta}, preparada->child(kNuevos), [] {});
      hecho << QStringLiteral("Se ha terminado de recuperar la copia de seguridad de %1 "
                              "interrumpida.")
                   .arg(d.que);
      continue;
    }
    // Never marked complete: the destination was not touched. An empty folder is the last
    // step of a finished clean-up.
    const bool empezada = hay(*preparada, kNuevos);
    quitarPreparada(*junto, nombre, *preparada);
    if (empezada)
      hecho << QStringLiteral("Se ha descartado una recuperación interrumpida de %1; %2.")
                   .arg(d.que, d.sigue);
  }
  return hecho;
}

void registrarTrabajos(common::RegistroFormularios& registro) {
  registro.antesDeAbrirAno(&CompletaRecuperacionInterrumpida);
  // A record an earlier version wrote: finished from the context's folders, whatever it names.
  registro.trabajo(kTrabajoColocacion, [](common::ContextoPrincipal& p, const QStringList&) {
    CompletaRecuperacionInterrumpida(p);
  });
}

}  // namespace tav::exchange
