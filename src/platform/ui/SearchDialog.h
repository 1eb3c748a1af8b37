#pragma once
// The search dialog "Buscar": the user types the start of a value in the dataset's current order
// and the dataset moves, at each key, to the first row whose key is not before what was typed.
// "Aceptar" stays there; "Cancelar" goes back to the row the search started from.
//
// A dataset without an active tag is searched by the start of one field (the one given, else the
// first visible field), without regard to case.
#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "data/TableDataset.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tav::ui {

class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SearchDialog(data::TableDataset* ds, QWidget* parent = nullptr,
                        const QString& field = {});

  // Upper-cases what is typed (the codes of most tables are stored in capitals).
  void setUpperCase(bool on);
  QLineEdit* edit() const { return edit_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  // Moves the dataset as typing `text` does.
  void search(const QString& text);

 private:
  QVariant keyFor(const QString& text) const;

  QPointer<data::TableDataset> ds_;
  QString field_;  // searched when there is no active tag
  dbf::FieldType keyType_ = dbf::FieldType::Character;
  std::uint32_t start_ = 0;
  QLabel* label_;
  QLineEdit* edit_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace tav::ui
