#pragma once
// "Registro. Definiciones": the lists of places, persons and units the document register's boxes
// offer (REG_AUX of the register folder). The radio group chooses the list the grid shows; a new
// row belongs to the list chosen. "&Guardar" saves the row and the form stays open; "&Cerrar" and
// "salir" close it.
#include "common/TFamiliaCodigosForm.h"

class QButtonGroup;
class QGroupBox;

namespace tav::pupils {

class TRegistroDefinicionesForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Creates the register tables when the folder has none yet; throws the engine's error when
  // REG_AUX cannot be opened.
  explicit TRegistroDefinicionesForm(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);

  // The list shown: 0 "Procedencia/Destino", 1 "Remitente/destinatario", 2 "Unidad/Sección".
  void TipoRadioGroupClick(int item);

  QGroupBox* TipoRadioGroup;
  QButtonGroup* TipoBotones;
  QPushButton* BotonCerrar;

 private:
  QString TipoElegido() const;
};

}  // namespace tav::pupils
