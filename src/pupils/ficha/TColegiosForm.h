#pragma once
// "Centros Educativos": the schools pupils come from (COLEGIOS of the year's data folder, one row
// per school, unique by name), whose names fill the pupil record's list of schools of origin.
// A member of the code-table family: the grid shows name, kind, whether the school is attached,
// telephone and fax, the other fields have edits of their own below it. "Mostrar" limits the
// list to one kind of school; a name already saved (its own saved name included) is refused as
// it is typed; "&Guardar" saves the row and stays (a refusal shows why and keeps the row, with
// what was typed); "Imprimir" runs the template "Colegios.TLD".
#include "common/TFamiliaCodigosForm.h"

class QButtonGroup;
class QGroupBox;

namespace tav::pupils {

class TColegiosForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens COLEGIOS by name; throws the engine's error when it cannot be opened.
  explicit TColegiosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "Mostrar": 0 "Públicos" (TIPO "P"), 1 "Privados" ("R"), 2 "Concertados" ("C"), 3 "Todos".
  void MostrarClick(int item);
  // "&Guardar": a row not being edited is put into edit (a new row stays new) and saved.
  void GuardarClick() override;

  QGroupBox* MostrarRadioGroup;
  QButtonGroup* MostrarBotones;
  QPushButton* BotonCerrar;  // the family's cancel button, "&Cerrar"
};

}  // namespace tav::pupils
