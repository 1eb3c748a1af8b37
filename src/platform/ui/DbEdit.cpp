/*
 * Edits a field's text in one line, as a plain memo or as rich text. The three widgets share one
 * cycle: typing raises dirty_, commit() lowers it and writes the text, or null when it is empty,
 * and read() lowers it and shows the field again. DbEdit also limits what can be typed. editMemo()
 * stands outside this cycle and works on the field and its dataset directly.
 */
#include "ui/DbEdit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Formats.h"
#include "core/Text.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MaskValidator.h"

namespace tav::ui {

using dbf::FieldType;

namespace {}  // namespace

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent) {
  link_ = new DbFieldLink(
      this, [this] { read(); }, [this] { return commit(); });
  link_->takeEscapeWhile([this] { return dirty_; });
  connect(this, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
}

void DbEdit::setField(data::TableDataset* ds, const QString& field) {
  // The link comes first, as updateValidator() looks at its field. The read at the end is needed
  // because setText() cuts text at the length limit: going from a field of 10 characters to one of
  // 30, text set under the old limit would stop at 10.
  link_->setField(ds, field);
  updateValidator();
  link_->read();
}

void DbEdit::setMask(const QString& picture) {
  mask_ = picture;
  updateValidator();
}

void DbEdit::setUpperCase(bool on) {
  upperCase_ = on;
  updateValidator();
}

void DbEdit::updateValidator() {
  const data::Field* f = field();
  // A picture from setMask() beats the field's own. Without either, a number field gets the number
  // validator even when upper case is on, and other fields get a validator only for upper case.
  const QString picture = !mask_.isEmpty() ? mask_ : f ? f->editMask().picture() : QString();
  // setValidator() does not delete the validator it replaces, so each call would leave one more
  // behind.
  delete validator();
  if (picture.isEmpty() && f && data::isNumberType(f->type()))
    setValidator(numberValidator(f->decimals(), this));
  else
    setValidator(picture.isEmpty() && !upperCase_ ? nullptr
                                                  : new MaskValidator(picture, this, upperCase_));
  setMaxLength(f && f->type() == FieldType::Character && f->size() > 0 ? f->size() : 32767);
}

void DbEdit::setDecimals(int decimals) {
  decimals_ = decimals;
  read();
}

QString DbEdit::shown() const {
  const data::Field* f = field();
  if (!f) return {};
  const QVariant v = f->value();
  if (v.isNull()) return {};
  // Long and AutoInc values go past the number formatting to asString(). A decimals_ of 0 is a
  // real setting, so only a negative one falls back on the field's decimals.
  if (data::isNumberType(f->type()) && f->type() != FieldType::Long &&
      f->type() != FieldType::AutoInc)
    return core::formatNumber(v.toDouble(), decimals_ >= 0 ? decimals_ : f->decimals());
  if (data::isTextType(f->type())) return core::trimRight(v.toString());
  return f->asString();
}

void DbEdit::read() {
  dirty_ = false;
  const data::Field* f = field();
  // Entering edit state re-reads the row: keep the text (and what is selected) when it is the same.
  if (const QString s = shown(); s != text()) setText(s);
  setReadOnly(!link_->canModify());
  setAlignment(f && data::isNumberType(f->type()) ? Qt::AlignRight : Qt::AlignLeft);
}

bool DbEdit::commit() {
  if (!dirty_ || !field()) return true;
  dirty_ = false;
  // Written even when it equals the stored value: what the user typed goes through the field's
  // checks.
  const QString t = text();
  return link_->write(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  commit();
}

void DbEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    commit();
    e->ignore();  // the form takes it on to the next box
    return;
  }
  if (!isReadOnly() && !e->text().isEmpty() && !link_->beginEdit()) return;
  QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent) {
  link_ = new DbFieldLink(
      this, [this] { read(); }, [this] { return commit(); });
  link_->takeEscapeWhile([this] { return dirty_; });
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also comes from setPlainText() in read(), unlike the textEdited of a line edit,
    // so changes made while filling are left out.
    if (!link_->filling()) dirty_ = true;
  });
}

void DbMemo::setField(data::TableDataset* ds, const QString& field) { link_->setField(ds, field); }

void DbMemo::read() {
  dirty_ = false;
  const data::Field* f = field();
  const QString text = f ? f->value().toString() : QString();
  if (text != toPlainText()) setPlainText(text);
  setReadOnly(!link_->canModify());
}

bool DbMemo::commit() {
  if (!dirty_ || !field()) return true;
  dirty_ = false;
  const QString t = toPlainText();
  // Unlike in DbEdit, text equal to the stored value is not written.
  if (t == field()->value().toString()) return true;
  return link_->write(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbMemo::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  commit();
}

void DbMemo::mouseDoubleClickEvent(QMouseEvent* e) {
  // Pending text is written first, because the window starts from the field's value, not from this
  // widget's text. If the write is refused, or the field cannot be changed, the double click keeps
  // its usual effect.
  if (!commit() || !field()) return QPlainTextEdit::mouseDoubleClickEvent(e);
  if (!link_->canModify()) return QPlainTextEdit::mouseDoubleClickEvent(e);
  editMemo(this, field());
}

bool editMemo(QWidget* parent, data::Field* field) {
  if (!field) return false;
  auto* form = new QDialog(parent);
  form->setWindowTitle(field->displayLabel());
  auto* edit = new QPlainTextEdit(form);
  edit->setPlainText(field->value().toString());
  // Fixed when the window opens: a memo that cannot be changed is still shown for reading, and
  // "Aceptar" then writes nothing.
  const bool writable = field->dataset().canModify() && !field->readOnly();
  edit->setReadOnly(!writable);
  auto* buttons = new QDialogButtonBox(form);
  QPushButton* ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(form);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  form->resize(560, 380);
  makeOkButton(form, ok, [field, edit, writable] {
    if (!writable) return;
    const QString t = edit->toPlainText();
    // Leaves before edit(), so accepting unchanged text does not put the row into edit state.
    if (t == field->value().toString()) return;
    data::TableDataset& ds = field->dataset();
    if (!ds.isEditing()) ds.edit();
    field->setValue(t.isEmpty() ? QVariant() : QVariant(t));
  });
  makeCancelButton(form, cancel);
  return execAndDelete(form) == QDialog::Accepted && writable;
}

// ---------------------------------------------------------------- DbRichEdit

DbRichEdit::DbRichEdit(QWidget* parent) : QTextEdit(parent) {
  link_ = new DbFieldLink(
      this, [this] { read(); }, [this] { return commit(); });
  link_->takeEscapeWhile([this] { return dirty_; });
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (!link_->filling()) dirty_ = true;
  });
}

void DbRichEdit::setField(data::TableDataset* ds, const QString& field) {
  link_->setField(ds, field);
}

void DbRichEdit::read() {
  dirty_ = false;
  const data::Field* f = field();
  const QString text = f ? f->value().toString() : QString();
  if (Qt::mightBeRichText(text))
    setHtml(text);
  else
    setPlainText(text);
  setReadOnly(!link_->canModify());
}

bool DbRichEdit::commit() {
  if (!dirty_ || !field()) return true;
  dirty_ = false;
  // toHtml() gives a whole page of markup even for an empty document, so emptiness is asked of the
  // document. A memo that held plain text becomes HTML with its first edit.
  return link_->write(document()->isEmpty() ? QVariant() : QVariant(toHtml()));
}

void DbRichEdit::focusOutEvent(QFocusEvent* e) {
  QTextEdit::focusOutEvent(e);
  commit();
}

}  // namespace tav::ui
