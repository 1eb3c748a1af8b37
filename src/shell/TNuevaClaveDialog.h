#pragma once
// The dialog that sets a user's password: typed twice, masked, at most ten characters (the
// characters a password is checked on).
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tav::shell {

class TNuevaClaveDialog : public QDialog {
  Q_OBJECT
 public:
  // Usuario: the name shown in the dialog ("SUPERVISOR").
  explicit TNuevaClaveDialog(const QString& Usuario, QWidget* parent = nullptr);

  QLabel* EtiquetaClave;
  QLineEdit* ClaveEdit;
  QLabel* EtiquetaRepetir;
  QLineEdit* RepetirEdit;
  QPushButton* BotonOK;
  QPushButton* BotonCancelar;
};

}  // namespace tav::shell
