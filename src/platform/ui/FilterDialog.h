#pragma once
// The filter dialog: one line per field (its label, a comparison and a value); the lines with a
// value make a condition that every row shown must meet. Each value is converted to its field's
// type and given to the condition as an operand, never pasted into filter text: what the user
// types is data, whatever quotes or words it holds.
//
// Besides the comparisons, a line may ask for an empty field ("vacío", no value needed). The lines
// filled in must all hold ("todas (y)", the default) or at least one of them ("alguna (o)").
//
// "Aceptar" sets the filter, "Quitar filtro" removes it, "Cancelar" leaves the dataset as it was.
// The values typed are kept with the dataset and shown again the next time the dialog opens on it.
//
// A search form may narrow it: only some fields offered (setFields), and text compared by its
// start (setMatchStart), the way a user looks a person up by the first letters of a surname.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "data/Condition.h"
#include "data/TableDataset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tav::ui {

class FilterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FilterDialog(data::TableDataset* ds, QWidget* parent = nullptr);

  // Offers only these fields, in this order; the value box of the first one takes the focus.
  void setFields(const QStringList& fields);
  // Text fields compared with "=" match when their value starts with the text typed, "%" in it
  // standing for any run of characters; blank text matches only blank values.
  void setMatchStart(bool on) { matchStart_ = on; }

  // Sets the line of a field (by name); an empty text leaves the field out.
  void setLine(const QString& field, data::CompareOp op, const QString& text);
  // Sets the line of a field to "vacío" (the field holds nothing).
  void setBlankLine(const QString& field);
  // Whether one line holding is enough ("alguna (o)") rather than all of them.
  void setAnyLine(bool any);
  // The condition of the lines filled in. Throws data::ValidationError naming the field when a
  // value does not convert to its field's type.
  data::Condition condition() const;
  // Sets the dataset's filter to condition() (Aceptar) / removes it (Quitar filtro). With
  // setMatchStart the text lines compared with "=" filter by their start instead.
  void apply();
  void removeFilter();

  QPushButton* okButton() const { return ok_; }
  QPushButton* clearButton() const { return clear_; }

 private:
  struct Line {
    QString field;
    QComboBox* op;
    QLineEdit* value;
    QLabel* label;
  };
  void remember() const;
  bool filled(const Line& line) const;
  bool matchesStart(const Line& line) const;

  QPointer<data::TableDataset> ds_;
  QList<Line> lines_;
  QComboBox* combine_;
  QPushButton* ok_;
  QPushButton* clear_;
  bool matchStart_ = false;
};

}  // namespace tav::ui
