#include "ui/Forms.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "data/TableDataset.h"
#include "dbf/ReadOnlyHold.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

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

namespace {

const char* const kReadOnlyForm = "tavSoloLectura";
const char* const kWritesData = "tavEscribe";
const char* const kMainAction = "tavAccionPrincipal";

}  // namespace

namespace {

const char* const kEnterMovesFocus = "tavIntroPasaDeCasilla";
const char* const kEnterAccepts = "tavIntroAcepta";
const char* const kFirstFocusPlaced = "tavPrimerFoco";
const char* const kAsksBeforeHiding = "tavPreguntaAntesDeCerrar";

bool isButton(const QWidget* w) {
  return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}

// As a form opens, what the user types goes to its first box: when the focus fell on a button
// (one made before the boxes) or nowhere, it goes to the first box of the Tab order instead.
void placeFirstFocus(QWidget* form) {
  QWidget* focus = form->focusWidget();
  if (focus && !isButton(focus)) return;
  for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
    auto* line = qobject_cast<QLineEdit*>(w);
    if (w->window() != form || !w->isVisible() || !w->isEnabled() || isButton(w) ||
        !(w->focusPolicy() & Qt::TabFocus) || (line && line->isReadOnly()))
      continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
}

// A form, for the keys: any dialog of the program but a message box, which Escape answers with
// its own cancel-kind button.
bool isForm(const QWidget* window) {
  return qobject_cast<const QDialog*>(window) && !qobject_cast<const QMessageBox*>(window);
}

bool isPlainEscape(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_Escape &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Watches the whole program once: a key event that the widget with the focus did not take goes up
// to its parents, and reaches a dialog only when nothing below wanted it. A form inside another
// (a docked record) sees it before the form around it, so the rule is read from the window.
class FormKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && watched->property(kEnterMovesFocus).toBool() &&
        !watched->property(kFirstFocusPlaced).toBool()) {
      auto* form = static_cast<QWidget*>(watched);
      form->setProperty(kFirstFocusPlaced, true);
      // After the activation has given the focus out, and after the form's own start.
      QTimer::singleShot(0, form, [form] { placeFirstFocus(form); });
      return false;
    }
    if (event->type() == QEvent::ShortcutOverride && isPlainEscape(event)) {
      // Taken as a key, so that no shortcut of a form gives Escape a job of its own: it goes to
      // the control with the focus first, and then up to the form.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && isForm(widget->window())) event->accept();
      return false;
    }
    if (event->type() == QEvent::Close) return closing(watched, event);
    if (event->type() != QEvent::KeyPress) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog) return false;
    if (isPlainEscape(event)) return escape(dialog, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (!dialog->window()->property(kEnterMovesFocus).toBool()) return false;
    event->accept();  // taken here: a form around this one does not see it again
    QWidget* focus = QApplication::focusWidget();
    // No button of the form is a default one, so a button with the focus lets Enter go by:
    // Enter on it presses it, as on any button.
    if (auto* button = qobject_cast<QPushButton*>(focus); button && dialog->isAncestorOf(button)) {
      button->click();
      return true;
    }
    // A grid that let Enter go by has done with it what Enter does in a grid.
    for (QWidget* w = focus; w && w != dialog; w = w->parentWidget())
      if (qobject_cast<QAbstractItemView*>(w)) return true;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &tab);
    return true;
  }

 private:
  // Escape that no control took closes the window as its close box does, before the form's own
  // key handling can make it a button of the form.
  static bool escape(QDialog* dialog, QEvent* event) {
    auto* form = qobject_cast<QDialog*>(dialog->window());
    if (!isForm(form)) return false;  // a form docked in the main window keeps its own way
    event->accept();
    guarded(form, [form] { form->reject(); });
    return true;
  }
  // Every way of closing a dialog (accept, reject, done, close, its close box, Escape) sends it
  // a close event before it is hidden, and one refused keeps it open. A form with changes not
  // saved asks there, in place: asked once hidden, the question would stand over an empty
  // screen, and "Cancelar" would show the form again wherever the window manager put it.
  static bool closing(QObject* watched, QEvent* event) {
    auto* form = qobject_cast<QDialog*>(watched);
    if (!isForm(form) || !form->isWindow() || !form->isVisible() ||
        !form->property(kAsksBeforeHiding).toBool())
      return false;
    if (mayClose(form)) return false;
    event->ignore();
    return true;
  }
};

}  // namespace

void askBeforeHiding(QDialog* form) { form->setProperty(kAsksBeforeHiding, true); }

// One filter for the whole program, owned by the application and found there by its name: it goes
// with the application, and a new application gets a new one.
void installFormKeys() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  const QString name = QStringLiteral("tavFiltroTeclas");
  if (app->findChild<FormKeyFilter*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new FormKeyFilter(app);
  filter->setObjectName(name);
  app->installEventFilter(filter);
}

void enterMovesFocus(QDialog* form) {
  if (!form) return;
  installFormKeys();
  form->setProperty(kEnterMovesFocus, true);
  // A button drawn as the default one would promise what Enter no longer does. Not even as the
  // form opens: a dialog makes its first auto-default button the default one when it is shown.
  for (QPushButton* b : form->findChildren<QPushButton*>()) {
    b->setDefault(false);
    b->setAutoDefault(false);
  }
}

void setEnterAccepts(QDialog* dialog) {
  if (dialog) dialog->setProperty(kEnterAccepts, true);
}

bool enterAccepts(const QDialog* dialog) {
  return dialog && dialog->property(kEnterAccepts).toBool();
}

bool mayClose(QWidget* form) {
  if (!form) return true;
  // What is still typed in a cell or an edit belongs to the row: written first, so that it counts
  // as a change (a value the field refuses keeps the form open, with the error box shown).
  for (DbGrid* grid : form->findChildren<DbGrid*>())
    if (!grid->commitEdit()) return false;
  const auto datasets = form->findChildren<data::TableDataset*>();
  for (data::TableDataset* ds : datasets)
    if (ds->isEditing() && !commitEdits(ds)) return false;

  std::vector<data::TableDataset*> changed, untouched;
  for (data::TableDataset* ds : datasets)
    if (ds->isEditing()) (ds->isModified() ? changed : untouched).push_back(ds);
  // A row opened and left as it was is no change: it is let go without a question.
  for (data::TableDataset* ds : untouched) guarded(form, [ds] { ds->cancel(); });
  if (changed.empty()) return true;

  switch (messageBox(form, QStringLiteral("¿Desea guardar los cambios?"), QString(), Icon::Question,
                     Button::Yes | Button::No | Button::Cancel)) {
    case Button::Yes:
      // A detail row is saved before its master moves on; a refused row keeps the form open.
      return guarded(form, [&] {
        for (data::TableDataset* ds : changed) ds->checkBrowseMode();
      });
    case Button::No:
      for (data::TableDataset* ds : changed) guarded(form, [ds] { ds->cancel(); });
      return true;
    default:
      return false;
  }
}

void setWritesData(QWidget* button) {
  if (button) button->setProperty(kWritesData, true);
}

namespace {

// Lives as a child of a read-only form: the shared tables stay held while the form exists.
class SharedTablesHold : public QObject {
 public:
  static constexpr const char* kName = "tavTablasRetenidas";
  explicit SharedTablesHold(QObject* form) : QObject(form) { setObjectName(QLatin1String(kName)); }

 private:
  dbf::ReadOnlyHold hold_;
};

// The datasets a form holds: those it owns, and those its data-aware widgets show that belong to
// no object (a form's own datasets kept by pointer) over a held table; one of those over a
// scratch table of the workstation stays writable, as the form fills it for reading (a summary
// worked out as the user moves). A dataset owned by another object (an opener lending one of its
// own) is left to its owner; the hold refuses its writes all the same.
std::vector<data::TableDataset*> datasetsOf(QObject* form) {
  std::vector<data::TableDataset*> found;
  auto take = [&found](data::TableDataset* ds) {
    if (ds && std::find(found.begin(), found.end(), ds) == found.end()) found.push_back(ds);
  };
  for (auto* ds : form->findChildren<data::TableDataset*>()) take(ds);
  auto takeUnowned = [&take](data::TableDataset* ds) {
    if (ds && !ds->parent() && dbf::ReadOnlyHold::holds(ds->tablePath())) take(ds);
  };
  for (auto* link : form->findChildren<DbFieldLink*>()) takeUnowned(link->dataset());
  for (auto* grid : form->findChildren<DbGrid*>()) takeUnowned(grid->dataset());
  for (auto* nav : form->findChildren<DbNavigator*>()) takeUnowned(nav->dataset());
  return found;
}

}  // namespace

void holdSharedTables(QObject* form) {
  if (form && !form->findChild<QObject*>(QLatin1String(SharedTablesHold::kName),
                                         Qt::FindDirectChildrenOnly))
    new SharedTablesHold(form);
}

void makeReadOnly(QObject* form) {
  if (!form) return;
  holdSharedTables(form);
  for (auto* ds : datasetsOf(form)) {
    if (ds->isReadOnly()) continue;
    const bool open = ds->isActive();
    if (open) ds->close();
    ds->setReadOnly(true);
    if (open) ds->open();
  }
  if (!form->isWidgetType()) return;
  form->setProperty(kReadOnlyForm, true);
  for (QWidget* w : form->findChildren<QWidget*>())
    if (w->property(kWritesData).toBool() || w->objectName() == QLatin1String("BotonGuardar"))
      w->setEnabled(false);
}

bool isReadOnlyForm(const QWidget* widget) {
  // Up to the window, and a form docked inside another window on the way: it is read-only on
  // its own whatever the window around it is.
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (w->property(kReadOnlyForm).toBool()) return true;
  return false;
}

void chooseDefaultButton(QDialog* form) {
  if (!form) return;
  const auto buttons = form->findChildren<QPushButton*>();
  for (QPushButton* b : buttons) {
    const QString text = b->text().remove(QLatin1Char('&'));
    if (b->objectName() == QLatin1String("BotonAyuda") || text == QLatin1String("Ayuda")) {
      b->setDefault(false);
      b->setAutoDefault(false);
    }
  }
  for (QPushButton* b : buttons)
    if (b->isDefault()) return;
  auto pick = [&](auto&& matches) {
    for (QPushButton* b : buttons)
      if (b->autoDefault() && matches(b)) {
        b->setDefault(true);
        return true;
      }
    return false;
  };
  if (pick([](QPushButton* b) { return b->property(kMainAction).toBool(); })) return;
  for (const char* name : {"BotonGuardar", "BotonAceptar", "BotonOk", "BotonOK"})
    if (pick([name](QPushButton* b) { return b->objectName() == QLatin1String(name); })) return;
}

void makeOkButton(QDialog* form, QAbstractButton* button, std::function<void()> handler) {
  button->setProperty(kMainAction, true);
  QObject::connect(button, &QAbstractButton::clicked, form, [form, handler = std::move(handler)] {
    if (guarded(form, [&] {
          if (handler) handler();
        }))
      form->accept();
  });
}

void makeCancelButton(QDialog* form, QAbstractButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::clicked, form, [form, handler = std::move(handler)] {
    if (!mayClose(form)) return;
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

QPushButton* namedButton(QWidget* parent, const QString& text, const QString& objectName,
                         const QString& hint) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(objectName);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QToolButton* speedButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint,
                         const QString& objectName) {
  auto* b = new QToolButton(parent);
  b->setObjectName(objectName);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  // A speed button is not a stop of Tab: it would take the focus first when its bar heads the form,
  // and what the user types as the form opens would go to the button instead of the first box. A
  // click still takes the focus, so that the box being typed in writes its value first.
  b->setFocusPolicy(Qt::ClickFocus);
  return b;
}

int widthForChars(const QWidget* control, int chars, int margin) {
  const QFontMetrics m = control->fontMetrics();
  const int caracter = std::max(m.averageCharWidth(), m.horizontalAdvance(QLatin1Char('0')));
  return caracter * chars + margin;
}

namespace {

// The shown window a dialog belongs over: up the chain of windows from its parent's.
QWidget* shownOpener(const QWidget* dialog) {
  for (QWidget* w = dialog->parentWidget(); w; w = w->parentWidget()) {
    w = w->window();
    if (w->isVisible() && !w->isMinimized()) return w;
  }
  QWidget* active = QApplication::activeWindow();
  return active != dialog ? active : nullptr;
}

// Moves its dialog to the middle of its opener as the dialog is first shown: after its size is
// known, before the window is mapped and before the dialog would place itself.
class CentreOnShow : public QObject {
 public:
  explicit CentreOnShow(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
    dialog->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != dialog_ || event->type() != QEvent::Show) return false;
    dialog_->removeEventFilter(this);
    const QWidget* over = shownOpener(dialog_);
    const QScreen* screen = over ? over->screen() : dialog_->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QRect r = dialog_->frameGeometry();
    r.moveCenter(over ? over->frameGeometry().center() : area.center());
    if (area.isValid()) {  // never off the screen
      r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width())));
      r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height())));
    }
    dialog_->move(r.topLeft());
    deleteLater();
    return false;
  }

 private:
  QDialog* dialog_;
};

}  // namespace

void centreOnOpener(QDialog* dialog) {
  if (dialog) new CentreOnShow(dialog);
}

}  // namespace tav::ui
