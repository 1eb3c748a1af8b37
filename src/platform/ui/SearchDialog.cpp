/*
 * Moves a dataset while the user types. The constructor settles how: with an active tag it notes
 * the key's type, and search() turns the text into such a key for findNearest(); without one it
 * picks a field, and a field_ that is not empty sends search() to locate(). It also keeps the
 * starting bookmark, which Cancel goes back to.
 */
#include "ui/SearchDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Formats.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MaskValidator.h"

namespace tav::ui {

SearchDialog::SearchDialog(data::TableDataset* ds, QWidget* parent, const QString& field)
    : QDialog(parent), ds_(ds) {
  setWindowTitle(QStringLiteral("Buscar"));
  label_ = new QLabel(this);
  edit_ = new QLineEdit(this);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  setEnterAccepts(this);  // Enter searches
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  setMinimumWidth(320);

  QString shown;
  if (ds && ds->isActive()) {
    if (!ds->tagName().isEmpty()) {
      // Without a key field the tag's name is shown and keyType_ stays Character, so the key is
      // the text itself.
      const data::Field* f = ds->keyField();
      if (f) keyType_ = f->type();
      shown = f ? f->displayLabel() : ds->tagName();
    } else {
      field_ = field;
      if (field_.isEmpty())
        for (int i = 0; i < ds->fieldCount() && field_.isEmpty(); ++i)
          if (ds->field(i)->visible() && data::isTextType(ds->field(i)->type()))
            field_ = ds->field(i)->name();
      if (const data::Field* f = ds->findField(field_)) shown = f->displayLabel();
    }
    start_ = ds->bookmark();
  }
  label_->setText(QStringLiteral("Buscar por: %1").arg(shown));

  // textEdited comes from typing, not from setText(), so code that fills the box has to call
  // search() itself.
  connect(edit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { guarded(this, [&] { search(text); }); });
  makeOkButton(this, ok_);
  // ds_ is a QPointer, null once the dataset is destroyed; a start_ of 0 counts as no row to go
  // back to.
  makeCancelButton(this, cancel_, [this] {
    if (ds_ && ds_->isActive() && start_ != 0 && ds_->bookmark() != start_)
      ds_->gotoBookmark(start_);
  });
}

void SearchDialog::setUpperCase(bool on) {
  // setValidator() does not delete the one before. search() also takes the validator's presence as
  // the sign to upper-case.
  delete edit_->validator();
  edit_->setValidator(on ? new MaskValidator(QString(), edit_, true) : nullptr);
}

QVariant SearchDialog::keyFor(const QString& text) const {
  if (data::isNumberType(keyType_)) {
    bool ok = false;
    const double n = core::parseNumber(text, &ok);
    return ok ? QVariant(n) : QVariant();
  }
  if (keyType_ == dbf::FieldType::Date) {
    const QDate d = core::parseDate(text);
    return d.isValid() ? QVariant(d) : QVariant();
  }
  return text;
}

void SearchDialog::search(const QString& typed) {
  if (!ds_ || !ds_->isActive()) return;
  // search() can be called directly, past the validator, so the upper-casing is done here as well.
  const QString text = edit_->validator() ? typed.toUpper() : typed;
  if (text.isEmpty()) {
    ds_->first();
    return;
  }
  if (!field_.isEmpty()) {
    ds_->locate(field_, text, {.caseInsensitive = true, .partialKey = true});
    return;
  }
  const QVariant key = keyFor(text);
  if (key.isNull()) return;  // a number or date not yet complete: stay
  ds_->findNearest(key);
}

}  // namespace tav::ui
