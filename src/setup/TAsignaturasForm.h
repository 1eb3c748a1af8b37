#pragma once
// "Asignaturas y otros Periodos lectivos/complementarios": the names of the subjects and of the
// other teaching or complementary periods (ASIGNOM), each with its period type and its hour group
// of the organisation document. A code is made of upper-case letters, digits and "_&$%" only and
// is unique; "Mostrar" limits the list (and the new rows' type) to one kind of period; deleting a
// subject that defines an area deletes the area too, after asking.
#include "common/TFamiliaCodigosForm.h"

class QButtonGroup;
class QGroupBox;

namespace tav::setup {

class TAsignaturasForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80141;

  // Opens ASIGNOM and GR_HORAS; throws the engine's error when one cannot be opened.
  explicit TAsignaturasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "Mostrar": 0 every type, 1 teaching periods ("L"), 2 complementary periods ("C").
  void MostrarClick(int item);
  // "Grupos D.O.C": the hour groups, modal.
  void GruposClick();

  tav::data::TableDataset* GruposHoras;  // the hour groups of the "Grupo D.O.C." drop-down
  QGroupBox* MostrarRadioGroup;
  QButtonGroup* MostrarBotones;
  QPushButton* BotonGrupos;
  QPushButton* BotonCerrar;  // the family's cancel button, "&Cerrar"

 private:
  TAsignaturasForm(common::ContextoPrincipal& principal, tav::data::TableDataset* grupos,
                   QWidget* parent);
  void wwAsignaturasTableCODValidate(tav::data::Field& campo);
  void BeforePost();
  void BeforeDelete();
};

}  // namespace tav::setup
