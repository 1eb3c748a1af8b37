/*
 * Checks the monthly billing report, from the VAT arithmetic to the text of the printed pages. The
 * fixture stores four January lines for two pupils, and each test fills a request and passes it to
 * PreparaInformeFacturacion. That call leaves its result in the TmpInFac tables of the workstation
 * folder, which the assertions and GeneraInforme then read, so preparing has to come before
 * reading or printing. Each new preparation replaces the result of the previous one. The collected
 * and uncollected choices also need a remittance to have been made first.
 */
#include "BuildFolders.h"
#include "services/InformeFacturacion.h"

#include <gtest/gtest.h>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "services/Remesas.h"

using namespace tav::services;

namespace {

// Amounts are whole cents with VAT included, and the base is rounded to the nearest cent: 100 /
// 1.21 = 82.64 gives 83, and 5 / 1.10 = 4.55 gives 5. A negative amount gives the same base with
// its sign changed.
TEST(InformeFacturacion, VatBaseToTheCent) {
  const struct {
    Centimos importe;
    int iva;
    Centimos base;
  } casos[] = {{1210, 21, 1000}, {11600, 16, 10000}, {100, 21, 83}, {-1210, 21, -1000}, {5, 10, 5}};
  for (const auto& c : casos) EXPECT_EQ(BaseImponible(c.importe, c.iva), c.base) << c.importe;
}

// The four lines cover the possible payers: by bank, at the cash desk, none, and one that is not a
// number. The tests' expected lists depend on these exact rows.
class Informe : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"FACTURAC", "PAGADOR", "ALUMNOS", "TARIFAS", "CENTRO"})
      create(QString::fromLatin1(t));
    registrarCurso(2026, "A", "C:\\TAVDATOS\\C2025", true);
    row("CENTRO", {{"NOMBRE", "IES MIGUEL DE CERVANTES"}});
    // The VAT rate is stored only in the fare. The billed lines carry none, so the report has to
    // find it through the fare's key.
    row("TARIFAS", {{"CONCEPTO", 6}, {"CODIGO", "A1"}, {"CC", "6A1"}, {"IVA", 21}});
    row("TARIFAS", {{"CONCEPTO", 3}, {"CODIGO", "M1"}, {"CC", "3M1"}, {"IVA", 0}});
    alumno("101", "GARCIA", "ESO", "1");
    alumno("102", "RUIZ", "BAC", "1");
    row("PAGADOR", {{"EXPED", "101"}, {"NUM", 1}, {"DNI", "1"}, {"NOMBRE", "PEDRO GARCIA"},
                    {"DOMBANCO", true}, {"ENTIDAD", "2100"}, {"OFICINA", "0001"},
                    {"CONTROL", "12"}, {"CUENTA", "1234567890"}});
    row("PAGADOR", {{"EXPED", "101"}, {"NUM", 2}, {"DNI", "2"}, {"NOMBRE", "MARIA LOPEZ"},
                    {"DOMBANCO", false}});
    linea("101", 6, "A1", "AJEDREZ", 12.10, "1");       // by bank, with VAT
    linea("101", 3, "M1", "COMEDOR", 60.00, "2");       // at the cash desk
    linea("102", 3, "M1", "COMEDOR", 60.00, "");        // no payer
    linea("102", 6, "A1", "AJEDREZ", 12.10, "X");       // a payer that is not a number
  }
  // TNCGAAN joins shift, level, course, group and surname, as in "DBAC1ARUIZ" and "DESO1AGARCIA".
  // In that order RUIZ precedes GARCIA, as the printed reports expect.
  void alumno(const char* exped, const char* ap, const char* nivel, const char* curso) {
    row("ALUMNOS", {{"EXPED", exped}, {"APELLIDO1", ap}, {"NOMBRE", "ANA"}, {"TURNO", "D"},
                    {"NIVEL", nivel}, {"CURSO", curso}, {"GRUPO", "A"},
                    {"TNCGAAN", QStringLiteral("D%1%2A%3").arg(nivel, curso, ap)}});
  }
  // Fills January alone, amount and payer, so any other month has nothing billed. The keys are
  // joined text: concept 6 and code "A1" give "6A1", and pupil 101 gives "1016A1".
  void linea(const char* exped, int concepto, const char* codigo, const char* desc, double euros,
             const char* pag) {
    const QString cc = QString::number(concepto) + codigo;
    row("FACTURAC", {{"EXPED", exped}, {"CONCEPTO", concepto}, {"CODIGO", codigo}, {"CC", cc},
                     {"EXPEDCC", QString::fromLatin1(exped) + cc}, {"DESCRIPCIO", desc},
                     {"ENE", euros}, {"PAG_ENE", pag}});
  }
  // The common starting point: January, with the data and workstation folders of the test. Tests
  // change the remaining filters on the copy they get.
  PeticionInformeFacturacion peticion(FormaPago forma) const {
    PeticionInformeFacturacion r;
    r.CarpetaDatos = p.PathDatos;
    r.CarpetaPuesto = p.PathTerminal;
    r.Mes = 1;
    r.Forma = forma;
    return r;
  }
  QList<QVariantMap> tabla(const char* t) const {
    return rows(QString::fromLatin1(t), FolderKind::Workstation);
  }
  // Gives each line as key and payer, with nothing after the colon when there is no payer. Rows
  // keep the order of the table, so comparing the list also checks the sorting.
  QStringList lineas() const {
    QStringList out;
    for (const auto& r : tabla("TmpInFac3"))
      out << r["EXPEDCC"].toString() + ':' + r["NOMPAGADOR"].toString();
    return out;
  }
};

TEST_F(Informe, WhatEachPaymentChoiceReportsAndTheVatBase) {
  // By bank: the bank payer's line and the lines without a payer (a non-number included).
  auto r = PreparaInformeFacturacion(peticion(FormaPago::Remesa));
  EXPECT_EQ(lineas(), QStringList({"1016A1:PEDRO GARCIA", "1023M1:", "1026A1:"}));
  const auto l = tabla("TmpInFac3");
  EXPECT_DOUBLE_EQ(l[0]["IMP_BASE"].toDouble(), 10.0);
  EXPECT_EQ(l[0]["IVA"].toInt(), 21);
  EXPECT_EQ(l[0]["CCC"].toString(), "2100-0001-12-1234567890");
  // The canteen fare has 0% VAT, and its base is reported as 0, not 60. That is why pupil 102
  // below has a base of 10.00 against a total of 72.10.
  EXPECT_DOUBLE_EQ(l[1]["IMP_BASE"].toDouble(), 0.0);
  EXPECT_EQ(r.Alumnos, 2);
  // In cents, 8420: the cash payer's 60.00 is left out of the total as well as of the lines.
  EXPECT_EQ(r.Total, 1210 + 6000 + 1210);
  const auto alumnos = tabla("TmpInFac2");
  ASSERT_EQ(alumnos.size(), 2);
  EXPECT_DOUBLE_EQ(alumnos[1]["BASEIVALUM"].toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(alumnos[1]["TOTALUM"].toDouble(), 72.10);
  const auto fares = tabla("TmpInFac4");
  // Three lines give two fares, because both AJEDREZ lines fall under 6A1: two items with a base
  // of 2 x 10.00 = 20.00.
  ASSERT_EQ(fares.size(), 2);
  EXPECT_EQ(fares[0]["CSERV_CONC"].toString(), "6A1");
  EXPECT_EQ(fares[0]["N_ITEMS"].toInt(), 2);
  EXPECT_EQ(fares[0]["DESC_SERVIC"].toString(), "Actividades");
  EXPECT_DOUBLE_EQ(fares[0]["TOTAL_BASE"].toDouble(), 20.0);
  EXPECT_EQ(tabla("TmpInFac1")[0]["ANNO"].toInt(), 2026);

  // Lines without a valid payer appear here as well as under the bank choice, so the two
  // selections overlap and their totals cannot be added up.
  PreparaInformeFacturacion(peticion(FormaPago::Caja));
  EXPECT_EQ(lineas(), QStringList({"1013M1:MARIA LOPEZ", "1023M1:", "1026A1:"}));

  // Selection and detail filters.
  auto p2 = peticion(FormaPago::Todos);
  // The level leaves the two lines of pupil 102, and service 6 then drops the canteen one.
  p2.Nivel = "BAC";
  p2.Detalle = true;
  p2.Servicio = 6;
  PreparaInformeFacturacion(p2);
  EXPECT_EQ(lineas(), QStringList({"1026A1:"}));
}

TEST_F(Informe, UnpaidAfterARemittanceReportsOnlyWhatWasNotRemitted) {
  PeticionRemesa rem;
  rem.CarpetaDatos = p.PathDatos;
  rem.CarpetaPuesto = p.PathTerminal;
  rem.Mes = 1;
  rem.Datos = {"Q2800001A", "001", "IES", "2100", "0001", QDate(2027, 1, 2),
               "Q2800001A", "001", "IES", "2100", "0001", "12", "9999999999"};
  rem.Vencimiento = QDate(2027, 1, 5);
  rem.Fichero = QDir(p.PathDatos).filePath("TAV32n19.TXT");
  // Only PEDRO GARCIA's line is payable by bank, hence one charge. The test stops if this fails,
  // since the selections below rely on that line having been remitted.
  ASSERT_EQ(HazRemesa(rem).Cargos, 1);
  auto pet = peticion(FormaPago::Todos);
  pet.Cobrados = Cobro::Impagados;
  PreparaInformeFacturacion(pet);
  EXPECT_EQ(lineas(), QStringList({"1013M1:MARIA LOPEZ", "1023M1:", "1026A1:"}));
  // The complement of the unpaid list: three lines there and one here account for all four.
  pet.Cobrados = Cobro::Pagados;
  PreparaInformeFacturacion(pet);
  EXPECT_EQ(lineas(), QStringList({"1016A1:PEDRO GARCIA"}));

  // A month with nothing billed: empty tables, and the reports still print.
  pet.Mes = 3;
  // The filter is reset so that the empty result is due to the month alone.
  pet.Cobrados = Cobro::Todos;
  EXPECT_EQ(PreparaInformeFacturacion(pet).Lineas, 0);
  const QString vacio = informetest::textoPdf(
      tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/Inf_Fact_Res.TLA"));
  EXPECT_TRUE(vacio.contains("Informe de Facturación: Marzo 2026"));
}

TEST_F(Informe, TheThreeReportsPrint) {
  auto pet = peticion(FormaPago::Todos);
  pet.Detalle = true;
  PreparaInformeFacturacion(pet);
  // Each template prints from the tables left by the single preparation above, so nothing may
  // prepare another request between calls.
  const auto texto = [&](const char* plantilla) {
    return informetest::textoPdf(tav::common::GeneraInforme(
        p, tavtest::sourceDir() + "/resources/programa/" + QString::fromLatin1(plantilla)));
  };
  EXPECT_TRUE(informetest::enOrden(
      texto("Inf_Fact_Det.TLA"),
      {"Informe de Facturación: Enero 2026", "Detalle", "102 RUIZ, ANA", "COMEDOR", "60,00",
       "AJEDREZ", "Total del alumno/a", "10,00", "72,10", "101 GARCIA, ANA", "6A1", "AJEDREZ",
       "1 PEDRO GARCIA (banco)", "2100-0001-12-1234567890", "10,00", "21%", "12,10", "No",
       "COMEDOR", "2 MARIA LOPEZ (caja)", "60,00", "Total del alumno/a", "10,00", "72,10",
       "Alumnos: 2", "TOTAL", "20,00", "144,20"}));
  EXPECT_TRUE(informetest::enOrden(texto("Inf_Fact_Res.TLA"),
                                   {"Resumen", "RUIZ, ANA", "72,10", "GARCIA, ANA", "72,10",
                                    "Alumnos: 2", "TOTAL", "20,00", "144,20"}));
  // Grouped by fare: 2 x 60.00 = 120.00 for the canteen and 2 x 12.10 = 24.20 for AJEDREZ, so
  // 144.20 over four items, the same total as in the other two reports.
  EXPECT_TRUE(informetest::enOrden(texto("Inf_Fact_Est.TLA"),
                                   {"Comedor", "3M1", "COMEDOR", "2", "120,00", "Actividades",
                                    "6A1", "AJEDREZ", "2", "20,00", "24,20", "TOTAL", "4", "144,20"}));
}

}  // namespace
