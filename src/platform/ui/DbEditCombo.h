#pragma once
// An editable drop-down bound to a text field: it offers a list of values, and whatever is typed
// is stored as well. The list is only an offer: a typed value is not added to it. What was typed
// is written when the box loses the focus, on Enter, or when the form commits its edits; a value
// chosen from the list is written at once.
#include <QComboBox>
#include <QStringList>

#include "data/TableDataset.h"
#include "ui/DbLink.h"

namespace tav::ui {

class DbEditCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit DbEditCombo(QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  // Letters typed become upper case.
  void setUpperCase(bool on);
  // Replaces the values offered; the box keeps showing the field's value.
  void setList(const QStringList& values);
  QStringList list() const;
  // Writes the text into the field when it was typed; false on a refusal.
  bool commit();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void read();
  void updateValidator();
  DbFieldLink* link_;
  bool upperCase_ = false;
  bool dirty_ = false;
};

}  // namespace tav::ui
