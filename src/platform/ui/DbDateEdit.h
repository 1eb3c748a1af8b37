#pragma once
// Dates and numbers bound to fields. Dates are typed as dd/mm/yyyy or picked from a calendar; an
// empty edit is a blank (null) date. Numbers go through a spin box with the field's decimals.
#include <QDate>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "data/TableDataset.h"
#include "ui/DbLink.h"

namespace tav::ui {

// A date as it is typed: dd/mm/yyyy with one or two digits for day and month and two or four for
// the year ("3/2/26"), or the digits alone, ddmmyyyy or ddmmyy ("31122026", "311226"). Two-digit
// years below 50 are of this century. Null when the text is no date of the calendar ("31022026").
QDate parseTypedDate(const QString& text);

// A line edit for a date "dd/MM/yyyy" with a calendar button; a date typed otherwise is shown so
// once the box is left. Not bound to data (the grid uses it as its date editor). It takes the
// dates parseTypedDate reads.
class DateLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateLineEdit(QWidget* parent = nullptr);
  // The date typed (parseTypedDate); null when the edit is empty or holds no valid date.
  QDate date() const;
  void setDate(const QDate& date);  // a null date empties the edit
  // Opens the calendar under the edit.
  void showCalendar();

 signals:
  void datePicked(const QDate& date);
};

class DbDateEdit : public DateLineEdit {
  Q_OBJECT
 public:
  explicit DbDateEdit(QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  // Writes the text typed: empty is a blank date, anything that is not a date is refused. A date
  // taken is shown again as dd/mm/yyyy.
  bool commit();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void read();
  DbFieldLink* link_;
  bool dirty_ = false;
};

class DbSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit DbSpinEdit(QWidget* parent = nullptr);
  // The range is the field's (when it has one) unless setRange is called afterwards.
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  bool commit();

  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;

 protected:
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void read();
  DbFieldLink* link_;
  bool dirty_ = false;
};

}  // namespace tav::ui
