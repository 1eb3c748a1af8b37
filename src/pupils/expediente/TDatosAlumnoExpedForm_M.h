#pragma once
// The record-book data form, Madrid variant (see TDatosAlumnoExpedBase.h and the variant's
// pages in PaginasExpediente.cpp).
#include "pupils/expediente/TDatosAlumnoExpedBase.h"

namespace tav::pupils {

class TDatosAlumnoExpedForm_M : public TDatosAlumnoExpedBase {
  Q_OBJECT
 public:
  explicit TDatosAlumnoExpedForm_M(common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : TDatosAlumnoExpedBase(principal, VarianteExpediente::Madrid, parent) {}
};

}  // namespace tav::pupils
