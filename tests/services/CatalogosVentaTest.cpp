// The stock of the textbook and material catalogues, and the fares made from them.
#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "Instalacion.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/Existencias.h"
#include "services/IncorporarCatalogos.h"
#include "services/TTarifasForm.h"
#include "ui/MessageBox.h"

using tav::data::TableDataset;
using namespace tav::services;

namespace {

class CatalogosVenta : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"LIBROS", "LIBROS_2", "MESCOLAR", "MESCOL_2", "TARIFAS"}) create(t);
  }
};

// The stock is the sum of an item's movements, whatever publisher or supplier name each was
// stored under: a rename between movements loses nothing, and other items do not count.
TEST_F(CatalogosVenta, ExistenciasSonLaSumaDeLosMovimientosDelArticulo) {
  const struct {
    const Almacen& almacen;
    const char* campoNombre;
  } casos[] = {{AlmacenLibros(), "EDITORNUE"}, {AlmacenMaterial(), "PROVEEDOR"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.almacen.catalogo.toStdString());
    row(c.almacen.catalogo, {{"NUMERO", 1}, {c.campoNombre, "ANAYA"}});
    row(c.almacen.catalogo, {{"NUMERO", 2}, {c.campoNombre, "SM"}});
    EXPECT_EQ(SaldoExistencias(p.Bases, c.almacen, 1), 0);
    AnotaMovimiento(p.Bases, c.almacen, 1, 25, "COMPRA", "");
    AnotaMovimiento(p.Bases, c.almacen, 1, -1, "GARCIA LOPEZ, ANA", "123");
    AnotaMovimiento(p.Bases, c.almacen, 2, 7, "COMPRA", "");
    // The publisher (supplier) is renamed; the next movements carry the new name.
    {
      std::unique_ptr<TableDataset> cat(TableDataset::openOn(
          &p.Bases, nullptr, tav::data::kTavDatos, c.almacen.catalogo, c.almacen.tagNumero));
      ASSERT_TRUE(cat->findKey(1));
      cat->edit();
      cat->field(c.campoNombre)->setValue("ANAYA EDUCACION");
      cat->post();
    }
    AnotaMovimiento(p.Bases, c.almacen, 1, -2, "DEVOLUCION A LA EDITORIAL", "");
    EXPECT_EQ(SaldoExistencias(p.Bases, c.almacen, 1), 22);
    EXPECT_EQ(SaldoExistencias(p.Bases, c.almacen, 2), 7);
    const auto movs = rows(c.almacen.movimientos);
    ASSERT_EQ(movs.size(), 4);
    EXPECT_EQ(movs[0][c.almacen.campoNombre].toString(), "ANAYA");
    EXPECT_EQ(movs[1]["EXPED"].toString(), "123");
    EXPECT_EQ(movs[3][c.almacen.campoNombre].toString(), "ANAYA EDUCACION");
  }
}

// The "&Incorporar" buttons: one fare per item with a name, none for an existing key, nothing
// the second time, and numbers that do not fit a fare code are named instead of stored.
TEST_F(CatalogosVenta, IncorporarTarifasDeLosCatalogos) {
  row("LIBROS", {{"NUMERO", 1}, {"TITULONUE", "MATEMATICAS 1"}, {"NIVCUR", "ESO1"},
                 {"IMPORTE", 23.45}, {"IVA", 4}});
  row("LIBROS", {{"NUMERO", 2}, {"TITULONUE", "  "}, {"NIVCUR", "ESO1"}});      // no title
  row("LIBROS", {{"NUMERO", 3}, {"TITULONUE", "LENGUA 1"}, {"NIVCUR", "ESO1"}});  // fare exists
  row("LIBROS", {{"NUMERO", 12345}, {"TITULONUE", "ATLAS"}, {"NIVCUR", "ESO2"}});
  row("MESCOLAR", {{"NUMERO", 4}, {"MATERIAL", "CUADERNO"}, {"IMPORTE", 1.5}, {"IVA", 21}});
  row("TARIFAS", {{"CONCEPTO", 5}, {"CODIGO", "3"}, {"CC", "53"}, {"DESCRIPCIO", "A MANO"},
                  {"IMPORTE", 9.0}});
  TTarifasForm form(p);
  form.ElegirConcepto(5);
  EXPECT_FALSE(form.BotonLibros->isHidden());
  EXPECT_TRUE(form.BotonMEscolar->isHidden());
  form.BotonLibros->click();
  form.ElegirConcepto(7);
  form.BotonMEscolar->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.contains("12345 ATLAS"));

  auto tarifas = rows("TARIFAS");
  ASSERT_EQ(tarifas.size(), 3);
  EXPECT_EQ(tarifas[0]["DESCRIPCIO"].toString(), "A MANO");  // untouched
  EXPECT_EQ(tarifas[1]["CC"].toString(), "51");
  EXPECT_EQ(tarifas[1]["CODIGO"].toString(), "1");
  EXPECT_EQ(tarifas[1]["CONCEPTO"].toInt(), 5);
  EXPECT_EQ(tarifas[1]["DESCRIPCIO"].toString(), "MATEMATICAS 1 (ESO1)");
  EXPECT_DOUBLE_EQ(tarifas[1]["IMPORTE"].toDouble(), 23.45);
  EXPECT_EQ(tarifas[1]["IVA"].toInt(), 4);
  EXPECT_FALSE(tarifas[1]["SEP"].toBool());  // no month marked: bills nothing yet
  EXPECT_EQ(tarifas[2]["CC"].toString(), "74");
  EXPECT_EQ(tarifas[2]["DESCRIPCIO"].toString(), "CUADERNO");
  EXPECT_EQ(tarifas[2]["CONCEPTO"].toInt(), 7);

  form.ElegirConcepto(5);
  form.BotonLibros->click();
  form.ElegirConcepto(7);
  form.BotonMEscolar->click();
  EXPECT_EQ(rows("TARIFAS").size(), 3);
}

}  // namespace
