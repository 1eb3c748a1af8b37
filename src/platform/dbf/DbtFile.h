#pragma once
// Memo file (.DBT) in the dBASE III layout (512-byte blocks, text ended by 1A 1A) or the dBASE IV
// layout (block size in the header, each memo headed by FF FF 08 00 and its length).
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "dbf/DbfIo.h"

namespace tav::dbf {

class DbtFile {
 public:
  enum class Layout { DBase3, DBase4 };

  DbtFile() = default;
  DbtFile(const DbtFile&) = delete;
  DbtFile& operator=(const DbtFile&) = delete;

  // Writes a new empty memo file (header block only), replacing any file there.
  // `folder`: the table's folder held (io::Folder), when it was opened below a base.
  static void create(const QString& path, Layout layout, const QString& tableBaseName,
                     int blockSize = 512, io::FaultInjector* faults = nullptr,
                     const io::Folder& folder = {});
  void open(const QString& path, Layout layout, bool writable, io::FaultInjector* faults = nullptr,
            const io::Folder& folder = {});
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }
  Layout layout() const { return layout_; }
  int blockSize() const { return blockSize_; }

  // Raw memo bytes at `block` (empty for block 0). A pointer that leads to no memo (past the
  // end, inside another memo) and a memo cut short by the end of the file throw Corrupt naming
  // the table and `recno`, the record that holds the pointer.
  QByteArray read(std::uint32_t block, std::uint32_t recno = 0) const;
  // Appends a memo at the end of the file and returns its first block. Never reuses freed blocks,
  // so a reader following an old pointer still sees the old memo. `takeLock` false: the caller
  // holds the table exclusively, so the memo file needs no lock of its own.
  std::uint32_t append(const QByteArray& data, bool takeLock = true);
  // Forgets every memo: the file keeps its header block only (zap).
  void clear();
  void sync() { file_.sync(); }

 private:
  io::File file_;
  QString table_;
  Layout layout_ = Layout::DBase4;
  int blockSize_ = 512;
};

}  // namespace tav::dbf
