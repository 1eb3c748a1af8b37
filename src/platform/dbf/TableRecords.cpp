// Records: typed access to a record image, reads and scans, record and table locks, and the three
// writes (append, update, delete flag) in the order that keeps the file readable after a crash.
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "dbf/Coding.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/TableImpl.h"

namespace tav::dbf {

namespace {

constexpr int kRecordLockTimeoutMs = 300;
constexpr int kTableLockTimeoutMs = 2000;
constexpr std::uint32_t kScanBlockBytes = 1u << 20;
constexpr std::uint32_t kReadBlockBytes = 4096;  // a page: read for the price of a record
constexpr size_t kReadCacheBytes = 32u << 20;
constexpr std::uint32_t kReadsBeforeBlocks = 16;
constexpr std::uint32_t kReadRunBytes = 64u << 10;  // the most read ahead in one go
// Delete flags set together are read and written in runs of records no longer than this.
constexpr std::uint32_t kFlagRunBytes = 64u << 10;
// Records appended in an exclusive batch are written in writes of about this size: small enough
// that the bytes are still in the processor's cache when the write copies them.
constexpr size_t kHeldBytes = 256u << 10;

const FieldDef& fieldOf(const Table* t, int field) {
  if (!t || field < 0 || field >= t->fields().size()) throw errors::noSuchFieldNumber(field);
  return t->fields()[field];
}

int requireField(const Table* t, const QString& name) {
  const int i = t ? t->fieldIndex(name) : -1;
  if (i < 0) throw errors::noSuchField(t ? t->name() : QString(), name);
  return i;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Record

bool Record::isDeleted() const { return !raw_.isEmpty() && raw_.at(0) == '*'; }

int Record::fieldCount() const { return table_ ? int(table_->fields().size()) : 0; }

QVariant Record::value(int field) const {
  const FieldDef& f = fieldOf(table_, field);
  if (codec::isMemoType(f.type)) {
    if (field < memoChanged_.size() && memoChanged_[field]) return memos_[field];
    const std::uint32_t block = codec::memoBlock(f, raw_.constData() + f.offset);
    return block ? table_->readMemo(field, block, recno_) : QVariant();
  }
  return codec::decode(f, raw_.constData() + f.offset, table_->codePage());
}

QString Record::text(int field) const {
  const FieldDef& f = fieldOf(table_, field);
  if (f.type != FieldType::Character) return value(field).toString();
  return codec::decodeText(f, raw_.constData() + f.offset, table_->codePage());
}

QVariant Record::value(const QString& name) const { return value(requireField(table_, name)); }

void Record::setValue(int field, const QVariant& v) {
  const FieldDef& f = fieldOf(table_, field);
  if (codec::isMemoType(f.type)) {
    const int n = fieldCount();
    if (memos_.size() < n) {
      memos_.resize(n);
      memoLoaded_.resize(n);
      memoChanged_.resize(n);
    }
    memos_[field] = v;
    memoChanged_[field] = true;
    return;
  }
  codec::encode(f, raw_.data() + f.offset, v, table_->codePage());
}

const FieldDef& Record::field(int field) const { return fieldOf(table_, field); }

bool Record::copyStored(int field, const Record& from, int fromField) {
  const FieldDef& to = fieldOf(table_, field);
  const FieldDef& of = fieldOf(from.table_, fromField);
  if (to.type != of.type || to.length != of.length || to.decimals != of.decimals ||
      codec::isMemoType(to.type) || table_->codePage() != from.table_->codePage())
    return false;
  std::memcpy(raw_.data() + to.offset, from.raw_.constData() + of.offset, size_t(to.length));
  return true;
}

void Record::setValue(const QString& name, const QVariant& v) {
  setValue(requireField(table_, name), v);
}

bool Record::isNull(int field) const {
  const FieldDef& f = fieldOf(table_, field);
  if (codec::isMemoType(f.type)) {
    if (field < memoChanged_.size() && memoChanged_[field]) {
      const QVariant& v = memos_[field];
      return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ||
             (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty());
    }
    const std::uint32_t block = codec::memoBlock(f, raw_.constData() + f.offset);
    return block == 0 || table_->readMemoRaw(field, block, recno_).isEmpty();
  }
  return codec::decode(f, raw_.constData() + f.offset, table_->codePage()).isNull();
}

// ---------------------------------------------------------------------------------------------
// Reads

void Table::Impl::lookForPendingImage() const {
  pendingAt = -1;
  if (!io::Journal::pendingImageIn(io::Journal::pathFor(path), recordLength, pendingAt,
                                   pendingImage, folder) ||
      !io::Journal::fitsTable(pendingAt, recordLength, recordLength, headerLength, file.size())) {
    pendingAt = -1;
    pendingImage.clear();
  }
}

qint64 Table::Impl::readTable(char* buf, qint64 size, qint64 offset) const {
  qint64 got = file.readAt(buf, size, offset);
  if (!held.empty()) [[unlikely]] {
    // The records an exclusive batch holds, read as if they were in the file already (those
    // before them are).
    const qint64 first = recordOffset(heldFirst);
    const qint64 from = std::max(offset, first);
    const qint64 to = std::min(offset + size, first + qint64(held.size()));
    if (from < to) {
      std::memcpy(buf + (from - offset), held.data() + (from - first), size_t(to - from));
      got = std::max(got, to - offset);
    }
  }
  if (pendingAt < 0 || pendingAt >= offset + got || pendingAt + recordLength <= offset) [[likely]]
    return got;
  // Looked at again: a writer may have put it back since, and written the row anew.
  lookForPendingImage();
  if (pendingAt < 0 || pendingAt >= offset + got || pendingAt + recordLength <= offset) return got;
  const qint64 from = std::max(offset, pendingAt);
  const qint64 to = std::min(offset + got, pendingAt + qint64(recordLength));
  std::memcpy(buf + (from - offset), pendingImage.constData() + (from - pendingAt), size_t(to - from));
  return got;
}

QByteArray Table::Impl::readRaw(std::uint32_t recno) const {
  QByteArray raw(recordLength, Qt::Uninitialized);
  if (recno == 0 || readTable(raw.data(), recordLength, recordOffset(recno)) != qint64(recordLength))
    throw errors::noSuchRecord(name, recno);
  return raw;
}

bool Table::Impl::deletedOnDisk(std::uint32_t recno) const {
  char c = 0;
  readTable(&c, 1, recordOffset(recno));
  return c == '*';
}

Record Table::blank() const {
  Record r;
  r.table_ = this;
  r.raw_ = QByteArray(d->recordLength, ' ');
  for (const FieldDef& f : d->fields) codec::blank(f, r.raw_.data() + f.offset);
  return r;
}

Record Table::recordFromRaw(std::uint32_t recno, const char* raw) const {
  Record r;
  r.table_ = this;
  r.recno_ = recno;
  r.raw_ = QByteArray(raw, d->recordLength);
  return r;
}

void Table::recordFromRaw(std::uint32_t recno, const char* raw, Record& into) const {
  into.table_ = this;
  into.recno_ = recno;
  if (into.raw_.size() == qsizetype(d->recordLength))
    std::memcpy(into.raw_.data(), raw, d->recordLength);  // data() unshares a shared image
  else
    into.raw_ = QByteArray(raw, d->recordLength);
  into.memos_.clear();
  into.memoLoaded_.clear();
  into.memoChanged_.clear();
}

const char* Table::Impl::cachedRecord(std::uint32_t recno, std::uint64_t* stampRead) const {
  const std::uint64_t stamp = changeStamp();  // before reading: a write after it shows
  if (stampRead) *stampRead = stamp;
  if (recno == 0) return nullptr;
  if (stamp != cacheStamp) {
    std::fill(chunkGot.begin(), chunkGot.end(), kNotRead);
    cacheStamp = stamp;
    readsSinceChange = 0;
  }
  if (const char* at = cachedIfRead(recno)) return at;
  if (++readsSinceChange < kReadsBeforeBlocks) return nullptr;
  if (!cache) {
    // The rows the table holds now and some appended meanwhile, within the limit. Memory the
    // reads never reach is never touched.
    cacheCapacity = std::uint32_t(
        std::min<std::uint64_t>(std::uint64_t(count()) + 1024, kReadCacheBytes / recordLength));
    perChunk = std::max<std::uint32_t>(1, kReadBlockBytes / recordLength);
    // From the memory the process keeps across opens: fresh memory costs a fault per page.
    cache = memory::take(size_t(cacheCapacity) * recordLength, 4096);
    chunkGot.assign((cacheCapacity + perChunk - 1) / perChunk, kNotRead);
  }
  if (recno > cacheCapacity) return nullptr;
  const std::uint32_t c = (recno - 1) / perChunk;
  if (chunkGot[c] == kNotRead) {
    const std::uint32_t maxRun =
        std::max<std::uint32_t>(1, kReadRunBytes / (perChunk * recordLength));
    runChunks = c == nextRunChunk ? std::min(runChunks * 2, maxRun) : 1;
    std::uint32_t chunks = 1;
    while (chunks < runChunks && c + chunks < chunkGot.size() && chunkGot[c + chunks] == kNotRead)
      ++chunks;
    const std::uint32_t first = c * perChunk + 1;
    const std::uint32_t n = std::min(chunks * perChunk, cacheCapacity - first + 1);
    const qint64 got = readTable(cache.get() + size_t(first - 1) * recordLength,
                                 qint64(n) * recordLength, recordOffset(first));
    // Records read into each chunk; past the end of the file only the first chunk counts as
    // read (with what it got), the others are read again when asked for.
    std::uint32_t left = std::uint32_t(got / recordLength);
    chunkGot[c] = std::min(left, perChunk);
    for (std::uint32_t i = 1; i < chunks && left > i * perChunk; ++i)
      chunkGot[c + i] = std::min(left - i * perChunk, perChunk);
    nextRunChunk = c + chunks;
  }
  return cachedIfRead(recno);
}

void Table::Impl::wroteRecord(bool wereCurrent, std::uint32_t recno, const QByteArray& image) {
  if (!cache) return;
  if (wereCurrent && recno <= cacheCapacity) {
    const std::uint32_t c = (recno - 1) / perChunk, at = (recno - 1) - c * perChunk;
    std::uint32_t& got = chunkGot[c];
    if (got != kNotRead && at <= got) {
      std::memcpy(cache.get() + size_t(recno - 1) * recordLength, image.constData(), recordLength);
      if (at == got) ++got;  // appended right after what the chunk held
    } else if (got != kNotRead) {
      got = kNotRead;
    }
  }
  if (wereCurrent) cacheStamp = changeStamp();
}

const char* Table::cachedImage(std::uint32_t recno, std::uint64_t* stamp) const {
  return d->cachedRecord(recno, stamp);
}

Record Table::read(std::uint32_t recno) const {
  if (const char* image = d->cachedRecord(recno)) return recordFromRaw(recno, image);
  Record r;
  r.table_ = this;
  r.recno_ = recno;
  r.raw_ = d->readRaw(recno);
  return r;
}

bool Table::isDeleted(std::uint32_t recno) const {
  if (const char* image = d->cachedRecord(recno)) return *image == '*';
  return d->deletedOnDisk(recno);
}

std::uint32_t Table::scan(const std::function<bool(std::uint32_t, const char*)>& visit,
                          std::uint32_t from) const {
  const std::uint32_t rl = d->recordLength;
  const std::uint32_t chunk = std::max<std::uint32_t>(1, kScanBlockBytes / rl);
  std::vector<char> buf;
  std::uint32_t visited = 0;
  std::uint32_t known = d->count();
  for (std::uint32_t r = std::max<std::uint32_t>(from, 1);;) {
    if (r > known) {
      known = d->count();  // rows appended meanwhile, by anybody
      if (r > known) break;
    }
    const std::uint32_t want = std::min(chunk, known - r + 1);
    if (buf.size() < size_t(want) * rl) buf.resize(size_t(want) * rl);
    const std::uint32_t n = readRecords(r, want, buf.data());
    if (n == 0) break;
    const char* rec = buf.data();
    for (std::uint32_t i = 0; i < n; ++i, rec += rl) {
      if (*rec == '*') continue;
      ++visited;
      if (!visit(r + i, rec)) return visited;
    }
    r += n;
  }
  return visited;
}

std::uint32_t Table::readRecords(std::uint32_t first, std::uint32_t count, char* out) const {
  if (first == 0 || count == 0) return 0;
  const qint64 want = qint64(count) * d->recordLength;
  const qint64 got = d->readTable(out, want, d->recordOffset(first));
  return std::uint32_t(got / d->recordLength);
}

QByteArray Table::readMemoRaw(int field, std::uint32_t block, std::uint32_t recno) const {
  if (field < 0 || field >= d->fields.size() || block == 0) return {};
  // The memo file is opened with the table whenever it is there.
  if (!d->dbt.isOpen()) throw errors::memoFileMissing(d->name, recno);
  return d->dbt.read(block, recno);
}

QVariant Table::readMemo(int field, std::uint32_t block, std::uint32_t recno) const {
  if (block == 0) return {};
  QByteArray bytes = readMemoRaw(field, block, recno);
  if (d->fields[field].type != FieldType::Memo) return bytes;
  while (!bytes.isEmpty() && bytes.back() == '\0') bytes.chop(1);
  return core::decode(d->cp, bytes);
}

// ---------------------------------------------------------------------------------------------
// Locks

void Table::Impl::lockTable() {
  if (exclusive()) return;
  if (!file.lockWithRetry(io::LockType::Write, io::kHeaderLock, 1, kTableLockTimeoutMs))
    throw errors::tableLocked(name);
  try {
    // What others wrote since shows in the count and the change counter, read once here.
    readHead(head, kHeadBytes);
    writeLocked = true;
    // Another writer may have made the journal since this open looked for it.
    if (!journal.isOpen())
      journal.open(io::Journal::pathFor(path), recordLength, false, faults, folder);
    if (journal.pending() || journal.indexWriteMarked()) [[unlikely]] {
      const std::uint64_t before = serial;
      replayJournal();
      if (serial != before) writeHead(lockedCount());  // others drop what they read of the row
      if (journal.indexWriteMarked()) keepIndexStale();
    }
  } catch (...) {
    writeLocked = false;
    file.unlock(io::kHeaderLock, 1);
    throw;
  }
}

void Table::Impl::IndexGuard::lockRead() {
  if (!d.file.lockWithRetry(io::LockType::Read, io::kHeaderLock, 1, kTableLockTimeoutMs))
    throw errors::indexLocked(d.name);
}

void Table::Impl::IndexGuard::unlockRead() noexcept { d.file.unlock(io::kHeaderLock, 1); }

std::uint32_t Table::Impl::IndexGuard::counter() { return d.changeCounter(); }

Table::Impl::TableWriteLock::TableWriteLock(Impl& impl) : d(impl), inBatch(impl.batch) {
  if (inBatch) return;  // the batch holds both
  d.lockTable();
  if (!d.mdx) return;
  try {
    index.emplace(*d.mdx);
    // A writer that died inside its index write left the tags short of its row: every later
    // write is refused until the rebuild, rather than stored where a tag cannot find it.
    if (!d.exclusive() && d.mdx->isDirty()) [[unlikely]]
      throw errors::indexStaleInUse(d.name);
  } catch (...) {
    index.reset();
    d.unlockTable();
    throw;
  }
}

Table::Impl::TableWriteLock::~TableWriteLock() {
  if (inBatch) return;
  index.reset();  // the index's lock goes first: it is taken inside the table's
  d.unlockTable();
}

void Table::Impl::beginBatch() {
  requireWritable();
  // Exclusive, nobody else sees the table: the batch only keeps its appended rows (holdAppended).
  if (batchDepth > 0 || exclusive()) {
    ++batchDepth;
    return;
  }
  batchLock.emplace(*this);
  if (mdx) mdx->holdWrites();
  batch = true;
  headPending = batchMarked = false;
  batchDepth = 1;
}

void Table::Impl::endBatch() {
  if (batchDepth == 0 || --batchDepth > 0) return;
  if (!batch) {  // exclusive: the rows it kept, and their count
    countHeld();
    return;
  }
  batch = false;  // the header and the index are written as by a single write from here on
  struct Release {
    Impl& d;
    ~Release() {
      d.batchLock.reset();
      d.batchMarked = false;
    }
  } release{*this};
  const bool cacheCurrent = readCacheCurrent();
  const bool indexWrite = mdx && (indexBroken || batchMarked || mdx->holdsWrites());
  try {
    // Records first (written already), then the index's pages, then the header that counts the
    // rows appended and tells the other handles: all inside the lock that readers of the index
    // wait for, so that none of them sees the index before the records it points at.
    if (indexWrite && !batchMarked) {
      needJournal();
      journal.markIndexWrite(true);
    }
    if (mdx) mdx->writeHeld();  // (none when it was abandoned)
    if (headPending) writeHead(lockedCount());
    batchLock->finish();
  } catch (...) {
    indexBroken = mdx != nullptr;  // the journal's mark stays: the index is rebuilt
    throw;
  }
  if (indexWrite) endIndexWrite();
  if (cacheCurrent) cacheStamp = changeStamp();
}

void Table::Impl::keepIndexStale() {
  if (mdx) {
    if (!mdx->isDirty()) mdx->markDirty();
    indexBroken = true;
  }
  journal.markIndexWrite(false);
}

void Table::Impl::needJournal() {
  if (journal.isOpen()) return;
  const QString jnl = io::Journal::pathFor(path);
  const bool made = !io::exists(jnl, folder);
  journal.open(jnl, recordLength, true, faults, folder);
  // It keeps old images of the table's records: whoever may read the table may read it, and
  // nobody else (a table its owner keeps to himself stays his alone).
  if (made) journal.takePermissionsOf(file);
}

namespace {
std::function<void(const QString&, const QString&)>& journalSetAsideNotice() {
  static std::function<void(const QString&, const QString&)> notice;
  return notice;
}
}  // namespace

void Table::setJournalSetAsideNotice(
    std::function<void(const QString& table, const QString& file)> notice) {
  journalSetAsideNotice() = std::move(notice);
}

void Table::Impl::replayJournal() {
  QString aside;
  switch (journal.replay(file, recordLength, headerLength, &aside)) {
    case io::Journal::Replayed::Applied:
      ++serial;
      break;
    case io::Journal::Replayed::SetAside:
      if (journalSetAsideNotice()) journalSetAsideNotice()(name, aside);
      break;
    case io::Journal::Replayed::Nothing:
      break;
  }
}

void Table::Impl::rewrite(std::uint32_t recno, const QByteArray& old, const QByteArray& image) {
  writeHeld();  // the record may be one of them
  const qint64 at = recordOffset(recno);
  // Within one page the write is whole or not made at all; across pages the old image waits
  // in the journal until the new one is complete. A failed write leaves it there, to be put
  // back by the next writer.
  const bool across = io::crossesAtomicUnit(at, recordLength);
  if (across) {
    needJournal();
    journal.keep(at, old.constData(), recordLength);
  }
  file.writeAt(image.constData(), recordLength, at);
  if (across) journal.clear();
}

void Table::Impl::unlockTable() {
  if (exclusive()) return;
  writeLocked = false;
  file.unlock(io::kHeaderLock, 1);
}

void Table::lockRecord(std::uint32_t recno) {
  d->requireWritable();
  if (d->heldLocks.contains(recno)) return;
  if (!d->exclusive() && !d->file.lockWithRetry(io::LockType::Write, io::recordLockOffset(recno), 1,
                                                kRecordLockTimeoutMs))
    throw errors::recordLocked(d->name);
  d->heldLocks.insert(recno);
}

void Table::unlockRecord(std::uint32_t recno) {
  if (!d->heldLocks.remove(recno)) return;
  if (!d->exclusive()) d->file.unlock(io::recordLockOffset(recno), 1);
}

Table::RecordLocks::~RecordLocks() {
  for (const std::uint32_t n : taken_) table_.unlockRecord(n);
  Impl& d = *table_.d;
  for (const auto& [first, last] : runs_) {
    for (std::uint32_t n = first; n <= last; ++n) d.heldLocks.remove(n);
    d.file.unlock(io::recordLockOffset(last), std::uint64_t(last - first) + 1);
  }
}

void Table::RecordLocks::take(std::vector<std::uint32_t> recnos) {
  Impl& d = *table_.d;
  std::sort(recnos.begin(), recnos.end());
  recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
  for (std::size_t i = 0; i < recnos.size();) {
    if (d.heldLocks.contains(recnos[i])) {  // held already: left alone, as take() does
      ++i;
      continue;
    }
    // The run from recnos[i]: consecutive records this handle does not hold yet.
    std::size_t j = i;
    while (j + 1 < recnos.size() && recnos[j + 1] == recnos[j] + 1 &&
           !d.heldLocks.contains(recnos[j + 1]))
      ++j;
    const std::uint32_t first = recnos[i], last = recnos[j];
    if (first == last || d.exclusive()) {
      for (std::size_t k = i; k <= j; ++k) take(recnos[k]);
    } else {
      d.requireWritable();
      // A record's lock byte lies below the one before it: the run's bytes end at the first's.
      if (!d.file.lockWithRetry(io::LockType::Write, io::recordLockOffset(last),
                                std::uint64_t(last - first) + 1, kRecordLockTimeoutMs))
        throw errors::recordLocked(d.name);
      for (std::uint32_t n = first; n <= last; ++n) d.heldLocks.insert(n);
      runs_.push_back({first, last});
    }
    i = j + 1;
  }
}

void Table::RecordLocks::take(std::uint32_t recno) {
  if (table_.d->heldLocks.contains(recno)) return;
  table_.lockRecord(recno);
  taken_.push_back(recno);
}

// ---------------------------------------------------------------------------------------------
// Writes

void Table::Impl::writeMemos(Record& r, QByteArray& image) {
  for (int i = 0; i < r.memoChanged_.size(); ++i) {
    if (!r.memoChanged_[i]) continue;
    const FieldDef& f = fields[i];
    const QVariant& v = r.memos_[i];
    QByteArray bytes;
    if (v.typeId() == QMetaType::QByteArray)
      bytes = v.toByteArray();
    else if (!v.isNull())
      bytes = core::encode(cp, v.toString());
    std::uint32_t block = 0;
    if (!bytes.isEmpty()) {
      if (!dbt.isOpen()) throw errors::memoFileMissing(name);
      block = dbt.append(bytes, !exclusive());
    }
    codec::setMemoBlock(f, image.data() + f.offset, block);
  }
}

void Table::Impl::unmap() {
  io::File::unmap(map, mapCapacity);
  map = nullptr;
  mapCapacity = 0;
}

void Table::Impl::reserve(qint64 end) {
  if (fileLength < 0) fileLength = file.size();
  if (end > fileLength) {
    const qint64 step = std::max<qint64>(qint64(1) << 20, fileLength / 4);
    const qint64 want = std::max(end, fileLength + step);
    file.allocate(fileLength, want - fileLength);
    fileLength = want;
    grown = true;
  }
  if (end > mapCapacity || !map) {
    unmap();
    const qint64 capacity = std::max<qint64>(fileLength * 2, qint64(4) << 20);
    map = file.map(capacity);
    mapCapacity = capacity;
  }
}

void Table::Impl::storeAppended(std::uint32_t recno, const QByteArray& image) {
  writeHeld();  // (a batch whose end failed to write them): before the count takes them in
  const qint64 at = recordOffset(recno);
  reserve(at + recordLength + 1);
  std::memcpy(map + at, image.constData(), recordLength);
  map[at + recordLength] = char(0x1A);
  // The count must never reach the disk image before the record it counts.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const QDate today = clock.today();
  if (today != lastDateWritten) {
    coding::putYMD(map + 1, today);
    lastDateWritten = today;
  }
  coding::putLE32(map + 4, recno);
}

void Table::Impl::holdAppended(std::uint32_t recno, const QByteArray& image) {
  if (held.empty()) {
    heldFirst = recno;
    held.reserve(kHeldBytes + recordLength + 1);
  }
  // At the record's own place: a row whose index insert failed is stored again by the next.
  const size_t at = size_t(recno - heldFirst) * recordLength;
  held.resize(std::max(held.size(), at + recordLength));
  std::memcpy(held.data() + at, image.constData(), recordLength);
  heldCount = true;
  if (held.size() >= kHeldBytes) writeHeld();
}

void Table::Impl::writeHeld() {
  if (held.empty()) return;
  const qint64 at = recordOffset(heldFirst);
  held.push_back(char(0x1A));
  try {
    file.writeAt(held.data(), qint64(held.size()), at);
  } catch (...) {
    held.pop_back();
    throw;
  }
  if (fileLength >= 0) fileLength = std::max(fileLength, at + qint64(held.size()));
  held.clear();
}

void Table::Impl::countHeld() {
  writeHeld();
  if (!heldCount) return;
  writeHeaderCount(cachedCount);
  heldCount = false;
}

void Table::Impl::flush() {
  countHeld();  // the records and their count before the index that points at them
  if (mdx) mdx->flush();
  if (grown) {
    file.truncate(exactLength(cachedCount));
    fileLength = exactLength(cachedCount);
    grown = false;
  }
}

void Table::flush() { d->flush(); }

std::uint32_t Table::append(Record& r) {
  d->requireWritable();
  if (r.table_ != this || r.raw_.size() != qsizetype(d->recordLength))
    throw errors::foreignRecord(d->name);
  Impl::TableWriteLock tableLock(*d);
  const bool cacheCurrent = d->readCacheCurrent();

  // The new record needs no lock of its own: nobody can reach it before the count does, and
  // the count is written under the table-write lock.
  const std::uint32_t count = d->exclusive() ? d->cachedCount : d->lockedCount();
  const std::uint32_t recno = count + 1;

  QByteArray& image = d->writeBuf;
  image = r.raw_;
  // (Written only when it differs: the image still shares the caller's bytes.)
  if (image.at(0) != '*' && image.at(0) != ' ') image[0] = ' ';
  d->fillAutoIncrement(image, d->autoIncSteps);
  if (d->mdx) d->mdx->checkInsert(recno, image);
  // Before the row: a kill after it must not hand its number out again.
  d->advanceAutoIncrement(d->autoIncSteps);
  d->writeMemos(r, image);

  // In a batch the row stays past the header's count until the commit: nothing on disk points
  // at it before the index does.
  d->beginIndexWrite(false);
  try {
    if (d->exclusive() && d->batchDepth > 0) {
      d->holdAppended(recno, image);
    } else if (d->exclusive()) {
      d->storeAppended(recno, image);
    } else {
      image.append(char(0x1A));
      d->file.writeAt(image.constData(), image.size(), d->recordOffset(recno));
      image.chop(1);
      d->writeHead(recno);
      d->physicalSeen = std::max(d->physicalSeen, recno);
    }
    if (d->mdx) d->mdx->insert(recno, image);
    tableLock.finish();
  } catch (...) {
    d->indexBroken = d->mdx != nullptr;
    throw;
  }
  d->endIndexWrite();
  if (d->exclusive()) d->cachedCount = recno;
  ++d->serial;
  d->wroteRecord(cacheCurrent, recno, image);
  r.recno_ = recno;
  r.raw_ = image;
  r.memos_.clear();
  r.memoLoaded_.clear();
  r.memoChanged_.clear();
  return recno;
}

void Table::update(Record& r) {
  d->requireWritable();
  if (r.table_ != this || r.recno_ == 0 || r.raw_.size() != qsizetype(d->recordLength))
    throw errors::foreignRecord(d->name);
  const std::uint32_t recno = r.recno_;
  if (recno > d->count()) throw errors::noSuchRecord(d->name, recno);
  RecordLocks recordLock(*this);
  recordLock.take(recno);
  Impl::TableWriteLock tableLock(*d);
  const bool cacheCurrent = d->readCacheCurrent();

  const QByteArray old = d->readRaw(recno);
  QByteArray image = r.raw_;
  if (d->mdx) d->mdx->checkUpdate(recno, old, image);
  d->writeMemos(r, image);
  d->beginIndexWrite(!d->batch || (d->mdx && d->mdx->changesKeys(old, image)));
  try {
    d->rewrite(recno, old, image);
    if (d->exclusive())
      d->touchDate();
    else
      d->writeHead(d->lockedCount());
    if (d->mdx) d->mdx->update(recno, old, image);
    tableLock.finish();
  } catch (...) {
    d->indexBroken = d->mdx != nullptr;
    throw;
  }
  d->endIndexWrite();
  ++d->serial;
  d->wroteRecord(cacheCurrent, recno, image);
  r.raw_ = image;
  r.memos_.clear();
  r.memoLoaded_.clear();
  r.memoChanged_.clear();
}

Table::Batch::Batch(Table& table) : table_(table) { table_.d->beginBatch(); }

Table::Batch::~Batch() {
  if (open_) {
    try {
      table_.d->endBatch();
    } catch (...) {  // the lock is let go all the same; the index is left to the rebuild
    }
  }
}

void Table::Batch::commit() {
  if (!open_) return;
  open_ = false;
  table_.d->endBatch();
}

void Table::Impl::writeFlags(const char* run, std::uint32_t first,
                             const std::vector<FlagChange>& changes, bool cacheWasCurrent,
                             TableWriteLock& lock) {
  // The changes that move entries of the index: with none (a delete flag is read by no key or
  // filter), thousands of rows deleted at once cost the index nothing.
  std::vector<const FlagChange*> moved;
  if (mdx) {
    for (const FlagChange& c : changes) {
      mdx->checkUpdate(c.recno, c.old, c.image);
      if (mdx->changesKeys(c.old, c.image)) moved.push_back(&c);
    }
  }
  // From the first flag changed to the last.
  const size_t from = size_t(changes.front().recno - first) * recordLength;
  const size_t to = size_t(changes.back().recno - first) * recordLength + 1;
  writeHeld();  // some of the records may be among them
  beginIndexWrite(!batch || !moved.empty());
  try {
    file.writeAt(run + from, qint64(to - from), recordOffset(changes.front().recno));
    if (exclusive())
      touchDate();
    else
      writeHead(lockedCount());
    for (const FlagChange* c : moved) mdx->update(c->recno, c->old, c->image);
    lock.finish();
  } catch (...) {
    indexBroken = mdx != nullptr;
    throw;
  }
  endIndexWrite();
  ++serial;
  for (const FlagChange& c : changes) wroteRecord(cacheWasCurrent, c.recno, c.image);
}

void Table::setDeleted(std::uint32_t recno, bool deleted) {
  d->requireWritable();
  if (recno == 0 || recno > d->count()) throw errors::noSuchRecord(d->name, recno);
  RecordLocks recordLock(*this);
  recordLock.take(recno);
  Impl::TableWriteLock tableLock(*d);
  const bool cacheCurrent = d->readCacheCurrent();
  Impl::FlagChange c{recno, d->readRaw(recno), {}};
  c.image = c.old;
  c.image[0] = deleted ? '*' : ' ';
  if (c.image == c.old) return;
  d->writeFlags(c.image.constData(), recno, {c}, cacheCurrent, tableLock);
}

void Table::setDeleted(const std::vector<std::uint32_t>& recnos, bool deleted) {
  d->requireWritable();
  std::vector<std::uint32_t> rows(recnos);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  if (rows.front() == 0) throw errors::noSuchRecord(d->name, 0);
  if (rows.back() > d->count()) throw errors::noSuchRecord(d->name, rows.back());
  // The record locks first: one taken while the batch holds the table would wait holding it.
  RecordLocks locks(*this);
  for (const std::uint32_t n : rows) locks.take(n);
  Batch batch(*this);
  const std::uint32_t rl = d->recordLength;
  const char flag = deleted ? '*' : ' ';
  const std::uint32_t span = std::max<std::uint32_t>(1, kFlagRunBytes / rl);
  std::vector<char> buf;
  std::vector<Impl::FlagChange> changes;
  for (size_t i = 0; i < rows.size();) {
    // A run: the rows from rows[i] on that lie within `span` records of it, read in one go.
    size_t j = i + 1;
    while (j < rows.size() && rows[j] - rows[i] < span) ++j;
    const std::uint32_t first = rows[i];
    const qint64 bytes = qint64(rows[j - 1] - first + 1) * rl;
    buf.resize(size_t(bytes));
    Impl::TableWriteLock tableLock(*d);  // (the batch's own on a shared open)
    if (d->readTable(buf.data(), bytes, d->recordOffset(first)) != bytes)
      throw errors::noSuchRecord(d->name, rows[j - 1]);
    const bool cacheCurrent = d->readCacheCurrent();
    changes.clear();
    for (size_t k = i; k < j; ++k) {
      char* rec = buf.data() + size_t(rows[k] - first) * rl;
      if (*rec == flag) continue;
      Impl::FlagChange c{rows[k], QByteArray(rec, rl), {}};
      c.image = c.old;
      c.image[0] = flag;
      changes.push_back(std::move(c));
      *rec = flag;
    }
    i = j;
    if (!changes.empty()) d->writeFlags(buf.data(), first, changes, cacheCurrent, tableLock);
  }
  batch.commit();
}

}  // namespace tav::dbf
