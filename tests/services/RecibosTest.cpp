/*
 * Checks payment receipts from the grouping of their items into slots to the printed page.
 * Preparing them reads billing lines, payers and pupils from the data folder and leaves one row
 * per payer in a work table of the workstation folder, TmpReme3 for the cash receipts of a month
 * and TmpFact3 for those of one pupil; the templates then print from these tables. Each month of a
 * line has its own payer, so the month asked for decides both the amounts and who gets a receipt.
 * Cash receipts take only unpaid months of payers who do not pay by bank, while a pupil's receipts
 * include paid months too.
 */
#include "BuildFolders.h"
#include "services/Recibos.h"

#include <gtest/gtest.h>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "services/TFacturacionAlumnoForm.h"

#include <QComboBox>
#include <QPushButton>

using namespace tav::services;

namespace {

QStringList Textos(const QList<ConceptoRecibo>& c) {
  QStringList out;
  for (const auto& x : c) out << QStringLiteral("%1 %2 %3").arg(x.Concepto).arg(x.Descripcion).arg(x.Importe);
  return out;
}

TEST(Recibos, SlotsGroupByConceptMergeTextbooksAndNeverLoseAnAmount) {
  // Concept goes first, 3 before 6. Within concept 6 "ajedrez" stays ahead of "Coro", which a
  // plain comparison of character codes would turn round, since capitals come first there.
  QList<ConceptoRecibo> tres = {{6, "ajedrez", 100}, {3, "Comedor", 200}, {6, "Coro", 300}};
  EXPECT_EQ(Textos(CasillasRecibo(tres, 10)),
            QStringList({"3 Comedor 200", "6 ajedrez 100", "6 Coro 300"}));

  // Twelve items, four of them textbooks, in ten slots: eight others and one "Libros".
  QList<ConceptoRecibo> doce;
  for (int i = 0; i < 8; ++i) doce.append({6, QStringLiteral("Act %1").arg(i), 1000});
  for (int i = 0; i < 4; ++i) doce.append({5, QStringLiteral("Libro %1").arg(i), 250});
  const auto diez = CasillasRecibo(doce, 10);
  ASSERT_EQ(diez.size(), 9);
  // The four textbooks of 250 add up to 1000 and take the place of concept 5, ahead of the
  // activities of concept 6.
  EXPECT_EQ(Textos(diez).first(), "5 Libros 1000");

  // Twenty items without textbooks in sixteen slots: the last slot carries the other five.
  QList<ConceptoRecibo> veinte;
  // The number is padded to two digits so that order by text and order by number agree: "Act 02"
  // comes before "Act 10", and the last five items are 15 to 19.
  for (int i = 0; i < 20; ++i) veinte.append({6, QStringLiteral("Act %1").arg(i, 2, 10, QChar('0')), 100 + i});
  const auto dieciseis = CasillasRecibo(veinte, 16);
  ASSERT_EQ(dieciseis.size(), 16);
  // The slot for the rest has concept 0 and still comes last, so it must be added after the
  // sorting; sorted with the others it would come first.
  EXPECT_EQ(Textos(dieciseis).last(), "0 Otros conceptos 585");  // 115 + ... + 119
  Centimos suma = 0;
  for (const auto& c : dieciseis) suma += c.Importe;
  // The amounts are 100 to 119, and 0 + ... + 19 is 190, so the sixteen slots must still add up to
  // 2190.
  EXPECT_EQ(suma, 20 * 100 + 190);

  EXPECT_EQ(PeriodoEnPalabras("B"), "BIMENSUAL");
  EXPECT_EQ(PeriodoEnPalabras("X"), "");
}

class RecibosTablas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"FACTURAC", "PAGADOR", "ALUMNOS", "CENTRO"}) create(QString::fromLatin1(t));
    row("CENTRO", {{"NOMBRE", "IES MIGUEL DE CERVANTES"}});
    row("ALUMNOS", {{"EXPED", "101"}, {"APELLIDO1", "GARCIA"}, {"APELLIDO2", "LOPEZ"},
                    {"NOMBRE", "ANA"}, {"TTO", "Srta."}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                    {"CURSO", "1"}, {"GRUPO", "A"}});
    row("ALUMNOS", {{"EXPED", "102"}, {"APELLIDO1", "RUIZ"}, {"NOMBRE", "LUIS"}, {"TURNO", "D"},
                    {"NIVEL", "ESO"}, {"CURSO", "2"}, {"GRUPO", "B"}});
    // 101: two cash payers sharing the months of one line; 102: one by bank.
    pagador("101", 1, "PEDRO GARCIA", false, "M");
    pagador("101", 2, "MARIA LOPEZ", false, "B");
    pagador("102", 1, "JUAN RUIZ", true, "T");
    // The two texts after the amount are the payers of October and November, so the comedor passes
    // from payer 1 to payer 2 while the other lines stay with payer 1.
    linea("101", 3, "M1", "COMEDOR MEDIODIA", 60.00, "1", "2", false);
    linea("101", 6, "A1", "AJEDREZ", 1234.5, "1", "1", false);
    linea("101", 2, "R1", "RUTA NORTE", 45.50, "1", "1", true);  // October paid already
    linea("102", 3, "M1", "COMEDOR MEDIODIA", 60.00, "1", "1", false);
  }
  void pagador(const char* exped, int num, const char* nombre, bool banco, const char* periodo) {
    row("PAGADOR", {{"EXPED", exped}, {"NUM", num}, {"DNI", QString::number(num) + exped},
                    {"NOMBRE", nombre}, {"DOMBANCO", banco}, {"PERIODO", periodo},
                    {"ENTIDAD", "2100"}, {"OFICINA", "0001"}, {"CONTROL", "12"},
                    {"CUENTA", "1234567890"}, {"DIRECCION", "C/ MAYOR 1"},
                    {"LOCALIDAD", "MADRID"}, {"CP", "28001"}});
  }
  // Billed in October and November, each month to its own payer.
  void linea(const char* exped, int concepto, const char* codigo, const char* desc, double euros,
             const char* pagOct, const char* pagNov, bool pagadoOct) {
    // Concept and code make the line's key, "3M1", and the file number before it makes EXPEDCC,
    // "1013M1".
    const QString cc = QString::number(concepto) + codigo;
    row("FACTURAC", {{"EXPED", exped}, {"CONCEPTO", concepto}, {"CODIGO", codigo}, {"CC", cc},
                     {"EXPEDCC", QString::fromLatin1(exped) + cc}, {"DESCRIPCIO", desc},
                     {"OCT", euros}, {"NOV", euros}, {"PAG_OCT", pagOct}, {"PAG_NOV", pagNov},
                     {"P_OCT", pagadoOct}});
  }
  // Selection fields such as Curso keep their defaults, and pupil 101 passes with them; a test
  // narrows the choice by setting one afterwards.
  PeticionRecibosCaja peticion(int mes) const {
    PeticionRecibosCaja r;
    r.CarpetaDatos = p.PathDatos;
    r.CarpetaPuesto = p.PathTerminal;
    r.Mes = mes;
    r.Fecha = QDate(2026, 10, 1);
    r.Observaciones = "Pago en secretaría de 9 a 13 h.";
    return r;
  }
  QList<QVariantMap> recibos(const char* tabla = "TmpReme3") const {
    return rows(QString::fromLatin1(tabla), FolderKind::Workstation);
  }
};

TEST_F(RecibosTablas, CashReceiptsOfTheMonthPerPayerWithTheirPendingItems) {
  // October: the comedor goes to payer 1, the route is paid; 102 pays by bank.
  EXPECT_EQ(PreparaRecibosCaja(peticion(10)), 1);
  auto r = recibos();
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0]["NOMBRE"].toString(), "PEDRO GARCIA");
  EXPECT_EQ(r[0]["ALUMNO"].toString(), "Srta. GARCIA LOPEZ, ANA");
  EXPECT_EQ(r[0]["PERIODO"].toString(), "MENSUAL");
  EXPECT_EQ(r[0]["CONCEPTO_01"].toString(), "COMEDOR MEDIODIA");
  EXPECT_DOUBLE_EQ(r[0]["IMPORTE_01"].toDouble(), 60.0);
  EXPECT_EQ(r[0]["CONCEPTO_02"].toString(), "AJEDREZ");
  // The cash receipt fills a slot without an item with dots, where the pupil's receipt leaves it
  // empty.
  EXPECT_EQ(r[0]["CONCEPTO_03"].toString(), "..........");
  // 60.00 and 1234.50 make 1294.50; the 45.50 of the route is left out because its October is
  // paid.
  EXPECT_DOUBLE_EQ(r[0]["IMPORTE_T"].toDouble(), 1294.5);
  // What all the receipts share, such as the month's name, is in a second table with a single row.
  const auto cab = rows("TmpReme4", FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0]["MESFACTURADO"].toString(), "Octubre");

  // November: the comedor goes to payer 2, so each payer has a receipt.
  EXPECT_EQ(PreparaRecibosCaja(peticion(11)), 2);
  r = recibos();
  // The second run replaces October's receipt: two rows, not three.
  ASSERT_EQ(r.size(), 2);
  QStringList nombres{r[0]["NOMBRE"].toString(), r[1]["NOMBRE"].toString()};
  // Sorted so that the check does not depend on the order in which the payers come out.
  nombres.sort();
  EXPECT_EQ(nombres, QStringList({"MARIA LOPEZ", "PEDRO GARCIA"}));

  // A selection that leaves the pupil out, and a month with nothing: no receipt.
  PeticionRecibosCaja otro = peticion(10);
  otro.Curso = "2";
  // Course 2 leaves only pupil 102, whose payer pays by bank, so nobody remains for a cash
  // receipt.
  EXPECT_EQ(PreparaRecibosCaja(otro), 0);
  EXPECT_EQ(PreparaRecibosCaja(peticion(3)), 0);
}

TEST_F(RecibosTablas, ReceiptsOfOnePupilIncludePaidMonths) {
  EXPECT_EQ(PreparaRecibosAlumno(p.PathDatos, p.PathTerminal, "101", 10), 1);
  const auto r = recibos("TmpFact3");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0]["MES"].toString(), "OCTUBRE");
  // 45.50, 60.00 and 1234.50 add up to 1340.00. The route has concept 2, so it takes the first
  // slot, ahead of the comedor.
  EXPECT_DOUBLE_EQ(r[0]["IMPORTE_T"].toDouble(), 1340.0);  // the paid route included
  EXPECT_EQ(r[0]["CONCEPTO_01"].toString(), "RUTA NORTE");
  EXPECT_EQ(r[0]["CONCEPTO_04"].toString(), "");
  EXPECT_EQ(PreparaRecibosAlumno(p.PathDatos, p.PathTerminal, "101", 11), 2);
  EXPECT_EQ(PreparaRecibosAlumno(p.PathDatos, p.PathTerminal, "101", 3), 0);

  // Unlike PreparaRecibosAlumno, which just returns 0 for an empty month, this one tells the user
  // and sends no report.
  ImprimeRecibosAlumno(p, nullptr, "101", 3);
  EXPECT_EQ(messages(), QStringList{"No hay alumno al que emitir el/los Recibos"});
  EXPECT_TRUE(servicios.informes.isEmpty());
  ImprimeRecibosAlumno(p, nullptr, "101", 10);
  EXPECT_EQ(servicios.informes, QStringList{"Inf_Fact.TLA"});
}

TEST_F(RecibosTablas, TheCashReceiptAndThePupilsReceiptPrint) {
  // The report below prints from the tables this call fills, so the test stops here if the count
  // is wrong.
  ASSERT_EQ(PreparaRecibosCaja(peticion(10)), 1);
  const QString avisos = informetest::textoPdf(
      tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/Inf_Avis.TLA"));
  EXPECT_TRUE(informetest::enOrden(
      avisos, {"IES MIGUEL DE CERVANTES", "AVISO DE PAGO - OCTUBRE", "Srta. GARCIA LOPEZ, ANA",
               "PEDRO GARCIA", "Periodicidad: MENSUAL", "COMEDOR MEDIODIA", "60,00", "AJEDREZ",
               "1.234,50", "..........", "TOTAL", "1.294,50", "Pago en secretaría", "01/10/2026",
               "RECIBÍ"}));

  ASSERT_EQ(PreparaRecibosAlumno(p.PathDatos, p.PathTerminal, "101", 11), 2);
  const QString recibos = informetest::textoPdf(
      tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/Inf_Fact.TLA"));
  // Two headings, each followed by its total, show two separate receipts. The payer's name is
  // looked for on its own afterwards, since either payer may come first.
  EXPECT_TRUE(informetest::enOrden(recibos, {"RECIBO - NOVIEMBRE", "TOTAL", "RECIBO - NOVIEMBRE",
                                             "TOTAL"}));
  EXPECT_TRUE(recibos.contains("MARIA LOPEZ"));
  EXPECT_TRUE(recibos.contains("Periodicidad: BIMENSUAL"));
}

TEST_F(RecibosTablas, TheFacturaButtonOfThePupilsBillingPrintsTheMonthsReceipts) {
  create("TARIFAS");
  // The form is given no pupil directly and takes it from ExpedActual, so this is set before the
  // form is built.
  p.ExpedActual = "101";
  TFacturacionAlumnoForm f(p);
  // The month is typed in lower case and still has to be recognised; the two rows in TmpFact3 are
  // November's two payers.
  f.MesBox->setCurrentText("nov");
  f.BitBtn1->click();
  EXPECT_EQ(servicios.informes, QStringList{"Inf_Fact.TLA"});
  EXPECT_EQ(recibos("TmpFact3").size(), 2);
  f.MesBox->setCurrentText("XXX");
  f.BitBtn1->click();
  EXPECT_EQ(messages().last(), "Elija un mes de la lista.");
  f.MesBox->setCurrentText("MAR");
  f.BitBtn1->click();
  EXPECT_EQ(messages().last(), "No hay alumno al que emitir el/los Recibos");
  // Neither the unknown month nor March, which has nothing billed, added a report to the one of
  // November.
  EXPECT_EQ(servicios.informes.size(), 1);
}

}  // namespace
