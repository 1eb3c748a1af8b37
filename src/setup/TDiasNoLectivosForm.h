#pragma once
// "Días No lectivos": the periods of the year in which no day is a school day (NOLECT, both ends
// included, no check on the dates), and the current school year's row of CONFIGUR with its first
// and last school days and whether Saturdays and Sundays are school days. "&Guardar" saves and
// the form stays open; saving the year's row also makes its first school day the program's
// `DiaInicio` at once.
#include "common/TFamiliaCodigosForm.h"

class QGroupBox;
namespace tav::ui {
class DbCheckBox;
class DbDateEdit;
}  // namespace tav::ui

namespace tav::setup {

class TDiasNoLectivosForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens NOLECT and the year's CONFIGUR row; throws the engine's error on failure. Without a
  // CONFIGUR row for the centre and year the year's controls stay disabled.
  explicit TDiasNoLectivosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void GuardarClick() override;
  void CancelarClick() override;

  tav::data::TableDataset* Configur;
  QGroupBox* GrupoCurso;
  tav::ui::DbDateEdit* InicioEdit;
  tav::ui::DbDateEdit* FinalEdit;
  tav::ui::DbCheckBox* SabadosCheck;
  tav::ui::DbCheckBox* DomingosCheck;
};

}  // namespace tav::setup
