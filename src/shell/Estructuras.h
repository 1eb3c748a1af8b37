#pragma once
// Start-up upkeep of the current year's folders: table structures brought up to date, the school
// registered in the installation's centres list, the scratch-table templates refreshed in the
// workstation folder, and the record-number store and the application-number file made when
// missing. Each step throws the engine's or the core's error (with its Spanish text) when a
// table or a file cannot be read or written; the main window runs them through its guard.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "common/Reconstruccion.h"
#include "common/TableSchema.h"
#include "common/TWaitForm.h"
#include "core/FileLock.h"

namespace tav::common {
class ContextoPrincipal;
}
class QWidget;
namespace tav::core {
class FileLock;
}

namespace tav::shell {

// Keeps a second workstation (or a second run) from changing the structure of the tables of a
// folder while this one does: every upgrade, the password field added at login and the repairs
// at start take it. The lock dies with its holder, so a run that was killed never blocks the
// next one. Throws the engine's error InUse when another holder keeps it for 15 seconds.
class BloqueoCarpeta {
 public:
  explicit BloqueoCarpeta(const QString& carpeta);
  ~BloqueoCarpeta();
  BloqueoCarpeta(const BloqueoCarpeta&) = delete;
  BloqueoCarpeta& operator=(const BloqueoCarpeta&) = delete;

  // Something else than a plain file at the lock file's name (a folder, a link, a pipe) would
  // keep everybody from the folder for good: it is set aside under a free name (never followed
  // nor opened) and the lock taken. The text that tells the user so; empty when nothing was.
  const QString& Apartado() const { return apartado_; }

 private:
  std::unique_ptr<tav::core::FileLock> lock_;
  QString apartado_;
};

// What start-up does to a folder before it opens any of its tables: under the folder's lock,
// every rebuild or pack a killed run left half-done is finished or undone, and each of Tablas
// (catalogue names of tables that live in a folder of kind Tipo) whose index is missing, stale,
// damaged or short of a catalogue tag is re-indexed on the spot. Only the definitions of Tablas
// are read. Re-indexing destroys nothing, so it needs no rights. A folder that does not exist is
// left alone. Returns what the user is to be told of the folder's lock (BloqueoCarpeta::Apartado).
QString PreparaCarpeta(const QString& Carpeta, common::FolderKind Tipo, const QStringList& Tablas);

// Brings the tables of p.PathDatos up to date, at every start and after the school-years form:
// - ASIGNOM: ASIGNATURA widened to 100 characters when narrower;
// - EVALDATE: the logical fields ABRENOTA and ABRERECUP appended when either is missing, and
//   then both false in every row;
// - ALUEXPED and ALUEXPED_HA copied from the templates of the program folder when missing.
// Rebuilds go through ReconstruyeTabla: a kill at any moment loses nothing, and the next run
// first finishes or undoes an interrupted swap. Two workstations never upgrade one folder at
// once (a lock file in the folder). TrasPaso is passed on to the rebuilds; Avance is told of
// each upgrade as it starts, one step of EstructurasPendientes' count.
void ActualizaEstructuras(common::ContextoPrincipal& p,
                          const common::PasoReconstruccion& TrasPaso = {},
                          const common::Avance& Avance = {});

// The upgrades ActualizaEstructuras would make in p.PathDatos, as the user reads them
// ("Ampliando ASIGNOM..."); empty when the tables are up to date. Reads table headers
// only.
QStringList EstructurasPendientes(const common::ContextoPrincipal& p);

// Finishes the work a kill cut short in p.PathDatos (common::CompletaTrabajosPendientes). The same
// kill may have left stale the index of a table that work writes, and the work would stop on it;
// so, when there is work to finish, every catalogue table of the year's folders (data,
// photographs, register) is first prepared as PreparaCarpeta prepares the tables of the login.
// Returns the problems the work reports (one line each; empty when all went well), after what is to
// be told of the folders' locks (BloqueoCarpeta::Apartado).
QStringList CompletaTrabajosTrasIndices(common::ContextoPrincipal& p);

// What the opening of a year (the start-up, a change of year in the school-years form) runs before
// anything reads the year's tables, the login included, with nobody signed in yet:
// - the year's data folder `Datos` is held shared, waiting while another workstation holds it
//   alone (a restore): the user is told why and may wait or leave (ContextoPrincipal::EsperarAno);
// - one workstation at a time (a lock in the year's pending-work folder; whatever was in the way
//   of its file is set aside as BloqueoCarpeta does, and told), the preparations the
//   subsystems registered (RegistroFormularios::antesDeAbrirAno) put right what a job killed on
//   any workstation left half done (a restore cut short in its swap), then the pending work of the
//   year is finished (CompletaTrabajosTrasIndices). A preparation that finds work to do is alone
//   with the year: every other workstation that holds it ran these before it read a table, and no
//   job that holds the year alone can have run since.
// p.PathDatos and p.PathFotos are the year's while these run, and are put back after. Returns the
// hold (for ContextoPrincipal::SostenerAno once the year is current) and one line for each thing
// done or refused; nothing when the user chose to leave. Throws core::UserError when a preparation
// failed: the year must not be opened.
struct AnoPreparado {
  std::unique_ptr<tav::core::FolderLock> Sostenido;
  QStringList Hecho;
};
std::optional<AnoPreparado> PreparaAno(common::ContextoPrincipal& p, const QString& Datos,
                                       const QString& Fotos, QWidget* Ventana);

// From now on, each time this process rebuilds an index that a writer killed mid-write left stale
// (the first workstation alone with the table does it and goes on), a message over Ventana says
// so, once the write is over: a box inside the write would keep the table locked while shown.
// Likewise each time a writer sets aside, unapplied, a journal image that is not one of its
// table's records.
void AvisaIndicesRegenerados(QWidget* Ventana);

// ActualizaEstructuras as the program runs it (at start and after the school-years form): in
// the wait window, with each upgrade shown, when there is one to make; without a window when the
// tables are up to date. An error closes the window and is thrown on, the tables as they were.
void ActualizaEstructurasEnEspera(common::ContextoPrincipal& p);

// Registers the school (CENTRO.NOMBRE of p.PathDatos) in CENTROS of p.PathPrograma unless a row
// already holds its name. Names are compared as stored: trimmed, and cut to the width of
// CENTROS.NOMBRE. A new row gets the first letter A..Z not in use. When all 26 letters are in use
// nothing is written and a message says so (parent of the box: Ventana).
void RegistraCentro(common::ContextoPrincipal& p, QWidget* Ventana);

// Copies every file whose name begins with TEMP from the template folder dbrefer of
// p.PathPrograma into p.PathTerminal, replacing the copies of the previous run.
void CopiaPlantillasTemporales(common::ContextoPrincipal& p);

// When EXPED.DBF or EXPED.MDX is missing in p.PathDatos, makes the record-number store with one
// row: the highest record number of the year's pupils + 1, flagged ULTIMO.
void CompruebaAlmacenExpedientes(common::ContextoPrincipal& p);

// When SOLIC.DAT is missing in p.PathDatos, writes its record 0: the highest PETICION.NUMERO
// (0 without applications) and 0, two little-endian 32-bit integers. A link or a pipe at the name
// is replaced by the file. Nothing else in the program reads the file, so the start goes on
// without it when it cannot be made: a folder at the name throws core::NotAPlainFileError, whose
// text names the file by the name the school knows and says to remove the folder (the next start
// makes the file); another failure throws the core's IoError "Imposible crear archivo
// SOLIC.DAT". Nothing is written then.
void CompruebaFicheroSolic(common::ContextoPrincipal& p);

}  // namespace tav::shell
