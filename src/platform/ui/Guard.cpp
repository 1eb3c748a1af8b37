#include "ui/Guard.h"

#include <QtGlobal>

#include "core/UserError.h"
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
    reportError(owner, exceptionText(e));
  } catch (...) {
    reportError(owner, unexpectedText());
  }
  return false;
}

}  // namespace tav::ui
