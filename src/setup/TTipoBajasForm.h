#pragma once
// "Motivos de Baja": the reasons for leaving a pupil's row stores (BAJA). "&Guardar" saves and
// the form stays open.
#include "common/TFamiliaCodigosForm.h"

namespace tav::setup {

class TTipoBajasForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TTipoBajasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
