/*
 * Searches a dataset row by row for a typed text and makes the first hit the current row. Both
 * search buttons end in findFrom and differ only in the row they start at. It compares the typed
 * text with each value as shownText formats it, so numbers, dates and logical fields are matched
 * as text. The search runs inside the guard, so an exception from the dataset ends in the error
 * box and the dialog stays open.
 */
#include "ui/LocateDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Formats.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::ui {

using dbf::FieldType;

namespace {

// A value as the user reads it on screen, so that what is typed is compared with what is seen.
QString shownText(const data::Field& f, const QVariant& v) {
  // Null gives an empty text, which can't match, because findFrom refuses an empty search value.
  if (v.isNull()) return {};
  switch (f.type()) {
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Double:
      return core::formatNumber(v.toDouble(), f.decimals());
    case FieldType::Date:
      return core::formatDate(v.toDate());
    case FieldType::Logical:
      return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    default:
      // Padding blanks would stop a match at the start of the field; the typed value is trimmed
      // for the same reason.
      return v.toString().trimmed();
  }
}

}  // namespace

LocateDialog::LocateDialog(data::TableDataset* ds, QWidget* parent) : QDialog(parent), ds_(ds) {
  setWindowTitle(QStringLiteral("Localizar"));
  fields_ = new QComboBox(this);
  // Without a dataset the list stays empty and every search returns false without a message.
  if (ds)
    for (int i = 0; i < ds->fieldCount(); ++i) {
      const data::Field* f = ds->field(i);
      // The item shows the label but carries the field name as its data; setSearch and findFrom
      // look the field up by that name.
      if (f->visible() && f->type() != FieldType::Binary && f->type() != FieldType::General)
        fields_->addItem(f->displayLabel(), f->name());
    }
  value_ = new QLineEdit(this);
  auto* where = new QGroupBox(QStringLiteral("Coincidencia"), this);
  // Both radio buttons share the group box as parent, so Qt unchecks one when the other is
  // checked.
  atStart_ = new QRadioButton(QStringLiteral("Al principio del campo"), where);
  anywhere_ = new QRadioButton(QStringLiteral("En cualquier parte del campo"), where);
  atStart_->setChecked(true);
  auto* whereLayout = new QVBoxLayout(where);
  whereLayout->addWidget(atStart_);
  whereLayout->addWidget(anywhere_);

  auto* buttons = new QDialogButtonBox(this);
  // The action role neither accepts nor rejects the dialog, so it stays open between one hit and
  // the next.
  first_ = buttons->addButton(QStringLiteral("&Buscar"), QDialogButtonBox::ActionRole);
  next_ = buttons->addButton(QStringLiteral("&Siguiente"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("&Cerrar"), QDialogButtonBox::RejectRole);
  first_->setDefault(true);
  setEnterAccepts(this);  // Enter looks for the value typed

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Campo:"), fields_);
  form->addRow(QStringLiteral("Valor:"), value_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(where);
  layout->addWidget(buttons);
  setMinimumWidth(360);

  connect(first_, &QPushButton::clicked, this, [this] { findFirst(); });
  connect(next_, &QPushButton::clicked, this, [this] { findNext(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Only fills in the form; the search waits for findFirst or findNext. A field name that isn't in
// the list leaves the chosen field as it was.
void LocateDialog::setSearch(const QString& field, const QString& value, bool anywhere) {
  for (int i = 0; i < fields_->count(); ++i)
    if (fields_->itemData(i).toString().compare(field, Qt::CaseInsensitive) == 0)
      fields_->setCurrentIndex(i);
  value_->setText(value);
  (anywhere ? anywhere_ : atStart_)->setChecked(true);
}

bool LocateDialog::rowMatches(int row, const data::Field& f, const QString& wanted) const {
  const QString have = shownText(f, ds_->valueAt(row, f.index()));
  return anywhere_->isChecked() ? have.contains(wanted, Qt::CaseInsensitive)
                                : have.startsWith(wanted, Qt::CaseInsensitive);
}

// The result is set from inside the guarded handler, so an exception before a successful move
// leaves it false.
bool LocateDialog::findFrom(int from) {
  bool found = false;
  guarded(this, [&] {
    if (!ds_ || !ds_->isActive()) return;
    const data::Field* f = ds_->findField(fields_->currentData().toString());
    const QString wanted = value_->text().trimmed();
    if (!f || wanted.isEmpty()) return;
    ds_->checkBrowseMode();  // a row being edited is saved first, as any move does
    // Counted after the pending row is saved, as saving may change the number of rows.
    const int rows = ds_->rowCount();
    for (int row = std::max(0, from); row < rows && !found; ++row)
      if (rowMatches(row, *f, wanted)) found = ds_->moveToRow(row);
    if (!found) information(this, QStringLiteral("No se ha encontrado el valor buscado."));
  });
  return found;
}

bool LocateDialog::findFirst() { return findFrom(0); }

bool LocateDialog::findNext() {
  // The search doesn't wrap round: with 10 rows and row 9 current it starts at 10, tests nothing
  // and shows the not-found message. A current row of -1 starts at 0.
  return findFrom(ds_ && ds_->isActive() ? ds_->currentRow() + 1 : 0);
}

}  // namespace tav::ui
