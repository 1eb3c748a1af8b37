/*
 * Builds and runs the message boxes and turns the button pressed back into a Button. The calls
 * that show a box meet in messageBox, which first completes the message and then hands it either
 * to the sink or to a real modal box. One table, kButtons, gives the captions, roles and order of
 * the buttons to all the functions that need them. The hourglass is separate and uses Qt's stack
 * of override cursors.
 */
#include "ui/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <array>
#include <utility>

namespace tav::ui {

namespace {

// The caption is a plain UTF-8 pointer so that the table can be constexpr; it becomes a QString
// with fromUtf8 where it is used.
struct ButtonInfo {
  Button button;
  const char* text;  // UTF-8
  QMessageBox::ButtonRole role;
};

// Layout order, left to right.
constexpr std::array<ButtonInfo, 11> kButtons{{
    {Button::Yes, "&Sí", QMessageBox::YesRole},
    {Button::No, "&No", QMessageBox::NoRole},
    {Button::Ok, "Aceptar", QMessageBox::AcceptRole},
    {Button::Cancel, "Cancelar", QMessageBox::RejectRole},
    {Button::Abort, "&Anular", QMessageBox::RejectRole},
    {Button::Retry, "&Reintentar", QMessageBox::AcceptRole},
    {Button::Ignore, "&Ignorar", QMessageBox::AcceptRole},
    {Button::All, "&Todos", QMessageBox::YesRole},
    {Button::NoToAll, "N&o a todo", QMessageBox::NoRole},
    {Button::YesToAll, "Sí a t&odo", QMessageBox::YesRole},
    {Button::Help, "Ay&uda", QMessageBox::HelpRole},
}};

QString iconCaption(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QStringLiteral("Información");
    case Icon::Warning:
      return QStringLiteral("Advertencia");
    case Icon::Error:
      return QStringLiteral("Error");
    case Icon::Question:
      return QStringLiteral("Confirmación");
    case Icon::None:
      break;
  }
  return applicationTitle();
}

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Fills in what the caller left to the box: the caption, the default button, at least one button.
Message completed(Message m) {
  // The buttons are settled first, because the default is taken from them and first() needs a list
  // that isn't empty. With Yes and No, a default of None or Cancel becomes Yes. Completing a
  // message twice changes nothing more, which matters because messageBox and buildMessageBox both
  // do it.
  if (m.buttons == Buttons()) m.buttons = Button::Ok;
  if (m.caption.isEmpty()) m.caption = iconCaption(m.icon);
  if (m.defaultButton == Button::None || !m.buttons.testFlag(m.defaultButton))
    m.defaultButton = buttonsInOrder(m.buttons).first();
  return m;
}

// What closing the box without pressing a button means.
Button escapeButton(const Message& m) {
  // Expects a completed message, so that the last resort, the default button, is one the box
  // really has.
  if (m.buttons.testFlag(Button::Cancel)) return Button::Cancel;
  if (m.buttons.testFlag(Button::No)) return Button::No;
  return m.defaultButton;
}

}  // namespace

// Button::None, or a value that combines several buttons, isn't in the table and gives an empty
// text.
QString buttonText(Button button) {
  for (const ButtonInfo& info : kButtons)
    if (info.button == button) return QString::fromUtf8(info.text);
  return {};
}

QList<Button> buttonsInOrder(Buttons buttons) {
  QList<Button> list;
  for (const ButtonInfo& info : kButtons)
    if (buttons.testFlag(info.button)) list.append(info.button);
  return list;
}

QString displayText(const QString& text) {
  QString s = text;
  // The pairs go before the lone carriage returns: replaced the other way round, "\n\r" would end
  // as two line breaks. No carriage return is left, so a second pass over the same text is
  // harmless.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1String("\n\r"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// current() looks only at direct children of the application object, so a sink created with
// another parent isn't found and boxes are shown as usual.
MessageSink::MessageSink(QObject* parent)
    : QObject(parent ? parent : QCoreApplication::instance()) {
  setObjectName(QLatin1String(kObjectName));
}

MessageSink* MessageSink::current() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  // Looked up at each call and not cached, so a sink that has been destroyed is no longer found.
  return app->findChild<MessageSink*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

Button MessageSink::answer(const Message& message) {
  messages.append(message);
  // A queued answer is returned as it is, without checking that the box offers that button.
  if (!answers.isEmpty()) return answers.takeFirst();
  return message.defaultButton;
}

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, const Message& message) {
  // Completed here too, since this function can be called without going through messageBox.
  const Message m = completed(message);
  auto box = std::make_unique<QMessageBox>(parent);
  // A title and a close box, nothing to minimise or maximise.
  box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  box->setWindowTitle(m.caption);
  // Plain text keeps a message that contains "<" or "&" from being read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(displayText(m.text));
  box->setIcon(qtIcon(m.icon));
  for (const ButtonInfo& info : kButtons) {
    if (!m.buttons.testFlag(info.button)) continue;
    QPushButton* b = box->addButton(QString::fromUtf8(info.text), info.role);
    // Carries the Button value through Qt; messageBox reads it back from the clicked button.
    b->setProperty("tavButton", static_cast<int>(info.button));
    if (info.button == m.defaultButton) box->setDefaultButton(b);
    // Set explicitly because Qt finds an escape button by itself only for some sets of buttons.
    // The same button may be both default and escape, as in a box with only "Aceptar".
    if (info.button == escapeButton(m)) box->setEscapeButton(b);
  }
  // The window manager draws the caption in the title bar, beside the window's icon and its
  // buttons; a box sized by a short text ("Clave errónea.") is narrower than that and the caption
  // is cut. Room for the caption and about four title-bar squares (icon, buttons, margins).
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const int cuadro = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
    // A caption 80 pixels wide with a title bar 30 high asks for 80 + 4 * 30 = 200 pixels; the
    // floor of 24 adds at least 96 to the caption.
    const int ancho = box->fontMetrics().horizontalAdvance(m.caption) + 4 * std::max(cuadro, 24);
    // An item of no height in a new last row, spanning all columns, so it widens the box without
    // moving its contents.
    grid->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                  Buttons buttons, Button defaultButton) {
  // Completed before the sink is asked, so that it records the caption and default button the user
  // would get.
  Message m = completed({displayText(text), caption, icon, buttons, defaultButton});
  m.ownerShown = parent && parent->window()->isVisible();
  if (MessageSink* sink = MessageSink::current()) return sink->answer(m);

  std::unique_ptr<QMessageBox> box = buildMessageBox(parent, m);
  box->exec();
  if (QAbstractButton* clicked = box->clickedButton()) {
    bool ok = false;
    const int value = clicked->property("tavButton").toInt(&ok);
    if (ok) return static_cast<Button>(value);
  }
  // Reached when Qt reports no clicked button, or one without the property set in buildMessageBox.
  return escapeButton(m);
}

void information(QWidget* parent, const QString& text, const QString& caption) {
  messageBox(parent, text, caption, Icon::Information, Button::Ok);
}

void warning(QWidget* parent, const QString& text, const QString& caption) {
  messageBox(parent, text, caption, Icon::Warning, Button::Ok);
}

void error(QWidget* parent, const QString& text, const QString& caption) {
  messageBox(parent, text, caption, Icon::Error, Button::Ok);
}

void showMessage(QWidget* parent, const QString& text) {
  messageBox(parent, text, applicationTitle(), Icon::None, Button::Ok);
}

bool confirm(QWidget* parent, const QString& text, const QString& caption, Button defaultButton) {
  // Closing the box counts as No, so it gives false whatever the default button is.
  return messageBox(parent, text, caption, Icon::Question, Button::Yes | Button::No,
                    defaultButton) == Button::Yes;
}

QString applicationTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void beep() { QApplication::beep(); }

// Override cursors stack up, so hourglasses may be nested; each constructor is matched by one
// restore in the destructor, also when an exception leaves the scope. A copy would restore once
// too often, hence the deleted copy operations.
HourglassCursor::HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

HourglassCursor::~HourglassCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace tav::ui
