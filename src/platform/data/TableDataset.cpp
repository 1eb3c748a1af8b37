#include "data/TableDataset.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <utility>

#include "core/Text.h"
#include "data/Errors.h"
#include "dbf/Mdx.h"

namespace tav::data {

namespace {

const char* const kNotEditing = "El conjunto de datos no está en modo de edición o inserción";
// Said to the user who opened a form for reading only, so it speaks of his permission.
const char* const kReadOnly = "Sólo tiene permiso de consulta: estos datos no se pueden modificar";
const char* const kClosed = "No se puede realizar esta operación en un conjunto de datos cerrado";
const char* const kEmpty = "No se puede realizar esta operación en un conjunto de datos vacío";

QString tr8(const char* s) { return QString::fromUtf8(s); }

QString rangeNumber(double d) { return QString::asprintf("%g", d).replace(u'.', u','); }

// Whether two names are the same ASCII letters, case aside.
bool sameAsciiName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 0x80 || y >= 0x80) return false;
    if (x >= 'a' && x <= 'z') x = char16_t(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char16_t(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool blankText(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// A value as a key of a tag on a field of `type`, to search the rows holding it; null when it has
// no such key (a blank or unconvertible number or date, a logical). A text key shorter than the
// field matches by prefix: the rows found must still be compared whole.
QVariant tagKey(dbf::FieldType type, const QVariant& v) {
  if (isTextType(type)) return core::trimRight(v.toString());
  if (isNumberType(type)) {
    const auto n = toNumber(v);
    return n ? QVariant(*n) : QVariant();
  }
  if (type == dbf::FieldType::Date) {
    const auto d = toDate(v);
    return d ? QVariant(*d) : QVariant();
  }
  return QVariant();
}

}  // namespace

// Puts another row into the dataset's buffer (with its calculated fields) for as long as it lives,
// so field reads, conditions and filter callbacks see that row.
class TableDataset::RowSwap {
 public:
  RowSwap(const TableDataset& ds, const dbf::Record& r)
      : ds_(ds), buf_(ds.buf_), calc_(ds.calcValues_) {
    ds_.buf_ = r;
    ds_.computeCalcFields();
  }
  ~RowSwap() {
    ds_.buf_ = std::move(buf_);
    ds_.calcValues_ = std::move(calc_);
  }
  RowSwap(const RowSwap&) = delete;
  RowSwap& operator=(const RowSwap&) = delete;

 private:
  const TableDataset& ds_;
  dbf::Record buf_;
  QVector<QVariant> calc_;
};

TableDataset::TableDataset(const Databases* databases, QObject* parent)
    : QObject(parent), databases_(databases) {}

TableDataset::~TableDataset() {
  // Observers may be gone already (a form's widgets die before or with its datasets): the last
  // close tells nobody.
  blockSignals(true);
  try {
    close();
  } catch (...) {
  }
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    master_ = nullptr;
  }
  for (TableDataset* d : details_) {
    d->master_ = nullptr;
    d->linkCondition_ = Condition();
  }
}

QString TableDataset::tablePath() const {
  if (databases_) return databases_->tablePath(databaseName_, tableName_);
  return Databases().tablePath(databaseName_, tableName_);
}

// ---------------------------------------------------------------- opening

TableDataset* TableDataset::openOn(const Databases* databases, QObject* owner,
                                   const QString& database, const QString& table,
                                   const QString& tag, DatasetOpenOptions options) {
  auto ds = std::make_unique<TableDataset>(databases);
  ds->setObjectName(table);
  ds->setDatabaseName(database);
  ds->setTableName(table);
  ds->setTagName(tag);
  ds->setReadOnly(options.readOnly);
  ds->setExclusive(options.exclusive);
  ds->open();
  ds->setParent(owner);
  return ds.release();
}

void TableDataset::open() {
  if (isActive()) return;
  dbf::OpenOptions options;
  options.mode = readOnly_    ? dbf::OpenMode::ReadOnly
                 : exclusive_ ? dbf::OpenMode::Exclusive
                              : dbf::OpenMode::Shared;
  table_ = dbf::Table::open(tablePath(), options);
  try {
    cursor_ = std::make_unique<dbf::Cursor>(*table_, tagName_);
  } catch (...) {
    table_.reset();
    throw;
  }
  buildFields();
  buf_ = table_->blank();
  userRange_ = false;
  modified_ = false;
  invalidateRows();
  setState(DatasetState::Browse);
  if (master_) applyMasterLink();
  resetToFirst();
}

void TableDataset::close() {
  if (!isActive()) return;
  if (isEditing()) cancel();
  lookupCursor_.reset();
  cursor_.reset();
  table_.reset();
  buf_ = dbf::Record();
  calcValues_.fill(QVariant(), int(fields_.size()));
  eof_ = bof_ = true;
  invalidateRows();
  setState(DatasetState::Inactive);
  emitDataChanged();
}

void TableDataset::setTagName(const QString& tag) {
  tagName_ = tag;
  if (!isActive()) return;
  checkBrowseMode();
  cursor_->cancelRange();
  userRange_ = false;
  cursor_->setTag(tag);
  if (master_) applyMasterLink();
  invalidateRows();
  if (cursor_->recno() != 0 && accepts(cursor_->record())) {
    bof_ = eof_ = false;
    loadCurrent(true);
    emitDataChanged();
  } else {
    resetToFirst();
  }
}

void TableDataset::requireActive() const {
  if (!isActive()) throw ValidationError(tr8(kClosed));
}

void TableDataset::requireModifiable() const {
  requireActive();
  if (readOnly_) throw ValidationError(tr8(kReadOnly));
}

void TableDataset::setState(DatasetState s) {
  if (state_ == s) return;
  state_ = s;
  emitState();
}

// ---------------------------------------------------------------- fields

void TableDataset::buildFields() {
  std::vector<std::unique_ptr<Field>> list;
  auto take = [&](const QString& name) -> std::unique_ptr<Field> {
    for (auto* pool : {&fields_, &retired_})
      for (auto it = pool->begin(); it != pool->end(); ++it)
        if ((*it)->name_.compare(name, Qt::CaseInsensitive) == 0) {
          std::unique_ptr<Field> f = std::move(*it);
          pool->erase(it);
          return f;
        }
    return nullptr;
  };
  const auto& defs = table_->fields();
  for (int i = 0; i < defs.size(); ++i) {
    const dbf::FieldDef& def = defs[i];
    std::unique_ptr<Field> f = take(def.name);
    if (!f) {
      f.reset(new Field(this, def.name, Field::Kind::Data, def.type, def.length, def.decimals));
      f->declared_ = Field::Kind::Data;
    }
    f->name_ = def.name;
    f->kind_ = Field::Kind::Data;
    f->type_ = def.type;
    f->size_ = def.length;
    f->decimals_ = def.decimals;
    f->dataIndex_ = i;
    list.push_back(std::move(f));
  }
  for (auto& f : fields_) {
    f->dataIndex_ = -1;
    if (f->declared_ == Field::Kind::Data) {
      retired_.push_back(std::move(f));
    } else {
      f->kind_ = f->declared_;
      list.push_back(std::move(f));
    }
  }
  fields_ = std::move(list);
  renumberFields();
}

void TableDataset::renumberFields() {
  hasCalculated_ = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    fields_[i]->position_ = int(i);
    hasCalculated_ = hasCalculated_ || fields_[i]->kind_ == Field::Kind::Calculated;
  }
  for (auto& f : retired_) f->position_ = -1;
  calcValues_.resize(int(fields_.size()));
}

Field* TableDataset::field(int index) const {
  if (index < 0 || index >= int(fields_.size()))
    throw ValidationError(QStringLiteral("Campo %1 fuera de los límites").arg(index));
  return fields_[size_t(index)].get();
}

Field* TableDataset::findField(const QString& name) const {
  const QString n = name.trimmed();
  // Every read of a field by name passes here: a field of the table is found through the
  // table's look-up, which builds no string, when the names are the same ASCII letters (what a
  // comparison ignoring case says of them too); anything else is compared one by one below.
  if (table_) {
    const int i = table_->fieldIndex(n);
    if (i >= 0 && size_t(i) < fields_.size() && fields_[size_t(i)]->dataIndex_ == i &&
        sameAsciiName(fields_[size_t(i)]->name_, n))
      return fields_[size_t(i)].get();
  }
  for (const auto& f : fields_)
    if (f->name_.compare(n, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

Field* TableDataset::field(const QString& name) const {
  Field* f = findField(name);
  if (!f) throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(name.trimmed()));
  return f;
}

Field* TableDataset::ensureCalculatedField(const QString& name, dbf::FieldType type, int size,
                                          int decimals) {
  const QString n = name.trimmed();
  if (n.isEmpty()) return nullptr;
  if (Field* f = findField(n)) return f;
  try {
    fields_.emplace_back(new Field(this, n, Field::Kind::Calculated, type, size, decimals));
    renumberFields();
    return fields_.back().get();
  } catch (...) {
    return nullptr;
  }
}

Field* TableDataset::addLookupField(const QString& name, const QString& keyField,
                                    TableDataset* source, const QString& sourceKeyField,
                                    const QString& resultField, int size) {
  const QString n = name.trimmed();
  if (n.isEmpty() || !source)
    throw ValidationError(QStringLiteral("Campo de búsqueda '%1' mal definido").arg(n));
  if (findField(n)) throw ValidationError(QStringLiteral("El campo '%1' ya existe").arg(n));
  auto* f = new Field(this, n, Field::Kind::Lookup, dbf::FieldType::Character, size, 0);
  f->lookupKey_ = keyField.trimmed();
  f->lookupDs_ = source;
  f->lookupDsKey_ = sourceKeyField.trimmed();
  f->lookupResult_ = resultField.trimmed();
  fields_.emplace_back(f);
  renumberFields();
  return f;
}

QVariant TableDataset::readField(const Field& f) const {
  switch (f.kind_) {
    case Field::Kind::Data:
      if (!table_ || f.dataIndex_ < 0) return QVariant();
      return buf_.value(f.dataIndex_);
    case Field::Kind::Calculated:
      return f.position_ >= 0 && f.position_ < calcValues_.size() ? calcValues_[f.position_]
                                                                  : QVariant();
    case Field::Kind::Lookup: {
      const Field* key = findField(f.lookupKey_);
      if (!key || !f.lookupDs_) return QVariant();
      return f.lookupDs_->lookup(f.lookupDsKey_, key->value(), f.lookupResult_);
    }
  }
  return QVariant();
}

QString TableDataset::readText(const Field& f) const {
  if (!table_ || f.dataIndex_ < 0) return QString();
  return buf_.text(f.dataIndex_);
}

void TableDataset::writeField(Field& f, const QVariant& v) {
  if (f.kind_ == Field::Kind::Calculated) {
    if (f.position_ >= 0 && f.position_ < calcValues_.size())
      calcValues_[f.position_] = f.convert(v);
    return;
  }
  requireActive();
  if (!isEditing()) throw ValidationError(tr8(kNotEditing));
  if (readOnly_) throw ValidationError(tr8(kReadOnly));
  if (f.readOnly() || f.dataIndex_ < 0)
    throw ValidationError(
        QStringLiteral("El campo '%1' no se puede modificar").arg(f.displayLabel()));
  const QVariant value = f.convert(v);
  if (!value.isNull() && isNumberType(f.type_) && (f.min_ != 0 || f.max_ != 0)) {
    const double d = value.toDouble();
    if (d < f.min_ || d > f.max_)
      throw ValidationError(
          QStringLiteral(
              "%1 no es un valor permitido para el campo '%2'. El rango válido es de %3 a %4")
              .arg(rangeNumber(d), f.displayLabel(), rangeNumber(f.min_), rangeNumber(f.max_)));
  }
  const dbf::Record saved = buf_;
  const QVector<QVariant> savedCalc = calcValues_;
  try {
    buf_.setValue(f.dataIndex_, value);
    if (f.onValidate) f.onValidate(f);
  } catch (...) {
    buf_ = saved;
    calcValues_ = savedCalc;
    throw;
  }
  modified_ = true;
  computeCalcFields();
  if (f.onChange) f.onChange(f);
  if (!controlsDisabled()) {
    if (onDataChange) onDataChange(*this, &f);
    emit fieldChanged(f.position_);
  }
}

void TableDataset::computeCalcFields() const {
  // Every move passes here, and only calculated fields hold values: the others are left alone
  // (and the list unshared) rather than cleared one by one, and without calculated fields there
  // is nothing to clear.
  if (calcValues_.size() != qsizetype(fields_.size()))
    calcValues_.resize(qsizetype(fields_.size()));
  if (hasCalculated_)
    for (qsizetype i = 0; i < calcValues_.size(); ++i)
      if (std::as_const(calcValues_)[i].isValid()) calcValues_[i] = QVariant();
  if (!onCalcFields || inCalc_ || !table_) return;
  inCalc_ = true;
  try {
    onCalcFields(const_cast<TableDataset&>(*this));
  } catch (...) {
    inCalc_ = false;
    throw;
  }
  inCalc_ = false;
}

int TableDataset::fieldIndex(const QString& name) const {
  const Field* f = findField(name);
  return f ? f->position_ : -1;
}

dbf::FieldType TableDataset::fieldType(int index) const { return fields_[size_t(index)]->type_; }

QVariant TableDataset::fieldValue(int index) const { return fields_[size_t(index)]->value(); }

QVariant TableDataset::lookup(const QString& keyField, const QVariant& key,
                              const QString& resultField) const {
  if (!isActive()) return QVariant();
  const int ri = table_->fieldIndex(resultField.trimmed());
  if (ri < 0)
    throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(resultField.trimmed()));
  dbf::Record found;
  return findSaved({keyField}, {key}, 0, &found) ? found.value(ri) : QVariant();
}

std::uint32_t TableDataset::findSavedRow(const QStringList& fields, const QVariantList& values,
                                         CurrentRow current) const {
  requireActive();
  dbf::Record found;
  const std::uint32_t skip = current == CurrentRow::Skipped ? recno() : 0;
  return findSaved(fields, values, skip, &found) ? found.recno() : 0;
}

// The search behind lookup() and findSavedRow(): the first saved row but `skip` whose `fields`
// hold `values`, into `found`.
bool TableDataset::findSaved(const QStringList& fields, const QVariantList& values,
                             std::uint32_t skip, dbf::Record* found) const {
  if (!isActive() || fields.isEmpty()) return false;
  QVector<int> columns;
  for (const QString& name : fields) {
    const int i = table_->fieldIndex(name.trimmed());
    if (i < 0)
      throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(name.trimmed()));
    columns << i;
  }
  const auto valueOf = [&](int k) { return k < values.size() ? values[k] : QVariant(); };
  const auto& defs = table_->fields();
  const QVariant first = valueOf(0);
  if (first.isNull() || (isTextType(defs[columns[0]].type) && first.toString().trimmed().isEmpty()))
    return false;

  // A tag keyed on one of the fields narrows the search to that field's key. A tag with a
  // condition leaves rows out; so does a unique tag, which indexes one row per key: enough to
  // find a key, but not once other fields or a skipped row may rule that row out. Descending
  // tags are passed over too: a scan is slower but cannot miss a row.
  const bool anyRowWillDo = fields.size() == 1 && skip == 0;
  QString tag;
  QVariant key;
  if (dbf::MdxFile* idx = table_->index())
    for (int k = 0; k < fields.size() && tag.isEmpty(); ++k) {  // the first field's tag first
      const QVariant fieldKey = tagKey(defs[columns[k]].type, valueOf(k));
      for (int t = 0; t < idx->tagCount() && tag.isEmpty() && !fieldKey.isNull(); ++t) {
        const dbf::TagDef& def = idx->tag(t).def;
        if (def.forExpression.trimmed().isEmpty() && !def.descending &&
            (!def.unique || anyRowWillDo) &&
            def.expression.trimmed().compare(fields[k].trimmed(), Qt::CaseInsensitive) == 0) {
          tag = def.name;
          key = fieldKey;
        }
      }
    }
  if (!lookupCursor_ || lookupCursorTag_ != tag) {
    lookupCursor_ = std::make_unique<dbf::Cursor>(*table_, tag);
    lookupCursorTag_ = tag;
  }
  dbf::Cursor& c = *lookupCursor_;
  if (!tag.isEmpty()) c.setRange(key, key);
  for (bool ok = c.first(); ok; ok = c.next()) {
    if (c.recno() == skip) continue;
    const dbf::Record r = c.record();
    bool same = true;
    for (int k = 0; k < columns.size() && same; ++k) {
      const auto cmp = compareFieldValue(defs[columns[k]].type, r.value(columns[k]), valueOf(k));
      same = cmp && *cmp == 0;
    }
    if (same) {
      *found = r;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- rows and filters

bool TableDataset::hasRowFilter() const {
  return !linkCondition_.isEmpty() || !filter_.isEmpty() || bool(filterCallback_);
}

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
namespace {
constexpr int kFetchAhead = 128;
// A row this far past the rows read from the start is read from the end when it is nearer the end.
constexpr int kReadFromEndAfter = 1024;
}  // namespace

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

// ---------------------------------------------------------------- navigation

bool TableDataset::seekAccepted(bool forward) {
  for (;;) {
    if (cursor_->recno() == 0) return false;
    if (!hasRowFilter() || accepts(cursor_->record())) return true;
    if (!(forward ? cursor_->next() : cursor_->prior())) return false;
  }
}

void TableDataset::resetToFirst() {
  const bool ok = cursor_->first() && seekAccepted(true);
  bof_ = true;
  eof_ = !ok;
  loadCurrent(ok);
  emitDataChanged();
}

void TableDataset::loadCurrent(bool onRow) {
  // A walk passes here at every step: the row is copied into the buffer the last one used.
  if (onRow)
    cursor_->readRecord(buf_);
  else
    buf_ = table_->blank();
  computeCalcFields();
  afterMove();
}

void TableDataset::afterMove() {
  emitScrolled();
  if (onDataChange && !controlsDisabled()) onDataChange(*this, nullptr);
  if (afterScroll) afterScroll(*this);
  notifyDetails();
}

void TableDataset::notifyDetails() {
  if (controlsDisabled()) return;
  for (TableDataset* d : std::vector<TableDataset*>(details_)) d->masterMoved();
}

bool TableDataset::first() {
  requireActive();
  checkBrowseMode();
  const bool ok = cursor_->first() && seekAccepted(true);
  bof_ = true;
  eof_ = !ok;
  loadCurrent(ok);
  return ok;
}

bool TableDataset::last() {
  requireActive();
  checkBrowseMode();
  const bool ok = cursor_->last() && seekAccepted(false);
  eof_ = true;
  bof_ = !ok;
  loadCurrent(ok);
  return ok;
}

bool TableDataset::next() {
  requireActive();
  checkBrowseMode();
  const std::uint32_t at = cursor_->recno();
  if (at == 0) {
    eof_ = true;
    return false;
  }
  if (!(cursor_->next() && seekAccepted(true))) {
    cursor_->goTo(at);
    eof_ = true;
    return false;
  }
  bof_ = eof_ = false;
  loadCurrent(true);
  return true;
}

bool TableDataset::prior() {
  requireActive();
  checkBrowseMode();
  const std::uint32_t at = cursor_->recno();
  if (at == 0) {
    bof_ = true;
    return false;
  }
  if (!(cursor_->prior() && seekAccepted(false))) {
    cursor_->goTo(at);
    bof_ = true;
    return false;
  }
  bof_ = eof_ = false;
  loadCurrent(true);
  return true;
}

int TableDataset::moveBy(int n) {
  int moved = 0;
  for (; n > 0 && next(); --n) ++moved;
  for (; n < 0 && prior(); ++n) ++moved;
  return moved;
}

bool TableDataset::isEmpty() const {
  return !isActive() || (state_ != DatasetState::Insert && buf_.recno() == 0);
}

std::uint32_t TableDataset::recno() const {
  return isActive() && state_ != DatasetState::Insert ? buf_.recno() : 0;
}

bool TableDataset::gotoBookmark(std::uint32_t rn) {
  requireActive();
  checkBrowseMode();
  const std::uint32_t at = cursor_->recno();
  if (rn != 0 && !table_->isDeleted(rn) && cursor_->goTo(rn) && accepts(cursor_->record())) {
    bof_ = eof_ = false;
    loadCurrent(true);
    return true;
  }
  if (at != 0) cursor_->goTo(at);
  return false;
}

QString TableDataset::activeTagExpression() const {
  dbf::MdxFile* idx = table_ ? table_->index() : nullptr;
  const int t = idx && !tagName_.isEmpty() ? idx->tagIndex(tagName_) : -1;
  return t < 0 ? QString() : idx->tag(t).def.expression;
}

Field* TableDataset::keyField() const {
  const QString expression = activeTagExpression().trimmed();
  Field* f = expression.isEmpty() ? nullptr : findField(expression);
  return f && f->kind() == Field::Kind::Data ? f : nullptr;
}

// How a record's key in the active tag stands to a searched key: equal, longer with the searched
// key as its start (a text key), or other.
TableDataset::KeyMatch TableDataset::matchKey(const dbf::Record& r, const QVariant& key) const {
  dbf::MdxFile* idx = table_->index();
  const int t = idx && !tagName_.isEmpty() ? idx->tagIndex(tagName_) : -1;
  if (t < 0) return KeyMatch::Exact;
  QVariant single = key;
  if (key.typeId() == QMetaType::QVariantList) {
    const QVariantList parts = key.toList();
    if (parts.size() == 1) {
      single = parts.front();
    } else {
      // Join as the expression joins plain fields: each value but the last filled to its width.
      const QStringList names = idx->tag(t).def.expression.split(u'+');
      QString joined;
      for (int i = 0; i < parts.size(); ++i) {
        const int fi = i < names.size() ? table_->fieldIndex(names[i].trimmed()) : -1;
        if (fi < 0) return KeyMatch::Exact;  // a computed key: trust the engine's search
        QString s = parts[i].toString();
        if (i + 1 < parts.size()) s = s.leftJustified(table_->fields()[fi].length, u' ', true);
        joined += s;
      }
      single = joined;
    }
  }
  try {
    int prefix = 0;
    const QByteArray wanted = idx->searchKey(t, single, &prefix);
    const QByteArray have = idx->keyOf(t, r.raw());
    if (prefix <= 0 || prefix > wanted.size()) prefix = int(wanted.size());
    if (have.left(prefix) != wanted.left(prefix)) return KeyMatch::Other;
    for (qsizetype i = prefix; i < have.size(); ++i)
      if (have[i] != ' ' && have[i] != '\0') return KeyMatch::Prefix;
    return KeyMatch::Exact;
  } catch (const dbf::DbfError&) {
    return KeyMatch::Exact;
  }
}

bool TableDataset::findKey(const QVariant& key) {
  requireActive();
  checkBrowseMode();
  const std::uint32_t at = cursor_->recno();
  if (!cursor_->findKey(key)) return false;
  // The engine finds text keys by prefix; a key search here means the whole key.
  do {
    const dbf::Record r = cursor_->record();
    const KeyMatch m = matchKey(r, key);
    if (m == KeyMatch::Other) break;
    if (m == KeyMatch::Exact && accepts(r)) {
      bof_ = eof_ = false;
      loadCurrent(true);
      return true;
    }
  } while (cursor_->next());
  if (at != 0)
    cursor_->goTo(at);
  else
    cursor_->first();
  return false;
}

void TableDataset::findNearest(const QVariant& key) {
  requireActive();
  checkBrowseMode();
  cursor_->findNearest(key);
  bool ok = cursor_->recno() != 0 && !cursor_->eof() && seekAccepted(true);
  bof_ = false;
  eof_ = !ok;
  if (!ok) ok = cursor_->last() && seekAccepted(false);
  if (!ok) bof_ = eof_ = true;
  loadCurrent(ok);
}

bool TableDataset::locate(const QString& field, const QVariant& value, LocateOptions options) {
  return locate(QStringList{field}, QVariantList{value}, options);
}

bool TableDataset::locate(const QStringList& names, const QVariantList& values,
                          LocateOptions options) {
  requireActive();
  checkBrowseMode();
  std::vector<Field*> fs;
  for (const QString& n : names) fs.push_back(field(n));
  const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QVector<std::uint32_t> list = rows();
  for (std::uint32_t rn : list) {
    bool hit = true;
    {
      RowSwap swap(*this, table_->read(rn));
      for (size_t i = 0; i < fs.size() && hit; ++i) {
        const QVariant want = i < size_t(values.size()) ? values[int(i)] : QVariant();
        const QVariant have = fs[i]->value();
        if (options.partialKey && isTextType(fs[i]->type())) {
          hit = have.toString().startsWith(core::trimRight(want.toString()), cs);
        } else {
          const auto c = compareFieldValue(fs[i]->type(), have, want, cs);
          hit = c && *c == 0;
        }
      }
    }
    if (hit && cursor_->goTo(rn)) {
      bof_ = eof_ = false;
      loadCurrent(true);
      return true;
    }
  }
  return false;
}

void TableDataset::setRange(const QVariant& from, const QVariant& to) {
  requireActive();
  checkBrowseMode();
  cursor_->setRange(from, to);
  userRange_ = true;
  rangeFrom_ = from;
  rangeTo_ = to;
  invalidateRows();
  resetToFirst();
}

void TableDataset::cancelRange() {
  requireActive();
  checkBrowseMode();
  cursor_->cancelRange();
  userRange_ = false;
  if (master_) applyMasterLink();
  invalidateRows();
  resetToFirst();
}

// ---------------------------------------------------------------- editing

void TableDataset::checkBrowseMode() {
  if (!isActive()) return;
  for (TableDataset* d : std::vector<TableDataset*>(details_)) d->checkBrowseMode();
  if (isEditing()) post();
}

void TableDataset::edit() {
  requireActive();
  if (isEditing()) return;
  requireModifiable();
  if (isEmpty()) {
    append();
    return;
  }
  if (beforeEdit) beforeEdit(*this);
  const std::uint32_t rn = buf_.recno();
  table_->lockRecord(rn);
  lockedRecno_ = rn;
  try {
    buf_ = table_->read(rn);  // what is stored now, not what this dataset last read
    computeCalcFields();
  } catch (...) {
    releaseLock();
    throw;
  }
  modified_ = false;
  setState(DatasetState::Edit);
  if (!controlsDisabled()) {
    if (onDataChange) onDataChange(*this, nullptr);
    emit fieldChanged(-1);
  }
  if (afterEdit) afterEdit(*this);
}

void TableDataset::insert() { append(); }

void TableDataset::append() {
  requireModifiable();
  checkBrowseMode();
  if (beforeInsert) beforeInsert(*this);
  beforeInsertRecno_ = cursor_->recno();
  const dbf::Record saved = buf_;
  buf_ = table_->blank();
  try {
    if (master_ && master_->isActive())
      for (int i = 0; i < detailFields_.size() && i < masterFields_.size(); ++i) {
        const int fi = table_->fieldIndex(detailFields_[i]);
        if (fi >= 0) buf_.setValue(fi, master_->field(masterFields_[i])->value());
      }
    setState(DatasetState::Insert);
    computeCalcFields();
    if (onNewRecord) onNewRecord(*this);
  } catch (...) {
    buf_ = saved;
    setState(DatasetState::Browse);
    computeCalcFields();
    throw;
  }
  modified_ = false;
  if (afterInsert) afterInsert(*this);
  afterMove();
}

void TableDataset::validateRow() {
  for (const auto& fp : fields_) {
    Field& f = *fp;
    if (f.kind_ != Field::Kind::Data || f.dataIndex_ < 0) continue;
    const QVariant v = buf_.value(f.dataIndex_);
    const bool blank = isTextType(f.type_) ? blankText(v) : v.isNull();
    if (f.required_ && blank)
      throw ValidationError(
          QStringLiteral("El campo '%1' debe contener un valor").arg(f.displayLabel()));
    if (!f.mask_.isEmpty() && isTextType(f.type_) && !blank) {
      f.checkMask();
      const QString n = f.normalisedText();
      if (n != core::trimRight(v.toString())) buf_.setValue(f.dataIndex_, n);
    }
  }
}

bool TableDataset::newRowIsEmpty() const {
  // Nothing typed since the row was started (a refused value is not kept, so it counts as nothing;
  // what the master link and the new-row event put in is not the user's), and no required value.
  if (modified_) return false;
  for (const auto& fp : fields_) {
    const Field& f = *fp;
    if (!f.required_ || f.kind_ != Field::Kind::Data || f.dataIndex_ < 0) continue;
    const QVariant v = buf_.value(f.dataIndex_);
    if (!(isTextType(f.type_) ? blankText(v) : v.isNull())) return false;
  }
  return true;
}

void TableDataset::releaseLock() {
  if (lockedRecno_ != 0 && table_) {
    const std::uint32_t rn = lockedRecno_;
    lockedRecno_ = 0;
    table_->unlockRecord(rn);
  }
}

void TableDataset::writeRepairingIndex(const std::function<void()>& write) {
  try {
    write();
    return;
  } catch (const dbf::DbfError& e) {
    if (e.kind() != dbf::ErrorKind::StaleIndex || readOnly_) throw;
  }
  // The cursors walk the index file the repair replaces: they are made again on the new one, on
  // the row they stood on. The row being edited and its lock stay with the table.
  const std::uint32_t donde = cursor_->recno();
  lookupCursor_.reset();
  lookupCursorTag_.clear();
  cursor_.reset();
  auto cursores = [&] {
    cursor_ = std::make_unique<dbf::Cursor>(*table_, tagName_);
    if (userRange_) cursor_->setRange(rangeFrom_, rangeTo_);
    if (master_) applyMasterLink();
    invalidateRows();
    if (donde != 0) cursor_->goTo(donde);
  };
  try {
    table_->repairStaleIndex();
  } catch (...) {
    cursores();
    throw;
  }
  cursores();
  write();
}

void TableDataset::post() {
  requireActive();
  if (!isEditing()) return;
  // A new row with nothing typed in it (a "+" pressed by mistake, a code refused as a duplicate)
  // is let go instead of being written: blank rows would only have to be found and deleted later.
  if (state_ == DatasetState::Insert && newRowIsEmpty()) {
    cancel();
    return;
  }
  if (beforePost) beforePost(*this);
  validateRow();
  if (beforeWrite) beforeWrite(*this);
  writeRepairingIndex([this] {
    if (state_ == DatasetState::Insert)
      table_->append(buf_);
    else
      table_->update(buf_);
  });
  releaseLock();
  const std::uint32_t rn = buf_.recno();
  modified_ = false;
  setState(DatasetState::Browse);
  invalidateRows();
  bool ok = cursor_->goTo(rn) && accepts(cursor_->record());
  if (ok) {
    bof_ = eof_ = false;
  } else {  // the row no longer belongs to this view (its key left the range or the filter)
    ok = cursor_->first() && seekAccepted(true);
    bof_ = true;
    eof_ = !ok;
  }
  buf_ = ok ? cursor_->record() : table_->blank();
  computeCalcFields();
  if (afterPost) afterPost(*this);
  emitDataChanged();
  emitScrolled();
  if (onDataChange && !controlsDisabled()) onDataChange(*this, nullptr);
  notifyDetails();
}

void TableDataset::cancel() {
  if (!isEditing()) return;
  if (beforeCancel) beforeCancel(*this);
  const bool wasInsert = state_ == DatasetState::Insert;
  releaseLock();
  modified_ = false;
  setState(DatasetState::Browse);
  if (wasInsert && beforeInsertRecno_ != 0 && cursor_->recno() != beforeInsertRecno_)
    cursor_->goTo(beforeInsertRecno_);
  const bool onRow = cursor_->recno() != 0;
  buf_ = onRow ? cursor_->record() : table_->blank();
  computeCalcFields();
  if (afterCancel) afterCancel(*this);
  emitScrolled();
  if (onDataChange && !controlsDisabled()) onDataChange(*this, nullptr);
  if (wasInsert) notifyDetails();
}

void TableDataset::remove() {
  requireModifiable();
  if (state_ == DatasetState::Insert) {
    cancel();
    return;
  }
  if (isEmpty()) throw ValidationError(tr8(kEmpty));
  if (beforeDelete) beforeDelete(*this);
  const std::uint32_t rn = buf_.recno();
  // Where to go afterwards: the next row in the current order, else the one before.
  const int row = rowOf(rn);
  std::uint32_t target = 0;
  if (row >= 0) target = recnoAt(row + 1) ? recnoAt(row + 1) : recnoAt(row - 1);
  const bool ownLock = lockedRecno_ == rn;
  if (!ownLock) table_->lockRecord(rn);
  try {
    writeRepairingIndex([&] { table_->setDeleted(rn, true); });
  } catch (...) {
    if (!ownLock) table_->unlockRecord(rn);
    throw;
  }
  if (ownLock)
    releaseLock();
  else
    table_->unlockRecord(rn);
  modified_ = false;
  setState(DatasetState::Browse);
  invalidateRows();
  if (afterDelete) afterDelete(*this);
  bool ok = target != 0 && cursor_->goTo(target);
  if (!ok) ok = cursor_->first() && seekAccepted(true);
  bof_ = !ok;
  eof_ = !ok;
  emitDataChanged();
  loadCurrent(ok);
}

// ---------------------------------------------------------------- master-detail

void TableDataset::setMaster(TableDataset* master, const QStringList& masterFields,
                             const QStringList& detailFields) {
  clearMaster();
  if (!master) return;
  if (master == this || masterFields.size() != detailFields.size() || masterFields.isEmpty())
    throw ValidationError(QStringLiteral("Enlace maestro-detalle mal definido"));
  master_ = master;
  masterFields_ = masterFields;
  detailFields_ = detailFields;
  master->details_.push_back(this);
  if (isActive()) {
    checkBrowseMode();
    applyMasterLink();
    resetToFirst();
  }
}

void TableDataset::clearMaster() {
  if (!master_) return;
  auto& d = master_->details_;
  d.erase(std::remove(d.begin(), d.end(), this), d.end());
  master_ = nullptr;
  masterFields_.clear();
  detailFields_.clear();
  linkCondition_ = Condition();
  if (isActive()) {
    checkBrowseMode();
    if (!userRange_) cursor_->cancelRange();
    invalidateRows();
    resetToFirst();
  }
}

bool TableDataset::linkUsesRange() const {
  if (!master_) return false;
  QString expr = activeTagExpression().toUpper();
  expr.remove(QRegularExpression(QStringLiteral("\\s")));
  return !expr.isEmpty() && expr == detailFields_.join(u'+').toUpper().remove(u' ');
}

void TableDataset::applyMasterLink() {
  if (!master_ || !isActive()) return;
  QVariantList values;
  Condition link;
  for (int i = 0; i < masterFields_.size(); ++i) {
    const QVariant v = master_->isActive() ? master_->field(masterFields_[i])->value() : QVariant();
    values << v;
    link = link && Condition::equal(detailFields_[i], v);
  }
  linkCondition_ = link;
  if (linkUsesRange()) {
    QVariant key = values.size() == 1 ? values.front() : QVariant(values);
    if (key.isNull()) key = QString();
    cursor_->setRange(key, key);
  } else if (!userRange_) {
    cursor_->cancelRange();
  }
  invalidateRows();
}

void TableDataset::masterMoved() {
  if (!isActive()) return;
  checkBrowseMode();
  applyMasterLink();
  resetToFirst();
}

void TableDataset::disableControls() { ++controlsDisabled_; }

void TableDataset::enableControls() {
  if (controlsDisabled_ == 0 || --controlsDisabled_ > 0) return;
  if (pendingState_) emit stateChanged();
  if (pendingData_) emit dataChanged();
  if (pendingScroll_) emit scrolled();
  pendingState_ = pendingData_ = pendingScroll_ = false;
  if (isActive()) notifyDetails();
}

void TableDataset::emitDataChanged() {
  if (controlsDisabled())
    pendingData_ = true;
  else
    emit dataChanged();
}

void TableDataset::emitScrolled() {
  if (controlsDisabled())
    pendingScroll_ = true;
  else
    emit scrolled();
}

void TableDataset::emitState() {
  if (controlsDisabled())
    pendingState_ = true;
  else
    emit stateChanged();
}

}  // namespace tav::data
