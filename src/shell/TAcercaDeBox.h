#pragma once
// The about box "Créditos": a picture across the top, the version and the program's name, and
// an OK button. It stays on top of the program's other windows and is centred on the screen.
// The main window creates it owned by itself, shows it modally and deletes it.
#include <QDialog>

class QLabel;
class QPushButton;

namespace tav::shell {

class TAcercaDeBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAcercaDeBox(QWidget* parent = nullptr);

  QLabel *Imagen, *Version, *Producto;
  QPushButton* BotonOK;
};

}  // namespace tav::shell
