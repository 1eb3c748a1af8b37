#pragma once
// Writing what an absence sheet says (PaginaFaltas.h) into FALTASA of the year: one row per
// pupil, day and subject, found by its key EXPEDDIA (the record number padded to six characters,
// then the day as yyyymmdd) and its ASIG, changed when it exists and added otherwise; nothing is
// deleted, and every row is stored before the next is looked for.
//
// The page's group is the group of the first row whose record number is a pupil of ALUMNOS; its
// subject list, as the sheet printed it, tells which subject the marked column is. A row is
// written only for a pupil of that group who takes that subject and whom the user may handle;
// the rows kept out (but a row with nothing marked, which has nothing to lose), and the marked
// days that are no school days, are told to the user at the end of the page (TextoResumenFaltas).
//
// A day with a cell read with a doubt (AbsencePageRow::Dudosas) is not written at all, whatever
// its other cells say: on a fortnightly sheet its three cells make one entry (a number, on the
// numeric sheet), so one doubtful cell makes the whole day doubtful. The rest of the row is
// written, and the days kept out are listed in the message.
//
// The entry a mark stands for:
//   monthly sheet, one kind for the page: "F" FALTA = 1; "R" RETRASO; "E" EXPULSION;
//     "J" JUSTIFICAD, and FALTA = 1 on a row it adds (a row already there keeps its FALTA);
//   fortnightly with letters, cells 0, 1, 2 of a day: FALTA = 1, RETRASO, EXPULSION;
//   fortnightly numeric: the day's FALTA is 1·c0 + 2·c1 + 4·c2 of its marked cells, replacing
//     whatever was stored; a day with no cell marked is left alone.
// Marks only set: a blank cell never clears what is stored.
#include <QDate>
#include <QString>
#include <set>
#include <vector>

#include "LecturaNotas.h"
#include "PaginaFaltas.h"
#include "common/CalendarioLectivo.h"

namespace tav::reader {

class TDM;

// The school year absences go into: the year of its September (CONFIGUR's ANO of the current
// row, CursoActualLumio::Ano) and its teaching days (the row's weekend switches and the holidays
// of NOLECT in the data folder). A sheet names a month only: September to December are of
// `Ano`, January to August of `Ano` + 1, whatever the day it is read. Made from the current
// CONFIGUR row (FindCurrentDataPath) and the data folder's host path by CursoDeFaltas below.
struct CursoFaltas {
  int Ano = 0;
  common::CalendarioLectivo Lectivos;

  int AnoDelMes(int mes) const { return mes >= 9 ? Ano : Ano + 1; }
};
// The school year `ano` with its weekend switches and the holidays of NOLECT in `carpetaDatos`
// (a host path). A data folder without NOLECT is a year without holidays: a school that never
// entered one has none, and its sheets are read all the same.
CursoFaltas CursoDeFaltas(int ano, bool sabadoLectivo, bool domingoLectivo,
                          const QString& carpetaDatos);

// Whether a day marked on a sheet can be written.
enum class DiaFalta {
  Lectivo,
  Inexistente,  // no such date (31 April, 29 February of a common year)
  NoLectivo,    // a weekend day the year does not teach, or a holiday
};
// The day `dia` of month `mes` of the school year.
DiaFalta IsValidAbsenceDate(const CursoFaltas& curso, int mes, int dia);

// The school days of one written row that were kept out for a doubt.
struct DiasDudosos {
  int Linea = 0;
  int Expediente = -1;
  std::set<int> Dias;
};

// What the writing of one page did.
struct ResumenFaltas {
  int FilasGrabadas = 0;  // pupil rows accepted, their marked days written
  int DiasGrabados = 0;   // FALTASA rows added or changed (one per pupil and day)
  // Day numbers marked on the page and not written.
  std::set<int> DiasInexistentes, DiasNoLectivos;
  std::vector<LineaRechazada> Rechazadas;  // pupil rows kept out, with the reason
  std::vector<DiasDudosos> Dudosos;        // rows written but for the days read with a doubt
};

// Writes the page table into FALTASA through the data module (its selection, subject lists and
// pupil list are replaced by the page's group). `derechos` are the user's rights from Tav32's
// pass: a pupil of a group he may not handle, or a subject he may not handle, is kept out; unset,
// nothing is restricted. The course's load failures are told by LoadCourseSubjects and keep
// every row out. Throws the engine's error when a table cannot be opened or written.
ResumenFaltas SaveAbsenceRows(TDM& dm, const HojaFaltasLeida& hoja, const CursoFaltas& curso,
                              const DerechosNotas& derechos = {});

// The message for the end of the page: the rows kept out, the days read with a doubt and the
// marked days not written. Empty when everything marked was written.
QString TextoResumenFaltas(const ResumenFaltas& r);

}  // namespace tav::reader
