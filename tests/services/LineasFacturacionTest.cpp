/*
 * Follows a billing line from tariff to stored row: a tariff becomes twelve monthly amounts,
 * payers and paid marks, and that line is written to FACTURAC and read back. The first tests work
 * on plain values, the later ones on tables created through the fixture. Month arrays start at
 * index 0 for January while the functions take months 1 to 12, so index 8 and month 9 are both
 * September. Amounts are whole cents in memory and euros in the tables: 1210 is stored as 12.10.
 */
#include "services/LineasFacturacion.h"

#include <gtest/gtest.h>

#include <memory>

#include "Instalacion.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"

using tav::data::TableDataset;
using namespace tav::services;

namespace {

// The list of months sets indices 8 to 11 and 0 to 5, leaving indices 6 and 7, July and August, at
// their default. The test that uses this tariff needs those two to be off.
Tarifa tarifaSepJun(Centimos importe) {
  Tarifa t;
  t.Concepto = 3;
  t.Codigo = QStringLiteral("M1");
  t.CC = QStringLiteral("3M1");
  t.Descripcion = QStringLiteral("COMEDOR MEDIODIA");
  t.Facturacion = importe;
  for (int mes : {9, 10, 11, 12, 1, 2, 3, 4, 5, 6}) t.Meses[mes - 1] = true;
  return t;
}

TEST(LineasFacturacion, UnaTarifaDeSeptiembreAJunioDaDiezMesesYSuTotal) {
  // The file number goes in with two trailing blanks and the expected key has none, so the key
  // must be joined from the trimmed number.
  const auto l = LineaDeTarifa(QStringLiteral("1234  "), tarifaSepJun(1210), QStringLiteral("1"));
  EXPECT_EQ(l.ExpedCC(), QStringLiteral("12343M1"));
  for (int mes = 1; mes <= kMeses; ++mes) {
    const bool facturado = mes != 7 && mes != 8;
    EXPECT_EQ(l.Importe[mes - 1], facturado ? 1210 : 0) << mes;
    // A null QString compares equal to an empty one, so an unbilled month passes with either, but
    // not with the payer "1".
    EXPECT_EQ(l.Pagador[mes - 1], facturado ? QStringLiteral("1") : QString()) << mes;
    EXPECT_EQ(l.Pendiente(mes), facturado) << mes;
  }
  // Ten months of 1210 cents make 12100, and July and August add nothing.
  EXPECT_EQ(l.Total(), 12100);
  EXPECT_EQ(TextoImporte(l.Total()), QStringLiteral("121,00"));
}

TEST(LineasFacturacion, RedondeoAlCentimoYFormaEspanola) {
  struct Caso {
    double euros;
    Centimos centimos;
    const char* texto;
  };
  // 0.125 and 1.005 show halves away from zero and the stored value: 0.125 is exact in binary
  // and rounds up, 1.005 is stored just below the half and stays down, as Redondea2 does.
  const Caso casos[] = {
      {12.10, 1210, "12,10"},        {0.125, 13, "0,13"},         {-0.125, -13, "-0,13"},
      {1.005, 100, "1,00"},          {2.5, 250, "2,50"},          {0.004, 0, "0,00"},
      {1234.565, 123457, "1.234,57"}, {1234567.8, 123456780, "1.234.567,80"},
      {-1234.5, -123450, "-1.234,50"},
  };
  // Negative amounts mirror the positive ones: -0.125 gives -13, not -12. The last check takes the
  // cents through a double and back, which must lose nothing. A double may sit just under 1234.57,
  // so cutting off decimals instead of rounding could return 123456.
  for (const auto& c : casos) {
    EXPECT_EQ(ACentimos(c.euros), c.centimos) << c.euros;
    EXPECT_EQ(TextoImporte(c.centimos), QString::fromUtf8(c.texto)) << c.euros;
    EXPECT_EQ(ACentimos(AEuros(c.centimos)), c.centimos) << c.euros;
  }
}

TEST(LineasFacturacion, ElMesEsDelPagadorSegunComoSeComparaSuNumero) {
  LineaFacturacion l;
  l.Exped = QStringLiteral("77");
  l.Pagador[0] = QStringLiteral("2");     // ENE
  l.Pagador[1] = QStringLiteral(" 2");    // FEB: a leading blank
  l.Pagador[2] = QStringLiteral("12");    // MAR
  l.Pagador[3] = QString();               // ABR: no payer
  struct Caso {
    int mes;
    QString exped;
    int num;
    bool remesa, recibo;  // without and with `exacto`
  };
  // The blank before February's payer is ignored when numbers are compared and counts when
  // `exacto` compares the text. "12" does not match 2, so a partial match is not enough. April has
  // no payer, and that must not pass for payer number 0. Trailing blanks in the file number are
  // ignored in both ways of comparing.
  const Caso casos[] = {
      {1, QStringLiteral("77"), 2, true, true},    {2, QStringLiteral("77"), 2, true, false},
      {3, QStringLiteral("77"), 2, false, false},  {3, QStringLiteral("77"), 12, true, true},
      {4, QStringLiteral("77"), 0, false, false},  {1, QStringLiteral("78"), 2, false, false},
      {1, QStringLiteral("77    "), 2, true, true},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(l.DelPagador(c.mes, c.exped, c.num), c.remesa) << c.mes << " " << c.num;
    EXPECT_EQ(l.DelPagador(c.mes, c.exped, c.num, true), c.recibo) << c.mes << " " << c.num;
  }
}

TEST(LineasFacturacion, PendienteYPagado) {
  LineaFacturacion l;
  l.Importe[0] = 1000;                      // billed, not paid: pending
  l.Importe[1] = 1000, l.Pagado[1] = true;  // paid
  l.Pagado[2] = true;                       // a paid mark on nothing billed is not pending
  EXPECT_TRUE(l.Pendiente(1));
  EXPECT_FALSE(l.Pendiente(2));
  EXPECT_FALSE(l.Pendiente(3));
  // Month 4 keeps its defaults, neither billed nor paid, and is not pending either.
  EXPECT_FALSE(l.Pendiente(4));
}

TEST(LineasFacturacion, MesesEnOrdenDeCursoYAbreviaturas) {
  QStringList orden;
  for (int mes : MesesCurso()) orden << AbreviaturaMes(mes);
  EXPECT_EQ(orden.join(u' '), QStringLiteral("SEP OCT NOV DIC ENE FEB MAR ABR MAY JUN JUL AGO"));
  // 0 and 13 lie just outside the valid range on each side, and both give an empty text.
  EXPECT_EQ(AbreviaturaMes(0), QString());
  EXPECT_EQ(AbreviaturaMes(13), QString());
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need tables have a
// suite of their own.
class LineasFacturacionTabla : public tavtest::Instalacion {};

TEST_F(LineasFacturacionTabla, LaTarifaYLaLineaSeLeenYEscribenEnSusFilas) {
  create(QStringLiteral("TARIFAS"));
  create(QStringLiteral("FACTURAC"));
  // The row agrees with itself: 10.00 plus 21 % is the 12.10 of FACTURACIO. JUL and AGO are left
  // unset.
  QVariantMap fila{{"CONCEPTO", 3},     {"CODIGO", "M1"},      {"CC", "3M1"},
                   {"DESCRIPCIO", "COMEDOR"}, {"FACTURACIO", 12.10}, {"IMPORTE", 10.0},
                   {"IVA", 21}};
  for (const char* m : {"SEP", "OCT", "NOV", "DIC", "ENE", "FEB", "MAR", "ABR", "MAY", "JUN"})
    fila[m] = true;
  row(QStringLiteral("TARIFAS"), fila);

  std::unique_ptr<TableDataset> tarifas(
      TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("TARIFAS")));
  // The row is read without moving first, so this relies on a newly opened dataset standing on its
  // first row.
  const Tarifa t = LeerTarifa(*tarifas);
  EXPECT_EQ(t.CC, QStringLiteral("3M1"));
  EXPECT_EQ(t.Facturacion, 1210);
  EXPECT_FALSE(t.Meses[6]);
  EXPECT_TRUE(t.Meses[8]);

  // The changes that follow make the line differ from what the tariff alone would give, so the
  // later comparisons hold only if each value really went through its column.
  auto linea = LineaDeTarifa(QStringLiteral("501"), t, QStringLiteral("2"));
  linea.Pagado[8] = true;                 // SEP paid
  linea.Pagador[9] = QStringLiteral(" 2");  // OCT with the leading blank kept
  linea.Importe[9] = 1199;                  // an amount changed by hand
  {
    // The writing dataset lives only inside this block and is destroyed before the table is read
    // again.
    std::unique_ptr<TableDataset> facturac(TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("FACTURAC")));
    facturac->append();
    // EscribirLinea fills the fields of the current record, so it is called between append, or
    // edit, and post.
    EscribirLinea(*facturac, linea);
    facturac->post();
  }
  const auto filas = rows(QStringLiteral("FACTURAC"));
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0]["EXPEDCC"].toString(), QStringLiteral("5013M1"));
  // Nine months of 12.10 are 108.90, and October's 11.99 makes 120.89. The total follows the
  // changed amount and still counts September, which is paid.
  EXPECT_DOUBLE_EQ(filas[0]["TOTAL"].toDouble(), 120.89);
  EXPECT_DOUBLE_EQ(filas[0]["OCT"].toDouble(), 11.99);

  std::unique_ptr<TableDataset> facturac(
      TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("FACTURAC")));
  const auto leida = LeerLinea(*facturac);
  EXPECT_EQ(leida.Exped, linea.Exped);
  EXPECT_EQ(leida.Concepto, 3);
  EXPECT_EQ(leida.Codigo, QStringLiteral("M1"));
  EXPECT_EQ(leida.CC, QStringLiteral("3M1"));
  EXPECT_EQ(leida.Descripcion, QStringLiteral("COMEDOR"));
  EXPECT_EQ(leida.Importe, linea.Importe);
  EXPECT_EQ(leida.Pagador, linea.Pagador);
  EXPECT_EQ(leida.Pagado, linea.Pagado);
  // October's payer kept its leading blank through the table: it matches 2 as a number but not as
  // exact text.
  EXPECT_TRUE(leida.DelPagador(10, QStringLiteral("501"), 2));
  EXPECT_FALSE(leida.DelPagador(10, QStringLiteral("501"), 2, true));
}

// The paid mark of each month is its own field, P_ and the month's abbreviation, read and written
// straight: a row with one month marked by hand reads as that month paid alone, and a line with
// one month paid writes that field alone, for every month of the year.
TEST_F(LineasFacturacionTabla, CadaMesPagadoEsSuCampoP) {
  create(QStringLiteral("FACTURAC"));
  // The names are written out instead of asked of AbreviaturaMes, so a wrong abbreviation there
  // would show up here as a mismatch.
  const char* const meses[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                               "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
  for (int mes = 1; mes <= kMeses; ++mes) {
    SCOPED_TRACE(meses[mes - 1]);
    // The file number carries the paid month, 101 for January up to 112 for December, so the
    // reading loop can recover it by subtracting 100.
    const QString exped = QStringLiteral("%1").arg(100 + mes);
    QVariantMap fila{{"EXPED", exped}, {"CC", "3M1"}, {"EXPEDCC", exped + "3M1"}};
    // With every month billed, the paid mark alone decides whether a month is pending.
    for (const char* m : meses) fila[m] = 10.0;
    fila[QStringLiteral("P_") + meses[mes - 1]] = true;
    row(QStringLiteral("FACTURAC"), fila);
  }
  std::unique_ptr<TableDataset> facturac(
      TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("FACTURAC")));
  int leidas = 0;
  facturac->forEachRow([&] {
    const auto l = LeerLinea(*facturac);
    const int mes = l.Exped.toInt() - 100;
    for (int m = 1; m <= kMeses; ++m) {
      EXPECT_EQ(l.Pagado[m - 1], m == mes) << l.Exped.toStdString() << " " << meses[m - 1];
      EXPECT_EQ(l.Pendiente(m), m != mes) << l.Exped.toStdString() << " " << meses[m - 1];
    }
    ++leidas;
    return true;
  });
  // Without this count, a walk over no rows would pass with nothing checked.
  EXPECT_EQ(leidas, kMeses);

  // Written: month `mes` paid in line 200 + mes; then each line again with the next month paid
  // instead, which must clear the month it had.
  const auto pagadosEscritos = [&](int desplazamiento) {
    for (const QVariantMap& f : rows(QStringLiteral("FACTURAC"))) {
      const int mes = f["EXPED"].toString().trimmed().toInt() - 200;
      if (mes < 1) continue;
      // The shift wraps at the end of the year: with 1, month 3 gives 4, and month 12 gives (11 +
      // 1) % 12 + 1 = 1.
      const int pagado = (mes - 1 + desplazamiento) % kMeses + 1;
      for (int m = 1; m <= kMeses; ++m)
        EXPECT_EQ(f[QStringLiteral("P_") + meses[m - 1]].toBool(), m == pagado)
            << f["EXPED"].toString().toStdString() << " " << meses[m - 1];
    }
  };
  for (int mes = 1; mes <= kMeses; ++mes) {
    LineaFacturacion linea;
    linea.Exped = QStringLiteral("%1").arg(200 + mes);
    linea.CC = QStringLiteral("3M1");
    linea.Pagado[mes - 1] = true;
    facturac->append();
    EscribirLinea(*facturac, linea);
    facturac->post();
  }
  pagadosEscritos(0);
  for (bool hay = facturac->first(); hay; hay = facturac->next()) {
    LineaFacturacion linea = LeerLinea(*facturac);
    const int mes = linea.Exped.toInt() - 200;
    if (mes < 1) continue;
    linea.Pagado = {};
    // `mes % kMeses` is an index, so it already points to the following month: 1 gives index 1,
    // February, and 12 gives index 0, January. The whole array is cleared first, so the old mark
    // has to be written as false.
    linea.Pagado[mes % kMeses] = true;
    facturac->edit();
    EscribirLinea(*facturac, linea);
    facturac->post();
  }
  pagadosEscritos(1);
}

}  // namespace
