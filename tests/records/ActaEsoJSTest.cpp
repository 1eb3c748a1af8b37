// The ESO record of June and September on the small school of EscuelaActas.h, with the level's
// scale made numeric as this record reads it.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaActas.h"
#include "InformeTestSupport.h"
#include "records/ActaEsoJS.h"
#include "records/PreparacionActa.h"

namespace actastest {
namespace {

using namespace tav::records;

// Kind 1 of ESO: 1 "3" (fails), 5 "5", 7 "7,5", 9 "10". So Ana: LEN 5, MAT 3 in June and 5 in
// September, REL exempt, promoted; Blas: MAT not graded, ACN "Z" (no such grade), REL validated;
// Eva: LEN 10.
class ActaEsoJSTest : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    centroYProfesores();
    create("NOTAS");
    nota("1", "1", "3", false);
    nota("1", "5", "5", true);
    nota("1", "7", "7,5", true);
    nota("1", "9", "10", true);
    QFile ini(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[ACTAESOJS]\r\nT1=ACTA DE JUNIO Y SEPTIEMBRE\r\nT4=TERCERO\r\nT43=ALUMNOS\r\n"
              "T51=Observaciones:\r\nT58=EL DIRECTOR\r\nT60=Fdo.:\r\nT61=Profesor de\r\n");
  }
  std::unique_ptr<TActaEsoJS> acta(int areas = 0) {
    ResultadoPreparacion r = PrepararDatosActa(p.Bases, eleccion(27), datos);
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    auto a = std::make_unique<TActaEsoJS>(p.Bases, datos, 2025, r.avisos);
    a->ConstruirActa(areas);
    return a;
  }
  DatosActa datos;
};

TEST(ReducirNota, CadaTextoQuedaEnSuNumero) {
  const std::pair<const char*, const char*> casos[] = {
      {"7,5", "7"}, {"10", "10"}, {"x10y", "10"}, {"np", "NP"}, {"Suf", ""}, {"Sb 9", "9"}};
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(ReducirNota(texto), esperado) << texto;
}

TEST_F(ActaEsoJSTest, CuentaPromocionSuspensosYDistribucionDeNotas) {
  auto a = acta();
  const EstadisticaEsoJS& e = a->Estadistica();
  EXPECT_EQ(e.alumnos, 3);
  EXPECT_EQ(e.promocionan, 1);
  EXPECT_EQ(e.otros, 2);
  // Ana passes MAT in September; Blas fails ACN with a grade the scale lacks.
  EXPECT_EQ(e.porSuspensos, (std::array<int, 5>{2, 1, 0, 0, 0}));
  EXPECT_EQ(e.junio[0], (std::array<int, 5>{0, 1, 0, 0, 1}));  // LEN: 5 and 10
  EXPECT_EQ(e.junio[1], (std::array<int, 5>{1, 0, 0, 0, 0}));  // MAT: 3
  EXPECT_EQ(e.septiembre[1], (std::array<int, 5>{0, 1, 0, 0, 0}));
  // Over the four columns with a subject: sufficient 2 / 4, outstanding 1 / 4; the insufficient
  // row counts September only.
  EXPECT_DOUBLE_EQ(e.medias[0], 0);
  EXPECT_DOUBLE_EQ(e.medias[1], 0.5);
  EXPECT_DOUBLE_EQ(e.medias[4], 0.25);
  QHash<QString, FilaActa> filas;
  for (const FilaActa& f : a->Marco().Filas()) filas[f["EXPED"]] = f;
  EXPECT_EQ(filas["0001"]["CONSEJO"], "1");
  EXPECT_EQ(filas["0001"]["PROMO"], "SI");
  EXPECT_EQ(filas["0001"]["JUNI2"], "3");
  EXPECT_EQ(filas["0001"]["SEPT2"], "5");
  EXPECT_EQ(filas["0001"]["JUNI4"], "Exe");
  EXPECT_EQ(filas["0005"]["JUNI1"], "10");
  // "Z" has no number: it prints empty, and the record says so.
  EXPECT_EQ(filas["0002"]["JUNI3"], "");
  EXPECT_TRUE(a->Marco().Avisos().join(" ").contains("sin número, no se imprime: «Z»"));
  tablaComoImpresa(a->Marco());
}

TEST_F(ActaEsoJSTest, ElActaYSuComplementariaEnPdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  auto a = acta();
  const tav::report::Document doc = a->Marco().Paginas();
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(doc),
      {"ACTA DE JUNIO Y SEPTIEMBRE", "TERCERO", "ALUMNOS", "García López, Ana", "5", "3", "5",
       "Exe", "SI", "1", "de Ruiz Sanz, Blas", "Cnv", "Vega Ríos, Eva", "10", "Observaciones:",
       "EL DIRECTOR", "Profesor de Matemáticas", "Fdo.: Luis Díaz", "Fdo.: Pedro Sanz",
       "ATENCIÓN"}));
  for (const tav::report::Page& pagina : doc.pages)
    for (const auto& item : pagina.items)
      if (auto* t = std::get_if<tav::report::TextItem>(&item)) {
        EXPECT_LE(t->rect.right(), 297 + 1e-6) << t->lines.join("|").toStdString();
      }
  tav::report::renderPageImage(doc, 0, 100).save(tavtest::binaryDir() + "/acta_esojs.png");

  // The complementary record lists the pupils who take one of the record's subjects, with the
  // texts of the ESO records.
  auto c = acta(2);
  const QString texto = informetest::textoPdf(c->Marco().Paginas());
  EXPECT_TRUE(informetest::enOrden(texto, {"ACTA DE EVALUACION FINAL", "Lengua", "Matemáticas",
                                           "García López, Ana", "Vega Ríos, Eva",
                                           "Observaciones:", "Fdo.: Luis Díaz"}));
  tablaComoImpresa(c->Marco());  // without Blas, who takes none of the areas
}

}  // namespace
}  // namespace actastest
