// The previous year's results pages: what each build takes from the settings before it computes
// its page (the computations are in Doc_acad).
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "orgdoc/ContextoDoc.h"
#include "orgdoc/Doc_acad.h"
#include "orgdoc/ListasDoc.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

namespace {

using common::Clipper::AllTrim;
using common::Clipper::StripSpaces;

// Pages read from the previous year's tables refuse to build when that year is not recorded:
// there is no folder to read them from.
bool HayCursoAnterior(ContextoDoc& c) {
  if (!c.PathAnterior.isEmpty()) return true;
  ui::showMessage(nullptr, kSinCursoAnterior);
  c.Rechazada = true;
  return false;
}

void Pagina14A(ContextoDoc& c) {
  if (!HayCursoAnterior(c)) return;
  CalculaPag14A(c, c.AjustesAnterior.ESO);
}

void Pagina14B(ContextoDoc& c) {
  if (!HayCursoAnterior(c)) return;
  const AjustesDoc& a = c.AjustesAnterior;
  CalculaPag14B(c, {a.BachCN, a.BachCS, a.BachAR, a.BachTE}, {a.OpcCN, a.OpcCS, a.OpcAR, a.OpcTE},
                {a.OpcCN2, a.OpcCS2, a.OpcAR2, a.OpcTE2});
}

// The cycles are this year's: the page reports how the cycles now taught ended last year.
void Pagina14C(ContextoDoc& c) {
  if (!HayCursoAnterior(c)) return;
  QStringList niveles, grados;
  const auto anade = [&](const QString& valor, const QString& grado) {
    for (const QString& n : PartidaOEntera(StripSpaces(valor)))
      if (!AllTrim(n).isEmpty()) {
        niveles << AllTrim(n);
        grados << grado;
      }
  };
  anade(c.Ajustes.CFMED, QStringLiteral("M"));
  anade(c.Ajustes.CFSUP, QStringLiteral("S"));
  if (niveles.isEmpty()) {
    // Not a refusal: the page's empty form is still printed, over an empty table.
    CrearTablaDoc14C(c.Principal.Bases);
    ui::showMessage(nullptr, kSinCiclos);
    return;
  }
  CalculaPag14C(c, niveles, grados);
}

void Pagina15(ContextoDoc& c) {
  if (!HayCursoAnterior(c)) return;
  CalculaPag15(c, c.AjustesAnterior.BUP, c.AjustesAnterior.COU);
}

void Pagina16(ContextoDoc& c) {
  if (!HayCursoAnterior(c)) return;
  CalculaPag16(c, c.Pagina == u"16B" ? c.AjustesAnterior.COU : c.AjustesAnterior.BUP);
}

}  // namespace

void RegistrarPaginasResultados(TablaPaginas& tabla) {
  tabla[QStringLiteral("14A")] = Pagina14A;
  tabla[QStringLiteral("14B")] = Pagina14B;
  tabla[QStringLiteral("14C")] = Pagina14C;
  tabla[QStringLiteral("15")] = Pagina15;
  tabla[QStringLiteral("16")] = Pagina16;
  tabla[QStringLiteral("16B")] = Pagina16;
}

}  // namespace tav::orgdoc
