#include "common/TrabajoPendiente.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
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

// The folder of the records, held when it is there as a real folder: everything done with the
// records afterwards goes through what was opened. Anything else at its name (a link planted by
// whoever writes the data folder) would take the records and their lock files wherever it
// points: such a name holds no records.
std::optional<core::HeldFolder> registros(const QString& Carpeta) {
  try {
    return core::HeldFolder::openIfThere(carpetaRegistros(Carpeta), Carpeta);
  } catch (const core::IoError&) {
    return std::nullopt;
  }
}

// The kind on the first line, one argument on each line after it (LecturaTrabajo.h).
std::optional<TrabajoRegistrado> lee(const core::HeldFolder& carpeta, const QString& nombre) {
  TrabajoRegistrado t;
  t.Fichero = carpeta.filePath(nombre);
  if (carpeta.kind(nombre) != core::HeldFolder::Kind::File) {
    t.Rechazo = QStringLiteral("no es un fichero corriente");
    return t;
  }
  std::optional<QByteArray> texto;
  try {
    texto = carpeta.read(nombre, kMaxRegistroTrabajo + 1);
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

// The record renamed aside, where no start-up looks for work; its path is returned. A link at
// the name of its lock file (the reason it was set aside, perhaps) goes with it: it is only a name.
QString aparta(const core::HeldFolder& carpeta, const QString& nombre) {
  const QString base = nombre.left(nombre.size() - kExtension.size());
  QString destino = base + kApartado;
  for (int n = 2; carpeta.kind(destino) != core::HeldFolder::Kind::Missing; ++n)
    destino = base + QStringLiteral("-%1").arg(n) + kApartado;
  try {
    if (carpeta.kind(bloqueoDe(nombre)) == core::HeldFolder::Kind::Link)
      carpeta.remove(bloqueoDe(nombre));
    carpeta.rename(nombre, carpeta, destino, /*noReplace=*/true);
    return carpeta.filePath(destino);
  } catch (const core::IoError&) {
    return carpeta.filePath(nombre);
  }
}

// What is said of a record set aside: which it was, what it would have done and why not.
QString apartado(const core::HeldFolder& carpeta, const QString& nombre,
                 const QString& descripcion, const QString& motivo) {
  return QStringLiteral(
             "No se ha hecho el trabajo pendiente %1 (%2): %3. Se ha apartado como %4 "
             "para que lo revise el responsable de la instalación.")
      .arg(nombre, descripcion.left(200), motivo,
           QDir::toNativeSeparators(aparta(carpeta, nombre)));
}

QString descripcionDe(const TrabajoRegistrado& t) {
  return (QStringList{t.Tipo} + t.Argumentos).join(u' ');
}

const QString kMotivoBloqueo = QStringLiteral("su fichero de bloqueo no es un fichero corriente");

// Records set aside while a function ran (nobody was starting the year) are told at the next
// start too: the lines wait in a file of the records' folder, never written or read through a
// link.
const QString kAvisos = QStringLiteral("APARTADOS.TXT");
constexpr qint64 kMaxAvisos = 64 * 1024;

// A record removed once its work is done; one that cannot be removed is done again at the next
// start, which such work allows.
void borra(const core::HeldFolder& carpeta, const QString& nombre) {
  try {
    carpeta.remove(nombre);
  } catch (const core::IoError&) {
  }
}

void avisaAlArrancar(const core::HeldFolder& carpeta, const QString& linea) {
  int error = 0;
  const int fd = carpeta.openFile(kAvisos, O_WRONLY | O_CREAT | O_APPEND, 0600, error);
  if (fd < 0) return;  // the line was still given to whoever set the record aside
  const QByteArray texto = QByteArray(linea.toUtf8()).replace('\n', ' ') + '\n';
  // Bounded, so that a loop of refusals cannot fill the disk; the first lines are the ones told.
  // A line that cannot be written was still given to whoever set the record aside.
  const bool cabe = ::lseek(fd, 0, SEEK_END) < kMaxAvisos;
  const ssize_t escritos = cabe ? ::write(fd, texto.constData(), size_t(texto.size())) : 0;
  (void)escritos;
  ::close(fd);
}

QStringList avisosGuardados(const core::HeldFolder& carpeta) {
  std::optional<QByteArray> texto;
  try {
    texto = carpeta.read(kAvisos, kMaxAvisos);
  } catch (const core::IoError&) {
    // Planted: only a name, not followed.
    if (carpeta.kind(kAvisos) == core::HeldFolder::Kind::Link) borra(carpeta, kAvisos);
    return {};
  }
  if (!texto) return {};
  borra(carpeta, kAvisos);
  QStringList out;
  for (const QByteArray& l : texto->split('\n'))
    if (!l.trimmed().isEmpty()) out << QString::fromUtf8(l).left(1000);
  return out;
}

// The names of the records, in name order: the order the work began in. Anything of such a
// name but a folder is one, to be read or refused as such.
QStringList ficheros(const core::HeldFolder& carpeta) {
  QStringList out;
  for (const core::HeldFolder::Entry& e : carpeta.entries())
    if (e.kind != core::HeldFolder::Kind::Folder &&
        e.name.endsWith(kExtension, Qt::CaseInsensitive))
      out << e.name;
  return out;
}

}  // namespace

TrabajoPendiente::TrabajoPendiente(const QString& Carpeta, const QString& Tipo,
                                   const QStringList& Argumentos, const core::InstallRoot* Nombres)
    : carpeta_(std::make_unique<core::HeldFolder>(
          core::HeldFolder::ensure(carpetaRegistros(Carpeta), Carpeta, false, Nombres))) {
  nombre_ = QStringLiteral("%1-%2")
                .arg(qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count()),
                     20, 10, QLatin1Char('0'))
                .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)) +
            kExtension;
  fichero_ = carpeta_->filePath(nombre_);
  // The lock first: from the moment the record can be seen, it is seen as live.
  bloqueo_ = std::make_unique<core::FileLock>(*carpeta_, bloqueoDe(nombre_));
  if (bloqueo_->tryLock() != core::FileLock::Result::Locked)
    throw core::IoError(
        QStringLiteral("No se puede bloquear %1").arg(carpeta_->shown(bloqueoDe(nombre_))));
  QString texto = Tipo + u'\n';
  for (const QString& a : Argumentos) texto += a + u'\n';
  // Written under a temporary name and renamed: a kill leaves no record or a whole one.
  carpeta_->write(nombre_, texto.toUtf8());
}

TrabajoPendiente::~TrabajoPendiente() = default;

void TrabajoPendiente::Terminado() {
  borra(*carpeta_, nombre_);
  bloqueo_->unlock();
}

QString CarpetaTrabajosPendientes(const QString& Carpeta) { return carpetaRegistros(Carpeta); }

QList<TrabajoRegistrado> TrabajosAbandonados(const QString& Carpeta) {
  QList<TrabajoRegistrado> out;
  const std::optional<core::HeldFolder> carpeta = registros(Carpeta);
  if (!carpeta) return out;
  for (const QString& f : ficheros(*carpeta)) {
    core::FileLock bloqueo(*carpeta, bloqueoDe(f));
    const core::FileLock::Result r = bloqueo.tryLock();
    if (r == core::FileLock::Result::Busy) continue;  // still at work
    std::optional<TrabajoRegistrado> t = lee(*carpeta, f);
    if (!t) continue;
    // A link planted at its lock's name: nobody holds such a lock, so it is nobody's live work.
    if (r == core::FileLock::Result::Error && t->Rechazo.isEmpty()) t->Rechazo = kMotivoBloqueo;
    out << *t;
  }
  return out;
}

bool HayTrabajosPendientes(const QString& Carpeta) {
  if (!TrabajosAbandonados(Carpeta).isEmpty()) return true;
  const std::optional<core::HeldFolder> carpeta = registros(Carpeta);
  return carpeta && carpeta->kind(kAvisos) != core::HeldFolder::Kind::Missing;
}

bool CompletaAbandonados(const QString& Carpeta, const QString& Tipo,
                         const std::function<void(const QStringList&)>& completa, Vivos vivos,
                         QStringList* apartados) {
  const std::optional<core::HeldFolder> carpeta = registros(Carpeta);
  if (!carpeta) return true;
  const auto aparte = [&](const QString& f, const TrabajoRegistrado& t, const QString& motivo) {
    const QString linea = apartado(*carpeta, f, descripcionDe(t), motivo);
    avisaAlArrancar(*carpeta, linea);
    if (apartados) *apartados << linea;
  };
  for (const QString& f : ficheros(*carpeta)) {
    // A record appears whole, so that its kind can be read without its lock; the records of
    // other kinds are not locked, not to keep a start-up from them.
    const std::optional<TrabajoRegistrado> t = lee(*carpeta, f);
    if (!t || t->Tipo != Tipo) continue;
    core::FileLock bloqueo(*carpeta, bloqueoDe(f));
    const core::FileLock::Result r = bloqueo.tryLock();
    if (r == core::FileLock::Result::Error) {
      aparte(f, *t, kMotivoBloqueo);  // waiting on it would wait for good
      continue;
    }
    if (r != core::FileLock::Result::Locked) {
      if (vivos == Vivos::Siguen) continue;
      return false;
    }
    if (carpeta->kind(f) == core::HeldFolder::Kind::Missing) continue;  // finished meanwhile
    try {
      completa(t->Argumentos);
    } catch (const TrabajoRechazado& e) {
      aparte(f, *t, e.message());
      continue;
    }
    borra(*carpeta, f);
  }
  return true;
}

QList<TrabajoRegistrado> TrabajosRegistrados(const QString& Carpeta, const QString& Tipo) {
  QList<TrabajoRegistrado> out;
  const std::optional<core::HeldFolder> carpeta = registros(Carpeta);
  if (!carpeta) return out;
  for (const QString& f : ficheros(*carpeta))
    if (const std::optional<TrabajoRegistrado> t = lee(*carpeta, f);
        t && t->Rechazo.isEmpty() && t->Tipo == Tipo)
      out << *t;
  return out;
}

QString ApartaAbandonado(const QString& Carpeta, const QString& Tipo, const QStringList& Argumentos,
                         const QString& motivo, const std::function<void()>& antes) {
  const std::optional<core::HeldFolder> carpeta = registros(Carpeta);
  if (!carpeta) return {};
  for (const QString& f : ficheros(*carpeta)) {
    const std::optional<TrabajoRegistrado> t = lee(*carpeta, f);
    if (!t || t->Tipo != Tipo || t->Argumentos != Argumentos) continue;
    core::FileLock bloqueo(*carpeta, bloqueoDe(f));
    const core::FileLock::Result r = bloqueo.tryLock();
    if (r == core::FileLock::Result::Busy)
      throw core::UserError(
          QStringLiteral("Ese trabajo se está haciendo ahora en otro puesto: no se ha apartado."));
    if (carpeta->kind(f) == core::HeldFolder::Kind::Missing) return {};
    if (antes) antes();
    const QString linea = apartado(*carpeta, f, descripcionDe(*t), motivo);
    avisaAlArrancar(*carpeta, linea);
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
    throw core::UserError(
        QStringLiteral("La carpeta %1 no está en la instalación").arg(p.Raiz.shownPath(carpeta)));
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
  const std::optional<core::HeldFolder> carpeta = registros(p.PathDatos);
  if (!carpeta) return problemas;
  // First what functions set aside since the last start.
  problemas << avisosGuardados(*carpeta);
  for (const QString& f : ficheros(*carpeta)) {
    // Held while the work is finished, so that no other workstation starting now does it too.
    core::FileLock bloqueo(*carpeta, bloqueoDe(f));
    const core::FileLock::Result cerrojo = bloqueo.tryLock();
    if (cerrojo == core::FileLock::Result::Busy) continue;
    const std::optional<TrabajoRegistrado> t = lee(*carpeta, f);
    if (!t) continue;
    const QString descripcion = descripcionDe(*t);
    if (!t->Rechazo.isEmpty()) {
      problemas << apartado(*carpeta, f, QStringLiteral("ilegible"), t->Rechazo);
      continue;
    }
    // Something else than a lock file at its name (a link put there): no live work holds such a
    // lock, and waiting for it would wait for good.
    if (cerrojo == core::FileLock::Result::Error) {
      problemas << apartado(*carpeta, f, descripcion, kMotivoBloqueo);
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
      problemas << apartado(*carpeta, f, descripcion, e.message());
      continue;
    } catch (const core::UserError& e) {
      problemas << QStringLiteral("No se pudo completar el trabajo pendiente %1: %2")
                       .arg(descripcion, e.message());
      continue;
    }
    borra(*carpeta, f);
  }
  return problemas;
}

BloqueoDeTrabajo::BloqueoDeTrabajo(const QString& CarpetaDatos, const QString& Fichero,
                                   const QString& Tipo,
                                   const std::function<void(const QStringList&)>& completa,
                                   bool terminaAbandonados, const Mensajes& mensajes,
                                   const QList<PorPasos>& porPasos,
                                   const core::InstallRoot* Nombres)
    : bloqueo_(std::make_unique<core::FileLock>(QDir(CarpetaDatos).filePath(Fichero))) {
  constexpr int kEsperaMs = 10000;
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    const auto r = bloqueo_->tryLock(int(std::max<qint64>(0, kEsperaMs - reloj.elapsed())));
    if (r == core::FileLock::Result::Error) {
      const QString ruta = bloqueo_->path();
      throw core::UserError(mensajes.sinBloqueo.arg(Nombres ? Nombres->shownPath(ruta)
                                                            : QDir::toNativeSeparators(ruta)));
    }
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
