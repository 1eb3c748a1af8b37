#pragma once
// The BUP label (kind 1): the level, course and school year beside the school's box with the
// pupil's number in the book of grades, the subjects of the pupil's enrolment with their June and
// September grades, and the pending subjects under their heading.
#include "labels/TEtiqDosConvocatorias.h"

namespace tav::labels {

class TEtiqBUP : public TEtiqDosConvocatorias {
  Q_OBJECT
 public:
  explicit TEtiqBUP(const ContextoEtiquetas& contexto);

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;

 private:
  int libro_ = -1, frase_ = -1;
};

}  // namespace tav::labels
