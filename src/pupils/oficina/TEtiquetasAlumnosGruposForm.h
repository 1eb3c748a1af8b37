#pragma once
// Address labels for every pupil of a group who has not left: the families' names and mailing
// addresses, chosen per label from the pupil's, the father's or the mother's, may be corrected
// in the list before "Etq_Grup.TEA" prints them.
#include "pupils/oficina/TEtiquetasBase.h"

namespace tav::pupils {

class TEtiquetasAlumnosGruposForm : public TEtiquetasBase {
  Q_OBJECT
 public:
  // Reads the levels of the year; throws the engine's error.
  explicit TEtiquetasAlumnosGruposForm(common::ContextoPrincipal& principal,
                                       QWidget* parent = nullptr);

  void BotonContarClick();
  void BotonImprimirClick();
  void SpeedButton1Click() { reject(); }

 protected:
  QList<ui::GridColumn> Columnas() const override;
};

}  // namespace tav::pupils
