#pragma once
// "Tipo de Vía Pública": the street types of the addresses, each a two-letter code, shown in
// the order of their names.
#include "common/TFamiliaCodigosForm.h"

namespace tav::setup {

class TTipoViasForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TTipoViasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
