#pragma once
// The primary labels under the LOCE law (kinds 12, 13 and 14, one per cycle): the areas of the
// study plan with the grade of the ordinary evaluation, the promotion line and the signatures.
// The pass/fail choice applies to the current areas.
#include <QVector>
#include <array>

#include "labels/TEtiqPlan.h"

namespace tav::labels {

class TEtiqPrimLOCE : public TEtiqPlan {
  Q_OBJECT
 public:
  explicit TEtiqPrimLOCE(const ContextoEtiquetas& contexto);

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;

 private:
  int frase_ = -1;
  QVector<std::array<int, 2>> filas_;
};

}  // namespace tav::labels
