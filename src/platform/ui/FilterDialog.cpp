/*
 * Turns one line per field into the filter of a dataset. The constructor builds the lines and
 * refills them from a property of the dataset, and the setters narrow or preset them. apply() gets
 * a condition from condition(), which converts the typed texts through operandFor and throws on a
 * bad one; it then sets that condition, or a callback when some text is to match by its start.
 * Both apply() and removeFilter() end in remember(), which writes the property the next dialog
 * reads. The order of lines_ is the order of the grid: line i sits on row i + 1, under the
 * headings.
 */
#include "ui/FilterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Formats.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::ui {

using data::CompareOp;
using dbf::FieldType;

namespace {

// Where the lines typed last are kept: a property of the dataset, so they live as long as it does.
constexpr const char* kRemembered = "tavFilterDialogLines";
// The key of that property that keeps how the lines combine.
const QString kAnyKept = QStringLiteral("*alguna");

// The comparison of a line that asks for an empty field; the others are CompareOp values.
constexpr int kBlank = -1;

// "=" must stay first: index 0 is the fallback for a comparison not found and what removeFilter()
// goes back to. The texts are also what remember() stores, so a kept line whose text is no longer
// listed comes back as "=".
const QList<QPair<QString, int>>& operators() {
  static const QList<QPair<QString, int>> ops = {
      {QStringLiteral("="), int(CompareOp::Equal)},
      {QStringLiteral("<>"), int(CompareOp::NotEqual)},
      {QStringLiteral("<"), int(CompareOp::Less)},
      {QStringLiteral("<="), int(CompareOp::LessEqual)},
      {QStringLiteral(">"), int(CompareOp::Greater)},
      {QStringLiteral(">="), int(CompareOp::GreaterEqual)},
      {QStringLiteral("vacío"), kBlank}};
  return ops;
}

// The typed text as a value of the field's type.
QVariant operandFor(const data::Field& f, const QString& text) {
  const QString t = text.trimmed();
  // Builds the error without throwing it, so that each branch below reads as a throw.
  auto refuse = [&](const char* what) {
    return data::ValidationError(QStringLiteral("'%1' no es %2 válido para el campo '%3'")
                                     .arg(t, QString::fromUtf8(what), f.displayLabel()));
  };
  if (data::isNumberType(f.type())) {
    bool ok = false;
    const double n = core::parseNumber(t, &ok);
    if (!ok) throw refuse("un número");
    return n;
  }
  if (f.type() == FieldType::Date) {
    const QDate d = core::parseDate(t);
    if (!d.isValid()) throw refuse("una fecha");
    return d;
  }
  if (f.type() == FieldType::Logical) {
    const auto b = data::toLogical(t);
    if (!b) throw refuse("un valor lógico (S/N)");
    return *b;
  }
  return text;  // text compares as typed (trailing blanks aside)
}

}  // namespace

FilterDialog::FilterDialog(data::TableDataset* ds, QWidget* parent) : QDialog(parent), ds_(ds) {
  setWindowTitle(QStringLiteral("Filtrar"));
  auto* inner = new QWidget;
  auto* grid = new QGridLayout(inner);
  grid->addWidget(new QLabel(QStringLiteral("<b>Campo</b>")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("<b>Condición</b>")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("<b>Valor</b>")), 0, 2);
  const QVariantMap remembered = ds ? ds->property(kRemembered).toMap() : QVariantMap();
  if (ds)
    for (int i = 0; i < ds->fieldCount(); ++i) {
      const data::Field* f = ds->field(i);
      if (!f->visible() || f->type() == FieldType::Memo || f->type() == FieldType::Binary ||
          f->type() == FieldType::General || f->kind() == data::Field::Kind::Lookup)
        continue;
      // The three widgets are made without a parent; adding them to the grid below hands them to
      // its widget, which then owns them.
      Line line{f->name(), new QComboBox, new QLineEdit, new QLabel(f->displayLabel())};
      for (const auto& [text, op] : operators()) line.op->addItem(text, op);
      if (f->type() == FieldType::Date)
        line.value->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
      if (f->type() == FieldType::Logical) line.value->setPlaceholderText(QStringLiteral("S/N"));
      const QStringList kept = remembered.value(f->name()).toStringList();
      // A kept line is a pair, the comparison's text and the value typed; a field with nothing
      // kept gives an empty list and stays at "=" with an empty box.
      if (kept.size() == 2) {
        line.op->setCurrentIndex(std::max(0, line.op->findText(kept[0])));
        line.value->setText(kept[1]);
      }
      // "vacío" needs no value: its box is cleared and shut while it is chosen.
      QLineEdit* value = line.value;
      QComboBox* op = line.op;
      // Captures the two pointers rather than the line, which is a local of this turn of the loop
      // and is gone when the signal comes.
      const auto shut = [value, op] {
        const bool blank = op->currentData().toInt() == kBlank;
        if (blank) value->clear();
        value->setEnabled(!blank);
      };
      // Run once by hand: the kept comparison was set before the connection exists, so a restored
      // "vacío" would otherwise leave its box open.
      shut();
      connect(line.op, &QComboBox::currentIndexChanged, this, shut);
      const int row = int(lines_.size()) + 1;
      grid->addWidget(line.label, row, 0);
      grid->addWidget(line.op, row, 1);
      grid->addWidget(line.value, row, 2);
      lines_.push_back(line);
    }
  grid->setColumnStretch(2, 1);
  // The empty row under the last line takes the spare height and keeps the lines together at the
  // top; setFields() has to move it.
  grid->setRowStretch(int(lines_.size()) + 1, 1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(inner);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  combine_ = new QComboBox(this);
  combine_->addItem(QStringLiteral("todas (y)"));
  combine_->addItem(QStringLiteral("alguna (o)"));
  combine_->setCurrentIndex(remembered.value(kAnyKept).toBool() ? 1 : 0);
  auto* combineRow = new QHBoxLayout;
  combineRow->addWidget(new QLabel(QStringLiteral("Deben cumplirse:"), this));
  combineRow->addWidget(combine_);
  combineRow->addStretch();

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
  clear_ = buttons->addButton(QStringLiteral("&Quitar filtro"), QDialogButtonBox::ResetRole);
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  setEnterAccepts(this);  // Enter applies the filter typed
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll);
  layout->addLayout(combineRow);
  layout->addWidget(buttons);
  // 34 pixels a line up to a limit: 5 lines give 320, 13 would give 592 and stay at 560, where the
  // scroll area takes over.
  resize(460, std::min(560, 150 + 34 * int(lines_.size())));

  // makeOkButton accepts the dialog only if the handler succeeds, so a value refused by
  // condition() leaves it open with the text still there.
  makeOkButton(this, ok_, [this] { apply(); });
  makeOkButton(this, clear_, [this] { removeFilter(); });
  makeCancelButton(this, cancel);
}

// Fields left out lose their widgets for good, so a later call can only narrow or reorder what
// remains. A name that has no line is passed over.
void FilterDialog::setFields(const QStringList& fields) {
  // Taken before lines_ shrinks: going from 8 lines to 3, row 9 must give its stretch back and row
  // 4 receive it.
  const int stretchRow = int(lines_.size()) + 1;
  QList<Line> kept;
  for (const QString& name : fields)
    for (const Line& line : lines_)
      if (line.field.compare(name, Qt::CaseInsensitive) == 0) kept.push_back(line);
  // The grid is not kept as a member; it is reached through a label, so this must come before any
  // label is deleted.
  auto* grid = lines_.isEmpty()
                   ? nullptr
                   : qobject_cast<QGridLayout*>(lines_[0].label->parentWidget()->layout());
  for (const Line& line : lines_) {
    const bool wanted =
        std::any_of(kept.begin(), kept.end(), [&](const Line& k) { return k.field == line.field; });
    if (wanted) continue;
    delete line.label;
    delete line.op;
    delete line.value;
  }
  lines_ = kept;
  if (grid) {
    grid->setRowStretch(stretchRow, 0);
    grid->setRowStretch(int(lines_.size()) + 1, 1);
  }
  if (grid)
    for (int i = 0; i < lines_.size(); ++i) {  // moved up, in the order asked for
      const int row = i + 1;
      for (QWidget* w :
           {static_cast<QWidget*>(lines_[i].label), static_cast<QWidget*>(lines_[i].op),
            static_cast<QWidget*>(lines_[i].value)})
        grid->removeWidget(w);
      grid->addWidget(lines_[i].label, row, 0);
      grid->addWidget(lines_[i].op, row, 1);
      grid->addWidget(lines_[i].value, row, 2);
    }
  if (!lines_.isEmpty()) lines_[0].value->setFocus();
  resize(width(), std::min(560, 150 + 34 * int(lines_.size())));
}

void FilterDialog::setBlankLine(const QString& field) {
  for (Line& line : lines_)
    if (line.field.compare(field, Qt::CaseInsensitive) == 0) {
      // The change of index runs the constructor's lambda, which clears and shuts the value box.
      line.op->setCurrentIndex(line.op->findData(kBlank));
      line.value->clear();
    }
}

void FilterDialog::setAnyLine(bool any) { combine_->setCurrentIndex(any ? 1 : 0); }

bool FilterDialog::filled(const Line& line) const {
  return line.op->currentData().toInt() == kBlank || !line.value->text().trimmed().isEmpty();
}

// Picks the lines that condition() leaves out and apply() turns into patterns; both must ask here,
// or a line would be applied twice or not at all. Text compared with anything but "=" remains an
// ordinary comparison.
bool FilterDialog::matchesStart(const Line& line) const {
  if (!matchStart_ || !ds_) return false;
  const data::Field* f = ds_->findField(line.field);
  return f && !data::isNumberType(f->type()) && f->type() != FieldType::Date &&
         f->type() != FieldType::Logical &&
         line.op->currentData().toInt() == int(CompareOp::Equal);
}

// A comparison not in the list falls back to "=". Leaving "vacío" opens the value box again
// through the constructor's lambda.
void FilterDialog::setLine(const QString& field, CompareOp op, const QString& text) {
  for (Line& line : lines_)
    if (line.field.compare(field, Qt::CaseInsensitive) == 0) {
      line.op->setCurrentIndex(std::max(0, line.op->findData(int(op))));
      line.value->setText(text);
    }
}

data::Condition FilterDialog::condition() const {
  std::vector<data::Condition> terms;
  for (const Line& line : lines_) {
    if (!filled(line) || matchesStart(line)) continue;
    const data::Field* f = ds_ ? ds_->findField(line.field) : nullptr;
    if (!f) continue;
    const int op = line.op->currentData().toInt();
    // "vacío" becomes an equality with an empty operand; kBlank is no CompareOp and must never
    // reach the cast in the other branch.
    terms.push_back(op == kBlank ? data::Condition::compare(line.field, CompareOp::Equal, {})
                                 : data::Condition::compare(line.field, CompareOp(op),
                                                            operandFor(*f, line.value->text())));
  }
  return data::Condition::all(terms, combine_->currentIndex() == 1);
}

// The map replaces the one kept before, so a line emptied since then is forgotten. A line "<="
// with 100 is kept under its field's name as the pair "<=", "100".
void FilterDialog::remember() const {
  if (!ds_) return;
  QVariantMap kept;
  for (const Line& line : lines_)
    if (filled(line))
      kept.insert(line.field, QStringList{line.op->currentText(), line.value->text()});
  kept.insert(kAnyKept, combine_->currentIndex() == 1);
  ds_->setProperty(kRemembered, kept);
}

void FilterDialog::apply() {
  if (!ds_) return;
  const data::Condition c = condition();  // refuses a bad value before anything changes
  QList<QPair<QString, QRegularExpression>> starts;
  for (const Line& line : lines_) {
    const QString text = core::trimRight(line.value->text());
    if (!filled(line) || !matchesStart(line)) continue;
    // Only "%" is special: the pieces between are escaped, so a typed dot or bracket stands for
    // itself. "GAR%Z" becomes \AGAR.*Z, which finds "GARCIA LOPEZ"; with no anchor at the end,
    // whatever follows is accepted. Upper and lower case are told apart.
    QStringList parts = text.split(QLatin1Char('%'));
    for (QString& part : parts) part = QRegularExpression::escape(part);
    starts.push_back(
        {line.field, QRegularExpression(QStringLiteral("\\A") + parts.join(QStringLiteral(".*")),
                                        QRegularExpression::DotMatchesEverythingOption)});
  }
  if (starts.isEmpty()) {
    if (c.isEmpty())
      ds_->clearFilter();
    else
      ds_->setFilter(c);
  } else {
    const bool any = combine_->currentIndex() == 1;
    ds_->clearFilter();
    // Everything is captured by value because the filter stays on the dataset after the dialog is
    // gone.
    ds_->setFilterCallback([c, starts, any](data::TableDataset& d) {
      const auto matches = [&](const QPair<QString, QRegularExpression>& s) {
        return s.second.match(d.field(s.first)->asString()).hasMatch();
      };
      // With "alguna" the condition counts only if it has terms: one that held for want of them
      // would let every row through, whatever the patterns say.
      if (any)
        return (!c.isEmpty() && d.test(c)) || std::any_of(starts.begin(), starts.end(), matches);
      return d.test(c) && std::all_of(starts.begin(), starts.end(), matches);
    });
  }
  // Not reached when condition() throws, so a refused value is not kept.
  remember();
}

// Going back to "=" also opens the boxes that "vacío" had shut. The choice between "todas" and
// "alguna" is left alone and is all that remember() then keeps.
void FilterDialog::removeFilter() {
  if (!ds_) return;
  ds_->clearFilter();
  for (Line& line : lines_) {
    line.op->setCurrentIndex(0);
    line.value->clear();
  }
  remember();
}

}  // namespace tav::ui
