#pragma once
// What binds a widget to a dataset.
//
// DbFieldLink ties one widget to one field: it fills the widget when the row, the state or the
// field change, and writes the widget's value back through the field (in the guard: a refused
// value shows the error box and the widget shows the field's old value again).
//
// Widgets write what the user typed when they lose the focus. Whoever posts a row without taking
// the focus (the navigator's buttons, a form's code) first calls commitEdits(dataset), which makes
// every bound widget of that dataset write what it still holds.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

#include "data/TableDataset.h"

class QWidget;

namespace tav::ui {

// Makes every widget bound to ds write a value still being typed. Returns false when one of them
// was refused (the error box has been shown).
bool commitEdits(data::TableDataset* ds);

// Registers a widget's commit with a dataset (used by the Db widgets; a child of the dataset,
// gone with the widget).
class DbEditorLink : public QObject {
  Q_OBJECT
 public:
  DbEditorLink(data::TableDataset* ds, QWidget* widget, std::function<bool()> commit);
  bool commit();

 private:
  QPointer<QWidget> widget_;
  std::function<bool()> commit_;
};

class DbFieldLink : public QObject {
  Q_OBJECT
 public:
  // read fills the widget from field() (null when unbound); commit writes a pending value.
  DbFieldLink(QWidget* widget, std::function<void()> read, std::function<bool()> commit = {});

  void setField(data::TableDataset* ds, const QString& field);
  data::TableDataset* dataset() const { return ds_; }
  const QString& fieldName() const { return fieldName_; }
  data::Field* field() const;  // null when unbound, closed or missing

  // Whether the user may change the value now (the dataset can be modified, the field is not
  // read-only).
  bool canModify() const;
  // Puts the dataset in edit state (through the guard); false when it could not.
  bool beginEdit();
  // Writes v into the field (edit state first), through the guard. On a refusal the widget is
  // filled again with the field's value. Returns whether the value was taken.
  bool write(const QVariant& v);
  // Fills the widget now; while it does, filling() is true so that change signals are ignored.
  void read();
  bool filling() const { return filling_; }
  // Escape pressed in the widget while `pending` says it holds a value not yet written takes that
  // value back (the widget is filled again from the field) and goes no further: the form around
  // it closes only at the next Escape. Taken before the widget's own key handling, so that every
  // box gets the rule as it is, whatever its Qt base makes of Escape.
  void takeEscapeWhile(std::function<bool()> pending);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* widget_;
  std::function<void()> read_;
  std::function<bool()> commit_;
  std::function<bool()> pending_;
  QPointer<data::TableDataset> ds_;
  QString fieldName_;
  QPointer<DbEditorLink> editorLink_;
  QList<QMetaObject::Connection> connections_;
  bool filling_ = false;
};

}  // namespace tav::ui
