#include "dbf/DbtFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "dbf/Coding.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"

namespace tav::dbf {

using namespace coding;

namespace {
constexpr int kLockTimeoutMs = 2000;
}  // namespace

void DbtFile::create(const QString& path, Layout layout, const QString& tableBaseName,
                     int blockSize, io::FaultInjector* faults, const io::Folder& folder) {
  const int size = layout == Layout::DBase3 ? 512 : blockSize;
  QByteArray header(size, '\0');
  putLE32(header.data(), 1);
  if (layout == Layout::DBase3) {
    header[16] = 0x03;
  } else {
    const QByteArray name = tableBaseName.toUpper().toLatin1().left(8).leftJustified(8, ' ');
    std::memcpy(header.data() + 8, name.constData(), 8);
    putLE16(header.data() + 20, std::uint16_t(size));
  }
  io::File file;
  if (const int error = file.open(path, io::File::Mode::Create, faults, folder))
    throw errors::io(errors::IoStep::Create, path, error);
  file.writeAt(header.constData(), header.size(), 0);
}

void DbtFile::open(const QString& path, Layout layout, bool writable, io::FaultInjector* faults,
                   const io::Folder& folder) {
  table_ = QFileInfo(path).completeBaseName();
  if (const int error = file_.open(
          path, writable ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly, faults, folder)) {
    if (error == ENOENT) throw errors::memoFileMissing(table_);
    if (writable && (error == EACCES || error == EPERM || error == EROFS))
      throw errors::fileReadOnly(path);
    throw errors::io(errors::IoStep::Open, path, error);
  }
  layout_ = layout;
  blockSize_ = 512;
  if (layout == Layout::DBase4) {
    char h[22] = {};
    if (file_.readAt(h, 22, 0) == 22) {
      const int bs = getLE16(h + 20);
      if (bs >= 64 && bs % 64 == 0) blockSize_ = bs;
    }
  }
}

QByteArray DbtFile::read(std::uint32_t block, std::uint32_t recno) const {
  if (!file_.isOpen() || block == 0) return {};
  auto damaged = [&](const char* why) {
    return errors::memoDamaged(table_, recno, QString::fromUtf8(why));
  };
  const qint64 offset = qint64(block) * blockSize_;
  const qint64 size = file_.size();
  if (size == 0) throw damaged("el fichero de memos está vacío");
  if (offset >= size) throw damaged("apunta más allá del final del fichero de memos");
  if (layout_ == Layout::DBase4) {
    // Every memo starts with its own head; a block without one is the middle of another memo
    // (or a free block).
    char head[8];
    if (file_.readAt(head, 8, offset) != 8 || quint8(head[0]) != 0xFF || quint8(head[1]) != 0xFF ||
        head[2] != 0x08 || head[3] != 0x00)
      throw damaged("apunta al interior de otro memo");
    const qint64 stored = getLE32(head + 4);
    const qint64 length = stored >= 8 ? stored - 8 : 0;
    if (length > size - offset - 8) throw damaged("el fichero de memos está cortado");
    QByteArray data(length, Qt::Uninitialized);
    if (file_.readAt(data.data(), length, offset + 8) != length)
      throw damaged("el fichero de memos está cortado");
    return data;
  }
  // dBASE III: a memo starts on the block after the end mark of the one before, so the block
  // before a memo holds a 1A (none is needed after the header block).
  if (block > 1) {
    QByteArray before(blockSize_, Qt::Uninitialized);
    before.resize(file_.readAt(before.data(), blockSize_, offset - blockSize_));
    if (!before.contains(char(0x1A))) throw damaged("apunta al interior de otro memo");
  }
  // Text ended by 1A 1A (or a lone 1A followed only by padding up to the end of its block).
  QByteArray out;
  qint64 pos = offset;
  char buf[4096];
  while (pos < size) {
    const qint64 n = file_.readAt(buf, sizeof buf, pos);
    if (n <= 0) break;
    for (qint64 i = 0; i < n; ++i) {
      if (buf[i] != 0x1A) continue;
      const qint64 at = pos + i;  // file position of this 1A
      bool end = false;
      if (i + 1 < n) {
        end = buf[i + 1] == 0x1A;
      } else {
        char next = 0;
        end = file_.readAt(&next, 1, at + 1) != 1 || next == 0x1A;
      }
      if (!end) {
        // A single terminator: accept it when the rest of its block holds only padding.
        const qint64 blockEnd = (at / blockSize_ + 1) * blockSize_;
        const qint64 restLen = std::min(blockEnd, size) - (at + 1);
        QByteArray rest(restLen, Qt::Uninitialized);
        rest.resize(file_.readAt(rest.data(), restLen, at + 1));
        end = true;
        for (char c : rest)
          if (c != '\0' && c != 0x1A && c != ' ') {
            end = false;
            break;
          }
      }
      if (end) {
        out.append(buf, i);
        return out;
      }
    }
    out.append(buf, n);
    pos += n;
  }
  throw damaged("el fichero de memos está cortado");
}

std::uint32_t DbtFile::append(const QByteArray& data, bool takeLock) {
  if (takeLock && !file_.lockWithRetry(io::LockType::Write, io::kHeaderLock, 1, kLockTimeoutMs))
    throw errors::memoFileLocked();
  struct Unlock {
    io::File& file;
    bool active;
    ~Unlock() {
      if (active) file.unlock(io::kHeaderLock, 1);
    }
  } guard{file_, takeLock};

  char head[4] = {};
  file_.readAt(head, 4, 0);
  const std::uint32_t headNext = getLE32(head);
  const qint64 size = file_.size();
  const std::uint32_t endBlock = std::uint32_t((size + blockSize_ - 1) / blockSize_);
  // New memos go at the end of the file; a dBASE IV free chain, if any, is left untouched.
  std::uint32_t block = endBlock;
  if (layout_ == Layout::DBase3 && headNext > block) block = headNext;
  if (block == 0) block = 1;

  QByteArray image;
  if (layout_ == Layout::DBase4) {
    image.resize(8);
    image[0] = char(0xFF);
    image[1] = char(0xFF);
    image[2] = 0x08;
    image[3] = 0x00;
    putLE32(image.data() + 4, std::uint32_t(data.size() + 8));
    image.append(data);
  } else {
    image = data;
    image.append("\x1A\x1A", 2);
  }
  const qint64 blocks = (image.size() + blockSize_ - 1) / blockSize_;
  image.append(QByteArray(blocks * blockSize_ - image.size(), '\0'));
  file_.writeAt(image.constData(), image.size(), qint64(block) * blockSize_);

  const std::uint32_t newEnd = block + std::uint32_t(blocks);
  // The header's next-free pointer follows the end unless it heads a chain of freed blocks.
  if (layout_ == Layout::DBase3 || headNext >= endBlock || headNext == 0) {
    char next[4];
    putLE32(next, newEnd);
    file_.writeAt(next, 4, 0);
  }
  return block;
}

void DbtFile::clear() {
  file_.truncate(blockSize_);
  char next[4];
  putLE32(next, 1);
  file_.writeAt(next, 4, 0);
}

}  // namespace tav::dbf
