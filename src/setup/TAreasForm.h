#pragma once
// "Áreas": the areas (AREAS) that group subjects. An area's code and description are those of a
// subject: saving an area whose code names no subject creates that subject with the area's
// description; one whose subject is named otherwise takes the subject's name or is not saved.
#include "common/TFamiliaCodigosForm.h"

class QLabel;

namespace tav::setup {

class TAreasForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80142;

  explicit TAreasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QLabel* Explicacion;

 private:
  void wwAreasTableBeforePost();
};

}  // namespace tav::setup
