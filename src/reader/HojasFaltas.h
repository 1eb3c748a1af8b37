#pragma once
// The absence mark sheets: the monthly sheet (one kind of entry for the whole page, a cell per
// day) and the fortnightly sheets (three cells per day, for absence, lateness and expulsion or
// for the weights 1, 2 and 4 of the day's absences). The three share one layout, told here once;
// it is a format shared with the absence reader (LecturaFaltas.h), so every column is binding.
//
// Columns (MarcoHoja.h): header row 1 holds the month cells at 6, 8 … 28; the monthly sheet
// the kind cells at 38 … 44; the fortnightly ones their model mark at 30 (letters) or 32
// (numbers), never at 31, and the fortnight cells at 40 and 42. Rows 2 and 3 hold the group's
// subjects at 2, 4 … 48. Pupil rows carry the record number in glyphs 1 to 6 and the day cells
// from column 14.
#include <QString>
#include <memory>
#include <vector>

#include "MarcoHoja.h"
#include "PaginaFaltas.h"
#include "TDM.h"
#include "report/DataSource.h"
#include "report/Page.h"
#include "report/Report.h"

namespace tav::reader {

// The rows of the page header (squares; month and kind; subject names; subject cells) and the
// height of the footer, in millimetres.
inline constexpr int kFilasCabeceraFaltas = 4;
inline constexpr double kAltoPieFaltas = 20;
// The subjects a sheet has room for in header rows 2 and 3.
inline constexpr int kMaxAsignaturasFaltas = 24;

// Columns of the sheet, shared with its reader.
namespace columnas_faltas {
inline constexpr int kMes = 6;             // 12 cells, every other column, September first
inline constexpr int kTipo = 38;           // monthly: "F", "R", "E", "J", every other column
inline constexpr int kModelo = 30;         // fortnightly: 30 letters, 31 never, 32 numbers
inline constexpr int kQuincena = 40;       // fortnightly: "1" at 40, "2" at 42
inline constexpr int kAsignatura = 2;      // rows 2 and 3: 24 subjects, every other column
inline constexpr int kDias = 14;           // the first day cell of a pupil row
inline constexpr int kUltimaMensual = 50;  // the right timing squares
inline constexpr int kUltimaQuincenal = 64;
}  // namespace columnas_faltas

// The fortnight chosen when printing: the first or second prints its cell filled in; with an
// undefined one the teacher marks it and the day columns name both fortnights' days.
enum class QuincenaHoja { Primera = 0, Segunda = 1, Indefinida = 2 };

// The column of a monthly pupil row that carries day d (1 to 31): three blocks of ten days
// one empty column apart, and day 31 alone.
int ColumnaDiaMensual(int dia);
// The caption of fortnightly day column k (0 to 15).
QString RotuloDiaQuincenal(QuincenaHoja q, int k);
// A subject code as its label shows it: up to two characters unchanged, a longer one as its
// first two characters, a blank and the rest, which the label's word wrap puts on two lines.
QString RotuloAsignatura(const QString& codigo);
// Pupil rows that fit on a page below the header and above the footer.
int FilasPorPaginaFaltas(const report::PageSetup& pagina, const MedidasMarco& m);

// Everything the report prints, taken from the data module when it is built, so that a preview
// and a print of it give the same pages.
struct DatosHojasFaltas {
  ModeloFaltas Modelo = ModeloFaltas::Mensual;
  QuincenaHoja Quincena = QuincenaHoja::Primera;
  SheetSelection Seleccion;
  MedidasMarco Medidas;
  report::PageSetup Pagina;
  std::vector<PupilEntry> Alumnos;  // in print order: the groups one after the other
  std::vector<QString> CodigosCurso;
  // Per pupil, the course positions of his group's subjects, in the order they are printed.
  std::vector<std::shared_ptr<const std::vector<int>>> AsignaturasGrupo;
  int ultimaColumna() const {
    return Modelo == ModeloFaltas::Mensual ? columnas_faltas::kUltimaMensual
                                           : columnas_faltas::kUltimaQuincenal;
  }
};

// What keeps a selection from being printed: a group that takes more subjects than the sheet
// has columns for (its subject columns would be cut, and the reader would take a mark in the
// last one for another subject).
struct PreparacionFaltas {
  std::shared_ptr<DatosHojasFaltas> Datos;  // null when refused
  QString Rechazo;                          // the message for the user
};

// Gathers the sheets of the data module's selection, whose course subjects and pupils (with
// their subjects) are loaded.
PreparacionFaltas PrepararHojasFaltas(TDM& dm, ModeloFaltas modelo, QuincenaHoja quincena,
                                      const report::PageSetup& pagina, const MedidasMarco& m);

// The running values of one printing, which the report's events share: the group being printed,
// the row at which its first pupil was printed and the rows printed so far.
struct EstadoHojaFaltas {
  QString GrupoActual;
  int FilaBase = 0;
  int FilasImpresas = 0;
};

// Once per printing, before the first page: restarts the running values, so that a preview and
// a print of one report number their rows alike.
void AbsenceReportBeforePrint(EstadoHojaFaltas& estado, const DatosHojasFaltas& d);
// Every page: its number, the selection with the group, and the group's subjects in rows 2 and 3.
void AbsenceSheetStartPage(report::BandEvent& ev, const DatosHojasFaltas& d,
                           const MarcoHoja& marco);
// Every pupil: rows numbered from 1 in each group, name, record number in six glyphs.
void AbsenceRowBeforePrint(report::BandEvent& ev, EstadoHojaFaltas& estado,
                           const DatosHojasFaltas& d, const MarcoHoja& marco,
                           const std::vector<DigitGlyph>& expediente);

// The report of any of the three sheets: one row per pupil, each group from a new page. The two
// names say which sheet the caller means; both build with the model the data carry.
report::Report BuildAbsenceReport(std::shared_ptr<const DatosHojasFaltas> d);
report::Report BuildMonthlyAbsenceReport(std::shared_ptr<const DatosHojasFaltas> d);
report::Report BuildFortnightAbsenceReport(std::shared_ptr<const DatosHojasFaltas> d);

// The rows of the report (ALUMNO: position in the pupil list, GRUPO) and its pages.
std::unique_ptr<report::MemoryDataSource> FilasHojasFaltas(const DatosHojasFaltas& d);
report::Document PaginasHojasFaltas(std::shared_ptr<const DatosHojasFaltas> d);

}  // namespace tav::reader
