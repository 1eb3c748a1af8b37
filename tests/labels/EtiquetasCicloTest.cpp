// The vocational-cycle labels printed over a small school and read back from their PDF.
#include <gtest/gtest.h>

#include "EscuelaCiclosPrimaria.h"
#include "FormasEtiquetas.h"
#include "labels/FormulariosEtiqueta.h"
#include "labels/TEtiqCF.h"
#include "labels/TEtiqCFCalif.h"
#include "labels/TEtiqCFMatricula.h"

using namespace tav::labels;
using informetest::enOrden;

namespace {

class EtiquetasCicloTest : public etiquetastest::EscuelaCiclosPrimaria {};

TEST_F(EtiquetasCicloTest, CiclosFormativosConUnModuloEnBlancoYLaMedia) {
  SeleccionEtiquetas s = seleccion(8, "CF", "1");
  s.Media = 1;
  auto f = etiquetastest::Prepara<TEtiqCF>(p, s);
  const QStringList paginas = etiquetastest::Paginas(*f, "ciclos");
  ASSERT_EQ(paginas.size(), 2);
  // Ana: her regime, the modality of her option, each module's marks; BDA, graded but without
  // marks, is a blank line that counts 0 in the mean: (9 + 7 + 0) / 3.
  EXPECT_TRUE(
      enOrden(paginas[0], {"CICLOS FORMATIVOS", "Curso académico 2025/2026", "Régimen: Presencial",
                           "D./D.ª Ana", "Pérez Sanz ha obtenido",
                           "en el curso 1 del ciclo formativo Sistemas Microinformáticos y Redes",
                           "Familia profesional: Informática Grado: Medio", "Módulo SIS",
                           "Suficiente", "Sobresaliente", "Módulo RED", "Notable", "Q"}));
  EXPECT_TRUE(enOrden(paginas[0], {"Módulo FOL", "Exento/a", "Módulo BDA", "Nota media: 5,33"}));
  for (const QString& l : paginas[0].split('\n')) {
    if (l.contains("Módulo BDA")) {
      EXPECT_EQ(l.trimmed(), "Módulo BDA");
    }
  }
  EXPECT_FALSE(paginas[0].contains("TUT"));
  // The code the scale lacks prints as itself, counts 0 and is named after the run.
  ASSERT_EQ(f->NotasDesconocidas().size(), 1);
  EXPECT_TRUE(f->NotasDesconocidas()[0].startsWith("Q"));
  // Blas, after her: the layout's regime and cycle lines, not Ana's.
  EXPECT_TRUE(
      enOrden(paginas[1], {"Régimen:______________________", "Blas",
                           "en el curso 1 del ciclo formativo Ciclo del diálogo",
                           "Familia profesional: Familia del diálogo Grado: Grado del diálogo",
                           "Módulo SIS", "Insuficiente", "Nota media: 1,00"}));
  EXPECT_FALSE(paginas[1].contains("Presencial"));
}

TEST_F(EtiquetasCicloTest, MediaConElCursoAnteriorAvisaYPesaCadaAsignatura) {
  SeleccionEtiquetas s = seleccion(8, "CF", "1");
  s.Media = 2;
  s.Expedientes = "0001";
  auto f = etiquetastest::Prepara<TEtiqCF>(p, s);
  ASSERT_TRUE(messages().value(0).startsWith("¡ATENCIÓN! Se ha marcado utilizar la nota media"));
  // Four earlier subjects of mean 8 and this year's 9, 7 and 0.
  EXPECT_TRUE(etiquetastest::Paginas(*f, "ciclos-media2")[0].contains("Nota media: 6,86"));
}

TEST_F(EtiquetasCicloTest, MatriculaConPendientesTrasUnaAnulada) {
  SeleccionEtiquetas s = seleccion(23, "CF", "1");
  s.Expedientes = "0001";
  s.Imprimir = 2;  // not offered by this kind: every pupil takes a label
  auto f = etiquetastest::Prepara<TEtiqCFMatricula>(p, s);
  const QStringList paginas = etiquetastest::Paginas(*f, "ciclos-matricula");
  ASSERT_EQ(paginas.size(), 1);
  EXPECT_TRUE(enOrden(paginas[0], {"MATRÍCULA EN CICLO FORMATIVO", "Se hace constar que Ana",
                                   "IES Cervantes", "Ciclo del diálogo Grado del diálogo",
                                   "Curso académico 2025/2026", "0221", "Módulo SIS", "1º", "0222",
                                   "FOL", "Módulo FOL", "0224", "0179", "Módulo ING", "1"}));
  EXPECT_FALSE(paginas[0].contains("EMP"));
  EXPECT_FALSE(paginas[0].contains("Suficiente"));
  EXPECT_TRUE(
      enOrden(paginas[0], {"V.º B.º EL/LA DIRECTOR/A", "Fdo.: Luis Díaz", "Fdo.: Rosa Luna"}));
}

TEST_F(EtiquetasCicloTest, CalificacionesConLasDePendientes) {
  SeleccionEtiquetas s = seleccion(24, "CF", "1");
  s.Imprimir = 1;  // Blas failed SIS
  auto f = etiquetastest::Prepara<TEtiqCFCalif>(p, s);
  const QStringList paginas = etiquetastest::Paginas(*f, "ciclos-calificaciones");
  ASSERT_EQ(paginas.size(), 1);
  EXPECT_TRUE(enOrden(paginas[0], {"CALIFICACIONES DEL CICLO FORMATIVO", "D./D.ª Ana", "0221", "1º",
                                   "Suficiente", "Sobresaliente", "0222", "Notable", "FOL",
                                   "Exento/a", "0224", "0179", "Suficiente", "Fdo.: Rosa Luna"}));
}

}  // namespace

namespace {

// The dialog's table gives each kind of these families its own form and texts.
TEST_F(EtiquetasCicloTest, CadaClaseConSuFormulario) {
  registrarCurso(2025, "A", kRutaDatos, true);
  const std::pair<int, const char*> casos[] = {
      {5, "ETIQFESO"},         {8, "ETIQCF"},
      {9, "ETIQPRIMARIA"},     {10, "ETIQPRIMARIA"},
      {11, "ETIQPRIMARIA"},    {12, "ETIQPRIMLOCE"},
      {13, "ETIQPRIMLOCE"},    {14, "ETIQPRIMLOCE"},
      {23, "ETIQCFMATRICULA"}, {24, "ETIQCFCALIFICACIONES"},
      {25, "ETIQFESO"}};
  for (const auto& [tipo, seccion] : casos) {
    const SeleccionEtiquetas s = seleccion(tipo, "CF", "1");
    const auto formulario = FormulariosEtiqueta().value(tipo);
    ASSERT_TRUE(formulario) << tipo;
    const auto f = formulario(ContextoEtiquetas{p, s, 0, {}, nullptr});
    EXPECT_EQ(f->Informe().name, seccion) << tipo;
  }
}

}  // namespace
