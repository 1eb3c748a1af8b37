#pragma once
// How the failed-subjects statistics judge a pupil and a group: how many scored subjects a pupil
// failed in one evaluation, the two classes that follow from it ("Éxito" up to two failed
// subjects, "Fracaso" three or more) and the performance index "I.Rend", on counts and on
// percentages. The statistic by evaluations and the one by groups both count through here, so a
// row of either means the same.
#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <optional>

namespace tav::statistics {

// The distribution has a column for 0 to 21 failed subjects (NOT1 .. NOT22).
inline constexpr int kColumnasSuspensos = 22;
// The highest number of failed subjects still in "Éxito".
inline constexpr int kMaxSuspensosExito = 2;

// Whether a pupil with this many failed subjects counts under "Éxito" (else under "Fracaso").
bool EsExito(int suspensas);

// The performance index of a row of counts: (éxito − fracaso) × 100 / (2 × alumnos) + 50, a whole
// number with halves to the even one (12.5 gives 12). Every counted pupil is in one class, so it is
// the percentage of "Éxito" rounded. A row without pupils has no index (empty).
std::optional<int> IndiceRendimiento(int exito, int fracaso, int alumnos);

// The index of a row of percentages as stored (an empty one is 0): (p éxito − p fracaso) / 2 + 50
// kept with one decimal as every stored percentage is; empty when that gives 0.
std::optional<double> IndiceRendimientoPorcentajes(std::optional<double> exito,
                                                   std::optional<double> fracaso);

// Decides which grade rows are failed scored subjects: a subject of the course whose PUNTUA is
// true, graded with a failing code of the level. Codes are matched without regard to case;
// a subject code is its first four characters without trailing blanks, a grade its first one.
class ReglaSuspensos {
 public:
  void AnadeAsignatura(const QString& codigo, bool puntua);
  void AnadeNotaSuspensa(const QString& codigo);
  bool Suspensa(const QString& asig, const QString& not1) const;

 private:
  QHash<QString, bool> puntua_;  // upper-case subject code → scored
  QSet<QString> suspensas_;      // upper-case failing codes
};

// One row of the distribution: pupils by number of failed subjects, the two classes and the
// pupils counted. A pupil with more failed subjects than the distribution has columns for is
// counted in "Fracaso" and in the total only.
struct RecuentoSuspensos {
  std::array<int, kColumnasSuspensos> porSuspensas{};
  int exito = 0;
  int fracaso = 0;
  int alumnos = 0;

  void Anota(int suspensas);
  std::optional<int> Indice() const { return IndiceRendimiento(exito, fracaso, alumnos); }
};

}  // namespace tav::statistics
