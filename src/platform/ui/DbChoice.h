#pragma once
// Widgets that choose a value for a field: a check box, a group of radio buttons, a drop-down of
// shown/stored pairs and a drop-down of the rows of another dataset. Each writes at once when the
// user chooses.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QPointer>

#include "data/TableDataset.h"
#include "ui/DbLink.h"

class QButtonGroup;
class QGridLayout;

namespace tav::ui {

using ChoiceList = QList<QPair<QString, QString>>;  // shown, stored

// A logical field is true or false; a text field stores the checked and unchecked values
// ("S"/"N" unless set otherwise).
class DbCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit DbCheckBox(const QString& text = {}, QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }

 protected:
  void nextCheckState() override;

 private:
  void read();
  DbFieldLink* link_;
  QString checked_ = QStringLiteral("S"), unchecked_ = QStringLiteral("N");
};

class DbRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit DbRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  // One radio button per pair, laid out in `columns` columns, filled column by column.
  void setItems(const ChoiceList& items, int columns = 1);
  int checkedItem() const;  // -1 when the stored value is none of the items

 private:
  void read();
  DbFieldLink* link_;
  ChoiceList items_;
  QButtonGroup* buttons_;
  QGridLayout* grid_;
};

// A drop-down list of fixed items. The stored value of the chosen item goes to the field; a value
// stored that is none of the items shows as it is, and an empty first choice clears the field
// when setAllowClear is on.
class DbComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DbComboBox(QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  void setItems(const ChoiceList& items);
  void setAllowClear(bool on);

 private:
  void read();
  void rebuild();
  DbFieldLink* link_;
  ChoiceList items_;
  bool allowClear_ = false;
};

// A drop-down of the rows of another dataset, showing displayField and storing keyField of the
// chosen row. The list is read again when that dataset's rows change.
class DbLookupCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit DbLookupCombo(QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  void setLookup(data::TableDataset* source, const QString& keyField, const QString& displayField);
  void setAllowClear(bool on);

 private:
  // The role that marks the entry added for a stored value missing from the list.
  static constexpr int kNotInList = Qt::UserRole + 1;
  void read();
  void rebuild();
  DbFieldLink* link_;
  QPointer<data::TableDataset> source_;
  QString keyField_, displayField_;
  QMetaObject::Connection sourceChanged_;
  bool allowClear_ = false;
};

}  // namespace tav::ui
