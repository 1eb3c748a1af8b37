#pragma once
// The locate dialog: finds a row by the value of any field, at the start of the field or
// anywhere in it, without regard to case. "Buscar" finds the first such row in the current order,
// "Siguiente" the next one after the current row.
#include <QDialog>
#include <QPointer>

#include "data/TableDataset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tav::ui {

class LocateDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LocateDialog(data::TableDataset* ds, QWidget* parent = nullptr);

  QComboBox* fieldBox() const { return fields_; }
  QLineEdit* valueEdit() const { return value_; }
  QRadioButton* startButton() const { return atStart_; }
  QRadioButton* anywhereButton() const { return anywhere_; }
  QPushButton* firstButton() const { return first_; }
  QPushButton* nextButton() const { return next_; }

  // Chooses the field (by name) and the value to look for.
  void setSearch(const QString& field, const QString& value, bool anywhere = false);
  // Move the dataset to the first / next matching row; false (and unmoved, after the message
  // "No se ha encontrado el valor buscado.") when there is none.
  bool findFirst();
  bool findNext();

 private:
  bool findFrom(int row);
  bool rowMatches(int row, const data::Field& f, const QString& wanted) const;

  QPointer<data::TableDataset> ds_;
  QComboBox* fields_;
  QLineEdit* value_;
  QRadioButton* atStart_;
  QRadioButton* anywhere_;
  QPushButton* first_;
  QPushButton* next_;
};

}  // namespace tav::ui
