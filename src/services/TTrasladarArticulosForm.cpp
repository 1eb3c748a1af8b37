/*
 * Asks for the destination of a transfer and records it; the transfer itself is not done here. The
 * combo box carries the code of each place as item data beside a readable label. Any change of
 * selection refreshes the description underneath, and confirming copies the chosen code into
 * destino_ before the dialog accepts.
 */
#include "services/TTrasladarArticulosForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "services/RejillaTraspasos.h"
#include "ui/Guard.h"

namespace tav::services {

TTrasladarArticulosForm::TTrasladarArticulosForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TrasladarArticulosForm"));
  setWindowTitle(QStringLiteral("Trasladar Artículos a otro Local"));

  Local = new QComboBox(this);
  Local->setObjectName(QStringLiteral("Local"));
  // The blank entry holds index 0 and stands for no choice. ElegirLocal falls back to it and
  // MuestraDescripcion hides the label for it, so it must stay first.
  Local->addItem(QString(), QString());
  for (const auto& [codigo, descripcion] : LocalesPorCodigo(principal))
    Local->addItem(codigo + QStringLiteral(" - ") + descripcion, codigo);
  Descripcion = new QLabel(this);
  BotonTrasladar = new QPushButton(QStringLiteral("&Trasladar"), this);
  BotonTrasladar->setObjectName(QStringLiteral("BotonTrasladar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  // Connected after the list is filled and the label created. Adding the first item already
  // changes the current index, and the slot would then use Descripcion before it was set. The
  // constructor calls the slot once at the end to make up for it.
  connect(Local, &QComboBox::currentIndexChanged, this, [this] { MuestraDescripcion(); });
  ui::connectGuarded(BotonTrasladar, &QPushButton::clicked, this,
                     &TTrasladarArticulosForm::TrasladarClick);
  connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonTrasladar);
  botones->addWidget(BotonCancelar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QString::fromUtf8("Seleccione el Local al que desea trasladar los Artículos"), this));
  layout->addWidget(Local);
  layout->addWidget(Descripcion);
  layout->addLayout(botones);
  MuestraDescripcion();
}

void TTrasladarArticulosForm::ElegirLocal(const QString& codigo) {
  // findData() gives -1 for an unknown code, which max() turns into 0, the blank entry. The search
  // uses the item data, so the label's wording doesn't matter.
  Local->setCurrentIndex(std::max(0, Local->findData(codigo.trimmed())));
}

void TTrasladarArticulosForm::MuestraDescripcion() {
  const QString texto = Local->currentText();
  // Takes everything after the first " - ", so "0001 - Aula - Norte" shows "Aula - Norte". The
  // separator must match the one used to build the labels in the constructor.
  Descripcion->setText(texto.section(QStringLiteral(" - "), 1));
  Descripcion->setVisible(Local->currentIndex() > 0);
}

void TTrasladarArticulosForm::TrasladarClick() {
  // Reads the code from the item data and keeps at most four characters: "00012" would give
  // "0001". The blank entry gives an empty destino_. It is set before accept() so that it is ready
  // when the dialog returns.
  destino_ = Local->currentData().toString().left(4);
  accept();
}

}  // namespace tav::services
