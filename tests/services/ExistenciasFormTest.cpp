// The stock movement forms of textbooks and school material.
#include <gtest/gtest.h>

#include <QComboBox>

#include "BuildFolders.h"
#include "Instalacion.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "services/TMEscolarForm.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "services/TLibrosExistenciasForm.h"
#include "services/TMEscolarExistenciasForm.h"

using tav::data::TableDataset;
using namespace tav::services;

namespace {

// Book 3 belongs to a second publisher and book 4 has none, so a listing that filters wrongly
// shows up as an extra row or a missing one. The material test borrows this fixture for its
// installation and creates its own tables.
class ExistenciasLibros : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"LIBROS", "LIBROS_2", "EDITORIA"}) create(t);
    for (const char* e : {"ANAYA", "SM"}) row("EDITORIA", {{"EDITORIAL", e}});
    row("LIBROS", {{"NUMERO", 1}, {"TITULONUE", "MATES"}, {"EDITORNUE", "ANAYA"},
                   {"NIVEL", "ESO"}, {"CURSO", "1"}});
    row("LIBROS", {{"NUMERO", 2}, {"TITULONUE", "LENGUA"}, {"EDITORNUE", "ANAYA"}});
    row("LIBROS", {{"NUMERO", 3}, {"TITULONUE", "INGLES"}, {"EDITORNUE", "SM"}});
    row("LIBROS", {{"NUMERO", 4}, {"TITULONUE", "SIN EDITORIAL"}});
  }
};

// Opened from the catalogue on a book: its publisher is chosen and the book is current; a
// movement typed in takes the book's number and the chosen publisher, and no pupil.
TEST_F(ExistenciasLibros, MovimientoTecleadoSobreElLibroEntregado) {
  // The publisher arrives with blanks around it and must still match ANAYA. That publisher has
  // books 1 and 2, so two rows are expected, and the number 2 must move the cursor off the first
  // of them.
  TLibrosExistenciasForm f(p, nullptr, 2, " ANAYA ");
  EXPECT_EQ(f.NombreElegido(), "ANAYA");
  EXPECT_EQ(f.Articulos->recordCount(), 2);
  EXPECT_EQ(f.Articulos->field("NUMERO")->asInteger(), 2);
  // Only the concept and the quantity are typed here. The test never sets ID_LIBRO or EDITORIAL,
  // so the values read back after GuardarClick come from the form.
  f.Movimientos->append();
  f.Movimientos->field("CONCEPTO")->setValue("COMPRA");
  f.Movimientos->field("ALTA_BAJA")->setValue(10);
  f.GuardarClick();
  const auto movs = rows("LIBROS_2");
  ASSERT_EQ(movs.size(), 1);
  EXPECT_EQ(movs[0]["ID_LIBRO"].toInt(), 2);
  EXPECT_EQ(movs[0]["EDITORIAL"].toString(), "ANAYA");
  EXPECT_EQ(movs[0]["EXPED"].toString(), "");
  EXPECT_EQ(SaldoExistencias(p.Bases, AlmacenLibros(), 2), 10);

  // A publisher not in the list: nothing chosen, the grids hidden.
  TLibrosExistenciasForm g(p, nullptr, 3, "SM EDICIONES");
  // "SM EDICIONES" begins with the existing name "SM", so this also shows that a partial match
  // does not count as a choice.
  EXPECT_EQ(g.NombreElegido(), "");
  EXPECT_TRUE(g.wwLibrosDBGrid->isHidden());
}

// The listing: the current publisher alone or every publisher once, books without publisher
// left out, each book with all its movements whatever name they were stored under.
TEST_F(ExistenciasLibros, ListadoDeExistencias) {
  // Book 1 has one movement under a name that is not its current publisher. Its balance must be 5
  // - 2 = 3; picking movements by publisher name would give -2.
  row("LIBROS_2", {{"ID_LIBRO", 1}, {"EDITORIAL", "ANTIGUA"}, {"ALTA_BAJA", 5}});
  row("LIBROS_2", {{"ID_LIBRO", 1}, {"EDITORIAL", "ANAYA"}, {"ALTA_BAJA", -2}});
  row("LIBROS_2", {{"ID_LIBRO", 3}, {"EDITORIAL", "SM"}, {"ALTA_BAJA", 4}});
  TLibrosExistenciasForm f(p);
  // No publisher has been chosen yet, so asking for the current one alone gives a warning instead
  // of a listing.
  f.Imprimir(1);
  EXPECT_EQ(sink->messages.size(), 1u);
  EXPECT_EQ(sink->messages.value(0).text, "Datos incompletos");
  f.EditorialBoxEdit->setCurrentText("ANAYA");
  f.Imprimir(1);
  EXPECT_EQ(column("TempLEx0", "EDITORIAL", FolderKind::Workstation), QStringList{"ANAYA"});
  EXPECT_EQ(column("TempLExi", "TITULO", FolderKind::Workstation),
            (QStringList{"MATES", "LENGUA"}));
  // LENGUA has no movements and is still listed, with a balance of 0.
  EXPECT_EQ(column("TempLExi", "NUMERO", FolderKind::Workstation), (QStringList{"3", "0"}));
  // The work tables are rebuilt on each listing: ANAYA was already there from the previous call
  // and must appear once, not twice.
  f.Imprimir(2);
  EXPECT_EQ(column("TempLEx0", "EDITORIAL", FolderKind::Workstation),
            (QStringList{"ANAYA", "SM"}));
  // The Imprimir calls above ran without CENTRO; the printed page takes the name of the school
  // from it.
  create("CENTRO");
  row("CENTRO", {{"NOMBRE", "COLEGIO PRUEBA"}});
  const QString texto = informetest::textoPdf(
      tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/ExistEd.TLD"));
  EXPECT_TRUE(informetest::enOrden(texto, {"COLEGIO PRUEBA", "Existencias de Libros de Texto",
                                           "Editorial: ANAYA", "MATES", "3", "LENGUA", "0",
                                           "Editorial: SM", "INGLES", "4"}));
  // Four books give three balances, because book 4 has no publisher: 5 - 2 = 3, then 0, then 4 for
  // INGLES.
  EXPECT_EQ(column("TempLExi", "NUMERO", FolderKind::Workstation),
            (QStringList{"3", "0", "4"}));
  // Imprimir was called three times but only two reports were requested, as the refused first call
  // must not launch one.
  EXPECT_EQ(servicios.informes, (QStringList{"ExistEd.TLD", "ExistEd.TLD"}));
}

// The same path as for books, with ID_MAT and PROVEEDOR in place of the book's number and
// publisher.
TEST_F(ExistenciasLibros, MaterialPorProveedor) {
  for (const char* t : {"MESCOLAR", "MESCOL_2", "PROVEED"}) create(t);
  row("PROVEED", {{"PROVEEDOR", "PAPELERIA"}});
  row("MESCOLAR", {{"NUMERO", 7}, {"MATERIAL", "CUADERNO"}, {"PROVEEDOR", "PAPELERIA"}});
  TMEscolarExistenciasForm f(p, nullptr, 7, "PAPELERIA");
  f.Movimientos->append();
  // There is no earlier stock, so the balance goes below zero. It must be stored and listed as -3,
  // neither refused nor raised to 0.
  f.Movimientos->field("ALTA_BAJA")->setValue(-3);
  f.GuardarClick();
  const auto movs = rows("MESCOL_2");
  ASSERT_EQ(movs.size(), 1);
  EXPECT_EQ(movs[0]["ID_MAT"].toInt(), 7);
  EXPECT_EQ(movs[0]["PROVEEDOR"].toString(), "PAPELERIA");
  f.Imprimir(2);
  EXPECT_EQ(column("TempMExi", "MATERIAL", FolderKind::Workstation), QStringList{"CUADERNO"});
  EXPECT_EQ(column("TempMExi", "NUMERO", FolderKind::Workstation), QStringList{"-3"});
  EXPECT_EQ(servicios.informes, QStringList{"ExistPr.TLD"});
  // The table is created without a row, so the report has to print even when there are no school
  // details.
  create("CENTRO");
  EXPECT_TRUE(
      informetest::enOrden(informetest::textoPdf(tav::common::GeneraInforme(
                               p, tavtest::sourceDir() + "/resources/programa/ExistPr.TLD")),
                           {"Proveedor: PAPELERIA", "CUADERNO", "-3"}));
  // The price list of the catalogue, amounts in the Spanish way.
  row("MESCOLAR", {{"NUMERO", 8}, {"MATERIAL", "ESTUCHE"}, {"PROVEEDOR", "PAPELERIA"},
                   {"IMPORTE", 1234.5}});
  // CUADERNO was stored without a price, yet it must be listed and counted, which gives the total
  // of 2. The amount 1234.5 must print with a point for thousands and two decimals after the
  // comma.
  TMEscolarForm m(p);
  m.Imprimir(2);
  EXPECT_TRUE(
      informetest::enOrden(informetest::textoPdf(tav::common::GeneraInforme(
                               p, tavtest::sourceDir() + "/resources/programa/LMescolar.TLD")),
                           {"Material Escolar. Lista de precios", "7", "CUADERNO", "8", "ESTUCHE",
                            "PAPELERIA", "1.234,50", "Total de artículos: 2"}));
}

}  // namespace
