#pragma once
// The checks of the error search: each walks some of the year's tables, copies the rows that
// contradict the rest into its error table ERROR1..ERROR15 of the workstation folder and then
// deletes or corrects them (checks 1 and 2 only list). Each error table keeps the rows of every
// run, stamped with the run's date and time and with what was done to them, so that nothing
// taken out of the year is lost when a check runs again.
//
// The checks need no window: the error search runs them in the wait window and reports their
// counts; the tests and the benchmark call them directly.
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>

#include "common/TWaitForm.h"
#include "data/Databases.h"

namespace tav::exchange {

class Alumnos;

// What the checks of one run read and none of them changes (the pupils of ALUMNOS), read by the
// first check that needs it and handed to the next ones instead of being read again by each.
struct LecturasRevision {
  std::shared_ptr<const Alumnos> Alumnado;
};

// What a check needs of the program: the named databases (TavDatos, TavTerminal), the centre and
// school year (check 12), the stamp of this run and where to report progress.
struct Revision {
  const data::Databases* Bases = nullptr;
  QString IdCentro;
  int Ano = 0;
  QDate Fecha = QDate::currentDate();
  QTime Hora = QTime::currentTime();
  common::Avance Progreso;  // may be empty
  // The run holds the year for this workstation alone: the tables a check writes may then be
  // taken whole by it. Otherwise they are opened shared, as every other workstation may be
  // working on them.
  bool AnoSoloParaEstePuesto = false;
  // Set for a run of several checks, one for the run (what it holds is the year as the run found
  // it); none: each check reads for itself.
  std::shared_ptr<LecturasRevision> Lecturas;
};

// What a check found and did.
struct ResultadoChequeo {
  int Faltas = 0;       // faulty rows (checks 1 and 2: values held by more than one pupil)
  int Escritas = 0;     // rows written to the error table
  int Corregidas = 0;   // faulty rows deleted or corrected in the year's tables
  int Conservadas = 0;  // faulty rows listed but left in place (pupil without any subject)
  int Duplicados = 0;   // check 15: repeated grades (Faltas then counts the empty ones)
  QString Aviso;        // the check did not run: why (check 12 without the year's settings)
};

// What each error-table row says was done to the row it lists.
inline const QString kAccionBorrada = QStringLiteral("BORRADA");
inline const QString kAccionCorregida = QStringLiteral("CORREGIDA");
inline const QString kAccionListada = QStringLiteral("LISTADA");

// The file name of error table n in the workstation folder, "Error5" for 5.
QString NombreTablaError(int n);
// Makes error table n in the workstation folder when it is missing. An existing table with the
// same fields is kept as it is (its rows are the earlier runs); one laid out otherwise (written by
// something else) is moved aside under a name carrying the date and time, never lost.
void CrearTablaError(const data::Databases& bases, int n);

// Checks 1 (`EXPED`) and 2 (`DNI`): pupils sharing a record number or identity document.
ResultadoChequeo ArreglaError1_2(const Revision& r, int n);
ResultadoChequeo ArreglaError3(const Revision& r);
ResultadoChequeo ArreglaError4(const Revision& r);
ResultadoChequeo ArreglaError5(const Revision& r);
ResultadoChequeo ArreglaError6(const Revision& r);
ResultadoChequeo ArreglaError7(const Revision& r);
ResultadoChequeo ArreglaError8(const Revision& r);
ResultadoChequeo ArreglaError9(const Revision& r);
ResultadoChequeo ArreglaError10(const Revision& r);
ResultadoChequeo ArreglaError11(const Revision& r);
ResultadoChequeo ArreglaError12(const Revision& r);
ResultadoChequeo ArreglaError13(const Revision& r);
ResultadoChequeo ArreglaError14(const Revision& r);
ResultadoChequeo ArreglaError15(const Revision& r);

// The check of number n (1 to 15).
ResultadoChequeo EjecutarChequeo(const Revision& r, int n);

}  // namespace tav::exchange
