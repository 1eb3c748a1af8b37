// The inventory listings the main window runs straight from their templates: each read the year's
// rooms, articles, stock rows and history and must show them as they stand.
#include <gtest/gtest.h>

#include "BuildFolders.h"
#include "Instalacion.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"

namespace {

// The fixture creates five tables and puts rows in all but CENTRO; the test then generates each
// listing from its template, extracts the text and checks it against a list of expected strings.
// Those strings and totals are worked out from the rows put here, so changing a row means changing
// the cases as well.
class InformesInventario : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO", "CENTRO"})
      create(QString::fromLatin1(t));
    // Put before A01 although the rooms listing expects A01 first, so insertion order alone would
    // not satisfy it.
    row("LOCALES", {{"CODLOCAL", "B12"}, {"DESLOCAL", "LABORATORIO"}, {"SUPERFICIE", 1234.5},
                    {"PUESTOS", 24}});
    row("LOCALES", {{"CODLOCAL", "A01"}, {"DESLOCAL", "AULA PRIMERA"}});
    row("ARTICULO", {{"CODIGO", "PROY"}, {"DESCRIPCIO", "PROYECTOR"}, {"MARCA", "LUMEN"},
                     {"VALOR", 1500.25}});
    row("ARTICULO", {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"}});
    stock("MESA", "A01", 20);
    // LOCART.TLI expects PROY ahead of MESA within B12, which is the order these rows are put in,
    // not code order.
    stock("PROY", "B12", 1);
    stock("MESA", "B12", 6);
    row("INVENTAB", {{"CODARTAB", "MESA"}, {"FECHAAB", QDate(2026, 9, 1)}, {"NUMAB", 30},
                     {"OBSAB", "NUEVA ADQUISICIÓN"}});
    // A removal is a negative count: 30 - 4 gives the 26 net units expected, matching the 20 + 6
    // of MESA in stock.
    row("INVENTAB", {{"CODARTAB", "MESA"}, {"FECHAAB", QDate(2026, 11, 3)}, {"NUMAB", -4},
                     {"OBSAB", "ROTAS"}});
  }
  void stock(const char* art, const char* local, int n) {
    row("INVENTEX", {{"CODARTICUL", art}, {"CODLOCAL", local}, {"DEPART", "CIEN"},
                     {"NUMARTICUL", n}});
  }
};

TEST_F(InformesInventario, CadaPlantillaMuestraLasTablasDelAno) {
  // Strings repeat where a listing groups: MESA is expected under A01 with 20 and again under B12
  // with 6.
  const QList<QPair<const char*, QStringList>> casos = {
      {"LOCALES.TLI",
       {"Inventario. Locales del Centro", "A01", "AULA PRIMERA", "B12", "LABORATORIO", "1.234,50",
        "24", "Total de locales: 2"}},
      {"ARTICULO.TLI",
       {"Inventario. Artículos", "MESA", "MESA ALUMNO", "PROY", "PROYECTOR", "LUMEN", "1.500,25",
        "Total de artículos: 2"}},
      // Each room with its articles, each article's description looked up.
      {"LOCART.TLI",
       {"A01", "AULA PRIMERA", "MESA", "MESA ALUMNO", "20", "B12", "LABORATORIO", "PROY",
        "PROYECTOR", "1", "MESA", "MESA ALUMNO", "6"}},
      {"ARTLOC.TLI",
       {"MESA", "MESA ALUMNO", "A01", "AULA PRIMERA", "20", "B12", "LABORATORIO", "6", "PROY",
        "PROYECTOR", "B12", "LABORATORIO", "1"}},
      {"INVENTAB.TLI",
       {"Inventario. Altas y bajas", "MESA", "MESA ALUMNO", "01/09/2026", "30", "ROTAS", "-4",
        "Unidades netas: 26"}},
  };
  for (const auto& [plantilla, esperado] : casos) {
    const QString texto = informetest::textoPdf(tav::common::GeneraInforme(
        p, tavtest::sourceDir() + "/resources/programa/" + QString::fromLatin1(plantilla)));
    // A failed expectation does not stop the loop, so the remaining templates are still checked.
    EXPECT_TRUE(informetest::enOrden(texto, esperado)) << plantilla << "\n"
                                                        << texto.toStdString();
  }
}

}  // namespace
