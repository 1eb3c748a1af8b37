#pragma once
// "Tipo de Vía Pública": the street types of the addresses, each a two-letter code, shown in
// the order of their names.
#include "shell/FamiliaCodigos.h"

class TTipoViasForm : public TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  explicit TTipoViasForm(ContextoPrincipal& principal, QWidget* parent = nullptr);
};

// The main-menu item "Tipo de &vías públicas": the form owned by `owner`, with the user's level, modal, freed.
void AbrirTTipoViasForm(ContextoPrincipal& principal, QWidget* owner, int nivel);
