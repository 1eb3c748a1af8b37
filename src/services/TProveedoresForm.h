#pragma once
// "Proveedores Material Escolar": The suppliers of the school material.
#include "services/ListaNombresForm.h"

namespace tav::services {

class TProveedoresForm : public ListaNombresForm {
  Q_OBJECT
 public:
  explicit TProveedoresForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::services
