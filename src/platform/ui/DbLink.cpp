/*
 * Keeps a widget and a dataset field in step. Dataset signals lead to read(), which fills the
 * widget; write() goes the other way, through edit state and then the field. A link with a commit
 * function also hangs a DbEditorLink on the dataset, and commitEdits() finds the pending editors
 * by walking those children.
 */
#include "ui/DbLink.h"

#include <QKeyEvent>
#include <QWidget>

#include "ui/Guard.h"

namespace tav::ui {

bool commitEdits(data::TableDataset* ds) {
  if (!ds) return true;
  bool ok = true;
  // commit() stands before ok in the test, so the remaining widgets still write their values after
  // one was refused.
  for (DbEditorLink* link : ds->findChildren<DbEditorLink*>(QString(), Qt::FindDirectChildrenOnly))
    ok = link->commit() && ok;
  return ok;
}

DbEditorLink::DbEditorLink(data::TableDataset* ds, QWidget* widget, std::function<bool()> commit)
    : QObject(ds), widget_(widget), commit_(std::move(commit)) {
  connect(widget, &QObject::destroyed, this, &QObject::deleteLater);
}

// A widget already gone or a missing commit function counts as success, as there is nothing to
// write.
bool DbEditorLink::commit() { return !widget_ || !commit_ || commit_(); }

DbFieldLink::DbFieldLink(QWidget* widget, std::function<void()> read, std::function<bool()> commit)
    : QObject(widget), widget_(widget), read_(std::move(read)), commit_(std::move(commit)) {}

void DbFieldLink::setField(data::TableDataset* ds, const QString& field) {
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  // The old link is a child of the previous dataset; left there, that dataset's commitEdits()
  // would still call this widget. If the dataset took it along, the QPointer is null and the
  // delete does nothing.
  delete editorLink_;
  ds_ = ds;
  fieldName_ = field;
  if (ds) {
    auto refresh = [this] { read(); };
    connections_ << connect(ds, &data::TableDataset::scrolled, this, refresh)
                 << connect(ds, &data::TableDataset::dataChanged, this, refresh)
                 << connect(ds, &data::TableDataset::stateChanged, this, refresh)
                 << connect(ds, &data::TableDataset::fieldChanged, this, [this](int index) {
                      // A negative index refills the widget whatever its field; otherwise only the
                      // bound field's own index does.
                      const data::Field* f = this->field();
                      if (index < 0 || (f && f->index() == index)) read();
                    });
    if (commit_) editorLink_ = new DbEditorLink(ds, widget_, commit_);
  }
  // Also runs when unbound, so the widget drops the old field's value.
  read();
}

data::Field* DbFieldLink::field() const {
  if (!ds_ || fieldName_.isEmpty()) return nullptr;
  return ds_->findField(fieldName_);
}

bool DbFieldLink::canModify() const {
  const data::Field* f = field();
  return f && ds_->isActive() && ds_->canModify() && !f->readOnly();
}

bool DbFieldLink::beginEdit() {
  if (!field()) return false;
  if (ds_->isEditing()) return true;
  return guarded(widget_, [&] { ds_->edit(); });
}

bool DbFieldLink::write(const QVariant& v) {
  data::Field* f = field();
  if (!f) return false;
  // When edit state is refused, setValue() is not tried.
  const bool ok = beginEdit() && guarded(widget_, [&] { f->setValue(v); });
  if (!ok) read();
  return ok;
}

void DbFieldLink::read() {
  // The earlier value is put back, not false, so a read inside another read does not end filling()
  // too soon.
  const bool was = filling_;
  filling_ = true;
  if (read_) read_();
  filling_ = was;
}

void DbFieldLink::takeEscapeWhile(std::function<bool()> pending) {
  // The filter is installed once; later calls only replace the condition.
  if (!pending_) widget_->installEventFilter(this);
  pending_ = std::move(pending);
}

bool DbFieldLink::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // Escape with Shift, Ctrl or Alt is left to the widget; the keypad flag alone does not matter.
  if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
      !pending_ || !pending_())
    return false;
  read();
  event->accept();
  return true;
}

}  // namespace tav::ui
