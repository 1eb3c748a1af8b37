#pragma once
// "Descripción de Faltas de Disciplina": the catalogue of standard descriptions of discipline
// faults (MOTIVOS of the year's data folder: a number ID and the text DESCRIPCIO). Opened from
// the set-up menu to keep it (maintenance), and from the discipline form to choose a text for an
// incident (picker). A new row is numbered when it is saved, the highest ID + 1, under a lock, so
// that two workstations adding descriptions at once never share a number.
#include "common/TFamiliaCodigosForm.h"

class QLabel;

namespace tav::absences {

class TMotivosFaltasForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  enum class Modo { Mantenimiento = 0, Seleccion = 1 };

  // Opens MOTIVOS; throws the engine's error when it cannot be opened.
  explicit TMotivosFaltasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr,
                              Modo modo = Modo::Mantenimiento);

  // "&Seleccionar": in picker mode the current row's ID becomes the chosen number; closes.
  void SeleccionarClick();
  // "&Cerrar": the chosen number is cleared (and a row being edited discarded); closes.
  void CancelarClick() override;
  // "Imprimir": the template "MOTIVOSF.TLD"; an empty catalogue says so instead.
  void ImprimirClick() override;

  // The number handed back to the discipline form; 0 when none was chosen.
  int NumeroElegido = 0;

  QPushButton* BotonSeleccionar;
  QLabel* NotaEditar;
  QLabel* NotaGravedad;
  QLabel* NotaSeleccionar;

 private:
  Modo Modo_;
};

}  // namespace tav::absences
