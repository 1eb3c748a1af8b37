// Moving through the dataset: first, last, next, prior, bookmarks, key searches, locate and
// ranges.
#include "TableDatasetInternal.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "dbf/Mdx.h"

namespace tav::data {

// Steps from the cursor's present row until one passes the row filter. On false the cursor may be
// left on a rejected row, so callers put it back or load a blank.
bool TableDataset::seekAccepted(bool forward) {
  for (;;) {
    if (cursor_->recno() == 0) return false;
    if (!hasRowFilter() || accepts(cursor_->record())) return true;
    if (!(forward ? cursor_->next() : cursor_->prior())) return false;
  }
}

// Unlike first(), leaves checkBrowseMode to its callers and announces a change of the whole data,
// since the rows themselves may differ now.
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

// With controls disabled, onDataChange and the details are passed over, but emitScrolled and
// afterScroll are still called.
void TableDataset::afterMove() {
  emitScrolled();
  if (onDataChange && !controlsDisabled()) onDataChange(*this, nullptr);
  if (afterScroll) afterScroll(*this);
  notifyDetails();
}

void TableDataset::notifyDetails() {
  if (controlsDisabled() || details_.empty()) return;
  // Runs over a copy: a masterMoved that altered details_ would invalidate the iteration.
  for (TableDataset* d : std::vector<TableDataset*>(details_)) d->masterMoved();
}

bool TableDataset::first() {
  requireActive();
  checkBrowseMode();
  const bool ok = cursor_->first() && seekAccepted(true);
  // Set on the first row itself, not past it; next() clears it. With no accepted row both flags
  // are true and the buffer is blank.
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
  // From row 4, with 5 and 6 filtered away, the search ends on 6 and goTo returns the cursor to 4.
  // Only eof_ changes: the buffer stays and no scroll event fires.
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

// Counts the steps really made: moveBy(-5) with two rows before the current one returns 2 and
// leaves bof_ set.
int TableDataset::moveBy(int n) {
  int moved = 0;
  for (; n > 0 && next(); --n) ++moved;
  for (; n < 0 && prior(); ++n) ++moved;
  return moved;
}

// Read from the buffered row, not the cursor; during an insert the answer is 0.
std::uint32_t TableDataset::recno() const {
  return isActive() && state_ != DatasetState::Insert ? buf_.recno() : 0;
}

bool TableDataset::gotoBookmark(std::uint32_t rn) {
  requireActive();
  checkBrowseMode();
  const std::uint32_t at = cursor_->recno();
  // The filter is tested with the cursor already on the row, so a rejection has to go back to
  // `at`.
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
      // With a first field 4 wide, "AB" and "7" give "AB  7"; without the fill "7" would fall in
      // the first field's columns.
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
    // Only padding may follow the searched bytes: with a prefix of 3, "ANA" is Exact against "ANA
    // " and Prefix against "ANAIS".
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
    // Keys come in order, so the first one that differs ends the run; longer keys and filtered
    // duplicates are stepped over.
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
  landNearest();
}

void TableDataset::findNearestText(QStringView key) {
  requireActive();
  checkBrowseMode();
  cursor_->findNearestText(key);
  landNearest();
}

// Takes the first accepted row at or after the key, else the last accepted row with eof_ true, so
// the buffer still holds a row. Both flags are true only when no row passes.
void TableDataset::landNearest() {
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

// Scans rows() in order, within the current filters and range, and stops at the first row where
// every named field matches.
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
      // The swap lets the fields read row rn; the braces end it before the cursor and buffer move.
      RowSwap swap(*this, table_->read(rn));
      for (size_t i = 0; i < fs.size() && hit; ++i) {
        const QVariant want = i < size_t(values.size()) ? values[int(i)] : QVariant();
        const QVariant have = fs[i]->value();
        if (options.partialKey && isTextType(fs[i]->type())) {
          // Trailing blanks of the sought text don't count: "GAR  " finds "GARCIA".
          hit = have.toString().startsWith(core::trimRight(want.toString()), cs);
        } else {
          const auto c = compareFieldValue(fs[i]->type(), have, want, cs);
          hit = c && *c == 0;
        }
      }
    }
    // goTo refuses a record deleted since the list was read; the scan then goes on.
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
  // Keeps the row list from placing rows by the table's record count, which ignores the range.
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
  // The cursor's bounds have just been dropped, so the link to the master is applied again.
  if (master_) applyMasterLink();
  invalidateRows();
  resetToFirst();
}

}  // namespace tav::data
