#pragma once
// The enrolment label of a vocational cycle (kind 23, "Ciclos Formativos (Matrícula)"): the
// modules the pupil is enrolled in, with their code on official records and their course, the
// current ones in study-plan order and then the pending ones in the rows left; no marks, and
// every selected pupil takes a label.
#include <QVector>
#include <array>

#include "labels/TEtiqPlan.h"

namespace tav::labels {

class TEtiqCFMatricula : public TEtiqPlan {
  Q_OBJECT
 public:
  explicit TEtiqCFMatricula(const ContextoEtiquetas& contexto);
  void PreparaEtiquetas() override;

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;
  bool ImprimeEtiqueta(const Alumno&) override { return true; }

 private:
  int frase_ = -1;
  QVector<std::array<int, 3>> filas_;
};

}  // namespace tav::labels
