/*
 * Builds a dialog that edits one text column of whatever table and field the caller names, with
 * the grid and the navigator sharing the dataset `Tabla`. Its `beforePost` hook looks for a
 * repeated name when a row is posted. `GuardarClick` commits the cell and posts, `CancelarClick`
 * drops the pending row, and `done` saves before it lets the dialog close.
 */
#include "services/ListaNombresForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include <memory>
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"

namespace tav::services {

using data::TableDataset;

ListaNombresForm::ListaNombresForm(common::ContextoPrincipal& principal, QWidget* parent,
                                   const QString& caption, const QString& tabla,
                                   const QString& campo, const QString& titulo, bool mayusculas)
    : QDialog(parent), Principal(principal) {
  setWindowTitle(caption);
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, tabla, campo);
  Tabla->setObjectName(tabla + QStringLiteral("Table"));
  // The table's unique tag only keeps the first of equal names in its index; a second entry of
  // the same name is refused here, before it is written.
  Tabla->beforePost = [this, tabla, campo](TableDataset& t) {
    const QString nombre = t.field(campo)->asString().trimmed();
    // The search runs on a second, read-only dataset, so that it does not move `Tabla` off the row
    // being edited.
    std::unique_ptr<TableDataset> otros(TableDataset::openOn(
        &Principal.Bases, nullptr, data::kTavDatos, tabla, campo, {.readOnly = true}));
    // A new row is not stored yet, so a match is a duplicate. An edited row may find itself, which
    // the bookmark tells apart: saving row 3 with its name unchanged finds row 3 and passes, while
    // giving it the name of row 7 is refused.
    if (otros->findKey(nombre) &&
        (t.state() == data::DatasetState::Insert || otros->bookmark() != t.bookmark()))
      throw data::ValidationError(QStringLiteral("Ya existe ") + nombre + QStringLiteral(" en la lista."));
  };

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(Tabla);
  wwDBGrid1->setColumns({{.field = campo, .title = titulo, .upperCase = mayusculas}});

  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataset(Tabla);
  DBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                           ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                           ui::NavButton::Post | ui::NavButton::Cancel);
  DBNavigator1->setConfirmDelete(true);

  BotonGuardar = new QPushButton(QStringLiteral("Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  // A post can throw, as the check above does, so these two use the guarded connection; "Salir"
  // calls `accept`, which reaches `done` and its own guard.
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &ListaNombresForm::GuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this, &ListaNombresForm::CancelarClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::accept);

  auto* abajo = new QHBoxLayout;
  abajo->addWidget(DBNavigator1);
  abajo->addStretch();
  abajo->addWidget(BotonGuardar);
  abajo->addWidget(BotonCancelar);
  abajo->addWidget(BotonSalir);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wwDBGrid1, 1);
  layout->addLayout(abajo);
  resize(wwDBGrid1->charsToPixels(50), 360);
  Tabla->first();
}

ListaNombresForm::~ListaNombresForm() = default;

void ListaNombresForm::GuardarClick() {
  // The cell is committed first, so that text still being typed is in the row before it is posted.
  wwDBGrid1->commitEdit();
  if (Tabla->isEditing()) Tabla->post();
}

void ListaNombresForm::CancelarClick() {
  if (Tabla->isEditing()) Tabla->cancel();
}

// Closing saves a pending name, as "Guardar" does; a refused one keeps the form open.
void ListaNombresForm::done(int r) {
  // Escape and the window's close button also arrive here, through `reject`, so they save a
  // pending name too.
  if (!ui::guarded(this, [this] { GuardarClick(); })) return;
  QDialog::done(r);
}

}  // namespace tav::services
