#pragma once
// "Consejo Orientador": the guidance-council decisions the grade forms store, each a one-letter
// or one-digit code.
#include "shell/FamiliaCodigos.h"

class TConsejoForm : public TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TConsejoForm(ContextoPrincipal& principal, QWidget* parent = nullptr);
};

// The main-menu item "Consejo Or&ientador": the form owned by `owner`, with the user's level, modal, freed.
void AbrirTConsejoForm(ContextoPrincipal& principal, QWidget* owner, int nivel);
