/*
 * Turns typed text into dates and numbers and carries them to fields. DateLineEdit knows only text
 * and its calendar; DbDateEdit adds a field to it, and DbSpinEdit binds a spin box in the same
 * way. In both, a user's change raises dirty_, commit() lowers it and writes, and read() lowers it
 * and shows the field's value. Without a pending change commit() returns true and does nothing, so
 * it can be called from several places.
 */
#include "ui/DbDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "core/Formats.h"

namespace tav::ui {

namespace {

QIcon calendarIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(180, 40, 40));
  p.setPen(QColor(90, 90, 90));
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 12; x += 3) p.drawPoint(x, y);
  return QIcon(pm);
}

}  // namespace

QDate parseTypedDate(const QString& text) {
  const QString t = text.trimmed();
  static const QRegularExpression digits(QStringLiteral("^[0-9]{6}([0-9]{2})?$"));
  // Puts in the slashes that bare digits lack: "311226" becomes "31/12/26" and "31122026" becomes
  // "31/12/2026". Seven digits fit neither form and reach parseDate() as typed.
  if (digits.match(t).hasMatch())
    return core::parseDate(t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4));
  return core::parseDate(t);
}

// ---------------------------------------------------------------- DateLineEdit

DateLineEdit::DateLineEdit(QWidget* parent) : QLineEdit(parent) {
  // Day, month and year as typed, each part optional while typing, or the digits alone.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,8}|[0-9]{1,2}/[0-9]{0,2}(/[0-9]{0,4})?")), this));
  setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
  QAction* pick = addAction(calendarIcon(), QLineEdit::TrailingPosition);
  pick->setToolTip(QStringLiteral("Calendario"));
  connect(pick, &QAction::triggered, this, &DateLineEdit::showCalendar);
  const int w = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40;
  setMinimumWidth(w);
  // The date taken is shown as dates are read ("15112026" becomes "15/11/2026") once Enter ends
  // the box or the focus leaves it; text that is no date stays as typed, for its owner to refuse.
  connect(this, &QLineEdit::editingFinished, this, [this] {
    const QDate d = date();
    if (d.isValid() && text() != core::formatDate(d)) setDate(d);
  });
}

QDate DateLineEdit::date() const { return parseTypedDate(text()); }

void DateLineEdit::setDate(const QDate& date) { setText(core::formatDate(date)); }

void DateLineEdit::showCalendar() {
  auto* popup = new QWidget(this, Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  auto* calendar = new QCalendarWidget(popup);
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setGridVisible(true);
  calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
  calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(calendar);
  // The text is set before datePicked goes out, because the slot in DbDateEdit commits what the
  // edit shows. close() deletes the popup later, from the event loop, so the calendar outlives
  // this call.
  connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate& d) {
    setDate(d);
    popup->close();
    emit datePicked(d);
  });
  // Makes a single click enough; activated by itself usually needs Enter or a double click.
  connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
  calendar->setFocus();
}

// ---------------------------------------------------------------- DbDateEdit

DbDateEdit::DbDateEdit(QWidget* parent) : DateLineEdit(parent) {
  link_ = new DbFieldLink(
      this, [this] { read(); }, [this] { return commit(); });
  link_->takeEscapeWhile([this] { return dirty_; });
  // textEdited comes only from the user, so setText() in read() does not mark the edit as changed.
  connect(this, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
  connect(this, &DateLineEdit::datePicked, this, [this] {
    // setDate() does not emit textEdited; without the flag commit() would take the picked date for
    // no change.
    dirty_ = true;
    commit();
  });
}

void DbDateEdit::setField(data::TableDataset* ds, const QString& field) {
  link_->setField(ds, field);
}

void DbDateEdit::read() {
  dirty_ = false;
  const data::Field* f = field();
  const QString s = core::formatDate(f ? f->asDate() : QDate());
  if (s != text()) setText(s);
  setReadOnly(!link_->canModify());
}

bool DbDateEdit::commit() {
  if (!dirty_ || !field()) return true;
  // Lowered before the write, so a loss of focus during it that calls commit() again finds nothing
  // to do.
  dirty_ = false;
  const QString t = text().trimmed();
  if (t.isEmpty()) return field()->isNull() || link_->write(QVariant());
  const QDate d = parseTypedDate(t);
  if (d.isValid() && text() != core::formatDate(d)) setDate(d);  // "31122026" shows as a date
  if (d == field()->asDate()) return true;
  // Text that is no date goes to the field as it is, which refuses it with its own message.
  return link_->write(d.isValid() ? QVariant(d) : QVariant(t));
}

void DbDateEdit::focusOutEvent(QFocusEvent* e) {
  DateLineEdit::focusOutEvent(e);
  commit();
}

void DbDateEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // The base class does not see Enter here, so editingFinished does not come from it; commit()
    // itself rewrites the digits as a date. The ignored event goes on to the parent widget.
    commit();
    e->ignore();
    return;
  }
  // A key that carries text must first get the row into edit state; when that is refused the key
  // is dropped and the text stays as it was. Arrow keys carry no text and pass.
  if (!isReadOnly() && !e->text().isEmpty() && !link_->beginEdit()) return;
  DateLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DbSpinEdit

DbSpinEdit::DbSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
  link_ = new DbFieldLink(
      this, [this] { read(); }, [this] { return commit(); });
  // Typing changes only the text until the box is left (no keyboard tracking).
  link_->takeEscapeWhile([this] { return dirty_ || lineEdit()->isModified(); });
  setKeyboardTracking(false);
  setDecimals(0);
  setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
  connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
    if (link_->filling()) return;
    dirty_ = true;
    if (!hasFocus()) commit();  // the arrows of a spin box without the focus
  });
}

void DbSpinEdit::setField(data::TableDataset* ds, const QString& field) {
  const data::Field* f = ds ? ds->findField(field) : nullptr;
  if (f) {
    // Decimals and range are set before the link is bound because setValue() rounds and clamps to
    // them. A minimum and maximum that are both 0 mean no range, and the current one stays.
    setDecimals(f->decimals());
    if (f->minValue() != 0 || f->maxValue() != 0) setRange(f->minValue(), f->maxValue());
  }
  link_->setField(ds, field);
}

QString DbSpinEdit::textFromValue(double value) const {
  return core::formatNumber(value, decimals());
}

double DbSpinEdit::valueFromText(const QString& text) const { return core::parseNumber(text); }

QValidator::State DbSpinEdit::validate(QString& text, int& pos) const {
  Q_UNUSED(pos);
  const QString t = text.trimmed();
  if (t.isEmpty() || t == u"-" || t == u"+") return QValidator::Intermediate;
  bool ok = false;
  const double v = core::parseNumber(t, &ok);
  if (!ok) return QValidator::Invalid;
  // Out of range is still Intermediate: with a minimum of 10, the "1" of "15" has to be let
  // through.
  return v < minimum() || v > maximum() ? QValidator::Intermediate : QValidator::Acceptable;
}

void DbSpinEdit::read() {
  dirty_ = false;
  const data::Field* f = field();
  setValue(f ? f->asFloat() : 0);
  lineEdit()->setModified(false);  // what it shows is the field's now
  setReadOnly(!link_->canModify());
}

bool DbSpinEdit::commit() {
  if (!dirty_ || !field()) return true;
  dirty_ = false;
  // A null field shows as 0, so the null test makes sure that a chosen 0 is still written.
  if (!field()->isNull() && std::fabs(field()->asFloat() - value()) < 1e-12) return true;
  return link_->write(value());
}

void DbSpinEdit::focusOutEvent(QFocusEvent* e) {
  // The base class turns the typed text into the value here, which raises dirty_ through
  // valueChanged; commit() before it would miss that text.
  QDoubleSpinBox::focusOutEvent(e);
  commit();
}

}  // namespace tav::ui
