/*
 * Feeds the rows of a dataset to Qt's views and writes typed values back. Dataset signals reach
 * the slots connected in the constructor, which drop cached rows, bring the announced row count up
 * to date and report the current row. Reads go from data() through rawValue() to rowValues(),
 * which fills a cache row by row; edits go from setData() to writeValue(), which needs beginEdit()
 * to succeed before it touches the field. rows_ and insertRow_ hold what the views were last told,
 * so a change in their total has to be announced through Qt's begin and end calls.
 */
#include "ui/GridModel.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QWidget>

#include "core/Formats.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/PictureMask.h"
#include "ui/GridTitle.h"
#include "ui/Guard.h"

namespace tav::ui {

using data::DatasetState;
using data::Field;
using dbf::FieldType;

namespace {

constexpr int kCacheRows = 512;  // a few screens; the cache is dropped whole when it fills

}  // namespace

// A row being inserted has no position in the dataset yet, so its values come from the fields
// themselves: with 10 rows, row 10 reads the fields and row 9 goes through valueAt(). An unknown
// name gives an invalid QVariant.
QVariant GridRow::value(const QString& name) const {
  const Field* f = ds_.findField(name);
  if (!f) return {};
  const bool inserting = ds_.state() == DatasetState::Insert && row_ >= ds_.rowCount();
  if (inserting) return f->value();
  return ds_.valueAt(row_, f->index());
}

bool GridRow::isCurrent() const {
  if (ds_.state() == DatasetState::Insert) return row_ >= ds_.rowCount();
  return ds_.currentRow() == row_;
}

GridModel::GridModel(data::TableDataset* dataset, QWidget* owner)
    : QAbstractTableModel(owner), ds_(dataset), owner_(owner) {
  connect(dataset, &data::TableDataset::dataChanged, this, &GridModel::onDataChanged);
  connect(dataset, &data::TableDataset::fieldChanged, this, &GridModel::onFieldChanged);
  connect(dataset, &data::TableDataset::stateChanged, this, &GridModel::onStateChanged);
  connect(dataset, &data::TableDataset::scrolled, this, &GridModel::onScrolled);
  // There are no columns yet, so this takes only the open state and the row counts; setColumns()
  // fills in the field positions.
  reload();
}

void GridModel::setColumns(const QList<GridColumn>& columns) {
  beginResetModel();
  columns_ = columns;
  fieldIndex_.clear();
  for (const GridColumn& c : columns_) {
    const Field* f = ds_ ? ds_->findField(c.field) : nullptr;
    fieldIndex_.push_back(f ? f->index() : -1);
  }
  // A cached row holds one value per column, in column order, so rows read under the old columns
  // would show values under the wrong titles.
  cache_.clear();
  endResetModel();
}

Field* GridModel::fieldOf(int column) const {
  if (!ds_ || column < 0 || column >= columns_.size()) return nullptr;
  return ds_->findField(columns_[column].field);
}

// An editor set on the column wins over the one the field type suggests. column must be in range,
// as at() does not check it for the caller.
GridColumn::Editor GridModel::editorOf(int column) const {
  const GridColumn& c = columns_.at(column);
  if (c.editor != GridColumn::Editor::Default) return c.editor;
  const Field* f = fieldOf(column);
  if (!f) return GridColumn::Editor::Text;
  switch (f->type()) {
    case FieldType::Logical:
      return GridColumn::Editor::CheckBox;
    case FieldType::Date:
      return GridColumn::Editor::Date;
    case FieldType::Memo:
      return GridColumn::Editor::Memo;
    default:
      return GridColumn::Editor::Text;
  }
}

int GridModel::currentRow() const {
  if (!ds_ || !ds_->isActive()) return -1;
  // The insert row comes first because the dataset's own position does not name the extra row.
  if (insertRow_ >= 0) return insertRow_;
  const int r = ds_->currentRow();
  // The dataset may stand beyond the rows announced so far, as when the estimate was 40 and it is
  // on row 55. -1 keeps callers from building an index the views do not know.
  return r < rows_ ? r : -1;
}

void GridModel::reload() {
  beginResetModel();
  // The field positions may have changed with a new open (calculated fields added since).
  fieldIndex_.clear();
  for (const GridColumn& c : columns_) {
    const Field* f = ds_ ? ds_->findField(c.field) : nullptr;
    fieldIndex_.push_back(f ? f->index() : -1);
  }
  cache_.clear();
  // Clearing the flag also cancels a recount already queued, which checks it before doing
  // anything.
  recountPending_ = false;
  wasActive_ = ds_ && ds_->isActive();
  rows_ = wasActive_ ? datasetRows() : 0;
  insertRow_ = ds_ && ds_->state() == DatasetState::Insert ? rows_ : -1;
  endResetModel();
}

void GridModel::refreshRows() {
  const bool active = ds_ && ds_->isActive();
  // Row-by-row notices make sense only from open to open; every other case goes through a full
  // reset, which also looks the field positions up again.
  if (!active || !wasActive_) {  // opened or closed: the fields may be others
    wasActive_ = active;
    reload();
    return;
  }
  // Rows added, removed or changed: the views keep their scroll position and current column.
  cache_.clear();
  recountPending_ = false;
  // Has to be read before rows_ and insertRow_ change, since rowCount() is computed from them.
  const int before = rowCount();
  const int rows = datasetRows();
  const int insertRow = ds_->state() == DatasetState::Insert ? rows : -1;
  const int after = rows + (insertRow >= 0 ? 1 : 0);
  // Only the difference in the total is announced, at the end, wherever the change really was:
  // starting an insert over 10 rows gives before 10 and after 11, so row 10 is added. The
  // dataChanged below then makes the views read every row again.
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    rows_ = rows;
    insertRow_ = insertRow;
    endInsertRows();
  } else if (after < before) {
    beginRemoveRows({}, after, before - 1);
    rows_ = rows;
    insertRow_ = insertRow;
    endRemoveRows();
  } else {
    // The total can stay the same while its parts change: saving an insert can turn 10 rows plus
    // the extra one into 11 rows and none.
    rows_ = rows;
    insertRow_ = insertRow;
  }
  if (after > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(after - 1, columnCount() - 1));
}

// The rows the views are told of. Only the first screen is read at first: the count is the
// dataset's estimate until its row list is read to the end (an insert needs the exact count, as
// the new row goes after the last one).
int GridModel::datasetRows() const {
  return ds_->state() == DatasetState::Insert ? ds_->rowCount() : ds_->estimatedRowCount();
}

// Reading rows may have reached the end of the list: when the estimate was wrong the views are
// told the true count once the current paint is over.
void GridModel::checkRowCount() const {
  // The order of the tests matters: rowCount() is asked for only once the count is exact, so
  // painting a cell does not cause the whole list to be read for it.
  if (recountPending_ || !ds_->rowCountIsExact() || ds_->rowCount() == rows_) return;
  recountPending_ = true;
  // Queued because this is reached from data(), while a view may be painting, and rows must not be
  // added or removed under it.
  QMetaObject::invokeMethod(
      const_cast<GridModel*>(this),
      [self = QPointer<GridModel>(const_cast<GridModel*>(this))] {
        if (self && self->recountPending_ && self->ds_ && self->ds_->isActive())
          self->refreshRows();
      },
      Qt::QueuedConnection);
}

void GridModel::onDataChanged() {
  // Comes before the signal, so that currentRow() is judged against the new row count.
  refreshRows();
  emit currentRowChanged(currentRow());
}

void GridModel::onStateChanged() {
  const bool inserting = ds_ && ds_->state() == DatasetState::Insert;
  // Equal means that no insert began or ended, so the rows are the same and only the current one
  // needs drawing again.
  if (inserting == (insertRow_ >= 0)) {
    if (const int r = currentRow(); r >= 0) {  // Browse <-> Edit: the row may show other values
      cache_.remove(r);
      emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    return;
  }
  refreshRows();
  emit currentRowChanged(currentRow());
}

void GridModel::onScrolled() {
  cache_.remove(currentRow());
  emit currentRowChanged(currentRow());
}

// The whole row is announced, whichever field changed, because calculated fields and the cellText
// and cellStyle callbacks may depend on it.
void GridModel::onFieldChanged(int) {
  const int r = currentRow();
  if (r < 0 || columns_.isEmpty()) return;
  cache_.remove(r);
  emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// The reference points into cache_ and holds only until the cache next changes, so the caller must
// copy what it needs at once, as rawValue() does.
const QVector<QVariant>& GridModel::rowValues(int row) const {
  auto it = cache_.constFind(row);
  if (it != cache_.constEnd()) return *it;
  if (cache_.size() >= kCacheRows) cache_.clear();
  QVector<QVariant> values(fieldIndex_.size());
  // The row being inserted or edited is read from the fields, so that values not yet saved show in
  // the grid; other rows are read by position without moving the dataset.
  const bool live =
      row == insertRow_ || (ds_->state() == DatasetState::Edit && row == ds_->currentRow());
  for (int c = 0; c < fieldIndex_.size(); ++c) {
    const int fi = fieldIndex_[c];
    if (fi < 0) continue;
    values[c] = live ? ds_->field(fi)->value() : ds_->valueAt(row, fi);
  }
  // Called after the reads, which may have reached the end of the list. The correction it queues
  // runs later, so it cannot empty the cache before the insert below.
  checkRowCount();
  return *cache_.insert(row, values);
}

QVariant GridModel::rawValue(int row, int column) const {
  if (!ds_ || !ds_->isActive() || row < 0 || column < 0 || column >= columns_.size()) return {};
  // In the middle of a batch the row list may not be the one the view knows: show nothing new.
  if (ds_->controlsDisabled() && !cache_.contains(row)) return {};
  return rowValues(row).value(column);
}

// Tries the pick list first, then the look-up, then the format of the field type. A code that
// neither of the first two knows still shows, formatted as its own value, instead of leaving the
// cell blank.
QString GridModel::displayText(int column, const QVariant& v) const {
  const GridColumn& c = columns_.at(column);
  const Field* f = fieldOf(column);
  if (v.isNull() || !f) return v.isNull() ? QString() : v.toString();
  if (!c.pickList.isEmpty()) {
    const QString stored = v.toString().trimmed();
    for (const auto& [shown, value] : c.pickList)
      if (value.trimmed() == stored) return shown;
  }
  if (editorOf(column) == GridColumn::Editor::Lookup && c.lookupDataset &&
      c.lookupDataset->isActive()) {
    const QVariant shown = c.lookupDataset->lookup(c.lookupKeyField, v, c.lookupDisplayField);
    if (!shown.isNull()) return shown.toString().trimmed();
  }
  switch (f->type()) {
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Double:
      return core::formatNumber(v.toDouble(), f->decimals());
    case FieldType::Long:
    case FieldType::AutoInc:
      return QString::number(v.toLongLong());
    case FieldType::Date:
      return core::formatDate(v.toDate());
    case FieldType::Timestamp:
      return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case FieldType::Logical:
      return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    case FieldType::Memo:
      // Only the first line fits a grid row: "Uno\nDos" shows as "Uno".
      return v.toString().section(u'\n', 0, 0).trimmed();
    case FieldType::Binary:
    case FieldType::General:
      return QStringLiteral("(imagen)");
    default: {
      return core::trimRight(v.toString());
    }
  }
}

int GridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return rows_ + (insertRow_ >= 0 ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !ds_) return {};
  const int col = index.column();
  const GridColumn& c = columns_.at(col);
  const Field* f = fieldOf(col);
  const GridColumn::Editor ed = editorOf(col);
  switch (role) {
    case Qt::DisplayRole: {
      // The box itself is drawn from CheckStateRole; returning text here would put it beside the
      // box.
      if (ed == GridColumn::Editor::CheckBox) return {};
      QString text = displayText(col, rawValue(index.row(), col));
      if (cellText) text = cellText(GridRow(*ds_, index.row()), c, text);
      return text;
    }
    case Qt::EditRole:
      return rawValue(index.row(), col);
    case Qt::CheckStateRole: {
      if (ed != GridColumn::Editor::CheckBox) return {};
      const QVariant v = rawValue(index.row(), col);
      // A value that cannot be read as a logical shows as unchecked.
      const bool on = data::toLogical(v).value_or(false);
      return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
      if (c.alignment) return int(c.alignment | Qt::AlignVCenter);
      // A numeric code shown through a pick list or a look-up appears as words, so it goes to the
      // left like other text.
      if (f && data::isNumberType(f->type()) && c.pickList.isEmpty() &&
          ed != GridColumn::Editor::Lookup)
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
      if (!cellStyle) return {};
      // Each of the three roles starts from a fresh style and calls the callback again, so the
      // callback can run several times per cell in one paint and should be quick.
      CellStyle style;
      cellStyle(GridRow(*ds_, index.row()), c, style);
      if (role == Qt::BackgroundRole)
        return style.background.isValid() ? QVariant(style.background) : QVariant();
      if (role == Qt::ForegroundRole)
        return style.foreground.isValid() ? QVariant(style.foreground) : QVariant();
      if (!style.bold) return {};
      QFont font = owner_ ? owner_->font() : QApplication::font();
      font.setBold(true);
      return font;
    }
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
  if (role != Qt::DisplayRole) return {};
  const GridColumn& c = columns_[section];
  QString title = c.title;
  if (title.isEmpty()) {
    const Field* f = fieldOf(section);
    title = f ? f->displayLabel() : c.field;
  }
  return gridTitleText(title);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const Field* f = fieldOf(index.column());
  // f is tested first because fieldOf() returns null once the dataset is gone, and ds_ must not be
  // followed then.
  const bool editable = f && ds_->canModify() && !f->readOnly() &&
                        !columns_[index.column()].readOnly &&
                        editorOf(index.column()) != GridColumn::Editor::Memo &&
                        f->type() != FieldType::Binary && f->type() != FieldType::General;
  if (editable) {
    // A check box is toggled in place and arrives in setData() as CheckStateRole; marking it
    // editable as well would let the view open a text editor over it.
    if (editorOf(index.column()) == GridColumn::Editor::CheckBox)
      fl |= Qt::ItemIsUserCheckable;
    else
      fl |= Qt::ItemIsEditable;
  }
  return fl;
}

bool GridModel::beginEdit(int row) {
  if (!ds_) return false;
  return guarded(owner_,
                 [&] {
                   // The current row is not moved to: during an insert it is the extra row, which
                   // has no position in the dataset to move to.
                   if (row != currentRow() && !ds_->moveToRow(row)) return;
                   // A row already in Edit or Insert keeps its state and the values typed so far.
                   if (ds_->state() == DatasetState::Browse) ds_->edit();
                 }) &&
         ds_->isEditing();
}

QString GridModel::fittedText(int column, const QString& text) const {
  const GridColumn& c = columns_.at(column);
  const Field* f = fieldOf(column);
  QString typed = c.upperCase ? text.toUpper() : text;
  // Blank text skips the list, so that a cell can be emptied. Otherwise case and outer blanks are
  // ignored and the stored spelling is returned: "s" typed against a stored "S" gives "S".
  if (!c.pickList.isEmpty() && !typed.trimmed().isEmpty()) {  // one of the stored codes, or none
    for (const auto& [shown, stored] : c.pickList)
      if (stored.trimmed().compare(typed.trimmed(), Qt::CaseInsensitive) == 0) return stored;
    return {};
  }
  // Size and mask apply only to character fields; for other types the text goes on to the field's
  // setValue().
  if (!f || f->type() != FieldType::Character) return typed;
  // Trailing blanks do not count: in a field of size 2, "AB  " passes and "ABC" is refused. A size
  // of 0 sets no limit.
  if (f->size() > 0 && core::trimRight(typed).size() > f->size()) return {};
  const QString picture = !c.mask.isEmpty() ? c.mask : f->editMask().picture();
  if (picture.isEmpty() || typed.isEmpty()) return typed;
  return data::PictureMask(picture).normalise(typed);
}

QString GridModel::refusalText(int column, const QString& text) const {
  const GridColumn& c = columns_.at(column);
  if (!c.refusal.isEmpty()) return QString(c.refusal).replace(QLatin1String("%1"), text);
  QString title = headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  title.replace(u'\n', u' ');
  // The two-argument arg() replaces both places in one pass, so a "%2" typed by the user is not
  // taken for the title's place.
  return QStringLiteral("«%1» no es un valor válido para «%2»").arg(text, title);
}

bool GridModel::writeValue(int row, int column, const QVariant& value) {
  Field* f = fieldOf(column);
  // The row enters edit state before the value is examined, so a refused text still leaves the
  // dataset editing.
  if (!f || !beginEdit(row)) return false;
  QVariant stored = value;
  QString refusal;
  if (value.typeId() == QMetaType::QString) {
    // What was typed is stored as typed or refused: a code cut to the field's size or to the
    // mask would be another code ("SB" into a one-letter grade is "S", another grade).
    const QString fitted = fittedText(column, value.toString());
    // Null means refused, while an empty text that is not null is a valid value that clears the
    // cell; isEmpty() would confuse the two.
    if (fitted.isNull())
      refusal = refusalText(column, value.toString());
    else
      stored = fitted;
  }
  const bool ok = guarded(owner_, [&] {
    // Thrown inside the guard so that a text that does not fit is reported the same way as an
    // error raised by the field itself.
    if (!refusal.isEmpty()) throw data::ValidationError(refusal);
    f->setValue(stored);
  });
  // Refused or not, the cell shows what the field holds now.
  const int r = currentRow();
  // r may be -1; removing it does nothing, since rawValue() lets no negative row into the cache.
  cache_.remove(r);
  if (r >= 0) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
  return ok;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  if (role == Qt::CheckStateRole) {
    const bool on = value.toInt() == Qt::Checked;
    const Field* f = fieldOf(index.column());
    // A logical field receives a bool, which bypasses fittedText(). Any other field receives "S"
    // or "N" as text, which must pass the column's pick list, size and mask like typed text.
    if (f && f->type() == FieldType::Logical) return writeValue(index.row(), index.column(), on);
    return writeValue(index.row(), index.column(), on ? QStringLiteral("S") : QStringLiteral("N"));
  }
  if (role != Qt::EditRole) return false;
  return writeValue(index.row(), index.column(), value);
}

}  // namespace tav::ui
