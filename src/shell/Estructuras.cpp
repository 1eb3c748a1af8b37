#include "shell/Estructuras.h"

#include <QDir>
#include <QPointer>
#include <QWidget>
#include <QFileInfo>
#include <QSet>
#include <QScopeGuard>
#include <QtEndian>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/FileLock.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/PlainFile.h"
#include "core/PrivateFiles.h"
#include "core/UserError.h"
#include "shell/Clave.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "shell/Indices.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::CompletaReconstrucciones;
using common::ContextoPrincipal;
using common::CreaAlmacenExpedientes;
using common::ExpedientesDeAlumnos;
using common::PasoReconstruccion;
using common::ReconstruyeTabla;

using tav::dbf::DbfError;
using tav::dbf::ErrorKind;
using tav::dbf::FieldDef;
using tav::dbf::OpenMode;
using tav::dbf::Record;
using tav::dbf::Table;

namespace {

constexpr int kAnchoAsignatura = 100;
const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

QString tabla(const QString& carpeta, const QString& nombre) {
  return QDir(carpeta).filePath(nombre);
}

std::unique_ptr<Table> leer(const QString& PathDatos, const QString& nombre) {
  return Table::open(tabla(PathDatos, nombre), {OpenMode::ReadOnly});
}

bool asignaturaEstrecha(const Table& t) {
  const int i = t.fieldIndex(QStringLiteral("ASIGNATURA"));
  return i >= 0 && t.fields().at(i).length < kAnchoAsignatura;
}

bool faltanMarcas(const Table& t) {
  return t.fieldIndex(QStringLiteral("ABRENOTA")) < 0 ||
         t.fieldIndex(QStringLiteral("ABRERECUP")) < 0;
}

bool faltaClaveHash(const QString& PathDatos) {
  const QString ruta = tabla(PathDatos, QStringLiteral("ACCESOS"));
  return Table::exists(ruta) &&
         Table::open(ruta, {OpenMode::ReadOnly})->fieldIndex(QStringLiteral("CLAVEHASH")) < 0;
}

void anchaAsignatura(const QString& PathDatos, const PasoReconstruccion& TrasPaso) {
  std::unique_ptr<Table> t = leer(PathDatos, QStringLiteral("asignom"));
  if (!asignaturaEstrecha(*t)) return;
  QVector<FieldDef> campos = t->fields();
  campos[t->fieldIndex(QStringLiteral("ASIGNATURA"))].length = kAnchoAsignatura;
  const QString ruta = t->path();
  t.reset();
  ReconstruyeTabla(ruta, campos, {}, TrasPaso);
}

void marcasEvaluacion(const QString& PathDatos, const PasoReconstruccion& TrasPaso) {
  std::unique_ptr<Table> t = leer(PathDatos, QStringLiteral("evaldate"));
  if (!faltanMarcas(*t)) return;
  QVector<FieldDef> campos = t->fields();
  if (t->fieldIndex(QStringLiteral("ABRENOTA")) < 0) campos << FieldDef::L(QStringLiteral("ABRENOTA"));
  if (t->fieldIndex(QStringLiteral("ABRERECUP")) < 0)
    campos << FieldDef::L(QStringLiteral("ABRERECUP"));
  const QString ruta = t->path();
  t.reset();
  ReconstruyeTabla(
      ruta, campos,
      [](const Record&, Record& nueva) {
        nueva.setValue(QStringLiteral("ABRENOTA"), false);
        nueva.setValue(QStringLiteral("ABRERECUP"), false);
      },
      TrasPaso);
}

QString carpetaPlantillas(const ContextoPrincipal& p) {
  return tav::core::findFileNoCase(QDir(p.PathPrograma).filePath(QStringLiteral("DBREFER")));
}

// A table of the year that is missing and has a template to be copied from.
bool faltaPlantilla(const ContextoPrincipal& p, const QString& nombre) {
  if (Table::exists(tabla(p.PathDatos, nombre))) return false;
  const QString plantillas = carpetaPlantillas(p);
  return !plantillas.isEmpty() &&
         !tav::core::findFileNoCase(QDir(plantillas).filePath(nombre + QStringLiteral(".DBF")))
              .isEmpty();
}

// The companions first and the .DBF last: a table found in place always has its index and memos.
void copiaPlantillaSiFalta(const ContextoPrincipal& p, const QString& nombre) {
  if (!faltaPlantilla(p, nombre)) return;
  const QString plantillas = carpetaPlantillas(p);
  for (const char* ext : {".MDX", ".DBT", ".DBF"}) {
    const QString origen =
        tav::core::findFileNoCase(QDir(plantillas).filePath(nombre + QLatin1String(ext)));
    if (!origen.isEmpty())
      tav::core::CopiaFichero(tabla(p.PathDatos, nombre + QLatin1String(ext)), origen);
  }
}

// Takes `lock`, trying for up to `esperaMs`. Something else than a plain file at its name (a
// folder, a link, a pipe, put there by whoever writes the folder) would refuse it to every
// workstation for good: it is set aside under a free name, never followed nor opened, and the
// lock is taken; `apartado` then tells the user so. A lock file holds nothing to lose.
tav::core::FileLock::Result tomaBloqueo(tav::core::FileLock& lock, int esperaMs,
                                        QString& apartado) {
  const tav::core::FileLock::Result r = lock.tryLock(esperaMs);
  if (r != tav::core::FileLock::Result::Error) return r;
  const QString como = lock.setAsideWhatIsInTheWay();
  if (como.isEmpty()) return r;
  apartado = QStringLiteral(
                 "En lugar del fichero de bloqueo %1 había una carpeta, un enlace o una tubería, "
                 "que no dejaba arrancar el programa. Se ha apartado como %2 y el programa ha "
                 "seguido con normalidad; puede borrarlo.")
                 .arg(QDir::toNativeSeparators(lock.path()), QDir::toNativeSeparators(como));
  return lock.tryLock(esperaMs);
}

}  // namespace

BloqueoCarpeta::BloqueoCarpeta(const QString& carpeta)
    : lock_(std::make_unique<tav::core::FileLock>(
          QDir(carpeta).filePath(QStringLiteral("ESTRUCT.LCK")))) {
  switch (tomaBloqueo(*lock_, 15000, apartado_)) {
    case tav::core::FileLock::Result::Locked:
      return;
    case tav::core::FileLock::Result::Busy:
      throw DbfError(
          ErrorKind::InUse,
          QStringLiteral(
              "Otro puesto está actualizando las tablas de «%1». Inténtelo de nuevo más tarde.")
              .arg(QDir::toNativeSeparators(carpeta)));
    case tav::core::FileLock::Result::Error:
      break;
  }
  throw DbfError(ErrorKind::Io, QStringLiteral("No se puede escribir en la carpeta «%1».")
                                    .arg(QDir::toNativeSeparators(carpeta)));
}

BloqueoCarpeta::~BloqueoCarpeta() = default;

// A pack killed part-way leaves its swap marker or its scratch files beside the table: the swap
// is finished, or the scratch files removed, before anything is opened. A table another
// workstation has open is left to its next open, which finishes a committed swap as well.
void CompletaEmpaquetados(const QString& Carpeta) {
  QSet<QString> tablas;
  for (const QString& f : QDir(Carpeta).entryList({QStringLiteral("*.swap"), QStringLiteral("*.tmp")},
                                                  QDir::Files))
    tablas.insert(f.section(QLatin1Char('.'), 0, 0));
  for (const QString& t : std::as_const(tablas)) {
    try {
      Table::recoverInterruptedPack(QDir(Carpeta).filePath(t));
    } catch (const DbfError&) {
    }
  }
}

namespace {

QString prepara(const QString& Carpeta, const QVector<common::TIndexList>& Tablas) {
  if (Carpeta.isEmpty() || !QFileInfo(Carpeta).isDir()) return {};
  const BloqueoCarpeta bloqueo(Carpeta);
  CompletaReconstrucciones(Carpeta);
  CompletaEmpaquetados(Carpeta);
  for (const common::TIndexList& e : Tablas) {
    const QString ruta = tabla(Carpeta, e.tabla);
    if (Table::exists(ruta) && !IndiceUtilizable(ruta, e.tags)) ReconstruyeIndice(ruta, e.tags);
  }
  return bloqueo.Apartado();
}

}  // namespace

QString PreparaCarpeta(const QString& Carpeta, common::FolderKind Tipo, const QStringList& Tablas) {
  // Before the login only a few tables are opened: their definitions alone are read, not the
  // whole catalogue.
  QVector<common::TIndexList> entradas;
  for (const QString& nombre : Tablas) {
    const common::TableSchema t = common::loadTableSchema(nombre, Tipo);
    entradas.append({t.catalogue, t.name, t.folder, t.def.tags});
  }
  return prepara(Carpeta, entradas);
}

QStringList CompletaTrabajosTrasIndices(ContextoPrincipal& p) {
  if (!common::HayTrabajosPendientes(p.PathDatos)) return {};
  // The work of a year writes the tables of its data folder and of the folders beside it (a
  // pupil's deletion, his photograph): each is prepared with the catalogue tables it holds.
  const common::TableFolders carpetas{p.PathDatos, p.PathTerminal, p.PathPrograma, p.PathFotos,
                                      p.PathRegistro};
  const QVector<common::TIndexList> catalogo = common::LoadIndexes();
  QStringList dichos;
  for (const common::FolderKind carpeta :
       {common::FolderKind::Data, common::FolderKind::Photos, common::FolderKind::Register}) {
    // Photographs that cannot be used are not prepared: work that needs them waits for them.
    if (carpeta == common::FolderKind::Photos && !p.FotosUtilizables()) continue;
    QVector<common::TIndexList> tablas;
    for (const common::TIndexList& e : catalogo)
      if (e.carpeta == carpeta) tablas << e;
    if (const QString apartado = prepara(carpetas.path(carpeta), tablas); !apartado.isEmpty())
      dichos << apartado;
  }
  return dichos + common::CompletaTrabajosPendientes(p);
}

std::optional<AnoPreparado> PreparaAno(ContextoPrincipal& p, const QString& Datos,
                                       const QString& Fotos, QWidget* Ventana) {
  AnoPreparado ano;
  ano.Sostenido = p.EsperarAno(Datos, Ventana);
  if (!ano.Sostenido) return std::nullopt;
  // Two workstations opening the year at once do not repair it at once. The lock lies in the
  // folder of the pending work, never reached through what is planted at its name: with
  // something else there no work can be recorded nor finished, which is said, and the year opens.
  const QString carpeta = common::CarpetaTrabajosPendientes(Datos);
  std::optional<tav::core::FileLock> apertura;
  try {
    apertura.emplace(p.Carpeta(carpeta, false, Datos), QStringLiteral("ABRIR.LCK"));
  } catch (const tav::core::NotAPlainFolderError& e) {
    ano.Hecho << e.message() + QStringLiteral(
                                   " Mientras tanto no se puede hacer ni terminar ningún trabajo "
                                   "pendiente.");
  }
  QString apartado;
  const auto abierto = [&] {
    return tomaBloqueo(*apertura, 0, apartado) != tav::core::FileLock::Result::Busy;
  };
  if (apertura && !abierto() &&
      !p.Servicios().Esperar(Ventana, ContextoPrincipal::MensajeAnoOcupado(), abierto))
    return std::nullopt;
  if (apertura && !apertura->isLocked())
    throw tav::core::IoError(
        QStringLiteral("No se puede bloquear %1").arg(QDir::toNativeSeparators(apertura->path())));

  // The routines read the year from the context: it is this year's while they run. Its
  // photographs are looked at as every opening of their tables looks at them.
  const QString datosAntes = std::exchange(p.PathDatos, Datos);
  const QString fotosAntes = p.PathFotos;
  const QString basesDatos = p.Bases.path(tav::data::kTavDatos);
  const QString basesFotos = p.Bases.path(tav::data::kTavFotos);
  p.Bases.setPath(tav::data::kTavDatos, Datos);
  p.ApuntarFotos(Fotos);
  const auto devuelve = qScopeGuard([&] {
    p.PathDatos = datosAntes;
    p.PathFotos = fotosAntes;
    p.Bases.setPath(tav::data::kTavDatos, basesDatos);
    p.Bases.setPath(tav::data::kTavFotos, basesFotos);
  });
  if (!apartado.isEmpty()) ano.Hecho << apartado;
  try {
    for (const auto& preparacion : p.Formularios.preparacionesAno()) ano.Hecho << preparacion(p);
  } catch (const tav::core::UserError& e) {
    throw tav::core::UserError(QStringLiteral("No se puede abrir el curso de %1: %2")
                                   .arg(QDir::toNativeSeparators(Datos), e.message()));
  }
  ano.Hecho << CompletaTrabajosTrasIndices(p);
  return ano;
}

void AvisaIndicesRegenerados(QWidget* Ventana) {
  Table::setIndexRepairedNotice([ventana = QPointer<QWidget>(Ventana)](const QString& tabla) {
    if (!ventana) return;
    QMetaObject::invokeMethod(
        ventana,
        [ventana, tabla] {
          if (!ventana) return;
          tav::ui::showMessage(
              ventana, QStringLiteral("Los índices de la tabla «%1» habían quedado sin actualizar "
                                      "porque otro puesto se interrumpió mientras escribía en "
                                      "ella. Se han regenerado y el trabajo ha seguido con "
                                      "normalidad.")
                           .arg(tabla));
        },
        Qt::QueuedConnection);
  });
  Table::setJournalSetAsideNotice([ventana = QPointer<QWidget>(Ventana)](const QString& tabla,
                                                                        const QString& fichero) {
    if (!ventana) return;
    const QString nombre = QFileInfo(fichero).fileName();
    QMetaObject::invokeMethod(
        ventana,
        [ventana, tabla, nombre] {
          if (!ventana) return;
          tav::ui::showMessage(
              ventana, QStringLiteral("El diario de cambios de la tabla «%1» guardaba un registro "
                                      "que no es de esa tabla (quizá vino de una copia de "
                                      "seguridad o de otra carpeta). No se ha aplicado: la tabla "
                                      "sigue como estaba y el registro se ha apartado en el "
                                      "fichero %2 de la carpeta de datos.")
                           .arg(tabla, nombre));
        },
        Qt::QueuedConnection);
  });
}

namespace {
const QString kAlumnosExpedientes = QStringLiteral("ALUEXPED");
const QString kAlumnosExpedientesHa = QStringLiteral("ALUEXPED_HA");

QString textoTabla(const char* accion, const QString& nombre) {
  return QStringLiteral("%1 %2...").arg(QString::fromUtf8(accion), nombre);
}
const char* const kAmpliando = "Ampliando";
const char* const kActualizando = "Actualizando";
const char* const kCopiando = "Copiando";
}  // namespace

QStringList EstructurasPendientes(const ContextoPrincipal& p) {
  QStringList pendientes;
  if (asignaturaEstrecha(*leer(p.PathDatos, QStringLiteral("asignom"))))
    pendientes << textoTabla(kAmpliando, QStringLiteral("ASIGNOM"));
  if (faltanMarcas(*leer(p.PathDatos, QStringLiteral("evaldate"))))
    pendientes << textoTabla(kActualizando, QStringLiteral("EVALDATE"));
  if (faltaClaveHash(p.PathDatos)) pendientes << textoTabla(kActualizando, QStringLiteral("ACCESOS"));
  for (const QString& nombre : {kAlumnosExpedientes, kAlumnosExpedientesHa})
    if (faltaPlantilla(p, nombre)) pendientes << textoTabla(kCopiando, nombre);
  return pendientes;
}

void ActualizaEstructuras(ContextoPrincipal& p, const PasoReconstruccion& TrasPaso,
                          const common::Avance& Avance) {
  const BloqueoCarpeta bloqueo(p.PathDatos);
  // Whatever a kill interrupted last time is finished (or undone) before anything is looked at.
  CompletaReconstrucciones(p.PathDatos);
  // Each upgrade that has work to do is one step; those with none are passed over unseen.
  const QStringList pendientes = Avance ? EstructurasPendientes(p) : QStringList();
  int hechas = 0;
  auto avisar = [&](const QString& texto) {
    if (Avance && pendientes.contains(texto)) Avance(texto, hechas++, int(pendientes.size()));
  };
  avisar(textoTabla(kAmpliando, QStringLiteral("ASIGNOM")));
  anchaAsignatura(p.PathDatos, TrasPaso);
  avisar(textoTabla(kActualizando, QStringLiteral("EVALDATE")));
  marcasEvaluacion(p.PathDatos, TrasPaso);
  avisar(textoTabla(kActualizando, QStringLiteral("ACCESOS")));
  ActualizaClavesAccesos(tabla(p.PathDatos, QStringLiteral("ACCESOS")));
  for (const QString& nombre : {kAlumnosExpedientes, kAlumnosExpedientesHa}) {
    avisar(textoTabla(kCopiando, nombre));
    copiaPlantillaSiFalta(p, nombre);
  }
  if (Avance && !pendientes.isEmpty()) Avance({}, hechas, int(pendientes.size()));
}

void ActualizaEstructurasEnEspera(ContextoPrincipal& p) {
  {
    // A swap a kill interrupted is put right before the tables are looked at.
    const BloqueoCarpeta bloqueo(p.PathDatos);
    CompletaReconstrucciones(p.PathDatos);
  }
  if (EstructurasPendientes(p).isEmpty()) {
    ActualizaEstructuras(p);  // the old passwords and any interrupted swap: quick work
    return;
  }
  common::EjecutarEnEspera(
      p, [&](common::TWaitForm& espera) { ActualizaEstructuras(p, {}, espera.Progreso()); });
}

void RegistraCentro(ContextoPrincipal& p, QWidget* Ventana) {
  QString nombre;
  {
    std::unique_ptr<Table> centro =
        Table::open(tabla(p.PathDatos, QStringLiteral("CENTRO")), {OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= centro->recordCount() && nombre.isEmpty(); ++n)
      if (!centro->isDeleted(n))
        nombre = centro->read(n).value(QStringLiteral("NOMBRE")).toString().trimmed();
  }
  if (nombre.isEmpty()) return;  // a school without a name yet has nothing to register

  std::unique_ptr<Table> centros =
      Table::open(tabla(p.PathPrograma, QStringLiteral("CENTROS")), {OpenMode::Shared});
  const int iNombre = centros->fieldIndex(QStringLiteral("NOMBRE"));
  const int iLetra = centros->fieldIndex(QStringLiteral("ID_CENTRO"));
  if (iNombre < 0 || iLetra < 0)
    throw DbfError(ErrorKind::Invalid,
                   QStringLiteral("La lista de centros del programa está dañada: no guarda el nombre y la "
                                  "letra de cada centro"),
                   centros->name());
  // The list keeps the name cut to its field: a longer name is found by what the list can hold.
  const QString guardado = nombre.left(centros->fields().at(iNombre).length).trimmed();
  QString usadas;
  for (std::uint32_t n = 1; n <= centros->recordCount(); ++n) {
    if (centros->isDeleted(n)) continue;
    const Record r = centros->read(n);
    if (r.value(iNombre).toString().trimmed() == guardado) return;
    usadas += r.value(iLetra).toString().trimmed();
  }
  for (QChar letra : kLetras) {
    if (usadas.contains(letra)) continue;
    Record r = centros->blank();
    r.setValue(iNombre, nombre);
    r.setValue(iLetra, QString(letra));
    centros->append(r);
    return;
  }
  tav::ui::warning(
      Ventana,
      QStringLiteral("No se puede añadir el centro «%1» a la lista de centros: las 26 letras, "
                     "de la A a la Z, ya están asignadas a otros centros.")
          .arg(guardado));
}

void CopiaPlantillasTemporales(ContextoPrincipal& p) {
  const QString plantillas =
      tav::core::findFileNoCase(QDir(p.PathPrograma).filePath(QStringLiteral("dbrefer")));
  if (plantillas.isEmpty()) return;
  const tav::core::HeldFolder puesto = p.Carpeta(p.PathTerminal, true);
  for (const QString& f : QDir(plantillas).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (f.startsWith(QLatin1String("TEMP"), Qt::CaseInsensitive))
      tav::core::CopiaFichero(puesto, f, QDir(plantillas).filePath(f));
}

void CompruebaAlmacenExpedientes(ContextoPrincipal& p) {
  const QDir datos(p.PathDatos);
  if (!tav::core::findFileNoCase(datos.filePath(QStringLiteral("EXPED.DBF"))).isEmpty() &&
      !tav::core::findFileNoCase(datos.filePath(QStringLiteral("EXPED.MDX"))).isEmpty())
    return;
  const BloqueoCarpeta bloqueo(p.PathDatos);
  const std::set<qint64> numeros = ExpedientesDeAlumnos(datos.filePath(QStringLiteral("ALUMNOS")));
  CreaAlmacenExpedientes(p.PathDatos, (numeros.empty() ? 0 : *numeros.rbegin()) + 1);
}

void CompruebaFicheroSolic(ContextoPrincipal& p) {
  // Whatever else than a plain file is at the name (a link planted there, a pipe) is no
  // SOLIC.DAT: it is replaced by the file, never written through. A folder cannot be replaced:
  // the user is told, and the start goes on without the file, which nothing else reads. Taking
  // the folder away is all there is to do: the next start makes the file.
  const QFileInfo hay(
      tav::core::resolveNoCase(QDir(p.PathDatos).filePath(QStringLiteral("SOLIC.DAT"))));
  const QString ruta = hay.filePath();
  if (hay.isFile() && !hay.isSymLink()) return;
  if (hay.isDir() && !hay.isSymLink())
    throw tav::core::NotAPlainFileError(
        QStringLiteral("No se usa el fichero %1: en su lugar hay una carpeta. Bórrela: el "
                       "programa creará el fichero la próxima vez que se inicie.")
            .arg(p.Raiz.shownPath(ruta)));

  std::optional<double> mayor;
  {
    std::unique_ptr<Table> peticion =
        Table::open(tabla(p.PathDatos, QStringLiteral("PETICION")), {OpenMode::ReadOnly});
    const int numero = peticion->fieldIndex(QStringLiteral("NUMERO"));
    for (std::uint32_t n = 1; n <= peticion->recordCount() && numero >= 0; ++n) {
      if (peticion->isDeleted(n)) continue;
      const QVariant v = peticion->read(n).value(numero);
      if (!v.isNull() && (!mayor || v.toDouble() > *mayor)) mayor = v.toDouble();
    }
  }
  struct {
    qint32 Numero;
    qint32 Reservado;
  } RegSolic{mayor ? qint32(*mayor) : 0, 0};
  char registro[8];
  qToLittleEndian<qint32>(RegSolic.Numero, registro);
  qToLittleEndian<qint32>(RegSolic.Reservado, registro + 4);

  // Written beside and renamed in: a kill never leaves a short file that would pass for made.
  try {
    tav::core::replacePlainFile(ruta, QByteArray(registro, sizeof registro));
  } catch (const tav::core::IoError&) {
    throw tav::core::IoError(QStringLiteral("Imposible crear archivo SOLIC.DAT"));
  }
}

}  // namespace tav::shell
