#pragma once
// The record-book data form, Cantabria variant (see TDatosAlumnoExpedBase.h and the variant's
// pages in PaginasExpediente.cpp).
#include "pupils/expediente/TDatosAlumnoExpedBase.h"

namespace tav::pupils {

class TDatosAlumnoExpedForm_C : public TDatosAlumnoExpedBase {
  Q_OBJECT
 public:
  explicit TDatosAlumnoExpedForm_C(common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : TDatosAlumnoExpedBase(principal, VarianteExpediente::Cantabria, parent) {}
};

}  // namespace tav::pupils
