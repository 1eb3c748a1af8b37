/*
 * Lets the user pick a record-book variant and runs the matching form over the chooser. The row
 * number of the combo is the only link between the choice and the form class, so the texts added
 * in the constructor and the cases of EmitirClick must keep the same order. The chooser is not
 * closed by opening a form, so another variant can be opened afterwards until "Salir" rejects the
 * dialog.
 */
#include "pupils/expediente/TExpedAlumnListaCom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "pupils/expediente/TDatosAlumnoExpedForm.h"
#include "pupils/expediente/TDatosAlumnoExpedForm_C.h"
#include "pupils/expediente/TDatosAlumnoExpedForm_M.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

TExpedAlumnListaCom::TExpedAlumnListaCom(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ExpedAlumnListaCom"));
  setWindowTitle(QStringLiteral("Expedientes de Alumnos"));
  ComboBoxTipo = new QComboBox(this);
  ComboBoxTipo->setObjectName(QStringLiteral("ComboBoxTipo"));
  ComboBoxTipo->addItems(
      {QStringLiteral("Genéricos"), QStringLiteral("Cantabria"), QStringLiteral("Madrid")});
  // Qt selects the first row by itself when an empty combo is filled; -1 takes that back, so
  // "Genéricos" is not opened by a user who has chosen nothing.
  ComboBoxTipo->setCurrentIndex(-1);
  BotonEmitir = new QPushButton(QStringLiteral("Emitir"), this);
  BotonEmitir->setObjectName(QStringLiteral("BotonEmitir"));
  BotonSalir = new QPushButton(QStringLiteral("Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  ui::connectGuarded(BotonEmitir, &QPushButton::clicked, this, &TExpedAlumnListaCom::EmitirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  auto* fila = new QHBoxLayout;
  fila->addWidget(BotonEmitir);
  fila->addWidget(BotonSalir);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Tipo de expediente"), this));
  layout->addWidget(ComboBoxTipo);
  layout->addLayout(fila);
}

void TExpedAlumnListaCom::EmitirClick() {
  QDialog* form = nullptr;
  switch (ComboBoxTipo->currentIndex()) {
    case 0:
      form = new TDatosAlumnoExpedForm(Principal, this);
      break;
    case 1:
      form = new TDatosAlumnoExpedForm_C(Principal, this);
      break;
    case 2:
      form = new TDatosAlumnoExpedForm_M(Principal, this);
      break;
    default:
      // Index -1, no choice yet, ends here without a message; a fourth text added without its case
      // would too.
      return;
  }
  ui::execAndDelete(form);  // over a read-only chooser the form is read-only too
}

}  // namespace tav::pupils
