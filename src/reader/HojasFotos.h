#pragma once
// The photo sheet: the pupils of a group in rows of six framed boxes, each labelled with the
// pupil's name and number, into which the photographs are stuck before the sheet is scanned in
// colour or grey. The sheet carries no timing squares or digits: the photo reader (LecturaFotos.h)
// finds the boxes from the page margins and this fixed geometry, and the user tells it the group
// and the number of the sheet's first pupil, which is why every box prints that number.
#include <QString>
#include <memory>
#include <vector>

#include "MarcoHoja.h"
#include "TDM.h"
#include "report/DataSource.h"
#include "report/Page.h"
#include "report/Report.h"

namespace tav::reader {

inline constexpr int kFotosPorFila = 6;
// The box rows the reader cuts from one page: a sheet never prints more.
inline constexpr int kFilasFotosLeidas = 6;
// The most sheets of one run.
inline constexpr int kMaxHojasFotos = 296;

// The cells of the photo sheet: 2 × 7 mm, snapped as every sheet's cells are; the cell sizes of
// the settings do not apply, since the reader assumes these.
MedidasMarco MedidasHojaFotos();

// The rows of boxes one sheet holds: as many rows 5·P high as fit below the sheet's header line
// (P high) inside the margins, and no more than the reader cuts; 0 when none fits.
int FilasPorHoja(const report::PageSetup& pagina, const MedidasMarco& m);

struct PhotoSheetEntry {
  int PrimerAlumno = 0, UltimoAlumno = 0;  // positions in the pupil list, both included
  int PrimeroGrupo = 0;                    // position of the first pupil of the sheet's group
};

struct PlanFotos {
  int Q = 0;                // box rows per sheet
  bool Demasiadas = false;  // the selection needs more than kMaxHojasFotos sheets: none planned
  std::vector<PhotoSheetEntry> Hojas;
};

// The pupil list cut into runs of one group, each run into sheets of at most 6·Q pupils.
PlanFotos PlanPhotoSheets(const report::PageSetup& pagina, const MedidasMarco& m,
                          const std::vector<PupilEntry>& alumnos);

// Everything the report prints, taken from the data module when it is built.
struct DatosHojasFotos {
  SheetSelection Seleccion;
  MedidasMarco Medidas;
  report::PageSetup Pagina;
  PlanFotos Plan;
  std::vector<PupilEntry> Alumnos;
};

std::shared_ptr<DatosHojasFotos> PrepararHojasFotos(const TDM& dm, const report::PageSetup& pagina);

// The label under a box: "%d - %s" with the pupil's number within the group and the name.
QString NumeroYNombre(int numero, const QString& nombre);

// The report of the planned sheets: each sheet on a page of its own (so that a printer's page
// range picks sheets), one row of the source per row of six boxes.
report::Report BuildPhotoReport(std::shared_ptr<const DatosHojasFotos> d);
// The rows the report prints: the sheet (HOJA) and the position of the row's first pupil (FILA).
std::unique_ptr<report::MemoryDataSource> FilasHojasFotos(const DatosHojasFotos& d);
report::Document PaginasHojasFotos(std::shared_ptr<const DatosHojasFotos> d);

}  // namespace tav::reader
