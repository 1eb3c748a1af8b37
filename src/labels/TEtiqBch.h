#pragma once
// The Bachillerato labels of the older plan (kinds 6 and 7): the school year, the pupil's number
// in the book of grades and modality, the subjects of the study plan with their ordinary and
// extraordinary grades and, on second-year labels, the pending first-year subjects.
#include "labels/TEtiqDosConvocatorias.h"

namespace tav::labels {

class TEtiqBch : public TEtiqDosConvocatorias {
  Q_OBJECT
 public:
  explicit TEtiqBch(const ContextoEtiquetas& contexto);

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;

 private:
  int libro_ = -1, frase_ = -1, modalidad_ = -1;
};

}  // namespace tav::labels
