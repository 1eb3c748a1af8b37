#pragma once
// "Centros Educativos": the schools pupils come from (COLEGIOS of the year's data folder, one row
// per school, unique by name), whose names fill the pupil record's list of schools of origin.
// "Mostrar" limits the list to one kind of school; a name already saved for another school is
// refused as it is typed; "&Guardar" saves the row (a refusal shows why and keeps the row, with
// what was typed); "Imprimir" runs the template "Colegios.TLD".
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Field;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

class TColegiosForm : public QDialog {
  Q_OBJECT
 public:
  // Opens COLEGIOS by name; throws the engine's error when it cannot be opened.
  explicit TColegiosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TColegiosForm() override;

  // "Mostrar": 0 "Públicos" (TIPO "P"), 1 "Privados" ("R"), 2 "Concertados" ("C"), 3 "Todos".
  void MostrarClick(int item);
  // "&Guardar": saves the row, putting it into edit first when it is not; false (the error
  // shown, the row kept as typed) when the save is refused.
  bool GuardarClick();
  void ImprimirClick();

  common::ContextoPrincipal& Principal;
  tav::data::TableDataset* Colegios;
  QGroupBox* MostrarRadioGroup;
  QButtonGroup* MostrarBotones;
  tav::ui::DbGrid* Rejilla;
  tav::ui::DbNavigator* Navegador;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QToolButton* BotonImprimir;
  QToolButton* BotonCerrar;

 private:
  void NombreValidate(tav::data::Field& campo);
};

}  // namespace tav::pupils
