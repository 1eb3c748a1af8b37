// The record book's "Notas" tab: the rule tables it prints by (template names, course captions,
// decision boxes), and the tab itself on the demonstration school's pupil with four earlier years.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "BuildFolders.h"
#include "DemoAnosAnteriores.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "pupils/expediente/PaginaNotasAno.h"
#include "report/Renderer.h"
#include "ui/DbChoice.h"

namespace {

using namespace tav::pupils;
using E = EtapaLibro;
using V = VarianteLibro;

TEST(PlantillaNotasAno, NameEncodesStageCourseRepetitionPurposeAndVariant) {
  struct Caso {
    V v;
    E e;
    int n;
    bool repite, historia;
    const char* nombre;
  };
  const Caso casos[] = {
      {V::Madrid, E::ESO, 2, true, false, "EXPESO2R_M.TLA"},
      {V::Madrid, E::ESO, 3, true, true, "EXPESO3R_H_M.TLA"},
      {V::Generica, E::Primaria, 3, true, false, "EXPPri3R.TLA"},
      {V::Generica, E::ESO, 1, false, true, "EXPESO1.TLA"},  // the generic form has no history
      {V::Cantabria, E::Bach, 1, false, false, "EXPBAC1_C.TLA"},
      {V::Generica, E::COU, 1, false, false, "EXP.TLA"},
      {V::Madrid, E::Ninguna, 1, false, false, "EXP_M.TLA"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(PlantillaNotas(c.v, c.e, c.n, c.repite, c.historia), c.nombre) << c.nombre;
}

TEST(PlantillaNotasAno, CourseCaptionsPerVariantAndStage) {
  struct Caso {
    V v;
    E e;
    int n;
    bool repite;
    const char* texto;
  };
  const Caso casos[] = {
      {V::Madrid, E::ESO, 2, true, "REPETICIÓN DEL SEGUNDO CURSO"},
      {V::Madrid, E::Primaria, 4, true, "SEGUNDO CICLO DE LA EDUCACIÓN PRIMARIA"},
      {V::Madrid, E::Primaria, 7, false, "NIV 7"},
      {V::Madrid, E::Bach, 3, false, "NIV 3"},
      {V::Madrid, E::Infantil, 3, false, "TERCER CURSO"},
      {V::Generica, E::Primaria, 4, false, "CUARTO CURSO"},
      {V::Cantabria, E::ESO, 5, false, "NIV 5"},
      {V::Madrid, E::Ninguna, 1, false, ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(DescripcionCurso(c.v, c.e, c.n, c.repite, "NIV", QString::number(c.n)), c.texto)
        << int(c.v) << " " << int(c.e) << " " << c.n;
}

TEST(PlantillaNotasAno, DecisionBoxesFollowTheCourse) {
  // Madrid, 2º ESO, a repeater: the second programme box and the repeat box hidden.
  auto d = Decisiones(V::Madrid, E::ESO, 2, true, "ESO");
  EXPECT_EQ(d[0].texto, "Promoción a 3º de ESO");
  EXPECT_TRUE(d[0].visible);
  EXPECT_FALSE(d[2].visible);
  EXPECT_TRUE(d[3].visible);
  EXPECT_FALSE(d[4].visible);
  // 4º ESO repeater.
  d = Decisiones(V::Madrid, E::ESO, 4, true, "ESO");
  EXPECT_EQ(d[1].texto, "Propuesta para la obtención del título de Graduado en ESO");
  EXPECT_EQ(d[2].texto, "Segunda repetición de cuarto curso");
  EXPECT_EQ(d[5].texto, "Certificado de escolaridad");
  // Bachillerato 2º: no promotion boxes, no programme boxes.
  d = Decisiones(V::Madrid, E::Bach, 2, false, "BACH");
  for (int i : {0, 1, 3, 4, 5}) EXPECT_FALSE(d[std::size_t(i)].visible) << i;
  EXPECT_EQ(d[2].texto, "Repetición de 2º de BACH");
  // Madrid Primaria, 5º, a repeater.
  d = Decisiones(V::Madrid, E::Primaria, 5, true, "PRIM");
  EXPECT_FALSE(d[0].visible);
  EXPECT_EQ(d[1].texto, "Supera los requisitos de promoción y promociona a E.S.O.");
  EXPECT_EQ(d[3].texto, "Promociona a E.S.O.");
  EXPECT_FALSE(d[4].visible);
  EXPECT_TRUE(d[5].visible);
  // Cantabria 3º: its own captions.
  d = Decisiones(V::Cantabria, E::ESO, 3, false, "ESO");
  EXPECT_EQ(d[3].texto, "Propuesta de acceso Programa de diversificación");
  EXPECT_FALSE(d[4].visible);
  // Generic: one programme box, shown for a repeater of 3º.
  d = Decisiones(V::Generica, E::ESO, 3, true, "ESO");
  EXPECT_EQ(d[2].texto, "Promoción a 4º de ESO con medidas de refuerzo educativo");
  EXPECT_TRUE(d[3].visible);
  EXPECT_EQ(d[3].texto, "Incorporación a un Programa de Diversificación Curricular de dos años");
  EXPECT_FALSE(d[4].visible);
  EXPECT_FALSE(Decisiones(V::Generica, E::ESO, 1, false, "ESO")[3].visible);
}

TEST(PaginaNotasAnoDemo, YearsGradesDecisionsAndThePrintedPage) {
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::kProgramaConstruido;
  const auto demo = tavtest::instalarDemo(raiz, opciones);
  uitest::ensureApplication();
  tav::common::ContextoPrincipal p(raiz);
  auto& servicios = tavtest::ServiciosGrabados::en(p);
  tav::ui::MessageSink sink;
  p.PathDatos = demo.carpetaDatos;
  p.PathTerminal = raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
  p.IdCentro = "A";
  p.Ano = tav::demo::kAno;
  p.ApuntarBases();

  // A pupil found in no year: the list stays empty and "Ver Notas" is refused.
  PaginaNotasAno pagina(p, V::Madrid, "999999");
  pagina.EntrarEnPestana();
  EXPECT_EQ(pagina.ComboBox1->count(), 0);
  pagina.VerBitBtn->click();
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].text, "Elija un año académico de la lista.");
  EXPECT_TRUE(pagina.Notas->isHidden());

  // The pupil with four earlier years: the years ascending, starting on the current one.
  const QString exped = tav::demo::AlumnoHistorial(demo.carpetaDatos);
  pagina.MuestraAlumno(exped);
  pagina.EntrarEnPestana();
  ASSERT_EQ(pagina.ComboBox1->count(), 5);
  EXPECT_EQ(pagina.ComboBox1->itemText(0), "2022");
  EXPECT_EQ(pagina.ComboBox1->currentText(), "2026");
  // A year typed that is not in the list is refused as well.
  pagina.ComboBox1->setEditable(true);
  pagina.ComboBox1->setEditText("2019");
  pagina.VerBitBtn->click();
  EXPECT_EQ(sink.messages.last().text, "Elija un año académico de la lista.");
  pagina.ComboBox1->setEditable(false);

  // 2024-25, the repetition of 2º ESO, for the academic history.
  pagina.ComboBox1->setCurrentIndex(2);
  pagina.ComboBox1Change(2);
  pagina.PreguntaHistorial = [] { return true; };
  pagina.show();
  pagina.VerBitBtn->click();
  EXPECT_FALSE(pagina.Notas->isHidden());
  EXPECT_EQ(pagina.Plantilla(), "EXPESO2R_H_M.TLA");
  const auto cab = tavtest::rowsOf(p.PathTerminal + "/TempExpAlum.DBF");
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0]["NOMCURSO"], "REPETICIÓN DEL SEGUNDO CURSO");
  EXPECT_EQ(cab[0]["ANOACAD"], "2024/2025");
  EXPECT_EQ(cab[0]["OPROMO"], true);
  EXPECT_EQ(cab[0]["EREPITE"], false);
  EXPECT_EQ(cab[0]["EFECEVAL"].toString(), "");  // no September session that year
  EXPECT_EQ(cab[0]["MES"], "Junio");
  EXPECT_EQ(cab[0]["LUGAR"], "Madrid");
  QStringList curso, optativas;
  for (const auto& r : tavtest::rowsOf(p.PathTerminal + "/TempExpAsCo.DBF"))
    curso << r["ABREVASIG"].toString() + "=" + r["ONOTTEXT"].toString();
  for (const auto& r : tavtest::rowsOf(p.PathTerminal + "/TempExpAsOp.DBF"))
    optativas << r["ABREVASIG"].toString();
  EXPECT_TRUE(curso.contains("ING=INSUFICIENTE")) << curso.join(",").toStdString();
  EXPECT_TRUE(curso.contains("MAT=BIEN"));
  EXPECT_FALSE(curso.join(",").contains("TUT"));  // not on official records
  EXPECT_EQ(optativas, (QStringList{"REL", "FR"}));
  EXPECT_FALSE(pagina.Decision[2]->isVisibleTo(&pagina));  // a 2º ESO repeater: no repeat box
  EXPECT_EQ(pagina.Decision[0]->text(), "Promoción a 3º de ESO");

  // 2025-26: the pending English of 2º and the exemption of that year.
  pagina.ComboBox1->setCurrentIndex(3);
  pagina.ComboBox1Change(3);
  pagina.PreguntaHistorial = [] { return false; };
  pagina.VerBitBtn->click();
  EXPECT_EQ(pagina.Plantilla(), "EXPESO3_M.TLA");
  const auto pen = tavtest::rowsOf(p.PathTerminal + "/TempExpAsPen.DBF");
  ASSERT_EQ(pen.size(), 1);
  EXPECT_EQ(pen[0]["ABREVASIG"], "ING");
  EXPECT_EQ(pen[0]["CURSO"], "2");
  EXPECT_EQ(pen[0]["ONOTTEXT"], "SUFICIENTE");
  bool exenta = false;
  for (const auto& r : tavtest::rowsOf(p.PathTerminal + "/TempExpAsCo.DBF"))
    exenta = exenta || (r["ABREVASIG"] == "EF" && r["ONOTTEXT"] == "EXENTA" && r["ONOTNUM"].toString().isEmpty());
  EXPECT_TRUE(exenta);

  pagina.BotonImprimirNotas->click();
  ASSERT_EQ(servicios.informes, QStringList{"EXPESO3_M.TLA"});
  const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + "EXPESO3_M.TLA");
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(texto, {"IES Miguel de Cervantes", "EXPEDIENTE ACADÉMICO",
                                           "TERCER CURSO", "2025/2026", "CALIFICACIONES OBTENIDAS",
                                           "EXENTA", "OPTATIVA/S", "RELIGIÓN", "PENDIENTES/S",
                                           "INGLÉS (2º)", "SUFICIENTE", "DECISIÓN DE PROMOCIÓN",
                                           "[X] Promociona", "Madrid", "Junio", "Vº Bº El Director,"}));
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/libro_notas_ano.png");
  uitest::saveScreenshot(&pagina, "pagina_notas_ano");
}

}  // namespace
