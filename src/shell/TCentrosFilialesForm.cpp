/*
 * Shows the table of centres in a grid where rows are added, changed and deleted in place. The
 * grid and the navigator work on the same dataset, Centros, and the hook on ID_CENTRO refuses a
 * repeated code. Guardar stores the current row on request; closing does not store it by itself,
 * so the destructor posts a row that is still being edited.
 */
#include "shell/TCentrosFilialesForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "shell/CursosEscolares.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::MostrarAyuda;

TCentrosFilialesForm::TCentrosFilialesForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("CentrosFilialesForm"));
  setWindowTitle(QStringLiteral("Centros Filiales"));

  Centros =
      tav::data::TableDataset::openOn(&Principal.Bases, this, tav::data::kTavServidor,
                                      QStringLiteral("CENTROS.dbf"), QStringLiteral("ID_CENTRO"));
  // The check reports a repeated code by throwing, so it interrupts the validation of the field
  // and needs no result.
  Centros->field(QStringLiteral("ID_CENTRO"))->onValidate = [this](tav::data::Field& f) {
    ComprobarCodigo(f.asString());
  };

  // Created without a parent, like the navigator and the buttons; the dialog becomes their owner
  // when the layouts below take them in. A widget left out of those layouts would be neither shown
  // inside the form nor deleted with it.
  Rejilla = new tav::ui::DbGrid;
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setDataset(Centros);
  Rejilla->setColumns({{.field = QStringLiteral("ID_CENTRO"),
                        .title = QStringLiteral("Código"),
                        .width = 6,
                        .upperCase = true},
                       {.field = QStringLiteral("NOMBRE"),
                        .title = QStringLiteral("Nombre"),
                        .width = 30,
                        .upperCase = true}});

  Navegador = new tav::ui::DbNavigator;
  Navegador->setButtons(tav::ui::NavButton::First | tav::ui::NavButton::Prior |
                        tav::ui::NavButton::Next | tav::ui::NavButton::Last |
                        tav::ui::NavButton::Insert | tav::ui::NavButton::Delete |
                        tav::ui::NavButton::Post | tav::ui::NavButton::Cancel);
  Navegador->setDataset(Centros);

  BotonSalir = new QToolButton;
  BotonSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  BotonSalir->setToolTip(QStringLiteral("salir"));
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"));
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));  // off in a read-only form
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"));
  tav::ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                          &TCentrosFilialesForm::GuardarClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
  connect(BotonSalir, &QToolButton::clicked, this, &QDialog::accept);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(Navegador);
  arriba->addStretch();
  arriba->addWidget(BotonSalir);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonGuardar);
  botones->addWidget(BotonCerrar);
  botones->addWidget(BotonAyuda);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(botones);
  // The columns take 6 + 30 = 36 characters, so 44 leaves eight to spare, and 60 pixels are added
  // for what surrounds them.
  resize(Rejilla->charsToPixels(44) + 60, 320);
}

// Both closing buttons only accept the dialog, so a pending row is stored here. The body runs
// before the base class deletes the child widgets, so the grid's open cell can still be committed.
// The parent is passed to guarded because this form is already going away.
TCentrosFilialesForm::~TCentrosFilialesForm() {
  // A row still being typed is kept, as closing the form has always done.
  tav::ui::guarded(parentWidget(), [this] {
    if (Centros->isEditing()) {
      tav::ui::commitEdits(Centros);
      Centros->post();
    }
  });
}

// The order carries the text inwards: first out of the open grid cell, then from the edits into
// the fields, and last checkBrowseMode settles the row with what the fields hold by then. Called
// earlier, it would miss the latest typing.
void TCentrosFilialesForm::GuardarClick() {
  Rejilla->commitEdit();
  tav::ui::commitEdits(Centros);
  Centros->checkBrowseMode();
}

// The code is looked up among the saved rows, so the row being typed does not hide the others (the
// row being edited counts too: its code as stored).
void TCentrosFilialesForm::ComprobarCodigo(const QString& codigo) const {
  // Trimmed first, so a code typed with blanks around it is still matched: " A " is looked up as
  // "A".
  if (Centros->valueStoredInOtherRow(QStringLiteral("ID_CENTRO"), codigo.trimmed()))
    throw tav::data::ValidationError(
        QStringLiteral("YA EXISTE OTRO CENTRO FILIAL CON IGUAL CÓDIGO"));
}

}  // namespace tav::shell
