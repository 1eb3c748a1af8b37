// The school years of the installation as CONFIGUR lists them: ordered by centre and year
// whatever the stored order, one entry per year of a centre, the folders as host paths.
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "common/AnosEscolares.h"

using namespace tav::common;

namespace {

class AnosEscolaresTest : public tavtest::Instalacion {};

TEST_F(AnosEscolaresTest, OrdersByCentreAndYearAndKeepsTheFirstRowOfAYear) {
  p.IdCentro = QStringLiteral("A");
  registrarCurso(2026, "A", "C:\\TAV\\A2026");
  registrarCurso(2024, "B", "C:\\TAV\\B2024");
  registrarCurso(2024, "A", "C:\\TAV\\A2024");
  registrarCurso(2026, "A", "C:\\TAV\\OTRA");  // a second row of a year already listed
  registrarCurso(2025, "A", "C:\\TAV\\A2025");

  QStringList todos;
  for (const AnoEscolar& a : AnosEscolares(p))
    todos << a.IdCentro + QString::number(a.Ano) + QLatin1Char('=') +
                 QDir(a.Carpeta).dirName().toUpper();
  EXPECT_EQ(todos, (QStringList{"A2024=A2024", "A2025=A2025", "A2026=A2026", "B2024=B2024"}));

  QList<int> delCentro, deB;
  for (const AnoEscolar& a : AnosDelCentro(p)) delCentro << a.Ano;
  for (const AnoEscolar& a : AnosDelCentro(p, "B")) deB << a.Ano;
  EXPECT_EQ(delCentro, (QList<int>{2024, 2025, 2026}));
  EXPECT_EQ(deB, (QList<int>{2024}));
  EXPECT_TRUE(AnosDelCentro(p, "C").isEmpty());
}

}  // namespace
