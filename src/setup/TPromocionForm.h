#pragma once
// "Promoción": the promotion decisions the grade forms store. The codes are fixed: "1" to "6",
// whose descriptions the school writes (a missing one is added, empty, when the form opens), and
// D, G, L, N and S, which come with the year's template tables and stay as they are. Rows are
// neither added nor deleted here and codes are not edited.
#include "common/TFamiliaCodigosForm.h"

namespace tav::setup {

class TPromocionForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens the table and adds the missing codes "1" to "6"; throws the engine's error on failure.
  explicit TPromocionForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

 private:
  void AnadirCodigosLibres();
  void DescartarYVolverAlPrincipio();
};

}  // namespace tav::setup
