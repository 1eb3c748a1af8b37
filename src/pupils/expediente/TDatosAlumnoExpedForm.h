#pragma once
// The record-book data form, generic variant (see TDatosAlumnoExpedBase.h and the variant's
// pages in PaginasExpediente.cpp).
#include "pupils/expediente/TDatosAlumnoExpedBase.h"

namespace tav::pupils {

class TDatosAlumnoExpedForm : public TDatosAlumnoExpedBase {
  Q_OBJECT
 public:
  explicit TDatosAlumnoExpedForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : TDatosAlumnoExpedBase(principal, VarianteExpediente::Generica, parent) {}
};

}  // namespace tav::pupils
