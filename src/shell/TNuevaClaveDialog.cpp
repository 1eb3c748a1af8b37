/*
 * Asks for a new password twice, masked, and closes with accept or reject. It neither compares the
 * two texts nor stores them: the code that opens it has ClaveEdit and RepetirEdit to read after
 * accept.
 */
#include "shell/TNuevaClaveDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Clave.h"
#include "ui/Forms.h"

namespace tav::shell {

TNuevaClaveDialog::TNuevaClaveDialog(const QString& Usuario, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Contraseña Tav32"));
  setModal(true);
  EtiquetaClave =
      new QLabel(QStringLiteral("Escriba la nueva clave de acceso de %1").arg(Usuario), this);
  // Tab follows the order of creation in Qt, so the two edits are made in the order they are
  // filled in, before the buttons.
  ClaveEdit = new QLineEdit(this);
  EtiquetaRepetir = new QLabel(QStringLiteral("Vuelva a escribirla para confirmarla"), this);
  RepetirEdit = new QLineEdit(this);
  for (QLineEdit* e : {ClaveEdit, RepetirEdit}) {
    e->setObjectName(e == ClaveEdit ? QStringLiteral("ClaveEdit") : QStringLiteral("RepetirEdit"));
    e->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, which replaces the mask character of the style.
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // The same limit on both edits: with one alone, a long password would differ from its
    // repetition.
    e->setMaxLength(kLongitudClave);
  }
  EtiquetaClave->setBuddy(ClaveEdit);
  EtiquetaRepetir->setBuddy(RepetirEdit);

  auto* botones = new QDialogButtonBox(this);
  BotonOK = botones->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  BotonCancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  BotonOK->setDefault(true);
  tav::ui::setEnterAccepts(this);  // Enter takes the password typed
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* capas = new QVBoxLayout(this);
  capas->addWidget(EtiquetaClave);
  capas->addWidget(ClaveEdit);
  capas->addWidget(EtiquetaRepetir);
  capas->addWidget(RepetirEdit);
  capas->addWidget(botones);
  setFixedWidth(340);
}

}  // namespace tav::shell
