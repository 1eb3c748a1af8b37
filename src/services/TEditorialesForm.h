#pragma once
// "Editoriales": The publishers of the textbooks, typed in upper case.
#include "services/ListaNombresForm.h"

namespace tav::services {

class TEditorialesForm : public ListaNombresForm {
  Q_OBJECT
 public:
  explicit TEditorialesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::services
