#pragma once
// "Efectuar copia de seguridad": the backup of the year's data and the document register, or of
// its photographs alone, into the BAK folder or another one, optionally under a password.
#include "exchange/FormularioCopia.h"

namespace tav::exchange {

class TECopiaSeg : public TFormularioCopia {
  Q_OBJECT
 public:
  explicit TECopiaSeg(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QRadioButton* RadioDatosCurso;  // the default: the data and the document register
  QRadioButton* RadioSoloFotos;   // the photographs alone
  QCheckBox* CBCifrar;
  QLineEdit* Clave2;  // the password typed again

  // Makes the backup; the window closes with OK when it was written and checked.
  void BCopiarClick();
};

}  // namespace tav::exchange
