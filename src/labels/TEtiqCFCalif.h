#pragma once
// The grades label of a vocational cycle (kind 24, "Ciclos Formativos (Calificaciones)"): the
// modules with their code on official records, their course and their ordinary and extraordinary
// marks, the current ones and then the pending ones with their marks; ten rows, no mean.
#include <QVector>
#include <array>

#include "labels/TEtiqPlan.h"

namespace tav::labels {

class TEtiqCFCalif : public TEtiqPlan {
  Q_OBJECT
 public:
  explicit TEtiqCFCalif(const ContextoEtiquetas& contexto);
  void PreparaEtiquetas() override;

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;

 private:
  int frase_ = -1;
  QVector<std::array<int, 4>> filas_;
};

}  // namespace tav::labels
