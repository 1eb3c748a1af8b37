#pragma once
// The grades mark sheet: its grade keys, the plan of the sheets of a selection and the report
// that prints them. The layout is a format shared with the grades reader (LecturaNotas.h): every
// position, width and digit field here is read back there.
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "CabeceraNotas.h"
#include "MarcoHoja.h"
#include "TDM.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/Page.h"
#include "report/Report.h"

namespace tav::reader {

// The grade codes of one level (its NotScan row): one character per code, in the order its cell
// is printed, for each of the three grade columns.
struct ClavesNotas {
  static constexpr int kMaxClaves = 40;
  static constexpr int kObservacion = 21, kObsGenerales = 42, kPromocion = 9, kComGenerales = 42;
  std::array<QString, 3> Nota;

  int ancho(int n) const { return int(Nota[size_t(n)].size()) + 1; }  // cells of column Nn
  // A sum of the keys in 1..999, printed on the sheet so that the reader can tell a sheet
  // printed with other keys: 0 is kept for "unknown" (sheets that carry none).
  int suma() const;
};

// Reads the keys of `nivel` from NotScan into `claves`; false, leaving them as they were, when the
// level has no row.
bool LoadGradeKeys(TDM& dm, const QString& nivel, ClavesNotas& claves);

// What the user chose besides the selection.
struct OpcionesHojaNotas {
  bool N1 = false, N2 = false, N3 = false, Observacion = false;
  bool ObsGenerales = false, ComGenerales = false;
  int Pedidas = 0;  // subject columns asked for; 0: as many as fit
  QString AnchoHoja;
  bool porAsignatura() const { return N1 || N2 || N3 || Observacion; }
};

// Cells per subject column: 1 + the chosen grade columns + 21 for the observation, even, ≥ 6.
int CeldasPorAsignatura(bool n1, bool n2, bool n3, bool observacion, const ClavesNotas& claves,
                        int extra = 0);

inline constexpr int kHojaObsGenerales = 100, kHojaComGenerales = 101;
// The most sheets of one run: the sheet numbers are three digits and the total is announced on
// every sheet.
inline constexpr int kMaxHojasNotas = 296;
// The most pupil lines the reader takes from one page.
inline constexpr int kMaxLineasHoja = 200;

struct SheetPlanEntry {
  int PrimerAlumno = 0, UltimoAlumno = 0;  // positions in the pupil list, both included
  int AsigDesde = 0, AsigHasta = 0;        // group subject positions, or kHojaObs/ComGenerales
  int PrimeroGrupo = 0;
  int Hoja = 1, Total = 1;
  bool general() const { return AsigDesde >= kHojaObsGenerales; }
};

struct PlanNotas {
  int K = 6, Cmax = 0, C = 0, N = 0, R = 0;
  bool Cabe = true;         // false: no subject column fits the page
  bool Demasiadas = false;  // the selection needs more than kMaxHojasNotas sheets
  std::vector<SheetPlanEntry> Hojas;
};

// The plan of a selection. `asignaturasGrupo(alumno)` gives how many subjects the group of that
// pupil takes.
PlanNotas PlanGradesSheets(const OpcionesHojaNotas& op, const ClavesNotas& claves,
                           const report::PageSetup& pagina, const MedidasMarco& m,
                           const std::vector<PupilEntry>& alumnos,
                           const std::function<int(int alumno)>& asignaturasGrupo);

// Everything the report prints, taken from the data module when it is built so that a preview
// and a print of it give the same sheets.
struct DatosHojasNotas {
  OpcionesHojaNotas Opciones;
  ClavesNotas Claves;
  SheetSelection Seleccion;
  MedidasMarco Medidas;
  report::PageSetup Pagina;
  PlanNotas Plan;
  std::vector<PupilEntry> Alumnos;
  // Per planned sheet, the course position of the subject of each of its columns (−1: none).
  std::vector<std::vector<int>> Columnas;
  std::vector<QString> CodigosCurso;  // the course subject list
  std::vector<QString> NombresCurso;  // their names in ASIGNOM (the code when missing)
};

// The identity one planned sheet prints in header lines 1 and 2, and the digits of line 3 (the
// subject of each column).
CabeceraNotas CabeceraDeHoja(const DatosHojasNotas& d, const SheetPlanEntry& e);
QString DigitosCabecera3(const DatosHojasNotas& d, size_t hoja);
// The keys printed in the cells of a subject column, cell by cell from its first (empty: a cell
// not printed).
std::vector<QString> CeldasColumna(const OpcionesHojaNotas& op, const ClavesNotas& claves, int K);

// Gathers DatosHojasNotas from the data module, whose selection and pupils are loaded: reads the
// keys, plans, and takes the subject names. Nothing when the level has no keys.
std::shared_ptr<DatosHojasNotas> PrepararHojasNotas(TDM& dm, const OpcionesHojaNotas& op,
                                                    const report::PageSetup& pagina,
                                                    const MedidasMarco& m);

// The report of the planned sheets and its rows: one per pupil line of each sheet, every sheet
// on a page of its own.
report::Report BuildGradesReport(std::shared_ptr<const DatosHojasNotas> d);
std::unique_ptr<report::MemoryDataSource> FilasHojasNotas(const DatosHojasNotas& d);
report::Document PaginasHojasNotas(std::shared_ptr<const DatosHojasNotas> d);

}  // namespace tav::reader
