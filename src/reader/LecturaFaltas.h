#pragma once
// Reading an absence sheet (HojasFaltas.h) back from a page image into its page table
// (PaginaFaltas.h): the month, the model told by the page itself, the kind of entry or the
// fortnight, the subject column, and per pupil row the record number and the dark day cells;
// and the reading of one page of the page loop, from the page image to FALTASA.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "GrabacionFaltas.h"
#include "LecturaNotas.h"
#include "PaginaFaltas.h"

namespace tav::reader {

class EstadoLectura;
class MotorLectura;
class TDM;

// Why a page was not read.
enum class FalloFaltas {
  Ninguno,
  Cabecera,    // the frame or a header row was not found (see LineaCabecera)
  Mes,         // no month cell marked: "Mes indeterminado"
  Modelo,      // model columns 30 and 31 both dark: the page is no sheet of ours, or a smear
  Asignatura,  // no subject cell marked: "Asignatura indeterminada"
};

struct ResultadoFaltas {
  FalloFaltas Fallo = FalloFaltas::Ninguno;
  int LineaCabecera = 0;  // −1 the frame, −2 .. −4 header rows 1 to 3
};

// The least fill of a dark cell: the setting, but never 0, for with 0 every white cell would
// count as marked.
int UmbralOscuro(int rellenoMinimo);

// The cell chosen in a run of measured fills: the fullest dark one (fill at least `umbral`),
// the first among equals; −1 when none is dark.
int ElegirCelda(const std::vector<int>& rellenos, int umbral);

// The model from the fills of columns 30, 31 and 32 of header row 1; nothing when 30 and 31 are
// both dark.
std::optional<ModeloFaltas> ModeloDeRellenos(int a, int b, int c, int umbral);

// Decodes the page loaded in `motor` into `hoja` (emptied first): the header, then every pupil
// row (at most kMaxFilasFaltas) until the timing squares end. A record number with a digit that
// leaves a doubt is −1; a day cell whose fill lies just under the least one is kept among the
// row's doubts, neither marked nor blank.
ResultadoFaltas DecodeAbsenceSheet(MotorLectura& motor, HojaFaltasLeida& hoja);

// Tells the user why a page was not read: a missing frame or header row, and a page whose model
// cannot be told, through the reading-error dialog (where the user stops or goes on); no month
// or no subject with their messages.
void InformarFalloFaltas(EstadoLectura& estado, const ResultadoFaltas& r);

// The run's state of an absence reading, held for the whole run.
struct LecturaFaltasRun {
  // The school year the absences go into, made once for the run (before its first page).
  std::optional<CursoFaltas> Curso;
  // The rights of the user Tav32's pass names; unset, nothing is restricted.
  DerechosNotas Derechos;
  std::function<void(const QString&)> Estado;  // the status line
};

// One page of the page loop: decodes the page loaded in `motor` and, when it reads, writes its
// rows into FALTASA (`run.Curso` must be set). A page that does not read is told
// (InformarFalloFaltas), and so is one on which not a single pupil row is found; what the writing
// kept out is told at the end of the page. The first row's record number becomes the sheet the
// reading-error dialog names as the last one read (LastGoodSheet).
void ReadAbsencePage(EstadoLectura& estado, MotorLectura& motor, TDM& dm,
                     const LecturaFaltasRun& run);

}  // namespace tav::reader
