/*
 * Builds a modal dialog that takes a user's new access password twice, in two masked edits. The
 * constructor does all the work: it creates the widgets, wires the buttons and stacks everything
 * in one column. OK and Cancelar end the dialog through QDialog's accept and reject, and the typed
 * texts stay in the two edits.
 */
#include "shell/NuevaClave.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Clave.h"

namespace tav::shell {

TNuevaClaveDialog::TNuevaClaveDialog(const QString& Usuario, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Contraseña Tav32"));
  setModal(true);
  Label1 = new QLabel(QStringLiteral("Escriba la nueva clave de acceso de %1").arg(Usuario), this);
  ClaveEdit = new QLineEdit(this);
  Label2 = new QLabel(QStringLiteral("Vuelva a escribirla para confirmarla"), this);
  RepetirEdit = new QLineEdit(this);
  for (QLineEdit* e : {ClaveEdit, RepetirEdit}) {
    e->setObjectName(e == ClaveEdit ? QStringLiteral("ClaveEdit") : QStringLiteral("RepetirEdit"));
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // The same limit on both edits, so a text that fits the first also fits the second.
    e->setMaxLength(kLongitudClave);
  }
  Label1->setBuddy(ClaveEdit);
  Label2->setBuddy(RepetirEdit);

  // The button roles decide which of the box's two signals a click raises.
  auto* botones = new QDialogButtonBox(this);
  OKButton = botones->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  CancelarButton = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  OKButton->setDefault(true);
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Label1);
  capas->addWidget(ClaveEdit);
  capas->addWidget(Label2);
  capas->addWidget(RepetirEdit);
  capas->addWidget(botones);
  setFixedWidth(340);
}

}  // namespace tav::shell
