#pragma once
// "Tipos de matrícula": the enrolment types a pupil's row stores (OFLIB). Codes and
// descriptions are typed in capitals; a code already stored is refused.
#include "common/TFamiliaCodigosForm.h"

namespace tav::setup {

class TTipoMatriculaForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TTipoMatriculaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
