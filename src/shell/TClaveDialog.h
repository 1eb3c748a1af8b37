#pragma once
// The sign-in dialog of the login and of the supervisor check (Clave.h).
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tav::shell {

// "Usuario" (the names of the users, the remembered one chosen) and "Contraseña". It has no
// cancel button: closing it in any other way also ends the try with what was typed so far.
class TClaveDialog : public QDialog {
  Q_OBJECT
 public:
  // usuarios: the names offered; recordado: the one chosen at first (when it is among them).
  explicit TClaveDialog(const QStringList& usuarios = {}, const QString& recordado = {},
                        QWidget* parent = nullptr);

  QLabel* EtiquetaUsuario;
  QComboBox* UsuarioCombo;
  QLabel* Etiqueta;
  QLineEdit* ClaveEdit;  // shows "*" for every character typed; takes at most kLongitudClave
  QPushButton* BotonOK;
};

}  // namespace tav::shell
