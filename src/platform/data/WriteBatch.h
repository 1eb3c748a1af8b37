#pragma once
// A save of many rows of one table that is whole or nothing against the other workstations.
//
//   WriteBatch batch(faltasa);               // the table's batch lock: no other batch meanwhile
//   ... look up the rows to change, under that lock ...
//   batch.lockRows({r1, r2, r3});            // every row, or none and an error
//   ... edit, delete and append through the dataset ...
//
// A grid that writes row after row meets, sooner or later, a row another workstation is editing.
// Written one by one, the rows before it are stored and the rest are not: half a save. A batch
// first takes the lock of every row it will change, and only then writes; when one of them is
// held elsewhere it lets go of the ones it took and throws the engine's "El registro está
// bloqueado por otro usuario" before anything is written.
//
// Rows a save appends have no record to lock. The batch lock, a lock file beside the table
// (TABLE.LCK, the one the grade screens already take while they append an evaluation's rows),
// is held from before the rows are looked up until the batch ends, so a row looked for and not
// found is not appended meanwhile by another batch, and no row is made twice.
//
// The locks go when the batch does (or at release()); the dataset also lets go of each row's
// lock as it posts or deletes it, which is harmless: by then the row is written.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace tav::core {
class FileLock;
}

namespace tav::data {

class TableDataset;

class WriteBatch {
 public:
  static constexpr int kDefaultWaitMs = 10000;

  // Takes the batch lock of the dataset's table (open and writable), waiting up to `waitMs` for
  // another batch to end. Throws core::UserError with `busyMessage`, or the engine's "La tabla
  // «X» está bloqueada por otro usuario" when it is empty, when the wait runs out.
  explicit WriteBatch(TableDataset& dataset, int waitMs = kDefaultWaitMs,
                      const QString& busyMessage = {});
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // Locks every record (0 and repeats are passed over), all of them or none: on the first that
  // another workstation holds, the ones this call took are released and dbf::DbfError
  // "El registro está bloqueado por otro usuario" is thrown.
  void lockRows(const std::vector<std::uint32_t>& recnos);

  // Lets go of the row locks still held and of the batch lock.
  void release();

  // The lock file of a table: TABLE.LCK (upper case) in the table's folder.
  static QString lockPath(const TableDataset& dataset);

 private:
  TableDataset& dataset_;
  std::unique_ptr<core::FileLock> tableLock_;
  std::vector<std::uint32_t> locked_;
};

}  // namespace tav::data
