/*
 * Connects the page codes 2 to 10 with the calculations that build those pages. The table calls a
 * page with the document context alone, so each adapter here takes the levels and option keys its
 * page needs from the settings and passes them on as arguments. Pages 4 to 7 share one adapter,
 * which can also refuse the page before anything is calculated. The adapters are local to this
 * file and are reached through the table once the registration has run.
 */
#include "common/Clipper.h"
#include "orgdoc/ContextoDoc.h"
#include "orgdoc/Doc_est.h"
#include "orgdoc/ListasDoc.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

namespace {

void Pagina2(ContextoDoc& doc) {
  const AjustesDoc& a = doc.Ajustes;
  // The order counts: the levels of the four modalities, then their first option keys, then their
  // second ones, each time as CS, CN, TE, AR.
  CalculaPag2(doc, {a.BachCS, a.BachCN, a.BachTE, a.BachAR, a.OpcCS, a.OpcCN, a.OpcTE, a.OpcAR,
                    a.OpcCS2, a.OpcCN2, a.OpcTE2, a.OpcAR2});
}

void Pagina3(ContextoDoc& doc) { CalculaPag3(doc, PartidaOEntera(doc.Ajustes.ESO)); }

// Pages 4 to 7: the modality's levels and its two option keys. A modality with no level or with
// neither option key is refused: its message, and nothing computed or printed.
void Pagina4a7(ContextoDoc& doc, int pagina) {
  const AjustesDoc& a = doc.Ajustes;
  // The members refer to the strings in the settings, so an entry must not outlive the context.
  struct Modalidad {
    const QString &niveles, &opc1, &opc2;
    const char* mensaje;
  };
  const Modalidad modalidades[] = {
      {a.BachCS, a.OpcCS, a.OpcCS2,
       "No hay alumnos de Bachillerato. Modalidad de Humanidades y CC.SS."},
      {a.BachCN, a.OpcCN, a.OpcCN2,
       "No hay alumnos de Bachillerato. Modalidad de CC.NN. y la Salud"},
      {a.BachTE, a.OpcTE, a.OpcTE2, "No hay alumnos de Bachillerato. Modalidad de Tecnología"},
      {a.BachAR, a.OpcAR, a.OpcAR2, "No hay alumnos de Bachillerato. Modalidad Artes"}};
  // Page 4 takes entry 0 and page 7 entry 3. The index is not checked, so the function may only be
  // called with 4 to 7, as the registration loop does.
  const Modalidad& m = modalidades[pagina - 4];
  const QString niveles = common::Clipper::StripSpaces(m.niveles);
  // One option key is enough to go on; the other then reaches the calculation blank.
  if (niveles.isEmpty() || (common::Clipper::StripSpaces(m.opc1).isEmpty() &&
                            common::Clipper::StripSpaces(m.opc2).isEmpty())) {
    ui::showMessage(nullptr, QString::fromUtf8(m.mensaje));
    doc.Rechazada = true;
    return;
  }
  CalculaPag4a7(doc, pagina, PartidaOEntera(niveles), PartidaOEntera(m.opc1),
                PartidaOEntera(m.opc2));
}

void Pagina8(ContextoDoc& doc) {
  CalculaPag8(doc, common::Clipper::StripSpaces(doc.Ajustes.BUP),
              common::Clipper::StripSpaces(doc.Ajustes.COU));
}

void Pagina9(ContextoDoc& doc) {
  CalculaPag9(doc, PartidaOEntera(doc.Ajustes.CFMED), PartidaOEntera(doc.Ajustes.CFSUP));
}

void Pagina10(ContextoDoc& doc) {
  CalculaPag10(doc, PartidaOEntera(doc.Ajustes.CFMED), PartidaOEntera(doc.Ajustes.CFSUP));
}

}  // namespace

void RegistrarPaginasMatricula(TablaPaginas& tabla) {
  tabla[QStringLiteral("2")] = Pagina2;
  tabla[QStringLiteral("3")] = Pagina3;
  // The page number is captured by value because the loop variable is gone by the time the page is
  // called.
  for (int pagina = 4; pagina <= 7; ++pagina)
    tabla[QString::number(pagina)] = [pagina](ContextoDoc& doc) { Pagina4a7(doc, pagina); };
  tabla[QStringLiteral("8")] = Pagina8;
  tabla[QStringLiteral("9")] = Pagina9;
  tabla[QStringLiteral("10")] = Pagina10;
}

}  // namespace tav::orgdoc
