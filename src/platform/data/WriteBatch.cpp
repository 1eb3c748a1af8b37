/*
 * Shuts out other batches with a lock file, then takes record locks through the dataset's table. A
 * call to lockRows gathers its locks in a local list and adds them to locked_ once all are held.
 * The destructor runs release(), which frees the rows before the lock file.
 */
#include "WriteBatch.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/FileLock.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"

namespace tav::data {

QString WriteBatch::lockPath(const TableDataset& dataset) {
  const QFileInfo tabla(dataset.tablePath());
  return QDir(tabla.absolutePath())
      .filePath(tabla.completeBaseName().toUpper() + QStringLiteral(".LCK"));
}

WriteBatch::WriteBatch(TableDataset& dataset, int waitMs, const QString& busyMessage)
    : dataset_(dataset) {
  if (!dataset.canModify() || !dataset.table())
    throw ValidationError(
        QStringLiteral("La tabla «%1» no admite cambios").arg(dataset.tableName()));
  tableLock_ = std::make_unique<core::FileLock>(lockPath(dataset));
  if (tableLock_->tryLock(waitMs) != core::FileLock::Result::Locked) {
    tableLock_.reset();
    if (!busyMessage.isEmpty()) throw core::UserError(busyMessage);
    throw dbf::errors::tableLocked(dataset.table()->name());
  }
}

WriteBatch::~WriteBatch() { release(); }

void WriteBatch::lockRows(const std::vector<std::uint32_t>& recnos) {
  dbf::Table& table = *dataset_.table();
  std::vector<std::uint32_t> taken;
  try {
    for (std::uint32_t rn : recnos) {
      // Rows locked by earlier calls are passed over too, so locked_ holds each number once.
      if (rn == 0 || std::find(locked_.begin(), locked_.end(), rn) != locked_.end() ||
          std::find(taken.begin(), taken.end(), rn) != taken.end())
        continue;
      table.lockRecord(rn);
      taken.push_back(rn);
    }
  } catch (...) {
    // Undoes this call only; locks from earlier calls stay in locked_.
    for (std::uint32_t rn : taken) table.unlockRecord(rn);
    throw;
  }
  locked_.insert(locked_.end(), taken.begin(), taken.end());
}

void WriteBatch::release() {
  // Without a table there is nothing to unlock through, but the list and batch lock still go.
  if (dbf::Table* table = dataset_.table())
    for (std::uint32_t rn : locked_) table->unlockRecord(rn);
  locked_.clear();
  tableLock_.reset();
}

}  // namespace tav::data
