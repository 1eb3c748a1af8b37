#pragma once
// Message boxes with the program's Spanish texts and buttons, the beep, and the hourglass cursor.
//
// Every box goes through messageBox(). When the application carries a MessageSink (a test hook:
// a child of the application object found by its object name), the box is not shown: the sink
// records it and answers for the user, so tests never block on a modal box.
#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace tav::ui {

enum class Icon { None, Information, Warning, Error, Question };

// The buttons a box can offer. Their captions are the Spanish ones of buttonText().
enum class Button {
  None = 0,
  Yes = 0x1,
  No = 0x2,
  Ok = 0x4,
  Cancel = 0x8,
  Abort = 0x10,
  Retry = 0x20,
  Ignore = 0x40,
  All = 0x80,
  NoToAll = 0x100,
  YesToAll = 0x200,
  Help = 0x400,
};
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

// The Spanish caption of a button ("&Sí", "Aceptar", ...).
QString buttonText(Button button);

// The buttons of a set in the order they are laid out, left to right.
QList<Button> buttonsInOrder(Buttons buttons);

// Stored messages separate two lines with a line feed followed by a carriage return; Qt would
// show the carriage return as a stray mark. The text as it is shown: each "\n\r", "\r\n" or lone
// "\r" becomes one line break.
QString displayText(const QString& text);

// One box as the user would see it.
struct Message {
  QString text;     // as shown (see displayText)
  QString caption;  // window title
  Icon icon = Icon::None;
  Buttons buttons;
  Button defaultButton = Button::None;  // the one that Enter presses
  bool ownerShown = false;  // the window the box stands over is on screen, not hidden behind it
};

// Test hook: records boxes instead of showing them. Create it with the application object as
// parent (the default); it is found by its object name while it lives.
class MessageSink : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kObjectName = "tav_ui_MessageSink";

  explicit MessageSink(QObject* parent = nullptr);  // nullptr: the running application

  // The sink of the running application, or nullptr.
  static MessageSink* current();

  // Records the box and answers it: the next queued answer, else the box's default button.
  Button answer(const Message& message);

  QList<Message> messages;  // every box, in order
  QList<Button> answers;    // answers still to give, first first
};

// The box as it would be shown; exposed so that its look can be checked.
// Caption empty: the caption that goes with the icon ("Información", "Advertencia", "Error",
// "Confirmación"), or the application's title for a box without an icon.
// defaultButton None: the first button of the set.
std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, const Message& message);

// Shows a modal box and returns the button pressed. A box closed without a button counts as
// Cancel when it has one, else No when it has one, else its default button.
Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                  Buttons buttons, Button defaultButton = Button::None);

// The usual boxes, with an "Aceptar" button.
void information(QWidget* parent, const QString& text, const QString& caption = {});
void warning(QWidget* parent, const QString& text, const QString& caption = {});
void error(QWidget* parent, const QString& text, const QString& caption = {});
// A box with the application's title, no icon and "Aceptar".
void showMessage(QWidget* parent, const QString& text);
// A yes/no question; true on "&Sí".
bool confirm(QWidget* parent, const QString& text, const QString& caption = {},
             Button defaultButton = Button::Yes);

// The title of the application's own boxes (the error box among them).
QString applicationTitle();

void beep();

// Shows the hourglass while it lives.
class HourglassCursor {
 public:
  HourglassCursor();
  ~HourglassCursor();
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace tav::ui
