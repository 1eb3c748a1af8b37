#include "ui/Guard.h"

#include "ui/MessageBox.h"

namespace tav::ui {

QString exceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }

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
    reportError(owner, QStringLiteral("Error inesperado."));
  }
  return false;
}

}  // namespace tav::ui
