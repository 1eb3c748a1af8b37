// The Bachillerato and BUP labels of the small school: two sittings, the book number and the
// modality, the pending subjects and the pass/fail choice that counts them.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaEtiquetas.h"
#include "InformeTestSupport.h"
#include "dbf/Table.h"
#include "labels/TEtiqBase.h"
#include "report/Renderer.h"

namespace etiquetastest {
namespace {

using informetest::enOrden;

// Builds label forms over the fixture school, turns their pages into text and checks that the
// expected pieces appear in order, one page to a pupil. Each test fills a selection, gets the form
// from etiquetas() and reads either its pages or the record numbers that take a label. A filled
// EvalSept asks for the second sitting, which bach() and the BUP tests both do. The pass/fail test
// also edits the grades table on disk, so it builds a new form after the edit.
class EtiquetasBachillerato : public EscuelaEtiquetas {
 protected:
  static SeleccionEtiquetas bach(int tipo) {
    SeleccionEtiquetas s = seleccion(tipo, "BACH", "2");
    s.EvalSept = "X  ";
    return s;
  }
};

TEST_F(EtiquetasBachillerato, SecondYearWithPendingSubjectsBookNumberAndModality) {
  p.Ano = 2025;
  auto e = etiquetas(bach(7));
  const QStringList pag = paginas(e->Paginas());
  ASSERT_EQ(pag.size(), 2);
  // Each subject is followed by its ordinary and then its extraordinary grade: Historia reads
  // Insuf, Suf, failed first and passed later. The pending subjects follow bch-T16 with the same
  // two columns.
  EXPECT_TRUE(enOrden(pag[0], {"bch-T1", "bch-T2 2025/2026", "bch-T3 77", "bch-T4 Eva  Soto Ruiz",
                               "bch-T6", "CIENCIAS bch-T7", "bch-T8", "bch-T9", "bch-T10",
                               "bch-T10", "bch-T11", "bch-T12", " Filosofía", "Suf", "Suf",
                               " Historia", "Insuf", "Suf", "bch-T16", " (1) Matemáticas",
                               "Insuf", "Suf", "bch-T13", "bch-T13", "bch-T14", "bch-T14",
                               "bch-T15", "bch-T15"}));
  EXPECT_FALSE(pag[0].contains("Latín"));  // annulled
  // The next pupil has neither book number nor modality: the prepared texts, not Eva's.
  EXPECT_TRUE(enOrden(pag[1], {"bch-T3", "bch-T4 Fran  Tena Uría",
                               QString(39, '_') + "bch-T7", " Filosofía", "Sobres", "bch-T16"}));
  EXPECT_FALSE(pag[1].contains("77"));
  EXPECT_FALSE(pag[1].contains("CIENCIAS"));
}

TEST_F(EtiquetasBachillerato, FirstYearNeverShowsPendingSubjects) {
  // The course is still 2 here, so it is kind 6 and not the course that keeps Eva's pending
  // Matemáticas off the label.
  SeleccionEtiquetas s = bach(6);
  const QString pag = paginas(etiquetas(s)->Paginas()).value(0);
  // An empty string from value(0) would satisfy the two negative checks below; this one proves
  // that a label was printed.
  EXPECT_TRUE(pag.contains("bch-T5"));
  EXPECT_FALSE(pag.contains("bch-T16"));
  EXPECT_FALSE(pag.contains("Matemáticas"));
}

TEST_F(EtiquetasBachillerato, PassChoiceCountsCurrentAndPendingSubjects) {
  struct Caso {
    // 0 takes everyone, 1 those who passed and 2 those who failed: Eva (500) falls under 2, Fran
    // (501) under 1.
    int imprimir;
    QStringList alumnos;
  } casos[] = {{0, {"500", "501"}}, {1, {"501"}}, {2, {"500"}}};
  for (const Caso& c : casos) {
    SeleccionEtiquetas s = bach(7);
    s.Imprimir = c.imprimir;
    EXPECT_EQ(expedientes(*etiquetas(s)), c.alumnos) << c.imprimir;
  }
  // Eva's History passed after all: her pending Mathematics still fails her.
  auto t = tav::dbf::Table::open(path("ALUMNOT"), {tav::dbf::OpenMode::Exclusive});
  // Record numbers start at 1. Deleting marks a record without removing it, so the count holds
  // during the loop.
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    const auto r = t->read(n);
    // Mark 1 singles out the failed History row among her History records.
    if (r.value("EXPED").toString().trimmed() == "500" &&
        r.value("ASIG").toString().trimmed() == "HIS" && r.value("NOT1").toString() == "1")
      t->setDeleted(n, true);
  }
  // Closes the exclusively opened table before the next form has to read it.
  t.reset();
  SeleccionEtiquetas s = bach(7);
  s.Imprimir = 2;
  EXPECT_EQ(expedientes(*etiquetas(s)), QStringList{"500"});
}

TEST_F(EtiquetasBachillerato, BupLabelTakesTwelveSubjectsOfTheEnrolmentAndThePendingHeading) {
  p.Ano = 2025;
  SeleccionEtiquetas s = seleccion(1, "BUP", "3");
  s.EvalSept = "X  ";
  const QString pag = paginas(etiquetas(s)->Paginas()).value(0);
  EXPECT_TRUE(enOrden(pag, {"bup-T1 BUP", "bup-T2 3", "bup-T3 2025/2026", "IES Cervantes",
                            "bup-T4", "bup-T5 Gema  Vidal Zas", "bup-T6", "bup-T7", "bup-T8",
                            "bup-T8", "bup-T9", "bup-T10", " S01", "Suf", " S12", "Suf",
                            "bup-T14", "bup-T11", "bup-T12", "bup-T13"}));
  // The twelve places end at S12, so neither later code may appear.
  EXPECT_FALSE(pag.contains("S13"));
  EXPECT_FALSE(pag.contains("S14"));
}

TEST_F(EtiquetasBachillerato, BupSheetAsPdf) {
  // Reading the PDF back needs this external tool; without it the test is skipped, not failed.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  SeleccionEtiquetas s = seleccion(1, "BUP", "3");
  s.EvalSept = "X  ";
  const auto doc = etiquetas(s)->Paginas();
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(enOrden(texto, {"bup-T1 BUP", "IES Cervantes", "bup-T5 Gema", "S01", "Suf", "S12",
                              "bup-T14"}));
  // A picture to look at; no expectation depends on it.
  tav::report::renderPageImage(doc, 0, 60).save(tavtest::binaryDir() + "/etiqueta_bup.png");
}

}  // namespace
}  // namespace etiquetastest
