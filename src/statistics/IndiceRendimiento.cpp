#include "statistics/IndiceRendimiento.h"

#include <algorithm>

#include "common/Clipper.h"

namespace tav::statistics {

bool EsExito(int suspensas) { return suspensas <= kMaxSuspensosExito; }

std::optional<int> IndiceRendimiento(int exito, int fracaso, int alumnos) {
  if (alumnos <= 0) return std::nullopt;
  return RedondeaEntero(double(exito - fracaso) * 100.0 / (2.0 * alumnos) + 50.0);
}

std::optional<double> IndiceRendimientoPorcentajes(std::optional<double> exito,
                                                   std::optional<double> fracaso) {
  // The index is a percentage already: kept as one over a base of 100.
  return Porcentaje((exito.value_or(0) - fracaso.value_or(0)) / 2.0 + 50.0, 100.0);
}

bool ReglaSuspensos::Suspensa(const QString& asig, const QString& not1) const {
  const QString nota = not1.left(1);
  return asignaturas_.Puntua(common::Clipper::AllTrim(common::Clipper::RTrim(asig).left(4))) &&
         !nota.trimmed().isEmpty() && suspensas_.Contiene(nota);
}

std::optional<int> ReglaSuspensos::Suspensas(LectorNotas& notas, const QString& exped,
                                             const QString& claveEvaluacion) const {
  int n = 0;
  const int filas = notas.Recorre(exped, claveEvaluacion,
                                  [&](const FilaNota& f) { n += Suspensa(f.asig, f.nota) ? 1 : 0; });
  if (filas == 0) return std::nullopt;
  return n;
}

void AnotaAlumno(FilaRecuento& fila, int suspensas) {
  // The last column is "21 or more": a pupil with more failed subjects is counted there, so the
  // distribution adds up to the pupils and nothing lands in the classes' columns.
  if (suspensas >= 0) ++fila.cuentas[size_t(std::min(suspensas, kColumnasSuspensos - 1))];
  ++fila.cuentas[size_t(EsExito(suspensas) ? kColumnaExito : kColumnaFracaso)];
  ++fila.cuentas[kColumnaAlumnos];
  fila.total = IndiceRendimiento(fila.cuentas[kColumnaExito], fila.cuentas[kColumnaFracaso],
                                 fila.cuentas[kColumnaAlumnos])
                   .value_or(0);
}

FilaPorcentajes PorcentajesSuspensos(const FilaRecuento& fila) {
  FilaPorcentajes p;
  const int alumnos = fila.cuentas[kColumnaAlumnos];
  for (int i = 0; i < kColumnaAlumnos; ++i)
    p.valores[size_t(i)] = Porcentaje(fila.cuentas[size_t(i)], alumnos);
  if (alumnos > 0) p.valores[kColumnaAlumnos] = alumnos;
  // Without pupils there are no percentages and no index, not an index of 50.
  if (alumnos > 0)
    p.total = IndiceRendimientoPorcentajes(p.valores[kColumnaExito], p.valores[kColumnaFracaso]);
  return p;
}

}  // namespace tav::statistics
