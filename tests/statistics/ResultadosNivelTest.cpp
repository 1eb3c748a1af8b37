// The count of final results by level, without its form: the counters one pupil adds to by kind
// of level, balance and decision, and a whole level counted on the small school.
#include <gtest/gtest.h>

#include "TEstEva8y9Escuela.h"
#include "statistics/ResultadosNivel.h"

namespace {

using tav::statistics::Balance;
using tav::statistics::ColumnasAlumno;
using tav::statistics::CuentaResultadosNivel;
using tav::statistics::LeeEvaluacionesFinales;
using tav::statistics::TipoNivel;

TEST(ResultadosNivel, EachPupilAddsToTheColumnsOfHisKindBalanceAndDecision) {
  const struct {
    TipoNivel tipo;
    Balance junio, septiembre;
    QString promo;
    bool cou;
    QStringList columnas;
  } casos[] = {
      // ESO: promoting pupils by their June failures; the others by their decision.
      {TipoNivel::ESO, {0, 6}, {}, "S", false, {"PROMOCIO", "SUSP_0"}},
      {TipoNivel::ESO, {0, 0}, {}, "L", false, {"PROMOCIO"}},
      {TipoNivel::ESO, {3, 3}, {}, "S", false, {"PROMOCIO", "SUSP_3"}},
      {TipoNivel::ESO, {4, 2}, {}, "L", false, {"PROMOCIO", "SUSP_4MAS"}},
      {TipoNivel::ESO, {0, 6}, {}, "N", false, {"TOTAL", "REP_SIN_D"}},
      {TipoNivel::ESO, {5, 1}, {}, "D", false, {"TOTAL", "DIVERSIF"}},
      {TipoNivel::ESO, {5, 1}, {}, "G", false, {"TOTAL", "GSOCIAL"}},
      {TipoNivel::ESO, {5, 1}, {}, "", false, {"TOTAL"}},
      // Bachillerato: June, then September; three and four or more in columns of their own.
      {TipoNivel::Bachillerato, {0, 5}, {}, "", false, {"APROB_JUN", "APROB_TOT", "PROMOCIO"}},
      {TipoNivel::Bachillerato, {2, 3}, {0, 2}, "", false, {"APROB_SEP", "APROB_TOT", "PROMOCIO"}},
      {TipoNivel::Bachillerato, {2, 3}, {2, 0}, "", true, {"SUSP_2", "SUSP_TOT", "PROMOCIO"}},
      {TipoNivel::Bachillerato, {3, 3}, {3, 0}, "", false, {"SUSP_3", "SUSP_TOT"}},
      {TipoNivel::Bachillerato, {5, 0}, {4, 1}, "", false, {"SUSP_4MAS", "SUSP_TOT"}},
      // Other levels: three or more together; in COU one or two failures do not promote.
      {TipoNivel::Resto, {1, 4}, {1, 0}, "", false, {"SUSP_1", "SUSP_TOT", "PROMOCIO"}},
      {TipoNivel::Resto, {1, 4}, {1, 0}, "", true, {"SUSP_1", "SUSP_TOT"}},
      {TipoNivel::Resto, {3, 2}, {3, 0}, "", false, {"SUSP_3MAS", "SUSP_TOT"}},
      {TipoNivel::Resto, {6, 0}, {5, 1}, "", true, {"SUSP_3MAS", "SUSP_TOT"}},
      // Nothing passed and nothing failed in September: only the enrolment.
      {TipoNivel::Resto, {0, 0}, {0, 0}, "", false, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(::testing::Message() << int(c.tipo) << " junio " << c.junio.suspensas << "/"
                                      << c.junio.aprobadas << " sept " << c.septiembre.suspensas
                                      << "/" << c.septiembre.aprobadas << " "
                                      << c.promo.toStdString() << (c.cou ? " COU" : ""));
    EXPECT_EQ(ColumnasAlumno(c.tipo, c.junio, c.septiembre, c.promo, c.cou), c.columnas);
  }
}

class ResultadosNivelEscuela : public finalestest::EscuelaFinales {};

TEST_F(ResultadosNivelEscuela, ALevelIsCountedPerCourseAndSexWithTheRowsOfItsKind) {
  // The same five pupils in FP and COU: only the COU rule tells the two apart.
  for (const auto& [nivel, cou, promocionan] : {std::tuple{"FP", false, 3}, {"COU", true, 1}}) {
    SCOPED_TRACE(nivel);
    const auto filas = CuentaResultadosNivel(p.Bases, nivel, TipoNivel::Resto, cou,
                                             LeeEvaluacionesFinales(p.Bases, nivel))
                           .Filas();
    ASSERT_EQ(filas.size(), 3);
    const auto& ambos = filas[1];
    EXPECT_EQ(ambos.campos.value("SEXO"), "ambos");
    EXPECT_EQ(ambos.campos.value("NIVCUROPCX"), QString(nivel) + "1A");
    EXPECT_EQ(ambos.cuentas.value("MATRICUL"), 5);
    EXPECT_EQ(ambos.cuentas.value("SUSP_TOT"), 4);
    EXPECT_EQ(ambos.cuentas.value("PROMOCIO"), promocionan);
    EXPECT_EQ(filas[0].cuentas.value("MATRICUL") + filas[2].cuentas.value("MATRICUL"), 5);
  }
}

}  // namespace
