#pragma once
// "Consejo Orientador": the guidance-council decisions the grade forms store, each a one-letter
// or one-digit code.
#include "common/TFamiliaCodigosForm.h"

namespace tav::setup {

class TConsejoForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TConsejoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
