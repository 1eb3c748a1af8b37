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
//
// Anybody who can write in the shared data folder can put a file among the records, so a record
// is done only when it reads as one this program writes (common/LecturaTrabajo.h): a known kind,
// bounded text, no argument naming a place outside the folder it is used in. Records carry names
// and keys, not paths: a routine derives its folders from the program's context, and a folder of
// another school's year travels relative to the installation (CarpetaParaRegistro). A record that
// does not read, or that its routine refuses (TrabajoRechazado), or whose lock file is not a plain
// file, is never done nor deleted: it is set aside (renamed to .RECHAZADO) for a person, and
// reported, wherever it is met (at the start, or by a function that finishes its kind's work
// before it begins), so that it never blocks that function. One of a kind nobody registered
// is not done either, and stays (a newer program's may be).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/UserError.h"

namespace tav::core {
class FileLock;
class HeldFolder;
class InstallRoot;
}

namespace tav::common {

class ContextoPrincipal;

class TrabajoPendiente {
 public:
  // Records the work of kind Tipo with its Argumentos in folder Carpeta (the year's data folder)
  // and takes its lock. Throws core::IoError when the record cannot be written, and
  // core::NotAPlainFolderError, naming it, when something else than a folder (a link planted
  // there) is at the name of the records' folder: nothing has been done yet then. That folder is
  // opened once: the record and its lock are made, and removed, in what was opened. Nombres, the
  // installation's root, names it in messages as the school knows it ("C:\..."); its host path
  // otherwise. Arguments name no place outside the folder they are used in (LecturaTrabajo.h): a
  // record that does is refused when it is read back.
  TrabajoPendiente(const QString& Carpeta, const QString& Tipo, const QStringList& Argumentos,
                   const core::InstallRoot* Nombres = nullptr);
  // Without Terminado (an exception cut the work short) the record stays, to be finished at the
  // next start-up.
  ~TrabajoPendiente();
  TrabajoPendiente(const TrabajoPendiente&) = delete;
  TrabajoPendiente& operator=(const TrabajoPendiente&) = delete;

  // The work is complete: the record is removed.
  void Terminado();

  const QString& Fichero() const { return fichero_; }

 private:
  std::unique_ptr<tav::core::HeldFolder> carpeta_;
  QString nombre_, fichero_;
  std::unique_ptr<tav::core::FileLock> bloqueo_;
};

// One recorded piece of work, as read back. Rechazo says why it is not to be done (empty when it
// reads as a record of this program's).
struct TrabajoRegistrado {
  QString Fichero;
  QString Tipo;
  QStringList Argumentos;
  QString Rechazo;
};

// What a routine throws when its record names what its kind of work does not own: the record is
// set aside for a person, not done and not left to be tried again.
class TrabajoRechazado : public core::UserError {
 public:
  using core::UserError::UserError;
};

// Whether `ruta` (a file or folder, existing or to be made in an existing folder) lies inside the
// installation root, links followed.
bool EnLaInstalacion(const ContextoPrincipal& p, const QString& ruta);

// A folder of the installation (another school's year written by a transfer) as a record names
// it: relative to the installation root. Throws core::UserError for a folder outside it.
QString CarpetaParaRegistro(const ContextoPrincipal& p, const QString& carpeta);
// The folder a record names that way, when it exists inside the installation; otherwise throws
// TrabajoRechazado.
QString CarpetaDeRegistro(const ContextoPrincipal& p, const QString& registrada);

// The folder of the records of the data folder Carpeta.
QString CarpetaTrabajosPendientes(const QString& Carpeta);

// The records of Carpeta whose work nobody is doing now, oldest first; one whose lock file is not
// a plain file (a link put there) comes with its Rechazo said.
QList<TrabajoRegistrado> TrabajosAbandonados(const QString& Carpeta);
// Whether a start has anything to do or tell of Carpeta's records: abandoned ones, or records
// set aside by a function since the last start.
bool HayTrabajosPendientes(const QString& Carpeta);

// Finishes with `completa`, oldest first, every abandoned piece of work of kind Tipo in Carpeta,
// each under its record's lock, and removes its record. A record `completa` refuses
// (TrabajoRechazado), or whose lock file is not a plain file, is set aside at once, so that it
// blocks nothing: a line naming it goes to `apartados` and to the report of the next start. For
// work whose routine must not run beside the live work of its kind (the caller holds the lock that
// work takes): false, with the rest left as it is, when a record of that kind is held by someone
// else (live work, or a start-up finishing it, which will take the caller's lock next). For work
// that takes that lock only for each of its steps, and holds its record for the whole run (`vivos`
// Siguen): a live record is let be, as its next step waits for the caller's lock.
enum class Vivos { Esperan, Siguen };
bool CompletaAbandonados(const QString& Carpeta, const QString& Tipo,
                         const std::function<void(const QStringList&)>& completa,
                         Vivos vivos = Vivos::Esperan, QStringList* apartados = nullptr);

// The records of kind Tipo that read as this program's, live or abandoned, oldest first: the work
// of that kind begun and not over, for a function that must leave it alone.
QList<TrabajoRegistrado> TrabajosRegistrados(const QString& Carpeta, const QString& Tipo);

// Sets aside, at a person's word, the abandoned record of kind Tipo with exactly `Argumentos`
// (work that only another workstation could finish, and that workstation is gone): `antes` runs
// first under the record's lock (to undo what the work had done of itself), then the record is
// renamed aside and the fact goes to the report of the next start. Returns the line said of it;
// an empty text when there is no such record; throws core::UserError while its work is live.
QString ApartaAbandonado(const QString& Carpeta, const QString& Tipo, const QStringList& Argumentos,
                         const QString& motivo, const std::function<void()>& antes);

// Finishes every abandoned piece of work of the data folder p.PathDatos with the routine
// registered in p.Formularios under its kind, and removes its record. A record whose routine
// fails is left for a later start; one that is refused (see above) is set aside. Returns a line
// (Spanish) for each; an empty list when all went well. The opening of a year calls it.
QStringList CompletaTrabajosPendientes(ContextoPrincipal& p);

// The lock file `Fichero` of the data folder, held by recorded work of kind Tipo from its first
// read to its last write. Taking it first finishes that kind's work cut short (`completa`), so
// that nobody reads half of it and none is finished over a later change. A start-up finishing such
// work holds its record and waits for this lock: the lock is then let go for a moment, for the
// start-up to end; the start-up itself takes it with `terminaAbandonados` false. Waits up to ten
// seconds for another workstation, then throws core::UserError with `ocupado`; `sinBloqueo` (with
// %1 for the file, named as the school knows it under Nombres, the installation's root, when
// given) when the lock cannot be taken at all.
//
// Work of other kinds `porPasos` may take the same lock for each of its steps while its record
// lasts the whole run (a run over a course): one cut short in the middle of a step has left that
// step half done, so whoever takes the lock finishes such work first too (under the lock, with
// the step's own routine, which must not take it again); live runs go on by themselves.
class BloqueoDeTrabajo {
 public:
  struct Mensajes {
    QString sinBloqueo, ocupado;
  };
  struct PorPasos {
    QString Tipo;
    std::function<void(const QStringList&)> completa;
  };
  BloqueoDeTrabajo(const QString& CarpetaDatos, const QString& Fichero, const QString& Tipo,
                   const std::function<void(const QStringList&)>& completa, bool terminaAbandonados,
                   const Mensajes& mensajes, const QList<PorPasos>& porPasos = {},
                   const core::InstallRoot* Nombres = nullptr);
  ~BloqueoDeTrabajo();
  BloqueoDeTrabajo(const BloqueoDeTrabajo&) = delete;
  BloqueoDeTrabajo& operator=(const BloqueoDeTrabajo&) = delete;

  // The records set aside on the way in (see CompletaAbandonados), one Spanish line each, for the
  // caller to show.
  const QStringList& Apartados() const { return apartados_; }
  // Tells the user of them, once the handler that took the lock has returned: a box shown under
  // the lock would hold every other workstation up while it is read.
  void AvisaApartados() const;

 private:
  std::unique_ptr<core::FileLock> bloqueo_;
  QStringList apartados_;
};

}  // namespace tav::common
