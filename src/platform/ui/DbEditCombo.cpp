/*
 * Joins a free-text edit to a list of suggestions; the field's text need not be in the list.
 * Typing and choosing both raise dirty_ and end in commit(), which writes the text shown, while
 * read() shows the field's value and lowers the flag.
 */
#include "ui/DbEditCombo.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/Text.h"
#include "ui/MaskValidator.h"

namespace tav::ui {

DbEditCombo::DbEditCombo(QWidget* parent) : QComboBox(parent) {
  // lineEdit() is null until the combo is editable, so this has to come before the connections
  // below.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  link_ = new DbFieldLink(
      this, [this] { read(); }, [this] { return commit(); });
  link_->takeEscapeWhile([this] { return dirty_; });
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { dirty_ = true; });
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (link_->filling() || index < 0) return;
    // setEditText() does not emit textEdited, so the flag is raised here for commit() to act.
    dirty_ = true;
    setEditText(itemText(index));
    commit();
  });
}

void DbEditCombo::setField(data::TableDataset* ds, const QString& field) {
  link_->setField(ds, field);
  updateValidator();
  // Reads again once the length limit is that of the new field, since a shorter one cuts the text.
  link_->read();
}

void DbEditCombo::setUpperCase(bool on) {
  upperCase_ = on;
  updateValidator();
}

void DbEditCombo::updateValidator() {
  const data::Field* f = field();
  lineEdit()->setValidator(upperCase_ ? new MaskValidator(QString(), this, true) : nullptr);
  lineEdit()->setMaxLength(f && f->size() > 0 ? f->size() : 32767);
}

void DbEditCombo::setList(const QStringList& values) {
  const bool was = blockSignals(true);
  clear();
  addItems(values);
  blockSignals(was);
  link_->read();
}

QStringList DbEditCombo::list() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

void DbEditCombo::read() {
  dirty_ = false;
  const data::Field* f = field();
  const QString v = f && !f->value().isNull() ? core::trimRight(f->value().toString()) : QString();
  const bool was = blockSignals(true);
  // A value outside the list gives index -1, and setEditText() then shows it all the same.
  setCurrentIndex(findText(v, Qt::MatchExactly));
  if (currentText() != v) setEditText(v);
  blockSignals(was);
  lineEdit()->setReadOnly(!link_->canModify());
}

bool DbEditCombo::commit() {
  if (!dirty_ || !field()) return true;
  dirty_ = false;
  QString t = currentText();
  // A chosen list entry does not pass through the validator, so upper case is applied here as
  // well.
  if (upperCase_) t = t.toUpper();
  return link_->write(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbEditCombo::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  commit();
}

void DbEditCombo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    commit();
    e->ignore();
    return;
  }
  if (!lineEdit()->isReadOnly() && !e->text().isEmpty() && !link_->beginEdit()) return;
  QComboBox::keyPressEvent(e);
}

}  // namespace tav::ui
