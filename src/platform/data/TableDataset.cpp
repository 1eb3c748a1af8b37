/*
 * Opens, closes, orders and links datasets, and holds back their signals while controls are
 * disabled. Opening builds the engine table, then a cursor on it, then the fields and a blank
 * buffer, and lands on the first accepted row. A change of tag or link posts a pending row, resets
 * the cursor's range, drops the cached row list and positions again. Master and detail point at
 * each other without ownership, so both sides are undone on unlinking and on destruction.
 */
#include "data/TableDataset.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <algorithm>

#include "TableDatasetInternal.h"
#include "core/PlainFolder.h"
#include "data/EngineTable.h"
#include "data/Errors.h"

namespace tav::data {

namespace {

const char* const kClosed = "No se puede realizar esta operación en un conjunto de datos cerrado";

}  // namespace

TableDataset::TableDataset(const Databases* databases, QObject* parent)
    : QObject(parent), databases_(databases) {}

TableDataset::~TableDataset() {
  // Observers may be gone already (a form's widgets die before or with its datasets): the last
  // close tells nobody.
  blockSignals(true);
  // close() cancels a pending edit, which may throw; an exception leaving a destructor would end
  // the program.
  try {
    close();
  } catch (...) {
  }
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    master_ = nullptr;
  }
  // Details may outlive their master: without this they would keep a dangling pointer and a
  // condition on its last values.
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
  // The parent is set only after open() succeeds: if it throws, the unique_ptr destroys the
  // dataset and the owner never sees it.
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
  const Databases none;
  const Databases& databases = databases_ ? *databases_ : none;
  dbf::OpenOptions options;
  // Read-only wins when both switches are set.
  options.mode = readOnly_    ? dbf::OpenMode::ReadOnly
                 : exclusive_ ? dbf::OpenMode::Exclusive
                              : dbf::OpenMode::Shared;
  table_ = openEngineTable(databases, databaseName_, tableName_, options);
  try {
    cursor_ = std::make_unique<dbf::Cursor>(*table_, tagName_);
  } catch (...) {
    // The state is still Inactive here, so dropping the table leaves the dataset closed, as before
    // the call.
    table_.reset();
    throw;
  }
  buildFields();
  buf_ = table_->blank();
  userRange_ = false;
  modified_ = false;
  invalidateRows();
  // Must come before applyMasterLink(), which does nothing on an inactive dataset.
  setState(DatasetState::Browse);
  if (master_) applyMasterLink();
  resetToFirst();
}

void TableDataset::close() {
  if (!isActive()) return;
  if (isEditing()) cancel();
  // Both cursors go before the table they read.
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
  // The cursor's record is kept if it still passes the filters and the link; otherwise the dataset
  // goes to the first row.
  if (cursor_->recno() != 0 && accepts(cursor_->record())) {
    bof_ = eof_ = false;
    loadCurrent(true);
    emitDataChanged();
  } else {
    resetToFirst();
  }
}

void TableDataset::throwInactive() const { throw ValidationError(tr8(kClosed)); }

void TableDataset::requireModifiable() const {
  requireActive();
  if (readOnly_) throw ValidationError(tr8(kReadOnly));
}

void TableDataset::setState(DatasetState s) {
  if (state_ == s) return;
  state_ = s;
  emitState();
}

// ---------------------------------------------------------------- master-detail

void TableDataset::setMaster(TableDataset* master, const QStringList& masterFields,
                             const QStringList& detailFields) {
  // The old link goes first, so a null master just unlinks, and a refused definition leaves the
  // dataset without a master.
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
    // A range set by hand survives the unlinking; one made by the link is cancelled.
    if (!userRange_) cursor_->cancelRange();
    invalidateRows();
    resetToFirst();
  }
}

// Compares the tag's expression with the detail fields, ignoring case and spaces: "Nivel + Curso"
// becomes "NIVEL+CURSO" and matches the fields NIVEL, CURSO in that order. A tag over
// NIVEL+CURSO+GRUPO does not match, and the link then works by its condition alone.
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
    // A closed master gives null values, so the link is still built.
    const QVariant v = master_->isActive() ? master_->field(masterFields_[i])->value() : QVariant();
    values << v;
    link = link && Condition::equal(detailFields_[i], v);
  }
  linkCondition_ = link;
  if (linkUsesRange()) {
    // One field is sought by its bare value, several by a list. Only a single null value becomes
    // an empty text here, so that it is a key and not a missing bound.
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
  // Calls nest: after two disableControls() only the second enableControls() goes on, and an
  // unpaired one does nothing. However many changes were held back, each signal is sent once.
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

void TableDataset::connectNotify(const QMetaMethod& signal) {
  // Never set back to false on disconnection: it only spares emissions before the first listener.
  if (signal == QMetaMethod::fromSignal(&TableDataset::scrolled)) scrolledConnected_ = true;
}

void TableDataset::emitState() {
  if (controlsDisabled())
    pendingState_ = true;
  else
    emit stateChanged();
}

}  // namespace tav::data
