#pragma once
// What the backup and restore windows share: the two gauges and the file being worked on, the
// folder chosen (the year's BAK folder or another one, a removable disk included), the password
// box, and the two buttons.
#include <QDialog>

#include "exchange/CopiaSeguridad.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace tav::exchange {

class TFormularioCopia : public QDialog {
  Q_OBJECT
 public:
  QProgressBar* MajorStat;
  QProgressBar* MinorStat;
  QLabel* ProgressText;
  QRadioButton* RadioBak;    // "Unidad c: (directorio BAK)"
  QRadioButton* RadioOtra;   // another folder, typed or chosen
  QLineEdit* CarpetaOtra;
  QPushButton* BElegir;
  QLineEdit* Clave;
  QPushButton* BCopiar;
  QPushButton* BCancelar;

 protected:
  TFormularioCopia(common::ContextoPrincipal& principal, QWidget* parent, const QString& titulo,
                   const QString& grupo, const QString& boton);
  // The folder chosen, the BAK folder made when it is the one.
  QString Carpeta() const;
  // The gauges and the file label follow the work; pending events are processed so they paint.
  Avance Progreso();
  // Where each form puts its own controls, above the folder choice.
  QVBoxLayout* Cuerpo;
  common::ContextoPrincipal& p;
};

}  // namespace tav::exchange
