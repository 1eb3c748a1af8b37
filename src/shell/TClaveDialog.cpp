#include "shell/TClaveDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav::shell {

TClaveDialog::TClaveDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Contraseña Tav32"));
  setModal(true);
  Etiqueta = new QLabel(QStringLiteral("Escriba su clave de acceso"), this);
  ClaveEdit = new QLineEdit(this);
  ClaveEdit->setObjectName(QStringLiteral("ClaveEdit"));
  ClaveEdit->setEchoMode(QLineEdit::Password);
  ClaveEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  Etiqueta->setBuddy(ClaveEdit);
  BotonOK = new QPushButton(QStringLiteral("OK"), this);
  BotonOK->setDefault(true);
  connect(BotonOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Etiqueta);
  capas->addWidget(ClaveEdit);
  auto* fila = new QHBoxLayout();
  fila->addStretch();
  fila->addWidget(BotonOK);
  fila->addStretch();
  capas->addLayout(fila);
  setFixedWidth(280);
  ClaveEdit->setFocus();
}

}  // namespace tav::shell
