#pragma once
// The password dialog of the login and of the supervisor check (Clave.h).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tav::shell {

// The password dialog. It has no cancel button: closing it in any other way also ends the try
// with what was typed so far.
class TClaveDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TClaveDialog(QWidget* parent = nullptr);

  QLabel* Etiqueta;
  QLineEdit* ClaveEdit;  // shows "*" for every character typed
  QPushButton* BotonOK;
};

}  // namespace tav::shell
