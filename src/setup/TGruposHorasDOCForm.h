#pragma once
// "Grupos de Horas D.O.C.": the hour groups of the organisation document (GR_HORAS), to one of
// which every subject belongs. They come with the template tables of a new school year and are
// only shown here: the table is always opened read-only. "Mostrar" limits the list to the groups
// of teaching periods ("L") or of complementary periods ("C").
#include "common/TFamiliaCodigosForm.h"

class QButtonGroup;
class QGroupBox;

namespace tav::setup {

class TGruposHorasDOCForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80143;

  explicit TGruposHorasDOCForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "Mostrar": 0 every group, 1 teaching periods only, 2 complementary periods only.
  void TipoRadioGroupClick(int item);

  QGroupBox* TipoRadioGroup;
  QButtonGroup* TipoBotones;
};

}  // namespace tav::setup
