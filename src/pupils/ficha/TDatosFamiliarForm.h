#pragma once
// "Familiar": another family member of the current pupil (ExpedActual), with an address, on the
// pupil's ALUMNOS row.
#include "pupils/ficha/FilaAlumnoForm.h"

namespace tav::pupils {

class TDatosFamiliarForm : public FilaAlumnoForm {
  Q_OBJECT
 public:
  explicit TDatosFamiliarForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::pupils
