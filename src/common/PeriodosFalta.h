#pragma once
// How an absence row (FALTASA) is counted, the same in every total: minutes, listings, letters,
// statistics and the pupil's own totals.

#include <algorithm>

namespace tav::common {

// The periods a row stands for: its FALTA. A row of 0 (a mark with no period) counts none.
inline int PeriodosFalta(int falta) { return std::max(falta, 0); }

// A plain absence: neither lateness, nor expulsion, nor justified. Those have totals of their own.
inline bool FaltaSinJustificar(bool retraso, bool expulsion, bool justificada) {
  return !retraso && !expulsion && !justificada;
}

}  // namespace tav::common
