#include "ui/Guard.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QtGlobal>

#include "core/UserError.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/MessageBox.h"

namespace tav::ui {

namespace {
// What the user reads when something fails that was never meant for their eyes (a library's
// English text, a bug): the details go to the log.
const QString& unexpectedText() {
  static const QString text = QStringLiteral("Error inesperado.");
  return text;
}
}  // namespace

namespace {

// A label's text as read: without the mnemonic's "&" and a closing colon.
QString labelText(const QLabel* label) {
  QString t = label->text();
  t.replace(QLatin1String("&&"), QLatin1String("\x01"));
  t.remove(QLatin1Char('&'));
  t.replace(QLatin1String("\x01"), QLatin1String("&"));
  t = t.trimmed();
  if (t.endsWith(QLatin1Char(':'))) t.chop(1);
  return t.trimmed();
}

// The label a form shows for one of its controls: the label whose buddy the control is, else the
// label just before it in its row of a grid or its box layout.
QString controlLabel(QWidget* window, QWidget* control) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == control) return labelText(label);
  for (QLayout* layout : window->findChildren<QLayout*>()) {
    const int index = layout->indexOf(control);
    if (index < 0) continue;
    QLayoutItem* before = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
      if (column > 0) before = grid->itemAtPosition(row, column - 1);
    } else if (qobject_cast<QBoxLayout*>(layout) && index > 0) {
      before = layout->itemAt(index - 1);
    }
    if (auto* label = before ? qobject_cast<QLabel*>(before->widget()) : nullptr)
      return labelText(label);
  }
  return {};
}

// Field names as stored (BIB_SUPERF) and what the window calls them ("Superficie"): the labels
// of its bound controls and the titles of its grids' columns. A field bound in a dataset being
// edited comes first, as that is the row being written.
QList<QPair<QString, QString>> windowFieldNames(QWidget* window) {
  QList<QPair<QString, QString>> editing, others;
  auto add = [&](data::TableDataset* ds, const QString& field, const QString& label) {
    if (field.isEmpty() || label.isEmpty() || label == field) return;
    (ds && ds->isEditing() ? editing : others).append({field, label});
  };
  for (DbFieldLink* link : window->findChildren<DbFieldLink*>())
    if (auto* control = qobject_cast<QWidget*>(link->parent()))
      add(link->dataset(), link->fieldName(), controlLabel(window, control));
  for (DbGrid* grid : window->findChildren<DbGrid*>())
    for (const GridColumn& column : grid->columns()) {
      // "~" breaks a title into two lines; a hyphen before it splits a word.
      QString title = column.title;
      title.replace(QLatin1String("-~"), QString()).replace(QLatin1Char('~'), QLatin1Char(' '));
      add(grid->dataset(), column.field, title.trimmed());
    }
  return editing + others;
}

// A message that names a field as it is stored, quoted, names it as the window shows it.
QString withWindowNames(QWidget* owner, QString text) {
  if (!owner) return text;
  for (const auto& [field, label] : windowFieldNames(owner->window())) {
    for (const auto& [open, close] :
         {std::pair{QChar(u'«'), QChar(u'»')}, std::pair{QChar(u'\''), QChar(u'\'')}}) {
      const QString quoted = open + field + close;
      const qsizetype at = text.indexOf(quoted, 0, Qt::CaseInsensitive);
      if (at >= 0) return text.replace(at, quoted.size(), open + label + close);
    }
  }
  return text;
}

}  // namespace

QString exceptionText(const std::exception& e) {
  if (const auto* user = dynamic_cast<const core::UserError*>(&e)) return user->message();
  qWarning("Excepción inesperada: %s", e.what());
  return unexpectedText();
}

void reportError(QWidget* owner, const QString& text) {
  messageBox(owner, text, applicationTitle(), Icon::Error, Button::Ok);
}

bool guarded(QWidget* owner, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    reportError(owner, withWindowNames(owner, exceptionText(e)));
  } catch (...) {
    reportError(owner, unexpectedText());
  }
  return false;
}

}  // namespace tav::ui
