#include "shell/CursosEscolares.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "core/Files.h"
#include "core/PlainFolder.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::CreaAlmacenExpedientes;

namespace {

using tav::core::IoError;

using tav::core::u;

// The file or folder `name` inside `folder` as spelt on disk, or `folder/name` when there is none.
QString enCarpeta(const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name);
  const QString found = tav::core::findFileNoCase(path);
  return found.isEmpty() ? path : found;
}

bool existeTabla(const QString& folder, const QString& table) {
  return tav::dbf::Table::exists(QDir(folder).filePath(table + QStringLiteral(".DBF")));
}

// Copies every file (not the folders) of `origen` into `destino`, but those `saltar` refuses;
// each file is a step of `avance`. `de` says whether `origen` is a folder workstations write (a
// year's), where a link among the files is refused rather than followed.
void copiarFicheros(const QString& origen, const QString& destino, const common::Avance& avance,
                    tav::core::SourceFolder de,
                    const std::function<bool(const QString&)>& saltar = {}) {
  QFileInfoList files = QDir(origen).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  if (saltar) files.removeIf([&](const QFileInfo& f) { return saltar(f.fileName()); });
  for (int i = 0; i < files.size(); ++i) {
    if (avance) avance(u("Copiando las tablas..."), i, int(files.size()));
    tav::core::CopiaFichero(enCarpeta(destino, files[i].fileName()), files[i].filePath(), de);
  }
}

const QStringList kTablasFotos = {QStringLiteral("FOTOS"), QStringLiteral("FOTOSPND"),
                                  QStringLiteral("FOTOSPRO")};
const QStringList kExtensionesFotos = {QStringLiteral(".DBF"), QStringLiteral(".MDX"),
                                       QStringLiteral(".DBT")};

// The photograph tables of `origen`'s Fotos subfolder into a new Fotos of `destino` (`de`: as
// for copiarFicheros). Both folders are opened once and used through what was opened: the tables
// never go through what is put at the new folder's name meanwhile, and a year's Fotos is read only
// as the real folder that was at its name, never where a link planted there points. The
// program's templates are read by their names: links the installation made there are its own.
void copiarFotos(const QString& origen, const QString& destino, tav::core::SourceFolder de) {
  const tav::core::HeldFolder hasta =
      tav::core::HeldFolder::ensure(QDir(destino).filePath(QStringLiteral("Fotos")), destino);
  const QString desde = enCarpeta(origen, QStringLiteral("fotos"));
  std::optional<tav::core::HeldFolder> delAno;
  if (de == tav::core::SourceFolder::Shared) {
    delAno = tav::core::HeldFolder::openIfThere(desde, origen);
    if (!delAno) return;
  }
  for (const QString& tabla : kTablasFotos)
    for (const QString& ext : kExtensionesFotos) {
      const QString nombre = tabla + ext;
      if (delAno) {
        const QString fuente = delAno->nameNoCase(nombre);
        if (!fuente.isEmpty()) tav::core::CopiaFichero(hasta, nombre, *delAno, fuente);
      } else {
        const QString fuente = tav::core::findFileNoCase(QDir(desde).filePath(nombre));
        if (!fuente.isEmpty()) tav::core::CopiaFichero(hasta, nombre, fuente, de);
      }
    }
}

// Makes `destino` whole or not at all: `llenar` fills a temporary folder beside it, which is then
// renamed into place. On any failure the temporary folder and the parents made here are removed.
void crearEnSuSitio(const QString& destino, const std::function<void(const QString&)>& llenar) {
  const QString dest = QDir::cleanPath(QFileInfo(destino).absoluteFilePath());
  if (QFileInfo::exists(dest)) throw IoError(u("El directorio %1 ya existe.").arg(dest));
  const QString padre = QFileInfo(dest).path();
  QStringList creados;  // outermost first
  for (QString p = padre; !QFileInfo::exists(p) && p != QFileInfo(p).path();
       p = QFileInfo(p).path())
    creados.prepend(p);
  try {
    if (!QDir().mkpath(padre)) throw IoError(u("No se puede crear el directorio %1.").arg(padre));
    QTemporaryDir temporal(padre + QStringLiteral("/.") + QFileInfo(dest).fileName() +
                           QStringLiteral(".nuevo-XXXXXX"));
    if (!temporal.isValid())
      throw IoError(u("No se puede crear un directorio temporal en %1.").arg(padre));
    llenar(temporal.path());
    if (!QDir().rename(temporal.path(), dest))
      throw IoError(u("No se puede dar el nombre %1 al directorio del nuevo curso.").arg(dest));
    temporal.setAutoRemove(false);
  } catch (...) {
    for (auto it = creados.crbegin(); it != creados.crend(); ++it) QDir().rmdir(*it);
    throw;
  }
}

QString recortado(const tav::data::Field* f) { return f ? f->asString().trimmed() : QString(); }

// Tables that start empty every school year, with the files each has.
struct TablaAnual {
  const char* nombre;
  bool memo;
};
constexpr TablaAnual kTablasAnuales[] = {
    {"ALUMASG", false},  {"ALUMASGP", false}, {"ALUMNOT", false}, {"ALUMNOTP", false},
    {"ALUMOBS", false},  {"FALTASA", false},  {"FALTASP", false}, {"PETICION", false},
    {"VACANTES", false}, {"DISCIPLI", true},
};

// The pupils start the new year without group, option and the marks of the last one; each pupil
// is a step of `avance`.
void limpiarAlumnos(const QString& carpeta, const common::Avance& avance) {
  tav::data::TableDataset alumnos;
  alumnos.setDatabaseName(carpeta);
  alumnos.setTableName(QStringLiteral("ALUMNOS"));
  alumnos.setTagName(QStringLiteral("EXPED"));
  alumnos.open();
  const int total = avance ? alumnos.recordCount() : 0;
  int hechos = 0;
  for (alumnos.first(); !alumnos.eof(); alumnos.next()) {
    if (avance) avance(u("Preparando los alumnos..."), hechos++, total);
    alumnos.edit();
    for (const char* campo : {"GRUPO", "OPCION", "NUM6", "NUM7"}) alumnos.field(u(campo))->clear();
    alumnos.field(QStringLiteral("REPITE"))->setValue(false);
    alumnos.field(QStringLiteral("AGOTACONV"))->setValue(false);
    // The keys carry the group: they follow it, or the pupil would still be listed in his old one.
    const QString tncg = recortado(alumnos.field(QStringLiteral("TURNO"))) +
                         recortado(alumnos.field(QStringLiteral("NIVEL"))) +
                         recortado(alumnos.field(QStringLiteral("CURSO")));
    alumnos.field(QStringLiteral("TNCG"))->setValue(tncg);
    alumnos.field(QStringLiteral("TNCGAAN"))
        ->setValue(tncg + recortado(alumnos.field(QStringLiteral("APELLIDO1"))) +
                   recortado(alumnos.field(QStringLiteral("APELLIDO2"))) +
                   recortado(alumnos.field(QStringLiteral("NOMBRE"))));
    alumnos.post();
  }
  alumnos.close();
}

void anadirSiguiente(tav::data::TableDataset& exped, int siguiente) {
  exped.append();
  exped.field(QStringLiteral("EXPED"))->setValue(QString::number(siguiente));
  exped.field(QStringLiteral("ULTIMO"))->setValue(true);
  exped.post();
}

bool almacenCompleto(const QString& carpeta) {
  return existeTabla(carpeta, QStringLiteral("EXPED")) &&
         !tav::core::findFileNoCase(QDir(carpeta).filePath(QStringLiteral("EXPED.MDX"))).isEmpty();
}

// The folder's store of record numbers, open, when it is complete. A missing or incomplete one is
// made afresh holding just `siguiente`, and null comes back: there is nothing left to do to it.
std::unique_ptr<tav::data::TableDataset> almacenExistente(const QString& carpeta, int siguiente) {
  if (!almacenCompleto(carpeta)) {
    CreaAlmacenExpedientes(carpeta, siguiente);
    return nullptr;
  }
  return std::unique_ptr<tav::data::TableDataset>(
      tav::data::TableDataset::openOn(nullptr, nullptr, carpeta, QStringLiteral("EXPED")));
}

// The store copied from the origin year keeps its free numbers; its next number is replaced by
// the one of the new year, so that exactly one row is flagged.
void renovarSiguiente(const QString& carpeta) {
  const int siguiente = MayorExpediente(carpeta) + 1;
  const auto exped = almacenExistente(carpeta, siguiente);
  if (!exped) return;
  exped->first();
  while (!exped->eof()) {
    if (exped->field(QStringLiteral("ULTIMO"))->asBoolean())
      exped->remove();
    else
      exped->next();
  }
  anadirSiguiente(*exped, siguiente);
}

}  // namespace

void ComprobarRutaDatos(const QString& rutaGuardada) {
  if (rutaGuardada.trimmed().length() > kMaxRutaDatos)
    throw tav::data::ValidationError(
        u("La ruta del directorio de datos no puede tener más de %1 caracteres (tiene %2): %3")
            .arg(kMaxRutaDatos)
            .arg(rutaGuardada.trimmed().length())
            .arg(rutaGuardada.trimmed()));
}

QString RutaConfigur(const ContextoPrincipal& Principal) {
  return enCarpeta(Principal.PathTerminal, QStringLiteral("CONFIGUR.DBF"));
}

std::optional<CursoEscolar> CursoActual(const QString& rutaConfigur) {
  if (!tav::dbf::Table::exists(rutaConfigur)) return std::nullopt;
  auto tabla = tav::dbf::Table::open(rutaConfigur, {tav::dbf::OpenMode::ReadOnly});
  const std::uint32_t n = tabla->recordCount();
  for (std::uint32_t recno = 1; recno <= n; ++recno) {
    if (tabla->isDeleted(recno)) continue;
    const tav::dbf::Record r = tabla->read(recno);
    if (!r.value(QStringLiteral("ACTUAL")).toBool()) continue;
    CursoEscolar c;
    c.Ano = int(r.value(QStringLiteral("ANO")).toDouble());
    c.IdCentro = r.value(QStringLiteral("ID_CENTRO")).toString().trimmed();
    c.PathDatos = r.value(QStringLiteral("PATHDATOS")).toString().trimmed();
    c.Distrito = r.value(QStringLiteral("DISTRITO")).toString().trimmed();
    c.SabadoLectivo = r.value(QStringLiteral("SABADOLECT")).toBool();
    c.DomingoLectivo = r.value(QStringLiteral("DOMINGOLEC")).toBool();
    c.Actual = true;
    c.DiaInicio = r.value(QStringLiteral("DIAINICIO")).toDate();
    return c;
  }
  return std::nullopt;
}

std::optional<CursoEscolar> CursoActual(const ContextoPrincipal& Principal) {
  return CursoActual(RutaConfigur(Principal));
}

QString AnoCentro(int ano, const QString& idCentro) {
  return QString::number(ano) + idCentro.trimmed();
}

QString RutaGuardada(const tav::core::InstallRoot& raiz, const QString& carpetaHost) {
  return raiz.storedPath(carpetaHost);
}

QString CarpetaDbrefer(const ContextoPrincipal& Principal) {
  return enCarpeta(Principal.PathPrograma, QStringLiteral("dbrefer"));
}

void CrearCursoVacio(const QString& dbrefer, const QString& destino, const QString& usuariosDe,
                     const common::Avance& avance) {
  if (!QFileInfo(dbrefer).isDir())
    throw IoError(u("No se encuentran las tablas de referencia en %1.").arg(dbrefer));
  crearEnSuSitio(destino, [&](const QString& carpeta) {
    // The scratch-table templates (TEMP*) belong to the workstation folder, not to a year.
    copiarFicheros(dbrefer, carpeta, avance, tav::core::SourceFolder::Program,
                   [](const QString& nombre) {
                     return nombre.startsWith(QStringLiteral("TEMP"), Qt::CaseInsensitive);
                   });
    copiarFotos(dbrefer, carpeta, tav::core::SourceFolder::Program);
    if (usuariosDe.isEmpty()) return;
    for (const char* tabla : {"ACCESOS", "PROFASIG"}) {
      if (!existeTabla(usuariosDe, u(tabla)))
        throw IoError(u("No se encuentra la tabla %1 en %2.").arg(u(tabla), usuariosDe));
      for (const char* ext : {".MDX", ".DBT", ".DBF"}) {
        const QString fuente =
            tav::core::findFileNoCase(QDir(usuariosDe).filePath(u(tabla) + u(ext)));
        if (!fuente.isEmpty())
          tav::core::CopiaFichero(enCarpeta(carpeta, u(tabla) + u(ext)), fuente,
                                  tav::core::SourceFolder::Shared);
      }
    }
  });
}

void CrearCursoDesdeOrigen(const QString& dbrefer, const QString& origen, const QString& destino,
                           const common::Avance& avance) {
  if (!QFileInfo(origen).isDir())
    throw IoError(u("No existe el directorio del curso de origen %1.").arg(origen));
  if (!QFileInfo(dbrefer).isDir())
    throw IoError(u("No se encuentran las tablas de referencia en %1.").arg(dbrefer));
  crearEnSuSitio(destino, [&](const QString& carpeta) {
    copiarFicheros(origen, carpeta, avance, tav::core::SourceFolder::Shared);
    copiarFotos(origen, carpeta, tav::core::SourceFolder::Shared);
    for (const TablaAnual& t : kTablasAnuales) {
      QStringList extensiones = {QStringLiteral(".DBF"), QStringLiteral(".MDX")};
      if (t.memo) extensiones << QStringLiteral(".DBT");
      for (const QString& ext : extensiones) {
        const QString fichero = u(t.nombre) + ext;
        const QString fuente = tav::core::findFileNoCase(QDir(dbrefer).filePath(fichero));
        // The table itself must come: a year without it is refused, the missing file named.
        if (!fuente.isEmpty() || ext == QLatin1String(".DBF"))
          tav::core::CopiaFichero(enCarpeta(carpeta, fichero),
                                  fuente.isEmpty() ? QDir(dbrefer).filePath(fichero) : fuente);
      }
    }
    if (existeTabla(carpeta, QStringLiteral("ALUMNOS"))) limpiarAlumnos(carpeta, avance);
    renovarSiguiente(carpeta);
  });
}

int MayorExpediente(const QString& carpeta) {
  if (!existeTabla(carpeta, QStringLiteral("ALUMNOS"))) return 0;
  auto tabla = tav::dbf::Table::open(QDir(carpeta).filePath(QStringLiteral("ALUMNOS.DBF")),
                                     {tav::dbf::OpenMode::ReadOnly});
  const int campo = tabla->fieldIndex(QStringLiteral("EXPED"));
  int mayor = 0;
  const std::uint32_t n = tabla->recordCount();
  for (std::uint32_t recno = 1; recno <= n; ++recno) {
    if (tabla->isDeleted(recno)) continue;
    mayor = std::max(mayor, tabla->read(recno).value(campo).toString().trimmed().toInt());
  }
  return mayor;
}

void SembrarExpedientes(const QString& carpeta) {
  const int siguiente = MayorExpediente(carpeta) + 1;
  const auto exped = almacenExistente(carpeta, siguiente);
  if (exped && exped->isEmpty()) anadirSiguiente(*exped, siguiente);
}

void PrepararCarpetaCurso(const QString& carpeta, int ano) {
  tav::data::TableDataset centro;
  centro.setDatabaseName(carpeta);
  centro.setTableName(QStringLiteral("CENTRO"));
  centro.open();
  centro.first();
  centro.edit();  // an empty table gets its row here
  centro.field(QStringLiteral("CURSOACAD"))
      ->setValue(QStringLiteral("%1-%2").arg(ano).arg(ano + 1));
  centro.post();
  centro.close();
  SembrarExpedientes(carpeta);
}

bool CarpetaCursoUtilizable(const QString& carpeta) {
  return !carpeta.isEmpty() && QFileInfo(carpeta).isDir() &&
         existeTabla(carpeta, QStringLiteral("CENTRO")) &&
         existeTabla(carpeta, QStringLiteral("ALUMNOS"));
}

}  // namespace tav::shell
