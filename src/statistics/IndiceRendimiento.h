#pragma once
// How the failed-subjects statistics judge a pupil and a group: how many scored subjects a pupil
// failed in one evaluation, the two classes that follow from it ("Éxito" up to two failed
// subjects, "Fracaso" three or more) and the performance index "I.Rend", on counts and on
// percentages. The statistic by evaluations and the one by groups both count through here, so a
// row of either means the same.
//
// A row of their count table (TempEst1) holds in NOT1 .. NOT22 the pupils who failed 0 .. 21
// subjects, in NOT23 those in "Éxito", in NOT24 those in "Fracaso", in NOT25 all of them and in
// TOTAL the index; the percentage table (TempEst2) holds NOT1 .. NOT24 as percentages of NOT25,
// NOT25 itself and the index of the percentages.
#include <QString>
#include <optional>
#include <utility>

#include "statistics/EstadisticaEvaluacion.h"

namespace tav::statistics {

// The distribution has a column for 0 to 21 failed subjects (NOT1 .. NOT22).
inline constexpr int kColumnasSuspensos = 22;
// The highest number of failed subjects still in "Éxito".
inline constexpr int kMaxSuspensosExito = 2;
// Where the two classes and the pupils counted go: NOT23, NOT24 and NOT25.
inline constexpr int kColumnaExito = 22;
inline constexpr int kColumnaFracaso = 23;
inline constexpr int kColumnaAlumnos = 24;

// Whether a pupil with this many failed subjects counts under "Éxito" (else under "Fracaso").
bool EsExito(int suspensas);

// The performance index of a row of counts: (éxito − fracaso) × 100 / (2 × alumnos) + 50, a whole
// number with halves to the even one (12.5 gives 12). Every counted pupil is in one class, so it is
// the percentage of "Éxito" rounded. A row without pupils has no index (empty), which is not 0,
// the index of a row where everybody failed.
std::optional<int> IndiceRendimiento(int exito, int fracaso, int alumnos);

// The index of a row of percentages as stored (an empty one is 0): (p éxito − p fracaso) / 2 + 50
// kept by the percentage rule, with one decimal; empty when that gives 0.
std::optional<double> IndiceRendimientoPorcentajes(std::optional<double> exito,
                                                   std::optional<double> fracaso);

// Decides which grade rows are failed scored subjects: a subject of the course whose PUNTUA is
// true (its first four characters without trailing blanks), graded with a failing code of the
// level (the first character of the grade, not blank). Codes match without regard to case.
class ReglaSuspensos {
 public:
  ReglaSuspensos() = default;
  ReglaSuspensos(AsignaturasCurso asignaturas, ListaCodigos suspensas)
      : asignaturas_(std::move(asignaturas)), suspensas_(std::move(suspensas)) {}
  bool Suspensa(const QString& asig, const QString& not1) const;
  // The failed scored subjects of a pupil in an evaluation (one keyed search); nothing when the
  // pupil has no grade row in it.
  std::optional<int> Suspensas(LectorNotas& notas, const QString& exped,
                               const QString& claveEvaluacion) const;

 private:
  AsignaturasCurso asignaturas_;
  ListaCodigos suspensas_;
};

// Counts a pupil with this many failed subjects in a row of the count table: its column of the
// distribution, its class and the pupils counted, then the row's index again. A pupil with more
// failed subjects than the distribution has columns for is counted in "Fracaso" and in the
// pupils only.
void AnotaAlumno(FilaRecuento& fila, int suspensas);

// The row of the percentage table that a row of counts gives.
FilaPorcentajes PorcentajesSuspensos(const FilaRecuento& fila);

}  // namespace tav::statistics
