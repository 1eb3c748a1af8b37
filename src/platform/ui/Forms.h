#pragma once
// Helpers for the conventions every form follows: the activation handler, the OK and Cancel kinds
// of button, and showing a form modally then deleting it.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStyle>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>

class QPushButton;

class QToolButton;

class QAbstractButton;
class QEvent;
class QWidget;

namespace tav::ui {

// Runs a form's activation handler (through the guard) when the form is first activated and
// again when the focus comes back to it from another window of the program that is not modal.
// It does not run when a modal window opened over the form closes and the form becomes active
// again, nor when the user comes back from another application.
//
// Qt activates the form in every one of those cases, so the filter watches the activations of
// all the program's windows and remembers the kind of the one active before the form. The
// handler runs just after the activation event has been handled, never inside it.
//
// The filter is a child of the form and ends with it.
class ActivationFilter : public QObject {
  Q_OBJECT
 public:
  ActivationFilter(QWidget* form, std::function<void()> handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Previous { Nothing, Form, ModalWindow, OtherWindow };

  void run();

  QWidget* form_;
  std::function<void()> handler_;
  bool activatedBefore_ = false;
  Previous previous_ = Previous::Nothing;  // the window last activated
};

// Installs an ActivationFilter on form.
ActivationFilter* onActivate(QWidget* form, std::function<void()> handler);

// A flat tool button with a standard icon and a hint: the speed buttons of the forms' bars. It
// is no stop of Tab, so it never takes the focus as the form opens; a click takes it.
QToolButton* speedButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint,
                         const QString& objectName);

// A push button known by its object name (what the help, the rights and the tests find it by),
// with an optional hint.
QPushButton* namedButton(QWidget* parent, const QString& text, const QString& objectName,
                         const QString& hint = {});

// A button of the OK kind: a click runs handler (through the guard; it usually saves) and then
// accepts the form. When the handler fails, the error box shows why and the form stays open, so
// nothing typed is lost.
void makeOkButton(QDialog* form, QAbstractButton* button, std::function<void()> handler = {});

// A button of the Cancel kind: a click runs handler (through the guard), then rejects the form,
// whatever the handler did.
void makeCancelButton(QDialog* form, QAbstractButton* button, std::function<void()> handler = {});

// The window that a window opened without a named owner belongs to: the modal window the user is
// working in, else the program's active window; nullptr when there is none. A window parented to
// it comes up in front of it and stays usable while it is modal.
QWidget* activeOwner();

// The width a control needs to show `chars` characters of its font, plus `margin` for its frame.
// Measured on digits, which are wider than the font's average character: a box sized on the
// average cuts the first digit of a year or an identity number.
int widthForChars(const QWidget* control, int chars, int margin);

// Shows or hides controls that appear only once a choice is made. A hidden control keeps its room
// in the layout, so that the others stay where they are.
void showControls(std::initializer_list<QWidget*> controls, bool visible);

// Whether the form may close now. When a dataset of the form holds a row with changes not yet
// saved (a value still being typed in one of its widgets included), asks "¿Desea guardar los
// cambios?": "Sí" saves them (a refusal shows why and the form stays), "No" throws them away,
// "Cancelar" keeps the form open. Every way of closing a form goes through it: the Cancel-kind
// buttons, execAndDelete (the close buttons, Escape, the window's X) and the forms' own exits.
bool mayClose(QWidget* form);

// Read-only forms (a user's read-only level). makeReadOnly(form) holds the shared tables while the
// form exists (holdSharedTables), makes every table dataset the form holds read-only (those it
// owns, and those its data-aware widgets show that belong to no one over a held table; an open
// one is closed, switched and opened again), turns off its buttons that write ("BotonGuardar" and
// every button marked with setWritesData) and marks the form, so that a form shown over it by
// execAndDelete (any form it opens) is made read-only in turn.
// holdSharedTables(form): until the form is destroyed, no table outside the private folders
// changes, whatever code or dataset writes it (dbf/ReadOnlyHold.h); a write is refused with the
// error of a read-only table. The datasets and buttons are turned off so that the user is not
// offered what would be refused; the hold makes sure that one forgotten is refused all the same.
void setWritesData(QWidget* button);
void holdSharedTables(QObject* form);
void makeReadOnly(QObject* form);
bool isReadOnlyForm(const QWidget* widget);  // of the widget's window, or a form docked in it

// The default button of the form (the one Enter presses) is its main action, never "Ayuda":
// the button of the OK kind, else "BotonGuardar", "BotonAceptar" or "BotonOk"; the help button
// never becomes the default by having the focus.
void chooseDefaultButton(QDialog* form);

// Enter in a form goes on to the next box, as Tab does, whatever box has the focus: a half-typed
// record is never saved, nor the form closed, by a key meant to end a box. Only the form's
// buttons save and close (a click, or Enter or Space on the button that has the focus). What
// takes Enter for itself keeps it: a multi-line text box (a new line), a cell being edited, a
// button. In a grid Enter stays in the grid. enterMovesFocus applies this to form (execAndDelete
// does it for every form it shows), and no button of the form stays its default one.
//
// A dialog that asks one thing (a password, a name to look for) is answered with Enter instead:
// setEnterAccepts marks it, and its default button takes Enter.
void enterMovesFocus(QDialog* form);
void setEnterAccepts(QDialog* dialog);
bool enterAccepts(const QDialog* dialog);

// Escape closes every form of the program, whatever control has the focus, unless that control
// takes Escape for itself (a cell or a box being typed in goes back to what it held). It closes
// the form as its close box does, through reject(), which does nothing else, so no form makes
// Escape one of its buttons (a listing, emptying the boxes). A form docked in another closes the
// window around it. Message boxes keep their own way: Escape answers them with their cancel-kind
// button.
// installFormKeys() puts this rule and the Enter rule on the running program, once: both programs
// call it as they start, and execAndDelete for every form it shows.
void installFormKeys();

// A form marked so (execAndDelete marks every form it shows) asks mayClose whatever closes it (a
// button, Escape, its close box), before it is hidden: a question asked after that would stand
// over an empty screen, and "Cancelar" would show the form again wherever the window manager put
// it. "Cancelar" leaves it open where it stands.
void askBeforeHiding(QDialog* form);

// Centres dialog, when it is first shown, on the window it is opened from: its parent's window,
// or, when that one is hidden or minimised (a window that works unseen, as the report designer
// printing a model chosen in a list), the nearest shown window above it; without one, the active
// window, else the screen. Qt alone centres a dialog on its parent's window even when that window
// was never shown, which puts the dialog about the corner of the screen.
void centreOnOpener(QDialog* dialog);

// Shows form modally and deletes it afterwards; returns the dialog's result. read, when given,
// runs between the two with the closed form, to take what it left.
// A form over a read-only form is made read-only; Enter moves from box to box in it unless it is
// a dialog that Enter answers (enterMovesFocus). A form closed with changes not saved asks
// first (mayClose, askBeforeHiding); "Cancelar" keeps it open.
// A form that something else deleted meanwhile (its parent, say) is neither read nor deleted again.
template <class Form>
int execAndDelete(Form* form, const std::type_identity_t<std::function<void(Form&)>>& read = {}) {
  QPointer<Form> alive(form);
  installFormKeys();
  if (isReadOnlyForm(form->parentWidget())) makeReadOnly(form);
  askBeforeHiding(form);
  if (enterAccepts(form))
    chooseDefaultButton(form);
  else
    enterMovesFocus(form);
  int result = form->exec();
  // Asked as it closed; what a close left behind all the same (a change made as it went) is asked
  // about here, and "Cancelar" shows the form again where it stood.
  while (alive && !mayClose(form)) {
    form->restoreGeometry(form->saveGeometry());
    result = form->exec();
  }
  if (!alive) return result;
  std::unique_ptr<Form> owned(form);
  if (read) read(*owned);
  return result;
}

}  // namespace tav::ui
