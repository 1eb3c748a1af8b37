#include "common/TrabajoPendiente.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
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
#include "core/PlainFolder.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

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

// The record renamed aside, where no start-up looks for work; its name is returned. A link at
// the name of its lock file (the reason it was set aside, perhaps) goes with it: it is only a name.
QString aparta(const QString& fichero) {
  QString destino = fichero.left(fichero.size() - kExtension.size()) + kApartado;
  for (int n = 2; QFileInfo::exists(destino); ++n)
    destino = fichero.left(fichero.size() - kExtension.size()) + QStringLiteral("-%1").arg(n) +
              kApartado;
  if (QFileInfo(bloqueoDe(fichero)).isSymLink()) QFile::remove(bloqueoDe(fichero));
  return QFile::rename(fichero, destino) ? destino : fichero;
}

// What is said of a record set aside: which it was, what it would have done and why not.
QString apartado(const QString& fichero, const QString& descripcion, const QString& motivo) {
  return QStringLiteral(
             "No se ha hecho el trabajo pendiente %1 (%2): %3. Se ha apartado como %4 "
             "para que lo revise el responsable de la instalación.")
      .arg(QFileInfo(fichero).fileName(), descripcion.left(200), motivo,
           QDir::toNativeSeparators(aparta(fichero)));
}

QString descripcionDe(const TrabajoRegistrado& t) {
  return (QStringList{t.Tipo} + t.Argumentos).join(u' ');
}

const QString kMotivoBloqueo = QStringLiteral("su fichero de bloqueo no es un fichero corriente");

// Whether the folder of the records is there as a real folder. Anything else at its name (a link
// planted by whoever writes the data folder) would take the records and their lock files
// wherever it points: such a name holds no records.
bool hayCarpetaRegistros(const QString& Carpeta) {
  try {
    return core::plainFolderExists(carpetaRegistros(Carpeta), Carpeta);
  } catch (const core::IoError&) {
    return false;
  }
}

// Records set aside while a function ran (nobody was starting the year) are told at the next
// start too: the lines wait in a file of the records' folder, never written or read through a
// link.
const QString kAvisos = QStringLiteral("APARTADOS.TXT");
constexpr qint64 kMaxAvisos = 64 * 1024;

void avisaAlArrancar(const QString& Carpeta, const QString& linea) {
  if (!hayCarpetaRegistros(Carpeta)) return;
  const QByteArray ruta = QFile::encodeName(QDir(carpetaRegistros(Carpeta)).filePath(kAvisos));
  int error = 0;
  const int fd = core::openPlainFile(ruta, O_WRONLY | O_CREAT | O_APPEND, 0600, error);
  if (fd < 0) return;  // the line was still given to whoever set the record aside
  const QByteArray texto = QByteArray(linea.toUtf8()).replace('\n', ' ') + '\n';
  // Bounded, so that a loop of refusals cannot fill the disk; the first lines are the ones told.
  // A line that cannot be written was still given to whoever set the record aside.
  const bool cabe = ::lseek(fd, 0, SEEK_END) < kMaxAvisos;
  const ssize_t escritos = cabe ? ::write(fd, texto.constData(), size_t(texto.size())) : 0;
  (void)escritos;
  ::close(fd);
}

QStringList avisosGuardados(const QString& Carpeta) {
  if (!hayCarpetaRegistros(Carpeta)) return {};
  const QString ruta = QDir(carpetaRegistros(Carpeta)).filePath(kAvisos);
  std::optional<QByteArray> texto;
  try {
    texto = core::readPlainFile(ruta, kMaxAvisos);
  } catch (const core::IoError&) {
    if (QFileInfo(ruta).isSymLink()) QFile::remove(ruta);  // planted: only a name, not followed
    return {};
  }
  if (!texto) return {};
  QFile::remove(ruta);
  QStringList out;
  for (const QByteArray& l : texto->split('\n'))
    if (!l.trimmed().isEmpty()) out << QString::fromUtf8(l).left(1000);
  return out;
}

QStringList ficheros(const QString& Carpeta) {
  if (!hayCarpetaRegistros(Carpeta)) return {};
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
  core::ensurePlainFolder(carpeta, Carpeta);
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
    const core::FileLock::Result r = bloqueo.tryLock();
    if (r == core::FileLock::Result::Busy) continue;  // still at work
    std::optional<TrabajoRegistrado> t = lee(f);
    if (!t) continue;
    // A link planted at its lock's name: nobody holds such a lock, so it is nobody's live work.
    if (r == core::FileLock::Result::Error && t->Rechazo.isEmpty()) t->Rechazo = kMotivoBloqueo;
    out << *t;
  }
  return out;
}

bool HayTrabajosPendientes(const QString& Carpeta) {
  return !TrabajosAbandonados(Carpeta).isEmpty() ||
         (hayCarpetaRegistros(Carpeta) &&
          QFileInfo(QDir(carpetaRegistros(Carpeta)).filePath(kAvisos)).isFile());
}

bool CompletaAbandonados(const QString& Carpeta, const QString& Tipo,
                         const std::function<void(const QStringList&)>& completa, Vivos vivos,
                         QStringList* apartados) {
  const auto aparte = [&](const QString& f, const TrabajoRegistrado& t, const QString& motivo) {
    const QString linea = apartado(f, descripcionDe(t), motivo);
    avisaAlArrancar(Carpeta, linea);
    if (apartados) *apartados << linea;
  };
  for (const QString& f : ficheros(Carpeta)) {
    // A record appears whole, so that its kind can be read without its lock; the records of
    // other kinds are not locked, not to keep a start-up from them.
    const std::optional<TrabajoRegistrado> t = lee(f);
    if (!t || t->Tipo != Tipo) continue;
    core::FileLock bloqueo(bloqueoDe(f));
    const core::FileLock::Result r = bloqueo.tryLock();
    if (r == core::FileLock::Result::Error) {
      aparte(f, *t, kMotivoBloqueo);  // waiting on it would wait for good
      continue;
    }
    if (r != core::FileLock::Result::Locked) {
      if (vivos == Vivos::Siguen) continue;
      return false;
    }
    if (!QFile::exists(f)) continue;  // finished while it was read
    try {
      completa(t->Argumentos);
    } catch (const TrabajoRechazado& e) {
      aparte(f, *t, e.message());
      continue;
    }
    QFile::remove(f);
  }
  return true;
}

QList<TrabajoRegistrado> TrabajosRegistrados(const QString& Carpeta, const QString& Tipo) {
  QList<TrabajoRegistrado> out;
  for (const QString& f : ficheros(Carpeta))
    if (const std::optional<TrabajoRegistrado> t = lee(f);
        t && t->Rechazo.isEmpty() && t->Tipo == Tipo)
      out << *t;
  return out;
}

QString ApartaAbandonado(const QString& Carpeta, const QString& Tipo, const QStringList& Argumentos,
                         const QString& motivo, const std::function<void()>& antes) {
  for (const QString& f : ficheros(Carpeta)) {
    const std::optional<TrabajoRegistrado> t = lee(f);
    if (!t || t->Tipo != Tipo || t->Argumentos != Argumentos) continue;
    core::FileLock bloqueo(bloqueoDe(f));
    const core::FileLock::Result r = bloqueo.tryLock();
    if (r == core::FileLock::Result::Busy)
      throw core::UserError(
          QStringLiteral("Ese trabajo se está haciendo ahora en otro puesto: no se ha apartado."));
    if (!QFile::exists(f)) return {};
    if (antes) antes();
    const QString linea = apartado(f, descripcionDe(*t), motivo);
    avisaAlArrancar(Carpeta, linea);
    return linea;
  }
  return {};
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
  // First what functions set aside since the last start.
  problemas << avisosGuardados(p.PathDatos);
  for (const QString& f : ficheros(p.PathDatos)) {
    // Held while the work is finished, so that no other workstation starting now does it too.
    core::FileLock bloqueo(bloqueoDe(f));
    const core::FileLock::Result cerrojo = bloqueo.tryLock();
    if (cerrojo == core::FileLock::Result::Busy) continue;
    const std::optional<TrabajoRegistrado> t = lee(f);
    if (!t) continue;
    const QString descripcion = descripcionDe(*t);
    if (!t->Rechazo.isEmpty()) {
      problemas << apartado(f, QStringLiteral("ilegible"), t->Rechazo);
      continue;
    }
    // Something else than a lock file at its name (a link put there): no live work holds such a
    // lock, and waiting for it would wait for good.
    if (cerrojo == core::FileLock::Result::Error) {
      problemas << apartado(f, descripcion, kMotivoBloqueo);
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
      problemas << apartado(f, descripcion, e.message());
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
        (!terminaAbandonados ||
         CompletaAbandonados(CarpetaDatos, Tipo, completa, Vivos::Esperan, &apartados_))) {
      if (terminaAbandonados)
        for (const PorPasos& otro : porPasos)
          CompletaAbandonados(CarpetaDatos, otro.Tipo, otro.completa, Vivos::Siguen, &apartados_);
      return;
    }
    bloqueo_->unlock();
    if (reloj.elapsed() >= kEsperaMs) throw core::UserError(mensajes.ocupado);
    QThread::msleep(20);
  }
}

BloqueoDeTrabajo::~BloqueoDeTrabajo() = default;

void BloqueoDeTrabajo::AvisaApartados() const {
  if (apartados_.isEmpty() || !QCoreApplication::instance()) return;
  const QString texto =
      (apartados_.size() == 1
           ? QStringLiteral("Se ha apartado un trabajo pendiente que no se podía completar; no "
                            "bloquea nada más:\n\n")
           : QStringLiteral("Se han apartado %1 trabajos pendientes que no se podían completar; "
                            "no bloquean nada más:\n\n")
                 .arg(apartados_.size())) +
      apartados_.join(QLatin1Char('\n'));
  QTimer::singleShot(0, QCoreApplication::instance(),
                     [texto] { ui::warning(ui::activeOwner(), texto); });
}

}  // namespace tav::common
