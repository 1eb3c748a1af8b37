// What every label form shares, shown on the ESO labels of the small school: which pupils take a
// label, the sheet of labels, and what a label prints.
#include <gtest/gtest.h>

#include "EscuelaEtiquetas.h"
#include "InformeTestSupport.h"
#include "labels/TEtiqBase.h"

namespace etiquetastest {
namespace {

using informetest::enOrden;

class Etiquetas : public EscuelaEtiquetas {};

TEST_F(Etiquetas, RecordNumbersAreTakenWholeAndWithdrawnPupilsNever) {
  struct Caso {
    const char* lista;
    QStringList esperados;
  } casos[] = {
      {"", {"12", "112", "212"}},  // name order; 2 has left
      {"112", {"112"}},            // not 12, not 2
      {"12", {"12"}},              // not 112 nor 212
      {" 212 , 12,", {"12", "212"}},
      {"2,112", {"112"}},  // 2 has left, named or not
      {"1", {}},
  };
  for (const Caso& c : casos) {
    SeleccionEtiquetas s = seleccion(3);
    s.Expedientes = QString::fromLatin1(c.lista);
    EXPECT_EQ(expedientes(*etiquetas(s)), c.esperados) << c.lista;
  }
}

TEST_F(Etiquetas, NameFiltersNarrowTheGroup) {
  SeleccionEtiquetas s = seleccion(3);
  s.Apellido1 = "Bravo";
  EXPECT_EQ(expedientes(*etiquetas(s)), QStringList{"112"});
  s = seleccion(3);
  s.Nombre = "blas";  // compared exactly
  EXPECT_EQ(expedientes(*etiquetas(s)), QStringList{});
  // The ESO labels have no pass/fail choice: every pupil prints.
  s = seleccion(3);
  s.Imprimir = 1;
  EXPECT_EQ(expedientes(*etiquetas(s)), (QStringList{"12", "112", "212"}));
}

TEST_F(Etiquetas, AUserLimitedToSomeGroupsGetsLabelsOfThoseOnly) {
  SeleccionEtiquetas s = seleccion(3);
  s.Grupo.clear();  // the whole course: groups A and B
  EXPECT_EQ(expedientes(*etiquetas(s)), (QStringList{"12", "112", "212", "300"}));
  p.Grupos = "G(D,ESO,3,B),";
  EXPECT_EQ(expedientes(*etiquetas(s)), QStringList{"300"});
  s.Grupo = "A";
  EXPECT_EQ(expedientes(*etiquetas(s)), QStringList{});
  p.Grupos = "esto no es una lista";  // a list that cannot be read allows nothing
  s.Grupo = "B";
  EXPECT_EQ(expedientes(*etiquetas(s)), QStringList{});
}

TEST_F(Etiquetas, StartingAtAPlaceOfAPartUsedSheetLeavesThePlacesBeforeItBlank) {
  // Three labels across and two down: six places a sheet.
  SeleccionEtiquetas s = seleccion(3);
  s.Ancho = 370;
  s.Alto = 340;
  s.Columnas = 3;
  s.Posicion = 5;
  auto e = etiquetas(s);
  const auto doc = e->Paginas();
  ASSERT_EQ(doc.pages.size(), 2u);
  // The sentence of each pupil, where it landed: places 5 and 6, then the first of a new sheet.
  QList<QPointF> donde;
  for (const auto& pg : doc.pages)
    for (const auto& item : pg.items)
      if (const auto* t = std::get_if<tav::report::TextItem>(&item))
        if (!t->lines.isEmpty() && t->lines.first().startsWith("eso-T6 "))
          donde << t->rect.topLeft();
  ASSERT_EQ(donde.size(), 3);
  EXPECT_NEAR(donde[0].x(), 125 + 10, 0.5);  // second column
  EXPECT_NEAR(donde[0].y(), 170 + 15, 0.5);  // second row
  EXPECT_NEAR(donde[1].x(), 250 + 10, 0.5);
  EXPECT_NEAR(donde[1].y(), 170 + 15, 0.5);
  EXPECT_NEAR(donde[2].x(), 10, 0.5);
  EXPECT_NEAR(donde[2].y(), 15, 0.5);
  // Nothing at all in the four places before.
  for (const auto& item : doc.pages[0].items) {
    if (const auto* t = std::get_if<tav::report::TextItem>(&item)) {
      EXPECT_GE(t->rect.y(), 170) << t->lines.join(' ').toStdString();
    }
  }
}

TEST_F(Etiquetas, ASheetShorterThanALabelStillTakesOneLabelAPage) {
  SeleccionEtiquetas s = seleccion(3);
  s.Alto = 100;
  EXPECT_EQ(etiquetas(s)->Paginas().pages.size(), 3u);
}

TEST_F(Etiquetas, EsoLabelListsThePlanInOrderWithItsGradesAndNamesUnknownCodes) {
  auto e = etiquetas(seleccion(3));
  const QStringList pag = paginas(e->Paginas());
  ASSERT_EQ(pag.size(), 3);  // 12, 112, 212 (2 has left)
  EXPECT_TRUE(enOrden(pag[0], {"eso-T1", "eso-T3", "eso-T6 Ana  Alba Gil", "eso-T8", "eso-T11",
                               "eso-T12", "eso-T13", " Lengua", " Suf", " Matemáticas",
                               " Insuf", "eso-T14", "eso-T15", "eso-T16",
                               "eso-T17 Luis Díaz", "eso-T17 Rosa Mar"}));
  // Blas: ACS annulled takes no row, REL exempt, TUT not on the records.
  EXPECT_TRUE(enOrden(pag[1], {" Lengua", " Sobres", " Ámbito científico", " Suf", " Religión",
                               "Exento/a", "eso-T14"}));
  EXPECT_FALSE(pag[1].contains("Ámbito social"));
  EXPECT_FALSE(pag[1].contains("Tutoría"));
  // Dani's "Z" prints as the code and is named after the run.
  EXPECT_TRUE(enOrden(pag[2], {" Matemáticas", " Z"}));
  EXPECT_EQ(e->NotasDesconocidas(), QStringList{"Z (MAT, 212)"});
}

TEST_F(Etiquetas, EsoDiversificationAreasByKindAndMode) {
  struct Caso {
    int tipo, modo;
    QStringList alumnos;
    bool lengua, ambito;  // on Blas's label
    const char* titulo;
  } casos[] = {
      {3, 0, {"12", "112", "212"}, true, true, "eso-T3"},
      {3, 1, {"12", "112", "212"}, true, false, "eso-T3"},
      {3, 2, {"112"}, false, true, "eso-T5"},  // only pupils enrolled in an area
      {4, 2, {"112"}, false, true, "eso-T5"},
      {2, 2, {"12", "112", "212"}, true, true, "eso-T2"},  // first cycle ignores the areas
  };
  for (const Caso& c : casos) {
    auto e = etiquetas(seleccion(c.tipo), c.modo, "ACN,ACS");
    EXPECT_EQ(expedientes(*e), c.alumnos) << c.tipo << "/" << c.modo;
    const QStringList pag = paginas(e->Paginas());
    const QString blas = pag.value(c.alumnos.indexOf("112"));
    EXPECT_EQ(blas.contains(" Lengua"), c.lengua) << c.tipo << "/" << c.modo;
    EXPECT_EQ(blas.contains("Ámbito científico"), c.ambito) << c.tipo << "/" << c.modo;
    EXPECT_TRUE(blas.contains(c.titulo)) << c.tipo << "/" << c.modo;
  }
  // A blank after a comma: "ACS" is an area, " ACN" matches no code.
  auto e = etiquetas(seleccion(3), 1, "ACS, ACN");
  EXPECT_TRUE(paginas(e->Paginas()).value(1).contains("Ámbito científico"));
}

}  // namespace
}  // namespace etiquetastest
