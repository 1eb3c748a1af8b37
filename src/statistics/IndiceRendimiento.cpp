#include "IndiceRendimiento.h"

#include "common/Clipper.h"

namespace tav::statistics {

namespace {

QString clave(const QString& codigo) { return common::Clipper::AllTrim(codigo).toUpper(); }

}  // namespace

bool EsExito(int suspensas) { return suspensas <= kMaxSuspensosExito; }

std::optional<int> IndiceRendimiento(int exito, int fracaso, int alumnos) {
  if (alumnos <= 0) return std::nullopt;
  const double indice = double(exito - fracaso) * 100.0 / (2.0 * alumnos) + 50.0;
  return int(common::Clipper::RedondeaPar(indice));
}

void ReglaSuspensos::AnadeAsignatura(const QString& codigo, bool puntua) {
  puntua_.insert(clave(codigo), puntua);
}

void ReglaSuspensos::AnadeNotaSuspensa(const QString& codigo) { suspensas_.insert(clave(codigo)); }

bool ReglaSuspensos::Suspensa(const QString& asig, const QString& not1) const {
  if (!puntua_.value(clave(common::Clipper::RTrim(asig).left(4)), false)) return false;
  const QString nota = not1.left(1);
  return !nota.trimmed().isEmpty() && suspensas_.contains(nota.toUpper());
}

void RecuentoSuspensos::Anota(int suspensas) {
  if (suspensas >= 0 && suspensas < kColumnasSuspensos) ++porSuspensas[std::size_t(suspensas)];
  ++(EsExito(suspensas) ? exito : fracaso);
  ++alumnos;
}

}  // namespace tav::statistics
