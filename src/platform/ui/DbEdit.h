#pragma once
// Text widgets bound to a field: a one-line edit with the field's input mask, a memo editor and a
// rich-text editor. Each writes what was typed when it loses the focus (or on Enter for DbEdit).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "data/TableDataset.h"
#include "ui/DbLink.h"

namespace tav::ui {

class MaskValidator;

class DbEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DbEdit(QWidget* parent = nullptr);
  // Binds the edit; its mask is the field's edit mask unless setMask gave one.
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  // A picture that replaces the field's mask ("" to go back to the field's).
  void setMask(const QString& picture);
  void setUpperCase(bool on);
  // Numbers shown with this many decimals instead of the field's (-1: the field's).
  void setDecimals(int decimals);
  // Writes the text into the field when it differs from what the field shows; false on a refusal.
  bool commit();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void read();
  void updateValidator();
  QString shown() const;  // the field's value as this edit shows it

  DbFieldLink* link_;
  QString mask_;
  bool upperCase_ = false;
  bool dirty_ = false;
  int decimals_ = -1;
};

class DbMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DbMemo(QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  bool commit();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;  // opens the memo editor window

 private:
  void read();
  DbFieldLink* link_;
  bool dirty_ = false;
};

// Rich text kept in a memo as HTML; a memo holding plain text is shown as such.
class DbRichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit DbRichEdit(QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }
  bool commit();

 protected:
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void read();
  DbFieldLink* link_;
  bool dirty_ = false;
};

// The memo editor window: edits the memo of the current row of the field's dataset in a larger
// window; "Aceptar" writes it (the row stays in edit state until it is posted), "Cancelar" leaves
// it. Returns whether the memo was written.
bool editMemo(QWidget* parent, data::Field* field);

}  // namespace tav::ui
