/*
 * Asks for a user and a password, with the remembered user already selected. It checks nothing
 * itself: OK or Enter accepts the dialog, and the answers stay in UsuarioCombo and ClaveEdit.
 */
#include "shell/TClaveDialog.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Clave.h"
#include "ui/Forms.h"

namespace tav::shell {

TClaveDialog::TClaveDialog(const QStringList& usuarios, const QString& recordado,
                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Contraseña Tav32"));
  setModal(true);
  EtiquetaUsuario = new QLabel(QStringLiteral("Usuario"), this);
  UsuarioCombo = new QComboBox(this);
  UsuarioCombo->setObjectName(QStringLiteral("UsuarioCombo"));
  UsuarioCombo->addItems(usuarios);
  // indexOf gives -1 for a name that is not in the list, and max turns it into 0, the first user.
  // Without that, the combo would start with nobody selected.
  UsuarioCombo->setCurrentIndex(std::max(0, int(usuarios.indexOf(recordado))));
  // With a single user, or none, there is nothing to choose.
  UsuarioCombo->setEnabled(usuarios.size() > 1);
  EtiquetaUsuario->setBuddy(UsuarioCombo);
  Etiqueta = new QLabel(QStringLiteral("Contraseña"), this);
  ClaveEdit = new QLineEdit(this);
  ClaveEdit->setObjectName(QStringLiteral("ClaveEdit"));
  ClaveEdit->setEchoMode(QLineEdit::Password);
  ClaveEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  // The same limit as the new password box of the rights editor, so a password accepted there can
  // be typed in full here.
  ClaveEdit->setMaxLength(kLongitudClave);
  Etiqueta->setBuddy(ClaveEdit);
  BotonOK = new QPushButton(QStringLiteral("OK"), this);
  BotonOK->setDefault(true);
  tav::ui::setEnterAccepts(this);  // Enter signs in
  connect(BotonOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* campos = new QGridLayout();
  campos->addWidget(EtiquetaUsuario, 0, 0);
  campos->addWidget(UsuarioCombo, 0, 1);
  campos->addWidget(Etiqueta, 1, 0);
  campos->addWidget(ClaveEdit, 1, 1);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(campos);
  auto* fila = new QHBoxLayout();
  fila->addStretch();
  fila->addWidget(BotonOK);
  fila->addStretch();
  capas->addLayout(fila);
  setFixedWidth(300);
  // The user is already chosen, so typing can start with the password.
  ClaveEdit->setFocus();
}

}  // namespace tav::shell
