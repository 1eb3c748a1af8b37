#pragma once
// "Imprimir hojas de faltas para scanner (mensual)": the choice of the pupils of the monthly
// absence sheet, and its preview or printing. The fortnightly dialog (TFormHojasFalt2.h) is this
// one with the fortnight to print.
#include <memory>

#include "AjustesLumio.h"
#include "DialogoHojas.h"
#include "HojasFaltas.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tav::data {
class Databases;
}

namespace tav::reader {

class SeleccionGrupo;
class TDM;

class TFormHojasFalt : public DialogoHojas {
  Q_OBJECT
 public:
  TFormHojasFalt(TDM& dm, const data::Databases& bases, const SharedSettings& ajustes,
                 QWidget* owner);

  QLineEdit* EditTurno;
  QComboBox *CBNiveles, *CBCurso, *CBGrupo;
  QPushButton *BImprimir, *BVistaPrevia, *BCancelar;
  SeleccionGrupo* Seleccion;

  // The selection into the data module, the course's subjects and its pupils with their
  // subjects; false, after telling the user, when nothing can be printed.
  virtual bool GatherAbsenceSelection();
  // The sheets of what is chosen; nothing, after telling the user, when they cannot be printed.
  std::shared_ptr<DatosHojasFaltas> PrepararHojas();
  // A4 with the margins of the settings.

  ModeloFaltas modelo() const { return Modelo; }

 protected:
  std::function<report::Document()> Preparar() override;
  TFormHojasFalt(TDM& dm, const data::Databases& bases, const SharedSettings& ajustes,
                 QWidget* owner, const QString& titulo, ModeloFaltas modelo);
  // Where a derived dialog adds its own controls, above the buttons.
  QVBoxLayout* Capa = nullptr;
  ModeloFaltas Modelo = ModeloFaltas::Mensual;
  QuincenaHoja Quincena = QuincenaHoja::Primera;

 private:
  TDM& dm_;
  SharedSettings ajustes_;
};

}  // namespace tav::reader
