#pragma once
// "Definición de Observaciones": the texts, each under a three-character code, that the grade forms
// put in a pupil's evaluation rows; a numbered-text form (TTextosNumeradosForm.h) over OBSERVAC.
#include "common/TTextosNumeradosForm.h"

namespace tav::setup {

class TObservacionesForm : public common::TTextosNumeradosForm {
  Q_OBJECT
 public:
  // Opens the table and numbers its codes; throws the engine's error on failure.
  explicit TObservacionesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
