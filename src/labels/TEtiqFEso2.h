#pragma once
// The end-of-ESO label with both evaluations (kind 25, "Final de ESO (Ord. y Extr.)"): as the
// end-of-ESO label, an extraordinary mark replacing the ordinary one of its year, and each year's
// pending subjects of the second and third courses in the column of their course.
#include "labels/TEtiqFEso.h"

namespace tav::labels {

class TEtiqFEso2 : public TEtiqFEso {
  Q_OBJECT
 public:
  explicit TEtiqFEso2(const ContextoEtiquetas& contexto) : TEtiqFEso(contexto, true) {}
};

}  // namespace tav::labels
