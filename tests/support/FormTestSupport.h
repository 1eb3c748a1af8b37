#pragma once
// What the form tests share besides the temporary installation (Instalacion.h): rows added through
// a dataset as a form saves them, a rule's refusal as text, typing into grid cells as the keyboard
// would, and a form shown as the program shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "Instalacion.h"
#include "UiTestSupport.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

namespace formtest {

using Fila = std::initializer_list<std::pair<const char*, QVariant>>;

// Appends one row to a table of `base` (a named database or a folder) through a dataset, as a
// form saves it.
inline void anadeFila(const tav::data::Databases& bases, const QString& base, const QString& tabla,
                      Fila valores) {
  std::unique_ptr<tav::data::TableDataset> ds(
      tav::data::TableDataset::openOn(&bases, nullptr, base, tabla));
  ds->append();
  for (const auto& [campo, valor] : valores) ds->field(QString::fromLatin1(campo))->setValue(valor);
  ds->post();
}

// Runs a step that a rule may refuse: the refusal's text, empty when the step went through.
inline QString rechazo(const std::function<void()>& paso) {
  try {
    paso();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

inline void sendKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

inline void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const int key = c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                    : c.isDigit()                     ? Qt::Key_0 + (c.unicode() - '0')
                                                      : Qt::Key_Space;
    sendKey(w, key, QString(c));
  }
}

// The form owned by the test, shown and active as the program leaves it.
template <class Form>
std::unique_ptr<Form> mostrar(Form* form) {
  std::unique_ptr<Form> propio(form);
  propio->show();
  propio->activateWindow();
  return propio;
}

// Opens the editor of a cell, types `text` over what it holds and writes it into the field.
// Returns the editor's text as the keyboard left it (a mask drops the characters it refuses).
inline QString typeInCell(tav::ui::DbGrid* grid, int row, int column, const QString& text) {
  const QModelIndex cell = grid->model()->index(row, column);
  grid->setFocus();
  grid->setCurrentIndex(cell);
  grid->edit(cell);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor) editor = grid->viewport()->findChild<QLineEdit*>();
  if (!editor) return QStringLiteral("<no editor>");
  editor->selectAll();
  typeText(editor, text);
  const QString shown = editor->text();
  grid->commitEdit();
  QApplication::processEvents();
  return shown;
}

}  // namespace formtest
