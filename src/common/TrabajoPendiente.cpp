#include "common/TrabajoPendiente.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>
#include <chrono>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "core/FileLock.h"
#include "core/Files.h"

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

// The kind on the first line, one argument on each line after it.
std::optional<TrabajoRegistrado> lee(const QString& fichero) {
  QFile f(fichero);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;  // finished meanwhile
  QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
  if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  if (lineas.isEmpty()) return std::nullopt;
  TrabajoRegistrado t;
  t.Fichero = fichero;
  t.Tipo = lineas.takeFirst();
  t.Argumentos = lineas;
  return t;
}

QStringList ficheros(const QString& Carpeta) {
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
  if (!QDir().mkpath(carpeta))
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
  QSaveFile f(fichero_);
  if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
    throw core::IoError(
        QStringLiteral("No se puede escribir %1").arg(QDir::toNativeSeparators(fichero_)));
}

TrabajoPendiente::~TrabajoPendiente() = default;

void TrabajoPendiente::Terminado() {
  QFile::remove(fichero_);
  bloqueo_->unlock();
}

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
                         const std::function<void(const QStringList&)>& completa) {
  for (const QString& f : ficheros(Carpeta)) {
    // A record appears whole, so that its kind can be read without its lock; the records of
    // other kinds are not locked, not to keep a start-up from them.
    const std::optional<TrabajoRegistrado> t = lee(f);
    if (!t || t->Tipo != Tipo) continue;
    core::FileLock bloqueo(bloqueoDe(f));
    if (bloqueo.tryLock() != core::FileLock::Result::Locked) return false;
    if (!QFile::exists(f)) continue;  // finished while it was read
    completa(t->Argumentos);
    QFile::remove(f);
  }
  return true;
}

QStringList CompletaTrabajosPendientes(ContextoPrincipal& p) {
  QStringList problemas;
  if (p.PathDatos.isEmpty()) return problemas;
  for (const QString& f : ficheros(p.PathDatos)) {
    // Held while the work is finished, so that no other workstation starting now does it too.
    core::FileLock bloqueo(bloqueoDe(f));
    if (bloqueo.tryLock() != core::FileLock::Result::Locked) continue;
    const std::optional<TrabajoRegistrado> t = lee(f);
    if (!t) continue;
    const RegistroFormularios::Trabajo trabajo = p.Formularios.trabajo(t->Tipo);
    const QString descripcion = (QStringList{t->Tipo} + t->Argumentos).join(u' ');
    if (!trabajo) {
      problemas << QStringLiteral("Trabajo pendiente desconocido: %1").arg(descripcion);
      continue;
    }
    try {
      trabajo(p, t->Argumentos);
    } catch (const core::UserError& e) {
      problemas << QStringLiteral("No se pudo completar el trabajo pendiente %1: %2")
                       .arg(descripcion, e.message());
      continue;
    }
    QFile::remove(f);
  }
  return problemas;
}

}  // namespace tav::common
