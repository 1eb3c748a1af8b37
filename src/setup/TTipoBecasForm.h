#pragma once
// "Tipos de Beca": the one-character grant types a pupil's row stores (BECA1 … BECA5).
#include "common/TFamiliaCodigosForm.h"

namespace tav::setup {

class TTipoBecasForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TTipoBecasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
