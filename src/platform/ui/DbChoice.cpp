/*
 * Binds four choosing widgets to a dataset field, each through its own DbFieldLink, whose callback
 * is the widget's read(). A user's choice is written through the link at once and the field is
 * then read back, so the widget shows what the field holds rather than what was clicked. The two
 * drop-downs refill their lists with signals blocked and then read again, because the selection is
 * taken from the field.
 */
#include "ui/DbChoice.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "core/Text.h"

namespace tav::ui {

namespace {

// The stored value as the items compare it: text without trailing blanks.
QString storedText(const data::Field* f) {
  if (!f) return {};
  if (data::isTextType(f->type())) return core::trimRight(f->value().toString());
  return f->asString();
}

}  // namespace

// ---------------------------------------------------------------- DbCheckBox

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  link_ = new DbFieldLink(this, [this] { read(); });
}

void DbCheckBox::setField(data::TableDataset* ds, const QString& field) {
  link_->setField(ds, field);
}

void DbCheckBox::read() {
  const data::Field* f = field();
  bool on = false;
  if (f && f->type() == dbf::FieldType::Logical)
    on = f->asBoolean();
  else if (f)
    on = storedText(f).compare(checked_, Qt::CaseInsensitive) == 0;
  // setChecked() does not pass through nextCheckState(), so showing a value does not write one.
  setChecked(on);
  // Without a field the box stays enabled and works as a plain check box.
  setEnabled(link_->canModify() || !f);
}

// Runs on a click in place of Qt's own toggling. The box is not flipped here: the opposite value
// is written and read back, so a refused write leaves the old state showing. A text such as "X"
// counts as off, and the next click writes "S".
void DbCheckBox::nextCheckState() {
  const data::Field* f = field();
  if (!f) return QCheckBox::nextCheckState();
  const bool on = !isChecked();
  if (f->type() == dbf::FieldType::Logical)
    link_->write(on);
  else
    link_->write(on ? checked_ : unchecked_);
  link_->read();
}

// ---------------------------------------------------------------- DbRadioGroup

DbRadioGroup::DbRadioGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  link_ = new DbFieldLink(this, [this] { read(); });
  buttons_ = new QButtonGroup(this);
  buttons_->setExclusive(true);
  grid_ = new QGridLayout(this);
  connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
    if (link_->filling() || id < 0 || id >= items_.size()) return;
    link_->write(items_[id].second);
    link_->read();
  });
}

void DbRadioGroup::setField(data::TableDataset* ds, const QString& field) {
  link_->setField(ds, field);
}

void DbRadioGroup::setItems(const ChoiceList& items, int columns) {
  for (QAbstractButton* b : buttons_->buttons()) delete b;
  items_ = items;
  columns = std::max(1, columns);
  // Rows are rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, so item 4 lands in row 1,
  // column 1, and the last column holds one button.
  const int perColumn = (int(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i].first, this);
    // The id is the item's index; the click handler and read() use it to pair a button with its
    // entry in items_.
    buttons_->addButton(b, i);
    grid_->addWidget(b, i % std::max(1, perColumn), i / std::max(1, perColumn));
  }
  link_->read();
}

int DbRadioGroup::checkedItem() const { return buttons_->checkedId(); }

void DbRadioGroup::read() {
  const QString v = storedText(field());
  buttons_->setExclusive(false);  // lets every button go off when the value is none of them
  for (int i = 0; i < items_.size(); ++i)
    buttons_->button(i)->setChecked(field() && core::trimRight(items_[i].second) == v);
  buttons_->setExclusive(true);
  for (QAbstractButton* b : buttons_->buttons()) b->setEnabled(link_->canModify());
}

// ---------------------------------------------------------------- DbComboBox

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent) {
  link_ = new DbFieldLink(this, [this] { read(); });
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (link_->filling() || index < 0) return;
    const QVariant stored = itemData(index);
    link_->write(stored.toString().isEmpty() ? QVariant() : stored);
    link_->read();
  });
}

void DbComboBox::setField(data::TableDataset* ds, const QString& field) {
  link_->setField(ds, field);
}

void DbComboBox::setItems(const ChoiceList& items) {
  items_ = items;
  rebuild();
}

void DbComboBox::setAllowClear(bool on) {
  allowClear_ = on;
  rebuild();
}

void DbComboBox::rebuild() {
  const bool was = blockSignals(true);
  clear();
  if (allowClear_) addItem(QString(), QString());
  for (const auto& [shown, stored] : items_) addItem(shown, stored);
  blockSignals(was);
  link_->read();
}

void DbComboBox::read() {
  const QString v = storedText(field());
  int found = -1;
  // The loop runs to the end, so among items with equal stored text the last one is taken. For a
  // blank field only an item whose data is truly empty matches, not one made of spaces.
  for (int i = 0; i < count(); ++i)
    if (core::trimRight(itemData(i).toString()) == v &&
        (!v.isEmpty() || itemData(i).toString().isEmpty()))
      found = i;
  // A stored value that is none of the items stays visible: the list would otherwise hide it.
  const int extra = findData(QStringLiteral("\x01unlisted"));
  // That entry was added at the end of the list, so removing it leaves the index in found valid.
  if (extra >= 0) removeItem(extra);
  if (found < 0 && !v.isEmpty()) {
    addItem(v, QStringLiteral("\x01unlisted"));
    found = count() - 1;
  }
  setCurrentIndex(found);
  setEnabled(link_->canModify() || !field());
}

// ---------------------------------------------------------------- DbLookupCombo

DbLookupCombo::DbLookupCombo(QWidget* parent) : QComboBox(parent) {
  link_ = new DbFieldLink(this, [this] { read(); });
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (link_->filling() || index < 0) return;
    const QVariant key = itemData(index);
    link_->write(key.isNull() ? QVariant() : key);
    link_->read();
  });
}

void DbLookupCombo::setField(data::TableDataset* ds, const QString& field) {
  link_->setField(ds, field);
}

void DbLookupCombo::setLookup(data::TableDataset* source, const QString& keyField,
                              const QString& displayField) {
  // Without this the old source would go on rebuilding the list, and setting one source twice
  // would rebuild it twice per change.
  if (sourceChanged_) disconnect(sourceChanged_);
  source_ = source;
  keyField_ = keyField;
  displayField_ = displayField;
  if (source)
    sourceChanged_ =
        connect(source, &data::TableDataset::dataChanged, this, &DbLookupCombo::rebuild);
  rebuild();
}

void DbLookupCombo::setAllowClear(bool on) {
  allowClear_ = on;
  rebuild();
}

void DbLookupCombo::rebuild() {
  const bool was = blockSignals(true);
  clear();
  if (allowClear_) addItem(QString(), QVariant());
  // source_ is a QPointer, so a deleted dataset counts as none. Without an open source the list
  // holds at most the blank entry before read() runs.
  if (source_ && source_->isActive()) {
    const data::Field* key = source_->findField(keyField_);
    const data::Field* shown = source_->findField(displayField_);
    if (key && shown)
      source_->forEachRow([&] {
        addItem(core::trimRight(shown->asString()), key->value());
        return true;
      });
  }
  blockSignals(was);
  link_->read();
}

void DbLookupCombo::read() {
  const data::Field* f = field();
  // The entry of a stored value missing from the list goes, with the value it stood for.
  for (int i = count() - 1; i >= 0; --i)
    if (itemData(i, kNotInList).toBool()) removeItem(i);
  int found = -1;
  if (f && !f->isNull()) {
    const QVariant v = f->value();
    // Here the first match wins. Null keys are skipped, so neither the blank entry nor a row
    // without a key can stand for a stored value.
    for (int i = 0; i < count() && found < 0; ++i) {
      const QVariant k = itemData(i);
      if (k.isNull()) continue;
      // Text keys are compared without padding, since the two fields may differ in width; other
      // keys go by the comparison for the field's type.
      if (data::isTextType(f->type())
              ? core::trimRight(k.toString()) == core::trimRight(v.toString())
              : data::compareFieldValue(f->type(), v, k) == 0)
        found = i;
    }
    // A value that is not in the list (a person no longer among the teachers) is shown as it is
    // stored rather than as a blank, so nobody takes it for lost.
    if (found < 0) {
      const bool was = blockSignals(true);
      // The entry carries the stored value itself, so choosing it writes the same value; the mark
      // goes in a role of its own.
      addItem(core::trimRight(f->asString()), v);
      found = count() - 1;
      setItemData(found, true, kNotInList);
      blockSignals(was);
    }
  }
  setCurrentIndex(found);
  setEnabled(link_->canModify() || !f);
}

}  // namespace tav::ui
