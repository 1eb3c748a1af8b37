#pragma once
// "Nacionalidad": the countries (name, three-digit code, nationality) that supply a pupil's
// NACION. Names and nationalities are letters only, in capitals.
#include "common/TFamiliaCodigosForm.h"

namespace tav::setup {

class TPaisesForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TPaisesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
