// The school-material catalogue: numbering of new articles and its printed price list.
#include "services/TMEscolarForm.h"

#include <gtest/gtest.h>

#include "Instalacion.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TProveedoresForm.h"

using tav::data::TableDataset;
using namespace tav::services;

namespace {

class MEscolar : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"MESCOLAR", "MESCOL_2", "PROVEED"}) create(t);
  }
  static void nuevo(TMEscolarForm& f, const char* material, const char* proveedor) {
    f.MEscolar->append();
    f.MEscolar->field("MATERIAL")->setValue(material);
    f.MEscolar->field("PROVEEDOR")->setValue(proveedor);
  }
};

// Two workstations insert an article at the same moment: both are offered the same number, and
// the one that saves second gets the next one, so fares and stock never mix two articles. Numbers
// go on from the highest, even when lower ones are free.
TEST_F(MEscolar, DosPuestosNuncaDanElMismoNumero) {
  row("MESCOLAR", {{"NUMERO", 5}, {"MATERIAL", "LAPIZ"}});
  TMEscolarForm puesto1(p), puesto2(p);
  nuevo(puesto1, "CUADERNO", "PAPELERIA");
  nuevo(puesto2, "REGLA", "PAPELERIA");
  EXPECT_EQ(puesto1.MEscolar->field("NUMERO")->asInteger(), 6);
  EXPECT_EQ(puesto2.MEscolar->field("NUMERO")->asInteger(), 6);
  puesto1.GuardarClick();
  puesto2.GuardarClick();
  QMap<QString, int> numeros;
  for (const QVariantMap& r : rows("MESCOLAR")) numeros[r["MATERIAL"].toString()] = r["NUMERO"].toInt();
  EXPECT_EQ(numeros, (QMap<QString, int>{{"LAPIZ", 5}, {"CUADERNO", 6}, {"REGLA", 7}}));
}

// A supplier renamed in its list keeps the articles that hold the former name as they are.
TEST_F(MEscolar, ProveedorRenombradoNoCambiaLosArticulos) {
  row("PROVEED", {{"PROVEEDOR", "PAPELERIA"}});
  row("MESCOLAR", {{"NUMERO", 1}, {"MATERIAL", "LAPIZ"}, {"PROVEEDOR", "PAPELERIA"}});
  TProveedoresForm f(p);
  f.Tabla->first();
  f.Tabla->edit();
  f.Tabla->field("PROVEEDOR")->setValue("PAPELERIA LUNA");
  f.GuardarClick();
  EXPECT_EQ(column("PROVEED", "PROVEEDOR"), QStringList{"PAPELERIA LUNA"});
  EXPECT_EQ(column("MESCOLAR", "PROVEEDOR"), QStringList{"PAPELERIA"});
  // A second supplier of the same name is refused and the row stays being edited.
  f.Tabla->append();
  f.Tabla->field("PROVEEDOR")->setValue("PAPELERIA LUNA");
  EXPECT_ANY_THROW(f.GuardarClick());
  EXPECT_TRUE(f.Tabla->isEditing());
  f.CancelarClick();
}

// The price list: "Todo" takes every article, the current supplier only the articles of the
// supplier of the article the user stands on.
TEST_F(MEscolar, ListaDePrecios) {
  row("MESCOLAR", {{"NUMERO", 1}, {"MATERIAL", "LAPIZ"}, {"PROVEEDOR", "A"}, {"IMPORTE", 0.5}});
  row("MESCOLAR", {{"NUMERO", 2}, {"MATERIAL", "GOMA"}, {"PROVEEDOR", "B"}, {"IMPORTE", 0.4}});
  row("MESCOLAR", {{"NUMERO", 3}, {"MATERIAL", "REGLA"}, {"PROVEEDOR", "A"}, {"IMPORTE", 1.2}});
  TMEscolarForm f(p);
  f.Imprimir(2);
  EXPECT_EQ(column("TempMEscol", "MATERIAL", FolderKind::Workstation),
            (QStringList{"LAPIZ", "GOMA", "REGLA"}));
  f.MEscolar->first();
  f.Imprimir(1);
  EXPECT_EQ(column("TempMEscol", "MATERIAL", FolderKind::Workstation),
            (QStringList{"LAPIZ", "REGLA"}));
  EXPECT_EQ(rows("TempMEscol", FolderKind::Workstation)[1]["CODIGO"].toInt(), 3);
  EXPECT_EQ(servicios.informes, (QStringList{"LMescolar.TLD", "LMescolar.TLD"}));
}

}  // namespace
