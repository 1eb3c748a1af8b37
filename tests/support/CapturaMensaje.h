#pragma once
// Message boxes as the user meets them: a picture of one the sink recorded, built as it would be
// shown and saved under <build>/screenshots, for looking at a closing message's layout; and a
// step run with its boxes really shown, answered with the Enter key.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>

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

// A box answered: its text and the caption of the button pressed.
struct EnterAnswer {
  QString text, pressed;
};

// Runs `step` with its message boxes shown as the program shows them (the test's sink set aside
// meanwhile, then put back) and presses Enter on each, where the keyboard would send it. The
// first boxes are answered instead by clicking the buttons of `clickFirst`, one a box, in order:
// the questions before the one a test looks at. A box that Enter does not close is closed with
// its Escape button after a few seconds, so that the test fails on what it checks instead of
// waiting for ever.
inline QList<EnterAnswer> answerWithEnter(std::unique_ptr<tav::ui::MessageSink>& sink,
                                          const std::function<void()>& step,
                                          QList<tav::ui::Button> clickFirst = {}) {
  const bool hadSink = sink != nullptr;
  sink.reset();
  QList<EnterAnswer> answers;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("enterSent").toBool()) return;
    box->setProperty("enterSent", true);
    answers.append({box->text(), {}});
    QObject::connect(box, &QMessageBox::buttonClicked,
                     [&answers](QAbstractButton* b) { answers.last().pressed = b->text(); });
    if (!clickFirst.isEmpty()) {
      const QString caption = tav::ui::buttonText(clickFirst.takeFirst());
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == caption) {
          b->click();
          return;
        }
      }
    }
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && box->isAncestorOf(focus) ? focus : box;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(target, &enter);
    }
    QTimer::singleShot(5000, box, [box] {
      if (box->isVisible() && box->escapeButton()) box->escapeButton()->click();
    });
  });
  watch.start(10);
  step();
  watch.stop();
  if (hadSink) sink = std::make_unique<tav::ui::MessageSink>();
  return answers;
}

}  // namespace uitest
