// Editing the dataset: edit, append, post, cancel and remove, with the row's lock and the index
// repaired on a failed write.
#include "TableDatasetInternal.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/TableDataset.h"

namespace tav::data {

namespace {

const char* const kEmpty = "No se puede realizar esta operación en un conjunto de datos vacío";

bool blankText(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

void TableDataset::postPending() {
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

}  // namespace tav::data
