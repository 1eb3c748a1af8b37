#include "common/TrabajoPendiente.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "common/LecturaTrabajo.h"
#include "common/RegistroFormularios.h"
#include "core/FileLock.h"
#include "core/Files.h"
#include "core/PlainFile.h"

namespace tav::common {

namespace {

// The records live in a folder of their own inside the data folder, one file per piece of work,
// named so that name order is the order the work began in.
const QString kCarpeta = QStringLiteral("PENDIENTE");
const QString kExtension = QStringLiteral(".PND");
const QString kBloqueo = QStringLiteral(".LCK");

QString carpetaRegistros(const QString& Carpeta) { return QDir(Carpeta).filePath(kCarpeta); }

QString bloqueoDe(const QString& fichero) {
  return fichero.left(fichero.size() - kExtension.size()) + kBloqueo;
}

const QString kApartado = QStringLiteral(".RECHAZADO");

// The kind on the first line, one argument on each line after it (LecturaTrabajo.h).
std::optional<TrabajoRegistrado> lee(const QString& fichero) {
  TrabajoRegistrado t;
  t.Fichero = fichero;
  const QFileInfo info(fichero);
  if (info.isSymLink() || !info.isFile()) {
    t.Rechazo = QStringLiteral("no es un fichero corriente");
    return t;
  }
  std::optional<QByteArray> texto;
  try {
    texto = core::readPlainFile(fichero, kMaxRegistroTrabajo + 1);
  } catch (const core::NotAPlainFileError&) {
    t.Rechazo = QStringLiteral("no es un fichero corriente");
    return t;
  } catch (const core::IoError&) {
  }
  if (!texto) return std::nullopt;  // finished meanwhile
  const std::optional<RegistroTrabajo> r = LeeRegistroTrabajo(*texto, &t.Rechazo);
  if (r) {
    t.Tipo = r->Tipo;
    t.Argumentos = r->Argumentos;
  }
  return t;
}

// The record renamed aside, where no start-up looks for work; its name is returned.
QString aparta(const QString& fichero) {
  QString destino = fichero.left(fichero.size() - kExtension.size()) + kApartado;
  for (int n = 2; QFileInfo::exists(destino); ++n)
    destino = fichero.left(fichero.size() - kExtension.size()) + QStringLiteral("-%1").arg(n) +
              kApartado;
  return QFile::rename(fichero, destino) ? destino : fichero;
}

// The folder of the records as a link (planted by whoever writes the data folder) would take the
// records and their lock files wherever it points: such a folder holds no records.
bool carpetaEnlazada(const QString& Carpeta) {
  return QFileInfo(carpetaRegistros(Carpeta)).isSymLink();
}

QStringList ficheros(const QString& Carpeta) {
  if (carpetaEnlazada(Carpeta)) return {};
  const QDir d(carpetaRegistros(Carpeta));
  QStringList out;
  for (const QString& f : d.entryList({QLatin1Char('*') + kExtension}, QDir::Files, QDir::Name))
    out << d.filePath(f);
  return out;
}

}  // namespace

TrabajoPendiente::TrabajoPendiente(const QString& Carpeta, const QString& Tipo,
                                   const QStringList& Argumentos) {
  const QString carpeta = carpetaRegistros(Carpeta);
  if (carpetaEnlazada(Carpeta) || !QDir().mkpath(carpeta))
    throw core::IoError(
        QStringLiteral("No se puede crear la carpeta %1").arg(QDir::toNativeSeparators(carpeta)));
  const QString nombre = QStringLiteral("%1-%2")
                             .arg(qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count()),
                                  20, 10, QLatin1Char('0'))
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
  fichero_ = QDir(carpeta).filePath(nombre + kExtension);
  // The lock first: from the moment the record can be seen, it is seen as live.
  bloqueo_ = std::make_unique<core::FileLock>(bloqueoDe(fichero_));
  if (bloqueo_->tryLock() != core::FileLock::Result::Locked)
    throw core::IoError(
        QStringLiteral("No se puede bloquear %1").arg(QDir::toNativeSeparators(bloqueo_->path())));
  QString texto = Tipo + u'\n';
  for (const QString& a : Argumentos) texto += a + u'\n';
  // Written under a temporary name and renamed: a kill leaves no record or a whole one.
  core::replacePlainFile(fichero_, texto.toUtf8());
}

TrabajoPendiente::~TrabajoPendiente() = default;

void TrabajoPendiente::Terminado() {
  QFile::remove(fichero_);
  bloqueo_->unlock();
}

QString CarpetaTrabajosPendientes(const QString& Carpeta) { return carpetaRegistros(Carpeta); }

QList<TrabajoRegistrado> TrabajosAbandonados(const QString& Carpeta) {
  QList<TrabajoRegistrado> out;
  for (const QString& f : ficheros(Carpeta)) {
    core::FileLock bloqueo(bloqueoDe(f));
    if (bloqueo.tryLock() != core::FileLock::Result::Locked) continue;  // still at work
    if (const auto t = lee(f)) out << *t;
  }
  return out;
}

bool CompletaAbandonados(const QString& Carpeta, const QString& Tipo,
                         const std::function<void(const QStringList&)>& completa, Vivos vivos) {
  for (const QString& f : ficheros(Carpeta)) {
    // A record appears whole, so that its kind can be read without its lock; the records of
    // other kinds are not locked, not to keep a start-up from them.
    const std::optional<TrabajoRegistrado> t = lee(f);
    if (!t || t->Tipo != Tipo) continue;
    core::FileLock bloqueo(bloqueoDe(f));
    if (bloqueo.tryLock() != core::FileLock::Result::Locked) {
      if (vivos == Vivos::Siguen) continue;
      return false;
    }
    if (!QFile::exists(f)) continue;  // finished while it was read
    completa(t->Argumentos);
    QFile::remove(f);
  }
  return true;
}

bool EnLaInstalacion(const ContextoPrincipal& p, const QString& ruta) {
  const QString raiz = QDir(p.Raiz.root()).canonicalPath();
  const QFileInfo info(ruta);
  // A file still to be made is judged by its folder; the name itself must be a plain one.
  const QString real = info.exists() ? info.canonicalFilePath()
                       : NombreSimple(info.fileName())
                           ? QFileInfo(info.absolutePath()).canonicalFilePath()
                           : QString();
  return !raiz.isEmpty() && !real.isEmpty() && (real + u'/').startsWith(raiz + u'/');
}

QString CarpetaParaRegistro(const ContextoPrincipal& p, const QString& carpeta) {
  const QString raiz = QDir(p.Raiz.root()).canonicalPath();
  const QString real = QFileInfo(carpeta).canonicalFilePath();
  const QString relativa = QDir(raiz).relativeFilePath(real);
  if (raiz.isEmpty() || real.isEmpty() || SaleDeCarpeta(relativa))
    throw core::UserError(QStringLiteral("La carpeta %1 no está en la instalación")
                              .arg(QDir::toNativeSeparators(carpeta)));
  return relativa;
}

QString CarpetaDeRegistro(const ContextoPrincipal& p, const QString& registrada) {
  const QString raiz = QDir(p.Raiz.root()).canonicalPath();
  const QString real = QFileInfo(QDir(raiz).filePath(registrada)).canonicalFilePath();
  if (raiz.isEmpty() || SaleDeCarpeta(registrada) || real.isEmpty() ||
      !(real + u'/').startsWith(raiz + u'/') || !QFileInfo(real).isDir())
    throw TrabajoRechazado(
        QStringLiteral("la carpeta «%1» no es una carpeta de la instalación").arg(registrada));
  return real;
}

QStringList CompletaTrabajosPendientes(ContextoPrincipal& p) {
  QStringList problemas;
  if (p.PathDatos.isEmpty()) return problemas;
  const auto apartado = [&](const QString& fichero, const QString& descripcion,
                            const QString& motivo) {
    problemas << QStringLiteral(
                     "No se ha hecho el trabajo pendiente %1 (%2): %3. Se ha apartado como %4 "
                     "para que lo revise el responsable de la instalación.")
                     .arg(QFileInfo(fichero).fileName(), descripcion.left(200), motivo,
                          QDir::toNativeSeparators(aparta(fichero)));
  };
  for (const QString& f : ficheros(p.PathDatos)) {
    // Held while the work is finished, so that no other workstation starting now does it too.
    core::FileLock bloqueo(bloqueoDe(f));
    const core::FileLock::Result cerrojo = bloqueo.tryLock();
    if (cerrojo == core::FileLock::Result::Error) {
      // Something else than a lock file at its name (a link put there): nobody can tell whether
      // the work is live, so it is neither done nor set aside.
      problemas << QStringLiteral(
                       "No se ha hecho el trabajo pendiente %1: no se puede bloquear, %2 "
                       "no es un fichero corriente.")
                       .arg(QFileInfo(f).fileName(), QDir::toNativeSeparators(bloqueo.path()));
      continue;
    }
    if (cerrojo != core::FileLock::Result::Locked) continue;
    const std::optional<TrabajoRegistrado> t = lee(f);
    if (!t) continue;
    const QString descripcion = (QStringList{t->Tipo} + t->Argumentos).join(u' ');
    if (!t->Rechazo.isEmpty()) {
      apartado(f, QStringLiteral("ilegible"), t->Rechazo);
      continue;
    }
    const RegistroFormularios::Trabajo trabajo = p.Formularios.trabajo(t->Tipo);
    if (!trabajo) {
      // Not done, so harmless; perhaps a newer program's, which finishes it when it starts.
      problemas << QStringLiteral("Trabajo pendiente desconocido: %1").arg(descripcion);
      continue;
    }
    try {
      trabajo(p, t->Argumentos);
    } catch (const TrabajoRechazado& e) {
      apartado(f, descripcion, e.message());
      continue;
    } catch (const core::UserError& e) {
      problemas << QStringLiteral("No se pudo completar el trabajo pendiente %1: %2")
                       .arg(descripcion, e.message());
      continue;
    }
    QFile::remove(f);
  }
  return problemas;
}

BloqueoDeTrabajo::BloqueoDeTrabajo(const QString& CarpetaDatos, const QString& Fichero,
                                   const QString& Tipo,
                                   const std::function<void(const QStringList&)>& completa,
                                   bool terminaAbandonados, const Mensajes& mensajes,
                                   const QList<PorPasos>& porPasos)
    : bloqueo_(std::make_unique<core::FileLock>(QDir(CarpetaDatos).filePath(Fichero))) {
  constexpr int kEsperaMs = 10000;
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    const auto r = bloqueo_->tryLock(int(std::max<qint64>(0, kEsperaMs - reloj.elapsed())));
    if (r == core::FileLock::Result::Error)
      throw core::UserError(mensajes.sinBloqueo.arg(QDir::toNativeSeparators(bloqueo_->path())));
    if (r == core::FileLock::Result::Locked &&
        (!terminaAbandonados || CompletaAbandonados(CarpetaDatos, Tipo, completa))) {
      if (terminaAbandonados)
        for (const PorPasos& otro : porPasos)
          CompletaAbandonados(CarpetaDatos, otro.Tipo, otro.completa, Vivos::Siguen);
      return;
    }
    bloqueo_->unlock();
    if (reloj.elapsed() >= kEsperaMs) throw core::UserError(mensajes.ocupado);
    QThread::msleep(20);
  }
}

BloqueoDeTrabajo::~BloqueoDeTrabajo() = default;

}  // namespace tav::common
