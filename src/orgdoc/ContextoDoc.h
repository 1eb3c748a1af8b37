#pragma once
// What a page of the organisation document is built from: the page chosen, the settings of the
// year and of the previous school year read once when the window opens, the class periods, the
// department list page 19 leaves for the department pages, and whether the build refused its
// page. The window owns one; every page builder receives it.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>

namespace tav::common {
class ContextoPrincipal;
}  // namespace tav::common

namespace tav::orgdoc {

// The keys of DOC.INI the pages read, as they were read (cut to their widths, defaults applied:
// the current year's and the previous year's defaults differ).
struct AjustesDoc {
  QString Primaria, ESO, BUP, COU, BachCN, BachCS, BachAR, BachTE, FP1, FP2, CFSUP, CFMED,
      GarantiaSocial;
  QString OpcCN, OpcCS, OpcAR, OpcTE, OpcCN2, OpcCS2, OpcAR2, OpcTE2;
  QString Diurno, Vespertino, Nocturno, Distancia;
  QString Orientacion, FamiliaProfesional;
};

struct ContextoDoc {
  explicit ContextoDoc(common::ContextoPrincipal& principal) : Principal(principal) {}

  common::ContextoPrincipal& Principal;

  QString Pagina;          // code of the page being built: "0", "1B", "14A", "34A"...
  AjustesDoc Ajustes;      // this year's DOC.INI
  std::array<QString, 20> Principio, Final;  // start and end of class period n at index n - 1

  int AnoAnterior = 0;       // the current year minus 1
  QString PathAnterior;      // host folder of the previous year's data; empty when none recorded
  AjustesDoc AjustesAnterior;  // its DOC.INI (the previous-year defaults when none)

  QStringList Departamentos;  // department codes, filled by page 19
  bool Rechazada = false;     // set by a build that refuses its page: nothing is printed

  // The user's level for the teachers' item (0 full, 2 read-only): page 26 stores the teachers'
  // numbers only with full rights.
  int NivelProfesores = 0;
};

// Builds the scratch tables of one page in the workstation folder. A build always starts from
// empty tables (the page's .DBF and .MDX deleted and created anew), never from a previous build.
using ConstruyePagina = std::function<void(ContextoDoc&)>;
// Page code -> its build. Pages without a build only print their template.
using TablaPaginas = std::map<QString, ConstruyePagina>;

// Each group of pages puts its builds into the table.
void RegistrarPaginasOrganos(TablaPaginas& tabla);     // 1, 1B, 1C, 1D, 19, 21, 21B, 22, 23
void RegistrarPaginasHorarios(TablaPaginas& tabla);    // 24, 25, 26, 26B, 27, 27B
void RegistrarPaginasMatricula(TablaPaginas& tabla);   // 2, 3, 4, 5, 6, 7, 8, 9, 10
void RegistrarPaginasResultados(TablaPaginas& tabla);  // 14A, 14B, 14C, 15, 16, 16B

// All of them.
const TablaPaginas& PaginasDoc();

}  // namespace tav::orgdoc
