// The labels of the 2002 law on the small school's second-year Bachillerato group: the title,
// school-year and regime lines, the sentence, the subjects grouped by enrolment type, the hidden
// failed ordinary grades and the pending subjects.
#include <gtest/gtest.h>

#include "EscuelaEtiquetas.h"
#include "InformeTestSupport.h"
#include "dbf/Table.h"
#include "labels/TEtiqBase.h"

namespace etiquetastest {
namespace {

using informetest::enOrden;

class EtiquetasLOCE : public EscuelaEtiquetas {
 protected:
  void SetUp() override {
    EscuelaEtiquetas::SetUp();
    // Fran's subjects of every type: common, specific, optional, and one of no known type.
    asignatura("BACH2", "ECO", 3);
    asignatura("BACH2", "MUS", 4);
    row("ASIGNOM", {{"COD", "ECO"}, {"ASIGNATURA", "Economía"}});
    row("ASIGNOM", {{"COD", "MUS"}, {"ASIGNATURA", "Música"}});
    row("ALUMASG", {{"EXPED", "501"}, {"ASIG", "MUS"}, {"TIPO", "O"}});
    row("ALUMASG", {{"EXPED", "501"}, {"ASIG", "ECO"}, {"TIPO", "E"}});
    row("ALUMASG", {{"EXPED", "501"}, {"ASIG", "HIS"}, {"TIPO", "X"}});
  }
  static SeleccionEtiquetas bach(int tipo) {
    SeleccionEtiquetas s = seleccion(tipo, "BACH", "2");
    s.EvalSept = "X  ";
    s.FechaJunio = QDate(2026, 6, 20);
    return s;
  }
};

TEST_F(EtiquetasLOCE, SecondYearBachilleratoWithPendingSubjectsAndHiddenFailures) {
  SeleccionEtiquetas s = bach(22);
  s.IncluirPendientes = true;
  s.OcultarSuspJunio = true;
  const QStringList pag = paginas(etiquetas(s)->Paginas());
  ASSERT_EQ(pag.size(), 2);
  EXPECT_TRUE(enOrden(pag[0], {"loce-T1", "loce-T32", "loce-T34 2025-2026", "loce-T9:loce-T26",
                               "loce-T7 Eva  Soto Ruiz loce-T10 loce-t3 loce-T33",
                               "CIENCIASloce-T13", "loce-T14", "loce-T15", "loce-T16", "loce-T17",
                               " Filosofía", "Suf", "Suf", " Historia", "--", "Suf", "bch-T16",
                               " (1) Matemáticas", "Insuf", "Suf", " loce-T19",
                               " loce-T18 20/06/2026", " loce-T18", " loce-T20", " loce-T21 Luis Díaz",
                               "loce-T21 Rosa Mar", " loce-T22"}));
  EXPECT_FALSE(pag[0].contains("Latín"));  // annulled
  // Fran: the plan's order within each type, headings before the specific and optional ones, a
  // subject of no known type left out; no pending subjects, no heading for them.
  EXPECT_TRUE(enOrden(pag[1], {" Filosofía", "Sobres", " loce-T24", " Economía", " loce-T25",
                               " Música"}));
  EXPECT_FALSE(pag[1].contains("Historia"));
  EXPECT_FALSE(pag[1].contains("bch-T16"));
}

TEST_F(EtiquetasLOCE, WithoutTheOptionsFailedGradesShowAndPendingSubjectsStayOut) {
  SeleccionEtiquetas s = bach(21);
  s.OcultarSuspJunio = true;
  s.EvalSept.clear();  // nothing to hide a failure for
  const QString eva = paginas(etiquetas(s)->Paginas()).value(0);
  EXPECT_TRUE(enOrden(eva, {"loce-t2", " Historia", "Insuf"}));
  EXPECT_FALSE(eva.contains("--"));
  EXPECT_FALSE(eva.contains("Matemáticas"));
}

TEST_F(EtiquetasLOCE, SecondYearPassChoiceCountsPendingSubjects) {
  // Eva passes every current subject in June once History is cleared: her pending Mathematics
  // still fails her on kind 22 and not on kind 21.
  auto t = tav::dbf::Table::open(path("ALUMNOT"), {tav::dbf::OpenMode::Exclusive});
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    const auto r = t->read(n);
    if (r.value("EXPED").toString().trimmed() == "500" &&
        r.value("ASIG").toString().trimmed() == "HIS")
      t->setDeleted(n, true);
  }
  t.reset();
  for (auto [tipo, esperados] :
       {std::pair{22, QStringList{"500"}}, std::pair{21, QStringList{}}}) {
    SeleccionEtiquetas s = bach(tipo);
    s.Imprimir = 2;
    EXPECT_EQ(expedientes(*etiquetas(s)), esperados) << tipo;
  }
}

TEST_F(EtiquetasLOCE, AGradeTheScaleLacksIsNamedOnceAndNotHidden) {
  notas("501", "F", {{"ECO", "Z"}});
  SeleccionEtiquetas s = bach(22);
  s.OcultarSuspJunio = true;
  auto e = etiquetas(s);
  EXPECT_TRUE(enOrden(paginas(e->Paginas()).value(1), {" Economía", "Z"}));
  EXPECT_EQ(e->NotasDesconocidas(), QStringList{"Z (ECO, 501)"});
}

}  // namespace
}  // namespace etiquetastest
