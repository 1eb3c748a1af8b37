#pragma once
// "Configurar scanner": how Tav32 scans the pages (kind of scanner, resolution, brightness,
// contrast, photo colour), the least fill of a mark, and the margins of a page image outside
// which the reading searches nothing. A least fill under 1 per cent is refused: every blank cell
// would count as marked.
#include <QDialog>

#include "reader/AjustesLumio.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace tav::reader {

class TConfScanForm : public QDialog {
  Q_OBJECT
 public:
  TConfScanForm(const SharedSettings& ajustes, QWidget* owner);

  // The controls' values into `ajustes` (what OK keeps).
  void CopiarA(SharedSettings& ajustes) const;

  QSpinBox* ResolucionEdit;
  QSpinBox* PorcentEdit;
  QButtonGroup* TipoScanRG;  // ids 0 "Manual", 1 "Sobremesa", 2 "Con alimentador"
  QCheckBox* AutobrilloCB;
  QScrollBar* BrilloSB;
  QScrollBar* ContrasteSB;
  QButtonGroup* ColorFotoRG;  // ids 0 "Color", 1 "Escala de grises"
  QSpinBox *MargIzqEdit, *MargDerEdit, *MargSupEdit, *MargInfEdit;
  QPushButton* BotonAceptar;
  QPushButton* BotonCancelar;
};

}  // namespace tav::reader
