#pragma once
// "Nacionalidad": the countries (name, three-digit code, nationality) that supply a pupil's
// NACION. Names and nationalities are letters only, in capitals.
#include "shell/FamiliaCodigos.h"

class TPaisesForm : public TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TPaisesForm(ContextoPrincipal& principal, QWidget* parent = nullptr);
};

// The main-menu item "N&acionalidades": the form owned by `owner`, with the user's level, modal, freed.
void AbrirTPaisesForm(ContextoPrincipal& principal, QWidget* owner, int nivel);
