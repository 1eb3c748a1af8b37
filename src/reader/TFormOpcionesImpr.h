#pragma once
// "Opciones de impresión": the page margins of the printed sheets and the size of one cell of a
// sheet, in millimetres.
#include <QDialog>

#include "reader/AjustesLumio.h"

class QLineEdit;
class QPushButton;

namespace tav::reader {

class TFormOpcionesImpr : public QDialog {
  Q_OBJECT
 public:
  TFormOpcionesImpr(const SharedSettings& ajustes, QWidget* owner);

  // The edits' values into `ajustes`. Throws core::UserError, keeping `ajustes` as it was, when a
  // cell's height or width is not above 0: every measure of a sheet is divided by them.
  void CopiarA(SharedSettings& ajustes) const;

  QLineEdit *EditMargSup, *EditMargInf, *EditMargIzq, *EditMargDer, *EditAltoMarco, *EditAnchoMarco;
  QPushButton* BotonAceptar;
  QPushButton* BotonCancelar;
};

}  // namespace tav::reader
