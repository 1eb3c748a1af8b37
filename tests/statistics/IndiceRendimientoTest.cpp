// The classification of a pupil by failed subjects, the performance index on counts and on
// percentages, a row of the distribution as pupils are added to it, and which grade rows count as
// failed scored subjects.
#include <gtest/gtest.h>

#include "TEstEva45Escuela.h"
#include "statistics/IndiceRendimiento.h"

namespace {

using namespace tav::statistics;

TEST(IndiceRendimiento, TwoFailedSubjectsAreStillSuccessThreeAreFailure) {
  for (int f : {0, 1, 2}) EXPECT_TRUE(EsExito(f)) << f;
  for (int f : {3, 4, 21, 30}) EXPECT_FALSE(EsExito(f)) << f;
}

TEST(IndiceRendimiento, OnCountsIsRoundedWithHalvesToEvenAndEmptyWithoutPupils) {
  struct Caso {
    int exito, fracaso, alumnos;
    std::optional<int> indice;
  };
  const Caso casos[] = {
      {1, 7, 8, 12},            // (1 − 7) × 100 / 16 + 50 = 12.5 → 12, the even one
      {7, 1, 8, 88},            // 87.5 → 88
      {3, 5, 8, 38},            // 37.5 → 38
      {1, 0, 1, 100},           // one pupil without failures
      {0, 1, 1, 0},             // one pupil with three failures: 0, a value
      {2, 1, 3, 67},            // 66.67
      {1, 2, 3, 33},            // 33.33
      {0, 0, 0, std::nullopt},  // no pupil: no index at all, not a failure
  };
  for (const Caso& c : casos)
    EXPECT_EQ(IndiceRendimiento(c.exito, c.fracaso, c.alumnos), c.indice)
        << c.exito << "/" << c.fracaso << "/" << c.alumnos;
}

TEST(IndiceRendimiento, OnPercentagesKeepsOneDecimalAndIsEmptyAtZero) {
  struct Caso {
    std::optional<double> exito, fracaso, indice;
  };
  const Caso casos[] = {
      {100.0, std::nullopt, 100.0},          // the empty "Fracaso" counts as 0
      {std::nullopt, 100.0, std::nullopt},   // everybody failed: 0 is an empty cell
      {66.7, 33.3, 66.7},                    // (66.7 − 33.3) / 2 + 50
      {33.3, 66.7, 33.3},
      {12.5, 87.5, 12.5},                    // one decimal kept, not made whole
      {std::nullopt, std::nullopt, 50.0},
  };
  for (const Caso& c : casos) {
    const auto indice = IndiceRendimientoPorcentajes(c.exito, c.fracaso);
    ASSERT_EQ(indice.has_value(), c.indice.has_value()) << c.exito.value_or(-1);
    if (indice) {
      EXPECT_DOUBLE_EQ(*indice, *c.indice);
    }
  }
}

TEST(IndiceRendimiento, APupilGoesToItsColumnItsClassAndTheTotalAndTheIndexFollows) {
  FilaRecuento fila;
  AnotaAlumno(fila, 0);
  EXPECT_EQ(fila.total, 100);
  for (int i = 0; i < 7; ++i) AnotaAlumno(fila, 3 + i);
  // 1 in "Éxito" of 8: 12.5 made 12.
  EXPECT_EQ(fila.cuentas[0], 1);
  EXPECT_EQ(fila.cuentas[3], 1);
  EXPECT_EQ(fila.cuentas[9], 1);
  EXPECT_EQ(fila.cuentas[kColumnaExito], 1);
  EXPECT_EQ(fila.cuentas[kColumnaFracaso], 7);
  EXPECT_EQ(fila.cuentas[kColumnaAlumnos], 8);
  EXPECT_EQ(fila.total, 12);

  // The last column is "21 or more": 21, 22, 23 and 25 failed subjects all land in it, never
  // in the classes' or the pupils' columns.
  FilaRecuento muchas;
  for (int f : {21, 22, 23, 25}) AnotaAlumno(muchas, f);
  EXPECT_EQ(muchas.cuentas[kColumnasSuspensos - 1], 4);
  int distribucion = 0;
  for (int k = 0; k < kColumnasSuspensos; ++k) distribucion += muchas.cuentas[size_t(k)];
  EXPECT_EQ(distribucion, 4);
  EXPECT_EQ(muchas.cuentas[kColumnaExito], 0);
  EXPECT_EQ(muchas.cuentas[kColumnaFracaso], 4);
  EXPECT_EQ(muchas.cuentas[kColumnaAlumnos], 4);
  EXPECT_EQ(muchas.total, 0);
}

TEST(IndiceRendimiento, PercentagesOfARowAreOverItsPupilsAndEmptyWithoutThem) {
  struct Caso {
    std::vector<int> suspensas;
    std::optional<double> p0, pExito, pFracaso, alumnos, indice;
  };
  const Caso casos[] = {
      // one of three in "Éxito": 33.3 and 66.7, the index from them 33.3
      {{0, 3, 4}, 33.3, 33.3, 66.7, 3, 33.3},
      {{1}, std::nullopt, 100, std::nullopt, 1, 100},
      {{5, 6}, std::nullopt, std::nullopt, 100, 2, std::nullopt},
      {{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},  // no pupil
  };
  for (const Caso& c : casos) {
    FilaRecuento fila;
    for (int f : c.suspensas) AnotaAlumno(fila, f);
    const FilaPorcentajes p = PorcentajesSuspensos(fila);
    EXPECT_EQ(p.valores[0], c.p0) << c.suspensas.size();
    EXPECT_EQ(p.valores[kColumnaExito], c.pExito);
    EXPECT_EQ(p.valores[kColumnaFracaso], c.pFracaso);
    EXPECT_EQ(p.valores[kColumnaAlumnos], c.alumnos);  // the pupils themselves, not 100
    EXPECT_EQ(p.total, c.indice);
  }
}

// ---- which grades fail ----

class ReglaDeSuspensos : public estevatest::EscuelaSuspensos {
 protected:
  ReglaSuspensos regla() {
    QStringList mensajes;
    auto asignaturas = AsignaturasCurso::Crea(p.Bases, "ESO", "2", mensajes);
    auto suspensas = CreaListNotSusp(p.Bases, "ESO", mensajes);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join('|').toStdString();
    return ReglaSuspensos(std::move(asignaturas), std::move(suspensas));
  }
};

TEST_F(ReglaDeSuspensos, OnlyFailingGradesOfScoredSubjectsOfTheCourseCount) {
  const ReglaSuspensos r = regla();
  struct Caso {
    const char *asig, *nota;
    bool suspensa;
  };
  const Caso casos[] = {
      {"MAT", "I", true},   {"mat", "i", true},    // codes without regard to case
      {"EF", "IN", true},                          // the first character of the grade
      {"MAT", "S", false},  {"MAT", "", false},
      {"GH", "X", false},                          // failing, but not of type 1
      {"TUT", "I", false},                         // not scored
      {"REL", "I", false},                         // not of the course
      {"MATE", "I", false},                        // four characters of the subject compared
  };
  for (const Caso& c : casos)
    EXPECT_EQ(r.Suspensa(c.asig, c.nota), c.suspensa) << c.asig << "=" << c.nota;
}

TEST_F(ReglaDeSuspensos, APupilsFailuresInAnEvaluationOrNothingWithoutGradeRows) {
  const ReglaSuspensos r = regla();
  LectorNotas notas(p.Bases);
  struct Caso {
    const char *exped, *eval;
    std::optional<int> suspensas;
  };
  const Caso casos[] = {
      {"2001", "1", 3}, {"2001", "F", 0},             // graded, nothing failed: 0, not nothing
      {"2002", "1", 1}, {"2002", "F", 3},             // "i" fails as "I" does
      {"2003", "1", std::nullopt}, {"2003", "F", 5},  // no grade rows in the first one
      {"2001", "2", std::nullopt},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(r.Suspensas(notas, c.exped, c.eval), c.suspensas) << c.exped << "/" << c.eval;
}

}  // namespace
