#pragma once
// "Recuperar copia de seguridad": the restore of the year's data (and, asked apart, the document
// register), or of its photographs alone, from the BAK folder or another one.
#include "exchange/FormularioCopia.h"

namespace tav::exchange {

class TRCopiaSeg : public TFormularioCopia {
  Q_OBJECT
 public:
  explicit TRCopiaSeg(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QCheckBox* CBRecupFotos;

  // Restores; the window closes with OK when the restore ran (archives declined included).
  void BCopiarClick();
};

}  // namespace tav::exchange
