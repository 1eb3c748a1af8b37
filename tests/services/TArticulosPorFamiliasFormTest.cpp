/*
 * Checks the inventory count by family, subfamily and department, from the choice on the form to
 * the printed report. Each count turns the matching stock rows into lines of the workstation table
 * TempArF1, with the headings in TempArF0, and the report is then built from what the last count
 * left. The tests therefore choose first, count next, and only then read, print or double-click a
 * line.
 */
#include "BuildFolders.h"
#include "services/TArticulosPorFamiliasForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>

#include "InformeTestSupport.h"
#include "InstalacionInventario.h"
#include "common/Listados.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TInventarioArticulosForm.h"
#include "ui/DbGrid.h"

using namespace tav::services;

namespace {

// The stock is laid out so that each rule has a row of its own: an article with no stock, one with
// no department, one in an unknown room and one without brand or model.
class ArticulosPorFamilias : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    for (const char* t : {"LOCALES", "INVENTEX", "ARTICULO", "ART_FAM", "ART_SFAM", "DPTOS",
                          "CENTRO"})
      create(QString::fromLatin1(t));
    row("ART_FAM", {{"FAMILIA", "MOB"}, {"DESCRIPCIO", "MOBILIARIO"}});
    row("ART_FAM", {{"FAMILIA", "INF"}, {"DESCRIPCIO", "INFORMATICA"}});
    row("ART_SFAM", {{"FAMILIA", "MOB"}, {"SUBFAMILIA", "ME"}, {"DESCRIPCIO", "MESAS"}});
    row("ART_SFAM", {{"FAMILIA", "INF"}, {"SUBFAMILIA", "PC"}, {"DESCRIPCIO", "ORDENADORES"}});
    row("DPTOS", {{"CODIGO", "CIEN"}, {"DPTO", "CIENCIAS"}});
    row("LOCALES", {{"CODLOCAL", "A"}, {"DESLOCAL", "AULA A"}});
    // The blanks around brand and model are deliberate: the line must come out as "ACME. S1", with
    // both trimmed before they are joined.
    row("ARTICULO", {{"CODIGO", "SILLA"}, {"DESCRIPCIO", "SILLA"}, {"FAMILIA", "MOB"},
                     {"SUBFAMILIA", "ME"}, {"MARCA", " ACME "}, {"MODELO", "S1 "}});
    row("ARTICULO", {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA"}, {"FAMILIA", "MOB"},
                     {"SUBFAMILIA", "ME"}, {"MARCA", "ACME"}, {"MODELO", "M2"}});
    // This article belongs to the family but has neither subfamily nor stock, so it must not show
    // up in a count of MOB.
    row("ARTICULO", {{"CODIGO", "ARMA"}, {"DESCRIPCIO", "ARMARIO"}, {"FAMILIA", "MOB"}});
    row("ARTICULO", {{"CODIGO", "PC"}, {"DESCRIPCIO", "ORDENADOR"}, {"FAMILIA", "INF"},
                     {"SUBFAMILIA", "PC"}});
    stock("SILLA", "A", "CIEN", 20);
    stock("MESA", "A", "", 10);
    stock("MESA", "B", "CIEN", 3);  // a room no longer in LOCALES
    stock("PC", "A", "CIEN", 1);
  }
  // TempArF1 as "code room units dept | brand-and-model | family/subfamily | room name".
  QStringList lineas() {
    QStringList out;
    // The first arg call fills %1 and %2, the number takes %3, the lowest marker left, and the
    // last call fills %4 to %8. The order of the calls is therefore the order of the text.
    for (const auto& r : rows("TempArF1", FolderKind::Workstation))
      out << QStringLiteral("%1 %2 %3 %4|%5|%6/%7|%8")
                 .arg(r["CODIGO"].toString().trimmed(), r["CODLOCAL"].toString().trimmed())
                 .arg(r["UNIDADES"].toInt())
                 .arg(r["COD_DPTO"].toString().trimmed(), r["MARCAMODEL"].toString().trimmed(),
                      r["FAMILIA"].toString().trimmed(), r["SUBFAMILIA"].toString().trimmed(),
                      r["LOCAL"].toString().trimmed());
    return out;
  }
};

TEST_F(ArticulosPorFamilias, CadaRecuentoTomaLasFilasDeExistenciasDeLoElegido) {
  TArticulosPorFamiliasForm f(p);
  // isHidden is asked instead of isVisible because the form itself is never shown, and a child of
  // an unshown window is not visible in either case.
  EXPECT_TRUE(f.Rejilla->isHidden());
  f.ElegirFamilia("MOB");
  EXPECT_EQ(f.Subfamilia->count(), 2);  // empty entry and the family's one subfamily
  f.CalcularClick();
  EXPECT_FALSE(f.Rejilla->isHidden());
  // Article code order; an article standing in no room gives no line.
  EXPECT_EQ(lineas(), QStringList({"MESA A 10 |ACME. M2|MOBILIARIO/MESAS|AULA A",
                                   "MESA B 3 CIEN|ACME. M2|MOBILIARIO/MESAS|",
                                   "SILLA A 20 CIEN|ACME. S1|MOBILIARIO/MESAS|AULA A"}));
  // The heading holds the family's description, not its code MOB.
  EXPECT_EQ(column("TempArF0", "FAMILIA", FolderKind::Workstation), QStringList{"MOBILIARIO"});

  // Drops the ten tables in room A, which have no department, and leaves MESA in room B and SILLA.
  f.ElegirDepartamento("CIEN");
  f.CalcularClick();
  EXPECT_EQ(lineas().size(), 2);
  f.ElegirDepartamento("");  // every department again
  f.CalcularClick();
  EXPECT_EQ(lineas().size(), 3);

  // A subfamily alone takes its articles in whatever family.
  f.ElegirFamilia("");
  f.ElegirSubfamilia("PC");
  f.CalcularClick();
  // With brand and model both empty, only the dot that joins them remains.
  EXPECT_EQ(lineas(), QStringList({"PC A 1 CIEN|.|INFORMATICA/ORDENADORES|AULA A"}));

  f.ImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"ArtFam.TLI"});
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(
          tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/ArtFam.TLI")),
      {"Inventario. Artículos y Familias", "Subfamilia: ORDENADORES", "Departamento: Todos", "PC",
       "ORDENADOR", "A AULA A", "1", "CIEN", "Total de unidades: 1"}));
}

// A double click on a line opens the articles form on that line's article.
TEST_F(ArticulosPorFamilias, DobleClicAbreElArticuloDeLaLinea) {
  // Created only in this test, the one that opens the articles form.
  for (const char* t : {"INVENTAB"}) create(QString::fromLatin1(t));
  TArticulosPorFamiliasForm f(p);
  f.ArticuloDobleClick();  // no count made yet: nothing opens
  f.ElegirFamilia("MOB");
  f.CalcularClick();
  // Lines are in article code order, so the last is SILLA and not the MESA the count starts with.
  f.Lineas->last();  // SILLA
  QString abierto;
  // The double click does not return until the articles form closes, so the check is queued
  // beforehand and runs in that form's own event loop. It notes the current article and closes the
  // form with reject, without which the test would hang. If no such form is found, abierto stays
  // empty and the final comparison fails.
  QTimer::singleShot(0, &f, [&] {
    auto* a = f.findChild<TInventarioArticulosForm*>();
    if (!a) return;
    abierto = a->Articulos->field(QStringLiteral("CODIGO"))->asString().trimmed();
    a->reject();
  });
  f.ArticuloDobleClick();
  EXPECT_EQ(abierto, "SILLA");
}

}  // namespace
