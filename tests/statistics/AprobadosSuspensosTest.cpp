// The pass-and-fail machinery the three forms share: which counters one grade moves, the
// percentage texts the table stores, and the colours of the boys' and the girls' columns.
#include <gtest/gtest.h>

#include <QColor>

#include "statistics/AprobadosSuspensos.h"

namespace {

using namespace tav::statistics;

// Each case feeds one grade to an empty row through Suma. An ordinary grade moves four counters:
// the total and the pass or fail, each overall and for its sex. A repeater moves seven, because
// the pass or fail of repeaters is counted only by sex.
TEST(AprobadosSuspensos, OneGradeMovesTheCountersOfItsSexAndRepetition) {
  struct Caso {
    bool aprobado;
    const char* sexo;
    bool repite;
    std::vector<Cuenta> suben;
  };
  const Caso casos[] = {
      {true, "H", false, {kTotales, kAprob, kHTotales, kHAprob}},
      {false, "H", true, {kTotales, kSusp, kHTotales, kHSusp, kRepiten, kHRepiten, kHRSusp}},
      {true, "M", true, {kTotales, kAprob, kMTotales, kMAprob, kRepiten, kMRepiten, kMRAprob}},
      {false, "", false, {kTotales, kSusp, kMTotales, kMSusp}},  // empty: a girl
      {false, "h", true, {kTotales, kSusp, kMTotales, kMSusp, kRepiten, kMRepiten, kMRSusp}},
  };
  for (const Caso& c : casos) {
    FilaAprobados f;
    f.Suma(c.aprobado, QString::fromLatin1(c.sexo), c.repite);
    // The whole array is compared, so a counter that moves by mistake, or by more than one, fails
    // the case just like one that stays at 0.
    std::array<int, kCuentas> esperado{};
    for (Cuenta s : c.suben) esperado[s] = 1;
    EXPECT_EQ(f.cuentas, esperado) << c.sexo << c.aprobado << c.repite;
  }
}

TEST(AprobadosSuspensos, RowsAreKeptByCodeAndMadeOnce) {
  CuentaAprobados cuenta;
  cuenta.Cuenta("DESO  1  B MAT", "D", "ESO", "1", "MAT", true, "H", false);
  cuenta.Cuenta("DESO  1  A MAT", "D", "ESO", "1", "MAT", false, "M", false);
  cuenta.Cuenta("DESO  1  B MAT", "X", "X", "X", "X", false, "M", true);
  ASSERT_EQ(cuenta.Filas().size(), 2u);
  // Rows come out sorted by code, so the B row is last although it was added first.
  const FilaAprobados& b = cuenta.Filas().rbegin()->second;
  EXPECT_EQ(cuenta.Filas().rbegin()->first, "DESO  1  B MAT");
  EXPECT_EQ(b.turno + b.nivel + b.curso + b.asig, "DESO1MAT");  // the parts of the first grade
  // The first and third calls share a code and land in one row, which makes the total 2; the
  // third, a repeating girl's fail, gives the 1 below.
  EXPECT_EQ(b.cuentas[kTotales], 2);
  EXPECT_EQ(b.cuentas[kMRSusp], 1);
}

TEST(AprobadosSuspensos, PercentageTextsHaveOneDecimalAndAPoint) {
  const struct {
    int cuenta, base;
    const char* texto;
  } casos[] = {{0, 5, ""},      {1, 3, "33.3"},  {2, 3, "66.7"}, {1, 2, "50.0"},
               {3, 3, "100.0"}, {1, 200, ".5"},  {1, 0, ""},     {0, 0, ""},
               {1, 16, "6.3"},  {7, 8, "87.5"},  {1, 7, "14.3"}, {1, 2000, ".1"}, {1, 3000, ""}};
  // 1 of 16 is 6.25 and reads "6.3"; 1 of 2000 is 0.05 and reads ".1", but 1 of 3000 rounds to 0.0
  // and reads empty, like a zero count or base. The longest text is "100.0", hence the limit of 5.
  for (const auto& c : casos) {
    const QString t = TextoPorcentajeAprobados(c.cuenta, c.base);
    EXPECT_EQ(t, QString::fromLatin1(c.texto)) << c.cuenta << "/" << c.base;
    EXPECT_LE(t.size(), 5);
  }
}

TEST(AprobadosSuspensos, BoysAndGirlsColumnsHaveTheirColours) {
  const QColor chicos(255, 248, 223), chicas(230, 254, 255);
  for (const char* c : {"H_TOTALES", "H_Aprob", "H_Susp", "H_REPITEN", "HR_Aprob", "HR_Susp",
                        "pH_TOTALES", "pH_Aprob", "pH_Susp", "pH_REPITEN", "pHR_Aprob", "pHR_Susp"})
    EXPECT_EQ(ColorCampoAprobados(c), chicos) << c;
  for (const char* c : {"M_TOTALES", "M_Aprob", "M_Susp", "M_REPITEN", "MR_Aprob", "MR_Susp",
                        "pM_TOTALES", "pM_Aprob", "pM_Susp", "pM_REPITEN", "pMR_Aprob", "pMR_Susp"})
    EXPECT_EQ(ColorCampoAprobados(c), chicas) << c;
  // Columns that count both sexes together must give an invalid QColor, which means they have no
  // colour of their own.
  for (const char* c : {"CODIGO", "TURNO", "TOTALES", "Aprob", "Susp", "REPITEN", "pAprob",
                        "pSusp", "pREPITEN"})
    EXPECT_FALSE(ColorCampoAprobados(c).isValid()) << c;
}

}  // namespace
