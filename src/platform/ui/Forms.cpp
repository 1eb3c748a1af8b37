#include "ui/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <utility>

#include "ui/Guard.h"

namespace tav::ui {

ActivationFilter::ActivationFilter(QWidget* form, std::function<void()> handler)
    : QObject(form), form_(form), handler_(std::move(handler)) {
  // Activations of the other windows must be seen too, so the filter sits on the application.
  QCoreApplication::instance()->installEventFilter(this);
}

bool ActivationFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::WindowActivate || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  // Children get the event after their window; popups and tool tips never take the activation.
  if (!window->isWindow() || window->windowType() == Qt::Popup ||
      window->windowType() == Qt::ToolTip)
    return false;

  if (window != form_) {
    // Read now: a modal dialog is modal while it is shown, not after exec() has returned.
    previous_ = window->isModal() ? Previous::ModalWindow : Previous::OtherWindow;
    return false;
  }
  const bool first = !activatedBefore_;
  const bool fromOtherWindow = previous_ == Previous::OtherWindow;
  activatedBefore_ = true;
  previous_ = Previous::Form;
  if (first || fromOtherWindow) QTimer::singleShot(0, this, &ActivationFilter::run);
  return false;
}

void ActivationFilter::run() { guarded(form_, handler_); }

ActivationFilter* onActivate(QWidget* form, std::function<void()> handler) {
  return new ActivationFilter(form, std::move(handler));
}

void makeOkButton(QDialog* form, QAbstractButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::clicked, form, [form, handler = std::move(handler)] {
    if (guarded(form, [&] {
          if (handler) handler();
        }))
      form->accept();
  });
}

void makeCancelButton(QDialog* form, QAbstractButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::clicked, form, [form, handler = std::move(handler)] {
    guarded(form, [&] {
      if (handler) handler();
    });
    form->reject();
  });
}

QWidget* activeOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

void showControls(std::initializer_list<QWidget*> controls, bool visible) {
  for (QWidget* w : controls) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    w->setVisible(visible);
  }
}

QToolButton* speedButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint,
                         const QString& objectName) {
  auto* b = new QToolButton(parent);
  b->setObjectName(objectName);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

}  // namespace tav::ui
