#pragma once
// "Motivos de Baja": the reasons for leaving a pupil's row stores (BAJA). "&Guardar" saves and
// the form stays open.
#include "shell/FamiliaCodigos.h"

class TTipoBajasForm : public TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TTipoBajasForm(ContextoPrincipal& principal, QWidget* parent = nullptr);
};

// The main-menu item "Ba&Jas": the form owned by `owner`, with the user's level, modal, freed.
void AbrirTTipoBajasForm(ContextoPrincipal& principal, QWidget* owner, int nivel);
