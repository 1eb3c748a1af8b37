#pragma once
// The bank remittance of a month and its cancelling, without a window: the monthly billing form
// and the tests drive the same functions.
//
// A remittance charges each direct-debit payer the pending months of the month chosen that are
// the payer's, writes the bank file and marks those months paid. Marking and writing are one
// piece of work: the whole plan (the file's bytes and the lines to mark) is worked out and kept
// first, and only then are the file written and the marks set, so a kill in between is finished
// at the next start-up (common/TrabajoPendiente.h). The plan lies in the data folder, where any
// workstation can write: it is sealed under the key of the workstation that made it and bound to
// the data folder, and only its recorded work carries it out, on that workstation (a plan without
// its record, or whose seal does not open, is never carried out), and only once: a plan whose
// remittance REMESAS shows finished, cancelled or set aside is not carried out again. A plan of a
// workstation that is gone can be set aside by the SUPERVISOR; REMESAS then keeps the remittance
// set aside, and no plan of it, nor copy of one, is carried out afterwards by any workstation.
// The bank file replaces whatever is at its name, never writing through a link. The marks a
// remittance sets are remembered in REMESAS, under the remittance's number, so that cancelling it
// or setting it aside clears those and no mark set by hand (a month paid by hand before the
// remittance came to mark it is not its own). A remittance still pending is not cancelled with its
// month: only its workstation finishes it, and only the SUPERVISOR gives it up.
// Remittances and cancellings of one data folder run one at a time, under a lock file; the number
// is taken under that lock, and a second run of the same month sees the first one's marks.
//
// A run that charges nothing writes nothing. A bank file is never written over one that the bank
// may still be sent: the name asked for is kept only when no file is there or the one there is
// of remittances all cancelled since; otherwise the file goes under the first free name
// "TAV32n19_2.TXT", "TAV32n19_3.TXT"... and the office is told which. The bank file, the plan
// that holds its bytes and the listing are readable by their owner alone.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "services/Cuaderno19.h"

namespace tav::common {
class RegistroFormularios;
}
namespace tav::core {
class InstallRoot;
}

namespace tav::services {

struct PeticionRemesa {
  QString CarpetaDatos;    // the year's data folder (FACTURAC, PAGADOR, ALUMNOS, REMESAS)
  QString CarpetaPuesto;   // the workstation folder: its key seals the plan; TmpReme1 goes there
  int Mes = 1;             // calendar month 1..12
  int Concepto = 0;        // 0: every concept; 1..7: that concept only
  DatosRemesa Datos;
  QDate Vencimiento;
  bool CerosImportes = false;
  QString Fichero;         // host path of the bank file asked for
  // Called between the steps of the work once it is recorded (1: before the file is written,
  // 2: before the months are marked, 3: half-way through the marks), where a kill may fall; a
  // test throws from it to leave the work cut short. Not set in the program.
  std::function<void(int paso)> Corte;
  // The progress over the payers walked (hechos of total), for the form's gauge.
  std::function<void(int hechos, int total)> Avance;
  // The installation's root: a refusal names the data folder's files as the school knows them
  // ("C:\..."), not by their host paths. None in tests that do not look at the names.
  const core::InstallRoot* Raiz = nullptr;
};

struct ResultadoRemesa {
  QString Error;           // empty when the run went through; nothing done otherwise
  int Numero = 0;          // the remittance's number; 0 when it charged nothing and made none
  int Cargos = 0;          // payers charged, one receipt each
  int Marcas = 0;          // months marked paid
  Centimos Total = 0;
  QString Fichero;         // host path of the bank file written (the one asked for, or a new name)
  QString Sustituido;      // that same path when a file of cancelled remittances was replaced there
  QString Listado;         // host path of the listing table written; empty when none
  // The number of a remittance another workstation began and did not finish, when that stopped
  // the run (Error says so); the office may set it aside (ApartaRemesaPendiente).
  int PendienteDeOtroPuesto = 0;
  // Pending remittances that could not be carried out and were set aside on the way, one line
  // each; the run went on.
  QStringList Avisos;
};

// Makes the remittance. A refusal (incomplete settings, a record that does not fit, a folder
// that cannot be written) comes back in Error before anything is written or marked.
ResultadoRemesa HazRemesa(const PeticionRemesa& p);

// What the office is told once the run `r` of request `p` is over, in Spanish: the bank file
// (its stored name "C:\..." under `raiz`), the number of receipts and their total in euros, the
// listing and, in one line, what was done to a file found at the name asked for: kept, naming the
// file this remittance went to instead (and that it replaced a cancelled remittance's, when one was
// there), or, being a cancelled remittance's, replaced; or that nothing was to be charged and no
// file was made.
QString ResumenRemesa(const PeticionRemesa& p, const ResultadoRemesa& r, const core::InstallRoot& raiz);

// The marks that cancelling the remittances of month `mes` and concept `concepto` (0: all) would
// clear: those set by remittances themselves and still set, of lines that still belong to the same
// payer; none of a remittance still pending (recorded and not finished, on any workstation), which
// cancelling leaves alone.
int MarcasAAnular(const QString& carpetaDatos, int mes, int concepto);

// The question asked before cancelling them: the remittances whose marks go (number, date and
// bank file, as the program names it under `raiz`) and how many marks; or, when there is nothing
// to cancel, a message saying so (it then does not start with "¿"). Either names the remittances
// of the month still pending, that are not cancelled, and who may set them aside.
QString PreguntaAnulacion(const QString& carpetaDatos, int mes, int concepto,
                          const core::InstallRoot& raiz);

// Cancels them; returns how many marks were cleared. The remittances of the month still pending
// are left as they are, their numbers given in `pendientes`. A refusal names the data folder's
// files as the school knows them under `raiz`, when given.
int AnulaRemesas(const QString& carpetaDatos, int mes, int concepto,
                 const std::function<void(int hechos, int total)>& avance = {},
                 QList<int>* pendientes = nullptr, const core::InstallRoot* raiz = nullptr);

// What the office is told once `marcas` marks of month `mes` and concept `concepto` were cleared,
// and of the remittances `pendientes` left alone.
QString ResumenAnulacion(int mes, int concepto, int marcas, const QList<int>& pendientes = {});

// The listing of the last remittance: TmpReme2 with its month (calendar month `mes`) and the
// year of today, over the TmpReme1 the remittance left; template "Inf_Reme.TLA".
void PreparaListadoRemesa(const QString& carpetaPuesto, int mes);
// Whether the workstation folder still holds the tables of a remittance to list again.
bool HayUltimaRemesa(const QString& carpetaPuesto);

// The question asked before setting aside remittance `numero`, begun on another workstation and
// left unfinished: what is lost, how many months it had marked itself, and what must be done
// again.
QString PreguntaApartarRemesa(const QString& carpetaDatos, int numero);
// Sets it aside at the word of `usuario`, who must be the SUPERVISOR (common::EsSupervisor): what
// it had marked itself is cleared (a month marked by hand stays) and its rows cancelled, REMESAS
// keeps it set aside, and its plan and its record are renamed aside; returns what is said of it.
// Throws core::UserError for any other user, and while it is being carried out; a refusal names
// the data folder's files as the school knows them under `raiz`, when given.
QString ApartaRemesaPendiente(const QString& carpetaDatos, int numero, const QString& usuario,
                              const core::InstallRoot* raiz = nullptr);

// The start-up routines that finish a remittance or a cancelling cut short.
void registrarTrabajosRemesa(common::RegistroFormularios& registro);

}  // namespace tav::services
