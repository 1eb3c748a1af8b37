#pragma once
// A picture of a message box as the user would see it, for looking at a closing message's layout:
// the box the sink recorded, built as it would be shown, saved under <build>/screenshots.
#include <QApplication>
#include <QMessageBox>

#include "UiTestSupport.h"
#include "ui/MessageBox.h"

namespace uitest {

inline QString saveMessageScreenshot(const tav::ui::Message& message, const QString& name) {
  auto box = tav::ui::buildMessageBox(nullptr, message);
  box->show();
  QApplication::processEvents();
  const QString path = saveScreenshot(box.get(), name);
  box->hide();
  return path;
}

}  // namespace uitest
