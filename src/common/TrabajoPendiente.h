#pragma once
// Work over several tables that must be done completely or not at all, where a kill in the middle
// must not leave it half done (deleting a pupil from every per-pupil table; later renumbering a
// pupil or moving a group).
//
// The work is recorded before its first write: a small file in the data folder, written under a
// temporary name and renamed into place, naming its kind and its arguments ("BorraAlumno" +
// "1234"). While the work runs its process holds a kernel lock beside the record, so that nobody
// takes a live piece of work for an abandoned one. When it is over the record is removed. A record
// found at start-up whose lock nobody holds belongs to work that was cut short: it is done again,
// from the start, by the routine registered under its kind (RegistroFormularios::trabajo). Such
// routines must therefore be safe to run twice or after a partial run (deleting rows that are
// already gone deletes nothing): rolling forward is enough, nothing has to be undone.
//
// The routine must check everything that could stop it (tables missing or locked) before the
// record is written: what fails after that is finished at the next start-up.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tav::core {
class FileLock;
}

namespace tav::common {

class ContextoPrincipal;

class TrabajoPendiente {
 public:
  // Records the work of kind Tipo with its Argumentos in folder Carpeta (the year's data folder)
  // and takes its lock. Throws core::IoError when the record cannot be written: nothing has been
  // done yet then.
  TrabajoPendiente(const QString& Carpeta, const QString& Tipo, const QStringList& Argumentos);
  // Without Terminado (an exception cut the work short) the record stays, to be finished at the
  // next start-up.
  ~TrabajoPendiente();
  TrabajoPendiente(const TrabajoPendiente&) = delete;
  TrabajoPendiente& operator=(const TrabajoPendiente&) = delete;

  // The work is complete: the record is removed.
  void Terminado();

  const QString& Fichero() const { return fichero_; }

 private:
  QString fichero_;
  std::unique_ptr<tav::core::FileLock> bloqueo_;
};

// One recorded piece of work, as read back.
struct TrabajoRegistrado {
  QString Fichero;
  QString Tipo;
  QStringList Argumentos;
};

// The records of Carpeta whose work nobody is doing now, oldest first.
QList<TrabajoRegistrado> TrabajosAbandonados(const QString& Carpeta);

// Finishes with `completa`, oldest first, every abandoned piece of work of kind Tipo in Carpeta,
// each under its record's lock, and removes its record. For work whose routine must not run
// beside the live work of its kind (the caller holds the lock that work takes): false, with the
// rest left as it is, when a record of that kind is held by someone else (live work, or a start-up
// finishing it, which will take the caller's lock next).
bool CompletaAbandonados(const QString& Carpeta, const QString& Tipo,
                         const std::function<void(const QStringList&)>& completa);

// Finishes every abandoned piece of work of the data folder p.PathDatos with the routine
// registered in p.Formularios under its kind, and removes its record. A record of a kind nobody
// registered, or whose routine fails, is left for a later start and its text returned (one line
// each, Spanish); an empty list when all went well. Start-up calls it once the year is known.
QStringList CompletaTrabajosPendientes(ContextoPrincipal& p);

}  // namespace tav::common
