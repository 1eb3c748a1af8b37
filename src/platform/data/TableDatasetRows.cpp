// The dataset's row list: which records the order and the filters let through, read lazily
// from both ends of the order.
#include <algorithm>
#include <limits>
#include <utility>

#include "TableDatasetInternal.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Mdx.h"

namespace tav::data {

namespace {
constexpr int kFetchAhead = 128;
// A row this far past the rows read from the start is read from the end when it is nearer the end.
constexpr int kReadFromEndAfter = 1024;
}  // namespace

bool TableDataset::accepts(const dbf::Record& r) const {
  if (!hasRowFilter()) return true;
  RowSwap swap(*this, r);
  if (!linkCondition_.isEmpty() && !linkCondition_.test(*this)) return false;
  if (!filter_.isEmpty() && !filter_.test(*this)) return false;
  if (filterCallback_ && !filterCallback_(const_cast<TableDataset&>(*this))) return false;
  return true;
}

void TableDataset::invalidateRows() {
  rows_.clear();
  rowsComplete_ = false;
  rowIndex_.clear();
  tail_.clear();
  tailIndex_.clear();
  rowCacheRecno_ = 0;
  rowCache_.clear();
}

// Reads the row list on past `upTo` (a few rows more, so that a screen is read in one go), or to
// its end when `upTo` is negative. The main cursor walks from the last row read and goes back
// to where it was.
void TableDataset::fetchRows(int upTo) const {
  if (rowsComplete_ || (upTo >= 0 && upTo < rows_.size())) return;
  const qsizetype wanted =
      upTo < 0 ? std::numeric_limits<qsizetype>::max() : qsizetype(upTo) + 1 + kFetchAhead;
  const std::uint32_t at = cursor_->recno();
  bool ok = false;
  if (rows_.isEmpty()) {
    ok = cursor_->first();
  } else if (cursor_->goTo(rows_.back())) {
    ok = cursor_->next();
  } else {  // the last row read is gone (another workstation deleted it): read again
    rows_.clear();
    rowIndex_.clear();
    ok = cursor_->first();
  }
  while (ok) {
    const std::uint32_t rn = cursor_->recno();
    if (!tail_.isEmpty() && rn == tail_.back()) {  // the rows read from the end begin here
      mergeTail();
      break;
    }
    if (!hasRowFilter() || accepts(cursor_->record())) {
      rowIndex_.insert(rn, int(rows_.size()));
      rows_.push_back(rn);
      if (rows_.size() >= wanted) break;
    }
    ok = cursor_->next();
  }
  if (!ok) {
    rowsComplete_ = true;
    tail_.clear();  // the rows read from the end were gone (deleted meanwhile): read again
    tailIndex_.clear();
  }
  if (at != 0 && cursor_->recno() != at) cursor_->goTo(at);
}

// Reads the rows from the end of the order on to `count` of them, backwards from the last one,
// until they meet the rows read from the start. Only for an order that holds every record.
void TableDataset::fetchTail(int count) const {
  if (rowsComplete_ || count <= tail_.size()) return;
  const std::uint32_t at = cursor_->recno();
  bool ok = false;
  if (!tail_.isEmpty() && cursor_->goTo(tail_.back())) {
    ok = cursor_->prior();
  } else {
    tail_.clear();
    tailIndex_.clear();
    tailBase_ = std::max(int(rows_.size()), int(table_->recordCount()));
    ok = cursor_->last();
  }
  const std::uint32_t headLast = rows_.isEmpty() ? 0 : rows_.back();
  bool met = false;
  while (ok) {
    const std::uint32_t rn = cursor_->recno();
    if (rn == headLast) {
      met = true;
      break;
    }
    tailIndex_.insert(rn, int(tail_.size()));
    tail_.push_back(rn);
    if (tail_.size() >= count) break;
    ok = cursor_->prior();
  }
  if (met || !ok) {
    if (!ok) {  // the start reached: the rows read from the end are all of them
      rows_.clear();
      rowIndex_.clear();
    }
    mergeTail();
  }
  if (at != 0 && cursor_->recno() != at) cursor_->goTo(at);
}

// Both ends met: the rows read from the end follow those read from the start, and the list is
// whole.
void TableDataset::mergeTail() const {
  for (qsizetype k = tail_.size() - 1; k >= 0; --k) {
    rowIndex_.insert(tail_[k], int(rows_.size()));
    rows_.push_back(tail_[k]);
  }
  tail_.clear();
  tailIndex_.clear();
  rowsComplete_ = true;
}

const QVector<std::uint32_t>& TableDataset::rows() const {
  fetchRows(-1);
  return rows_;
}

// Whether the current order holds every record of the table but the deleted ones: no filter,
// no range, and a tag (if any) without a condition that indexes every key.
bool TableDataset::everyRecordInOrder() const {
  if (hasRowFilter() || userRange_) return false;
  dbf::MdxFile* idx = table_->index();
  const int t = idx && !tagName_.isEmpty() ? idx->tagIndex(tagName_) : -1;
  if (t < 0) return tagName_.isEmpty();
  const dbf::TagDef& def = idx->tag(t).def;
  return def.forExpression.trimmed().isEmpty() && !def.unique;
}

int TableDataset::recordCount() const { return isActive() ? int(rows().size()) : 0; }

int TableDataset::estimatedRowCount() const {
  if (!isActive()) return 0;
  fetchRows(0);  // a small table is read whole by the first screen, and its count is exact
  if (rowsComplete_) return int(rows_.size());
  if (!everyRecordInOrder()) return recordCount();
  if (!tail_.isEmpty()) return tailBase_;
  return std::max(int(rows_.size()), int(table_->recordCount()));
}

// A row far past those read from the start and nearer the end is read from the end (the last
// screen of a large table costs a screen, not the whole list), when the order holds every record
// so that the table's record count places it; anything else is read from the start.
std::uint32_t TableDataset::recnoAt(int row) const {
  if (!isActive() || row < 0) return 0;
  if (!rowsComplete_ && row >= rows_.size() + kReadFromEndAfter && everyRecordInOrder()) {
    const int base =
        tail_.isEmpty() ? std::max(int(rows_.size()), int(table_->recordCount())) : tailBase_;
    const int k = base - 1 - row;
    if (k < 0) return 0;
    if (k < row - rows_.size()) {
      fetchTail(k + 1 + kFetchAhead);
      if (!rowsComplete_) return k < tail_.size() ? tail_[k] : 0;
    }
  }
  fetchRows(row);
  return row < rows_.size() ? rows_[row] : 0;
}

// Looked for from both ends in turn when the order holds every record, so that the last row
// (after last()) is found at once.
int TableDataset::rowOf(std::uint32_t recno) const {
  if (!isActive() || recno == 0) return -1;
  const bool fromEnd = everyRecordInOrder();
  for (;;) {
    const auto it = rowIndex_.constFind(recno);
    if (it != rowIndex_.constEnd()) return *it;
    const auto t = tailIndex_.constFind(recno);
    if (t != tailIndex_.constEnd()) return tailBase_ - 1 - *t;
    if (rowsComplete_) return -1;
    if (fromEnd) {
      fetchTail(std::max(int(tail_.size()) * 2, kFetchAhead));
      if (tailIndex_.contains(recno) || rowsComplete_) continue;
    }
    fetchRows(int(rows_.size()) * 2);
  }
}

bool TableDataset::moveToRow(int row) {
  const std::uint32_t rn = recnoAt(row);
  return rn != 0 && gotoBookmark(rn);
}

QVariant TableDataset::valueAt(int row, int fieldPos) const {
  const std::uint32_t rn = recnoAt(row);
  if (rn == 0 || fieldPos < 0 || fieldPos >= fieldCount()) return QVariant();
  if (state_ != DatasetState::Browse && rn == recno()) return fields_[size_t(fieldPos)]->value();
  if (rowCacheRecno_ != rn) {
    RowSwap swap(*this, table_->read(rn));
    QVector<QVariant> values;
    values.reserve(fieldCount());
    for (const auto& f : fields_) values.push_back(f->value());
    rowCache_ = std::move(values);
    rowCacheRecno_ = rn;
  }
  return rowCache_[fieldPos];
}

void TableDataset::forEachRow(const std::function<bool()>& visit) const {
  requireActive();
  const QVector<std::uint32_t> list = rows();  // a copy: the visit may change the dataset's cache
  for (std::uint32_t rn : list) {
    RowSwap swap(*this, table_->read(rn));
    if (!visit()) break;
  }
}

void TableDataset::refresh() {
  requireActive();
  checkBrowseMode();
  invalidateRows();
  const std::uint32_t rn = cursor_->recno();
  if (rn != 0 && !table_->isDeleted(rn) && cursor_->goTo(rn) && accepts(cursor_->record())) {
    loadCurrent(true);
    emitDataChanged();
  } else {
    resetToFirst();
  }
}

void TableDataset::setFilter(const Condition& condition) {
  if (isActive())
    for (const QString& name : condition.fieldNames())
      if (!findField(name))
        throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(name));
  if (isActive()) checkBrowseMode();
  filter_ = condition;
  invalidateRows();
  if (isActive()) resetToFirst();
}

void TableDataset::setFilterText(const QString& text) { setFilter(parseFilter(text)); }

void TableDataset::setFilterCallback(std::function<bool(TableDataset&)> accept) {
  if (isActive()) checkBrowseMode();
  filterCallback_ = std::move(accept);
  invalidateRows();
  if (isActive()) resetToFirst();
}

void TableDataset::clearFilter() {
  if (isActive()) checkBrowseMode();
  filter_ = Condition();
  filterCallback_ = nullptr;
  invalidateRows();
  if (isActive()) resetToFirst();
}

}  // namespace tav::data
