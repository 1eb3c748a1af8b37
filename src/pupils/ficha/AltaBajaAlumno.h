#pragma once
// The record numbers of new pupils and the deletion of a pupil: what the pupil record does to the
// record-number store EXPED, to ALUMNOS and to every per-pupil table when a pupil is saved for the
// first time or deleted. Record numbers are always compared as numbers ("999" < "1000").
//
// The store is shared by every workstation of the school: whoever changes it holds the store's
// lock (a lock file beside it) for the whole change, and a new pupil's number is checked again
// under that lock at the moment the row is saved, so two workstations never save one number.
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <cstdint>

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common
namespace tav::data {
class TableDataset;
}
namespace tav::dbf {
class Table;
}

namespace tav::pupils {

// What the number box of a new pupil offers.
struct NumerosAlumnoNuevo {
  QStringList Lista;  // every number of the store, highest first (as numbers)
  QString Ofrecido;   // the store's next number (highest in use + 1 when the store flags none)
  // Non-numeric EXPED values met in the store or in ALUMNOS, skipped; and the warning listing
  // them for the form to show (empty when there were none).
  QStringList Omitidos;
  QString Aviso;
};

// Reads the store and ALUMNOS of p.PathDatos (a store that is missing reads as empty).
NumerosAlumnoNuevo NumerosParaAlumnoNuevo(const common::ContextoPrincipal& p);

// What saving a new pupil did.
struct AltaAlumno {
  QString Exped;  // the number the pupil was saved under
  // Set when the number the row held had meanwhile been taken by another workstation and the
  // store's next number was used instead: the message the form shows.
  QString Aviso;
};

// Saves the new pupil row being inserted in Alumnos (a dataset on ALUMNOS of p.PathDatos in insert
// state). Under the store's lock: the row's number is checked again against the saved rows of
// ALUMNOS and, when another workstation has just used it, replaced by the store's next number (a
// DNI that was the number's placeholder follows it); the keys are written
// (common::EscribeClavesAlumno); the pupil's empty FOTOS row is appended (p.PathFotos) unless
// there is one; the store is updated by the number used (the next number advances past it, or the
// free number leaves the store; there is always exactly one flagged row); then the row is posted
// (the form's own checks before post run there). All or nothing: when anything fails the error is
// thrown, FOTOS and the store are as before and the row is still being inserted (its number
// possibly replaced as said).
AltaAlumno GuardaAlumnoNuevo(common::ContextoPrincipal& p, data::TableDataset& Alumnos);

// The checks of the record number and the document number of a pupil row. They look at saved
// rows of ALUMNOS of p.PathDatos only (a separate read-only open).
// - While a new pupil's number is typed: throws data::ValidationError "ES OBLIGADO UN Nº DE
//   EXPEDIENTE" (blank) or "YA EXISTE OTRO ALUMNO CON IGUAL Nº DE EXPEDIENTE".
void CompruebaExpedienteNuevo(const common::ContextoPrincipal& p, const QString& Exped);
// - After an edit changed the number from Inicial: "Ya existe otro alumno con igual EXPEDIENTE"
//   when a saved row holds it (the form then cancels the row's changes), else empty.
QString ProblemaExpediente(const common::ContextoPrincipal& p, const QString& Exped,
                           const QString& Inicial);
// - While a new pupil's DNI is typed: throws "Es obligado un valor de DNI" (blank) or "YA EXISTE
//   OTRO ALUMNO CON IGUAL DNI" (a saved row with that DNI and another EXPED).
void CompruebaDniNuevo(const common::ContextoPrincipal& p, const QString& Dni,
                       const QString& Exped);
// - After any change of DNI: "Es obligado un valor de DNI" or "Ya existe otro alumno con igual
//   DNI" (the form then cancels the row's changes), else empty.
QString ProblemaDni(const common::ContextoPrincipal& p, const QString& Dni, const QString& Exped);

// ---- the tables that carry a pupil's record number ----
//
// One list for every piece of work that follows a pupil through the tables (deleting a pupil,
// renumbering him in every year, moving him to another group or centre): a table that starts to
// carry the number is added here and every one of them follows. No table of the register folder
// (ENTRADAS, SALIDAS, REG_AUX) carries it, nor the store EXPED itself, which is handled apart.

// Where a table lives, for a year's data folder: the folder itself, or its Fotos subfolder.
enum class CarpetaTablaAlumno { Datos, Fotos };

// How a key field other than the number embeds the number.
enum class FormaClaveAlumno {
  Ninguna,
  Relleno,  // the number filled with blanks to six, then the rest (EXPEDEVAL, EXPEDDIA)
  Pegado,   // the number without its blanks, then the rest (EXPEDCC, EXPED_NUM, EANC)
};

struct TablaDeAlumno {
  const char* Nombre;
  CarpetaTablaAlumno Carpeta;
  const char* Campo;  // the field holding the number, with a tag of the same name
  const char* Clave;  // the key that embeds the number, or nullptr
  FormaClaveAlumno Forma;
  // Deleting the pupil deletes his rows. Stock movements (MESCOL_2) and applications (PETICION)
  // stay: they are the history of the stock and of the admission, not the pupil's.
  bool SeBorra;
  // Every year folder has it, so a missing one is an error. The others are made by their own
  // forms when first used: a year without one holds no rows of anybody.
  bool Siempre;
  // Its rows go when the pupil's visits go, found by the visit's number (ASISTENT under VISITAS).
  bool DeVisitas;
  const char* Descripcion;  // the table's name in the messages ("NOTAS", ...)
};

// Every table that carries the number, in the order a deletion goes through them (the rows that
// depend on others first); ALUMNOS, the pupil row itself, is the last one.
const QVector<TablaDeAlumno>& TablasDeAlumno();

// The folder of table t in the year whose data folder is CarpetaDatos (Fotos matched without
// regard to case).
QString CarpetaDeTabla(const TablaDeAlumno& t, const QString& CarpetaDatos);

// The value key field Clave of table t takes when the row's number Anterior becomes Nuevo:
// the same rest after the number. A key that does not start with the row's number is returned
// as it was.
QString ClaveRenumerada(const TablaDeAlumno& t, const QString& Clave, const QString& Anterior,
                        const QString& Nuevo);

// The live rows of table t whose field Campo holds number Exped (as a number), found on the tag
// of that name when the table has one. Throws when t has no field Campo.
QVector<std::uint32_t> FilasDeExpediente(dbf::Table& t, const QString& Campo,
                                         const QString& Exped);

// Two record numbers are one pupil's when they are the same number ("0012" is 12); text that is
// no number is compared as it stands, blanks aside.
bool MismoExpediente(const QString& a, const QString& b);

// Deletes pupil Exped from every per-pupil table of the year (TablasDeAlumno with SeBorra: the
// photograph, subjects, grades, absences, discipline, billing, payers, books, visits with their
// attendees, record book and history, grades from other schools) and then the pupil row itself,
// and gives the number back to the store (DevuelveExpediente). Every table is opened before
// anything is deleted: a missing table that every year has, or a locked one, throws with nothing
// changed. The deletion is recorded as pending work, so a kill in the middle is finished at the
// next start-up. The form refreshes its datasets afterwards.
void BorraAlumno(common::ContextoPrincipal& p, const QString& Exped);
// The same for several pupils at once, all or nothing: every row of every one of them is found
// and locked first, and one pending-work record covers them all.
void BorraAlumnos(common::ContextoPrincipal& p, const QStringList& Expedientes);

// Gives the number of a deleted pupil back to the store, under its lock: only for a number above
// the previous school year's highest (without a previous year, never). When it was the highest
// given (the flagged row holds Exped + 1) the next new pupil is offered it again; otherwise it is
// kept as a free number.
void DevuelveExpediente(const common::ContextoPrincipal& p, const QString& Exped);

// Several new pupils saved in one piece of work (the transfer of admitted applicants): the caller
// holds the store's lock for the whole work, asks for the numbers, records the work, notes the
// numbers in the store and then writes the pupils.
class BloqueoExpedientes {
 public:
  // Waits a while for the lock; throws core::UserError when another workstation keeps it.
  explicit BloqueoExpedientes(const common::ContextoPrincipal& p);
  ~BloqueoExpedientes();
  BloqueoExpedientes(const BloqueoExpedientes&) = delete;
  BloqueoExpedientes& operator=(const BloqueoExpedientes&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
// The numbers the store gives to Cuantos new pupils, in order: the store's next number and the
// ones after it that no pupil holds. Reads only; the caller holds BloqueoExpedientes. Throws the
// engine's error when ALUMNOS or the store cannot be read.
QVector<qint64> ExpedientesParaAlumnosNuevos(const common::ContextoPrincipal& p, int Cuantos);
// The store once pupils are saved under Numeros (whether their rows are written yet or not): as
// GuardaAlumnoNuevo leaves it for each number in turn. Running it again changes nothing, so that a
// piece of work cut short can repeat it. The caller holds BloqueoExpedientes.
void AnotaExpedientesUsados(const common::ContextoPrincipal& p, const QVector<qint64>& Numeros);
// Takes number Exped out of the store of the current year, under its lock, as saving a new pupil
// under it does: a free row of it goes, and the next number moves past it when it is not below.
// Running it again changes nothing.
void TomaExpediente(const common::ContextoPrincipal& p, const QString& Exped);

// The pending-work kinds of the pupil records (the deletion above), for start-up to finish.
void registrarTrabajos(common::RegistroFormularios& registro);

}  // namespace tav::pupils
