// The index file: creating and opening it, its header and tag table, the lock every operation
// runs under, the stale-index mark, and the calls that need no tree walk.
#include "dbf/Mdx.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>

#include "dbf/MdxImpl.h"

namespace tav::dbf {

using namespace coding;
using namespace mdx;

namespace {

constexpr int kLockTimeoutMs = 3000;

QString cString(const char* p, int max) {
  int n = 0;
  while (n < max && p[n]) ++n;
  return QString::fromLatin1(p, n);
}

}  // namespace

namespace mdx {

[[noreturn]] void corrupt(const QString& path, const QString& what) {
  throw errors::indexCorrupt(path, what);
}

}  // namespace mdx

MdxFile::Impl::~Impl() { releaseSlabs(); }

void MdxFile::Impl::readAt(char* buf, size_t len, off_t off) const {
  if (file.readAt(buf, qint64(len), off) != qint64(len))
    corrupt(path, QStringLiteral("el fichero termina antes de lo indicado"));
}

void MdxFile::Impl::writeAt(const char* buf, size_t len, off_t off) {
  if (!writable) throw errors::indexReadOnly(path);
  file.writeAt(buf, qint64(len), off);
}

void MdxFile::Impl::takeLock(bool write) {
  if (file.lockWithRetry(write ? io::LockType::Write : io::LockType::Read, io::kHeaderLock, 1,
                         kLockTimeoutMs))
    return;
  throw errors::indexLocked(tableName);
}

void MdxFile::Impl::loadHeader() {
  QByteArray h(kHeaderSize, '\0');
  const qint64 fileSize = file.size();
  if (fileSize < kHeaderSize) corrupt(path, QStringLiteral("cabecera incompleta"));
  readAt(h.data(), kHeaderSize, 0);
  const char* p = h.constData();
  const int ppb = getLE16(p + 20), bs = getLE16(p + 22);
  // A layout this engine does not know is no damage: the rebuild writes one it knows.
  const int entry = static_cast<unsigned char>(p[26]);
  if ((p[0] != 2 && p[0] != 3) || (entry != kTagEntry && entry != kTagEntry7))
    throw errors::indexUnsupported(path);
  if (ppb < 1 || ppb > 64 || bs != ppb * kPage) corrupt(path, QStringLiteral("tamaño de bloque"));
  entryLen = entry;
  const int count = getLE16(p + 28);
  if (count > maxTags()) corrupt(path, QStringLiteral("%1 etiquetas").arg(count));
  const std::uint32_t total = getLE32(p + 32);
  if (total < 4 || std::uint64_t(total) * kPage > std::uint64_t(fileSize) + std::uint64_t(bs))
    corrupt(path, QStringLiteral("número de páginas"));
  hdr = h;
  dirtyOnDisk = p[kDirtyByte] != 0;
  blockSize = bs;
  pagesPerBlock = ppb;
  totalPages = total;
  tableName = cString(p + 4, 16);
  std::vector<Tag> loaded;
  for (int i = 0; i < count; ++i) loaded.push_back(loadTag(i));
  tags = std::move(loaded);
  dropCache();
}

MdxFile::Impl::Tag MdxFile::Impl::loadTag(int slot) {
  const char* e = tagEntry(slot);
  Tag t;
  t.slot = slot;
  t.headerPage = getLE32(e);
  t.info.def.name = cString(e + 4, nameSize()).toUpper();
  if (t.headerPage < 4 || t.headerPage + 2 > totalPages)
    corrupt(path, QStringLiteral("cabecera de la etiqueta %1").arg(t.info.def.name));
  QByteArray th(kTagHeaderSize, '\0');
  readAt(th.data(), kTagHeaderSize, off_t(t.headerPage) * kPage);
  const char* p = th.constData();
  const auto flags = static_cast<unsigned char>(p[8]);
  t.info.keyType = p[9];
  t.keyLen = getLE16(p + 12);
  const int maxKeys = getLE16(p + 14);
  t.itemLen = getLE16(p + 18);
  if (t.info.keyType != 'C' && t.info.keyType != 'N' && t.info.keyType != 'D' &&
      !isLongKeyType(t.info.keyType))
    throw errors::indexUnsupported(path);
  if (t.keyLen < 1 || t.keyLen > 240 || t.itemLen < t.keyLen + 4 ||
      8 + t.itemLen * 2 + 4 > blockSize ||
      (t.info.keyType == 'N' && t.keyLen != kNumericKeyLength) ||
      (t.info.keyType == 'D' && t.keyLen != kDateKeyLength) ||
      (isLongKeyType(t.info.keyType) && t.keyLen != kLongKeyLength))
    corrupt(path, QStringLiteral("longitud de clave de %1").arg(t.info.def.name));
  t.maxLeaf = (blockSize - 8) / t.itemLen;
  t.capacity = std::uint32_t(t.maxLeaf);
  t.maxInterior = (blockSize - 12) / t.itemLen;
  if (maxKeys >= 2) {
    t.maxLeaf = std::min(t.maxLeaf, maxKeys);
    t.maxInterior = std::min(t.maxInterior, maxKeys);
  }
  t.info.keyLength = t.keyLen;
  t.info.def.descending = flags & 0x08;
  t.info.def.distinct = (flags & 0x20) || p[23] == 0x21;
  t.info.def.unique = !t.info.def.distinct && ((flags & 0x40) || p[23] == 0x01);
  t.info.def.expression = cString(p + 24, 220).trimmed();
  if (p[245])
    t.info.def.forExpression =
        cString(p + kForExpression, kTagHeaderSize - kForExpression).trimmed();
  t.root = getLE32(p);
  t.firstLeaf = getLE32(p + 248);
  t.lastLeaf = getLE32(p + 252);
  // A writer that lays the trees out at its close writes a tag's header before the file header
  // that counts the tag's new pages: killed between the two, it leaves the root past the end.
  // Its stale mark is on disk then, and the definition is all the rebuild needs, so the tag is
  // loaded empty and the table reports the index stale rather than damaged.
  if (!validPage(t.root)) {
    if (!dirtyOnDisk) corrupt(path, QStringLiteral("raíz de %1").arg(t.info.def.name));
    t.root = t.firstLeaf = t.lastLeaf = 0;
  }
  t.header = th.left(256);
  t.coll = Collation::forLdid(ldid);
  try {
    t.expr.emplace(t.info.def.expression, fields, codePage);
    // `I` and `+` keys are the same 4 stored bytes whichever letter a writer put in the header.
    const bool sameType = t.expr->keyType() == t.info.keyType ||
                          (isLongKeyType(t.expr->keyType()) && isLongKeyType(t.info.keyType));
    if (!sameType ||
        (t.info.keyType == 'C' && t.expr->keyLength() != t.keyLen)) {
      t.exprError = QStringLiteral("la expresión «%1» no corresponde a la clave guardada")
                        .arg(t.info.def.expression);
      t.expr.reset();
    }
    if (!t.info.def.forExpression.isEmpty())
      t.forExpr.emplace(t.info.def.forExpression, fields, codePage);
  } catch (const DbfError& e) {
    t.exprError = e.message();
    t.expr.reset();
    t.forExpr.reset();
  }
  return t;
}

void MdxFile::Impl::finishWrite() {
  if (!tableDirty && !headerDirty) return;
  const bool grew = headerDirty;
  tableDirty = headerDirty = false;
  if (writeBack() || (holding && grew)) {
    headerPending = true;
    return;
  }
  if (holding) return;
  // Through a table, its counter published the change; the page count must still reach the
  // file when the index grew, for the next writer allocates after it.
  if (guard && !grew) return;
  putLE32(hdr.data() + kGeneration, getLE32(hdr.constData() + kGeneration) + 1);
  putYMD(hdr.data() + 44, clock.today());
  writeAt(hdr.constData(), kRevalidateBytes, 0);
}

void MdxFile::Impl::abandonWrite() noexcept {
  broken = true;
  tableDirty = headerDirty = nodesWritten = false;
  cleanPending = false;
  hdr[kDirtyByte] = 1;
  if (writeBack()) {
    // Nobody else reads the file while it is held: the mark on disk is what counts, and the
    // held pages, written or not, are never trusted again once it is set.
    if (dirtyOnDisk) return;
    try {
      writeAt(hdr.constData() + kDirtyByte, 1, kDirtyByte);
      dirtyOnDisk = true;
    } catch (...) {
    }
    return;
  }
  if (holding) {
    // What a batch held is dropped unwritten: the file keeps the index as it was before it.
    for (std::uint32_t page : pendingPages) cache[page].pending = false;
    pendingPages.clear();
    for (Tag& t : tags) t.headerPending = false;
    headerPending = false;
  }
  try {
    dropCache();
  } catch (...) {
  }
  try {
    // The mark and a new generation in one write (bytes 47-51), nothing of the failed write.
    static_assert(kGeneration == kDirtyByte + 1);
    putLE32(hdr.data() + kGeneration, getLE32(hdr.constData() + kGeneration) + 1);
    writeAt(hdr.constData() + kDirtyByte, 5, kDirtyByte);
  } catch (...) {
    // The table keeps its own mark of the unfinished write, and this handle refuses to go on.
  }
}

void MdxFile::Impl::violation(const Tag& t) const {
  throw errors::keyViolation(tableName, t.info.def.name);
}

void MdxFile::Impl::writeTagTable() {
  // The tree and tag headers first: the new tag table must not point at pages not yet written.
  flushPages();
  for (Tag& t : tags)
    if (t.headerPending) {
      writeAt(t.header.constData(), 256, off_t(t.headerPage) * kPage);
      t.headerPending = false;
    }
  headerPending = false;
  // Name threads: a binary search tree of the tags by name, in table order.
  const int threads = 4 + nameSize() + 1;  // left, right, parent
  for (size_t i = 0; i < tags.size(); ++i) std::memset(tagEntry(int(i)) + threads, 0, 3);
  for (size_t i = 1; i < tags.size(); ++i) {
    const QByteArray name = tags[i].info.def.name.toLatin1();
    size_t at = 0;
    for (int guard = 0; guard < maxTags(); ++guard) {
      const QByteArray other = tags[at].info.def.name.toLatin1();
      char* e = tagEntry(int(at)) + threads;
      const int side = name < other ? 0 : 1;
      if (e[side] == 0) {
        e[side] = static_cast<char>(i + 1);
        tagEntry(int(i))[threads + 2] = static_cast<char>(at + 1);
        break;
      }
      at = size_t(static_cast<unsigned char>(e[side])) - 1;
    }
  }
  char* end = tagEntry(int(tags.size()));
  std::memset(end, 0, size_t(hdr.data() + kHeaderSize - end));
  for (size_t i = 0; i < tags.size(); ++i) tags[i].slot = int(i);
  putLE16(hdr.data() + 28, std::uint16_t(tags.size()));
  hdr[30] = static_cast<char>(tags.size() + 1);
  putLE32(hdr.data() + kGeneration, getLE32(hdr.constData() + kGeneration) + 1);
  putYMD(hdr.data() + 44, clock.today());
  writeAt(hdr.constData(), kHeaderSize, 0);
  headerDirty = tableDirty = false;
}
void MdxFile::Impl::releaseLock() { file.unlock(io::kHeaderLock, 1); }

const KeyExpression& MdxFile::Impl::expr(const Tag& t) const {
  if (!t.expr) throw errors::tagNotMaintained(tableName, t.info.def.name, t.exprError);
  return *t.expr;
}

// ---- MdxOp -----------------------------------------------------------------------------------

MdxOp::MdxOp(MdxFile::Impl& d, bool write, bool withoutLock)
    : d_(d), write_(write), uncaught_(std::uncaught_exceptions()), nodeWritesBefore_(d.nodeWrites) {
  if (write && !d_.writable) throw errors::indexReadOnly(d_.path);
  if (d_.broken) throw errors::indexStale(d_.tableName);
  if (write) ++d_.stamp;  // positions that walkers hold may move
  if (withoutLock && !write && !d_.exclusive && d_.opDepth == 0 && d_.hdr.size() == kHeaderSize) {
    bool unchanged;
    if (d_.guard) {
      unchanged = d_.counterKnown && d_.guard->counter() == d_.seenCounter;
    } else {
      char now[kRevalidateBytes];
      d_.readAt(now, kRevalidateBytes, 0);
      unchanged = std::memcmp(now, d_.hdr.constData(), kRevalidateBytes) == 0;
    }
    if (unchanged) {
      optimistic_ = true;
      d_.cachedOnly = true;
      ++d_.opDepth;
      return;
    }
  }
  if (!d_.exclusive && d_.guard) {
    // The table holds its write lock around every write of the index; a read outside one takes
    // the table's lock for reading.
    if (d_.opDepth == 0 && !d_.guard->writeHeld()) {
      d_.guard->lockRead();
      d_.guardLocked = true;
    }
  } else if (!d_.exclusive) {
    if (d_.opDepth == 0) {
      d_.takeLock(write);
      d_.lockedForWrite = write;
    } else if (write && !d_.lockedForWrite) {
      d_.takeLock(true);
      d_.lockedForWrite = true;
    }
  }
  if (d_.opDepth++ == 0) {
    d_.nodesWritten = d_.readFresh = false;
    try {
      d_.revalidate();
    } catch (...) {
      release();
      throw;
    }
  }
}

void MdxOp::finish() {
  finished_ = true;
  if (optimistic_ || d_.opDepth != 1) return;
  try {
    d_.finishWrite();
  } catch (...) {
    // Pages were written that other handles do not know of.
    d_.abandonWrite();
    throw;
  }
  d_.nodesWritten = false;
}

MdxOp::~MdxOp() {
  if (optimistic_) {
    d_.cachedOnly = false;
    --d_.opDepth;
    return;
  }
  // A write inside a span that holds its pages (a table's batch) and fails half-way is abandoned
  // at once, as the span would abandon it: what it changed must never be written as it stands.
  if (d_.holding && d_.opDepth > 1 && !finished_ && write_ &&
      std::uncaught_exceptions() > uncaught_ && d_.nodeWrites != nodeWritesBefore_)
    d_.abandonWrite();
  if (d_.opDepth == 1 && !finished_ && write_) {
    if (std::uncaught_exceptions() > uncaught_) {
      if (d_.tableDirty || d_.headerDirty || d_.nodesWritten) d_.abandonWrite();
    } else {
      try {
        d_.finishWrite();
      } catch (...) {
        d_.abandonWrite();  // reported by the next operation of this handle (and the mark)
      }
    }
  }
  release();
}

void MdxOp::release() {
  if (--d_.opDepth == 0 && d_.guardLocked) {
    d_.guardLocked = false;
    d_.guard->unlockRead();
    return;
  }
  if (d_.opDepth == 0 && !d_.exclusive && !d_.guard) {
    d_.releaseLock();
    d_.lockedForWrite = false;
  }
}

// ---- MdxFile ---------------------------------------------------------------------------------

MdxFile::MdxFile() : d(std::make_unique<Impl>()) {}
MdxFile::~MdxFile() {
  // A failed write-back leaves the stale mark on disk: the next open reports it.
  try {
    d->flush();
  } catch (...) {
  }
}

void MdxFile::flush() { d->flush(); }

MdxFile::WriteSpan::WriteSpan(MdxFile& index) : op_(std::make_unique<MdxOp>(*index.d, true)) {}
MdxFile::WriteSpan::~WriteSpan() = default;
void MdxFile::WriteSpan::finish() { op_->finish(); }

std::unique_ptr<MdxFile> MdxFile::create(const QString& path, const QString& tableBaseName,
                                         std::uint8_t ldid) {
  return create(path, tableBaseName, ldid, {});
}

std::unique_ptr<MdxFile> MdxFile::create(const QString& path, const QString& tableBaseName,
                                         std::uint8_t ldid, const QVector<FieldDef>& fields,
                                         io::FaultInjector* faults, int tableLevel,
                                         const io::Folder& folder) {
  std::unique_ptr<MdxFile> f(new MdxFile());
  Impl& d = *f->d;
  d.path = path;
  d.writable = d.exclusive = true;
  d.ldid = ldid;
  d.codePage = codePageForLdid(ldid);
  d.fields = fields;
  d.tableName = tableBaseName.toUpper().left(16);
  if (const int error = d.file.open(path, io::File::Mode::Create, faults, folder))
    throw errors::io(errors::IoStep::Create, path, error);
  d.hdr = QByteArray(kHeaderSize, '\0');
  d.entryLen = tableLevel == 7 ? kTagEntry7 : kTagEntry;
  char* h = d.hdr.data();
  h[0] = tableLevel == 7 ? 3 : 2;
  putYMD(h + 1, QDate::currentDate());
  const QByteArray name = d.tableName.toLatin1();
  std::memcpy(h + 4, name.constData(), size_t(std::min<qsizetype>(name.size(), 15)));
  putLE16(h + 20, 2);
  putLE16(h + 22, 1024);
  h[24] = 1;
  h[25] = 48;
  h[26] = static_cast<char>(d.entryLen);
  h[30] = 1;
  h[31] = static_cast<char>(ldid);
  putLE32(h + 32, 4);
  putYMD(h + 44, QDate::currentDate());
  h[529] = 1;
  d.writeAt(h, kHeaderSize, 0);
  return f;
}

std::unique_ptr<MdxFile> MdxFile::open(const QString& path, const QVector<FieldDef>& fields,
                                       std::uint8_t ldid, bool writable, bool exclusive,
                                       io::FaultInjector* faults, Guard* guard,
                                       const io::Folder& folder) {
  std::unique_ptr<MdxFile> f(new MdxFile());
  Impl& d = *f->d;
  d.path = path;
  d.writable = writable;
  d.exclusive = exclusive;
  d.guard = exclusive ? nullptr : guard;
  d.ldid = ldid;
  d.codePage = codePageForLdid(ldid);
  d.fields = fields;
  if (const int error = d.file.open(
          path, writable ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly, faults, folder)) {
    if (error == ENOENT) throw errors::indexNotFound(path);
    throw errors::io(errors::IoStep::Open, path, error);
  }
  d.tableName = QFileInfo(path).completeBaseName().toUpper();
  MdxOp op(d, false);  // takes the lock and reads the header
  if (d.tableName.isEmpty()) d.tableName = QFileInfo(path).completeBaseName().toUpper();
  return f;
}

void MdxFile::setCacheLimit(std::size_t bytes) { d->cacheLimit = bytes; }
MdxFile::CacheStats MdxFile::cacheStats() const { return {d->cacheBytes, d->pageReads}; }

int MdxFile::formatVersion() const { return d->hdr.isEmpty() ? 0 : int(d->hdr.at(0)); }
int MdxFile::tagCount() const { return int(d->tags.size()); }
const TagInfo& MdxFile::tag(int i) const {
  if (i < 0 || i >= tagCount()) throw errors::noSuchTag(d->tableName, QString::number(i));
  return d->tags[size_t(i)].info;
}
int MdxFile::tagIndex(const QString& name) const {
  for (int i = 0; i < tagCount(); ++i)
    if (d->tags[size_t(i)].info.def.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void MdxFile::removeTag(const QString& name) {
  MdxOp op(*d, true);
  const int i = tagIndex(name);
  if (i < 0) throw errors::noSuchTag(d->tableName, name);
  // Its blocks are left unreferenced; the rebuild writes a compact file.
  std::memmove(d->tagEntry(i), d->tagEntry(i + 1),
               size_t(d->hdr.data() + kHeaderSize - d->tagEntry(i + 1)));
  d->tags.erase(d->tags.begin() + i);
  d->writeTagTable();
  d->dropCache();
}

void MdxFile::markDirty() {
  MdxOp op(*d, true);
  d->cleanPending = false;
  if (d->writeBack() && d->dirtyOnDisk) return;
  // Shared, the mark is found set only when a write before this one did not finish: a writer
  // killed inside the table-write lock (which the caller holds now), or a failed write of ours.
  // Its rows may be missing from the tags, so the mark stays for the rebuild to clear.
  if (!d->writeBack() && d->hdr[kDirtyByte] != 0) throw errors::indexStale(d->tableName);
  d->hdr[kDirtyByte] = 1;
  d->writeAt(d->hdr.constData() + kDirtyByte, 1, kDirtyByte);
  d->dirtyOnDisk = true;
}
void MdxFile::markClean() {
  MdxOp op(*d, true);  // refused once broken: the mark stays
  if (d->writeBack()) {
    d->cleanPending = true;  // cleared on disk by the flush, after the pages
    return;
  }
  d->hdr[kDirtyByte] = 0;
  d->writeAt(d->hdr.constData() + kDirtyByte, 1, kDirtyByte);
  d->dirtyOnDisk = false;
}
bool MdxFile::isDirty() const {
  if (d->broken) return true;
  // Inside an operation of a shared handle the header was read when it began.
  if (d->opDepth > 0 && !d->exclusive && !d->cachedOnly && d->hdr.size() == kHeaderSize)
    return d->hdr[kDirtyByte] != 0;
  char b = 0;
  d->readAt(&b, 1, kDirtyByte);
  return b != 0;
}

void MdxFile::holdWrites() { d->holding = !d->exclusive; }

bool MdxFile::holdsWrites() const {
  if (!d->holding) return false;
  if (!d->pendingPages.empty() || d->headerPending) return true;
  for (const auto& t : d->tags)
    if (t.headerPending) return true;
  return false;
}

void MdxFile::writeHeld() {
  if (!d->holding) return;
  d->holding = false;
  if (d->broken) return;
  try {
    // The nodes first, then the tag headers that point at them, then the page count.
    d->flushPages();
    d->flushTagHeaders();
    if (d->headerPending) {
      d->headerPending = false;
      d->headerDirty = true;
      d->finishWrite();
    }
  } catch (...) {
    d->abandonWrite();
    throw;
  }
}

bool MdxFile::changesKeys(const QByteArray& oldRecord, const QByteArray& newRecord) const {
  // No key or filter reads the delete flag (byte 0): records alike past it have the same entries.
  if (oldRecord.size() == newRecord.size() && oldRecord.size() > 0 &&
      std::memcmp(oldRecord.constData() + 1, newRecord.constData() + 1,
                  size_t(oldRecord.size() - 1)) == 0)
    return false;
  for (const auto& t : d->tags) {
    const bool was = d->passes(t, oldRecord), is = d->passes(t, newRecord);
    if (was != is || (was && d->expr(t).key(oldRecord) != d->expr(t).key(newRecord))) return true;
  }
  return false;
}

void MdxFile::tableAdvanced(std::uint32_t value) {
  // Only when what is held stood for the value before: else another handle wrote in between.
  if (d->counterKnown && d->seenCounter + 1 == value) d->seenCounter = value;
}

void MdxFile::setDeletedTest(std::function<bool(std::uint32_t)> isDeleted) {
  d->isDeleted = std::move(isDeleted);
}

void MdxFile::setRecordSource(std::function<std::uint32_t()> recordCount, RecordSource records) {
  d->sourceCount = std::move(recordCount);
  d->source = std::move(records);
}

QByteArray MdxFile::keyOf(int tagNo, const QByteArray& record) const {
  tag(tagNo);
  return d->expr(d->tags[size_t(tagNo)]).key(record);
}

namespace {
// A search for a number with nothing in it (no value, or blanks, as a link from a master with no
// row hands over) looks for the blank key rather than refusing the search.
bool isBlankSearch(const QVariant& value) {
  return value.isNull() || value.toString().trimmed().isEmpty();
}
}  // namespace

QByteArray MdxFile::searchKey(int tagNo, const QVariant& value, int* prefixLength) const {
  const TagInfo& info = tag(tagNo);
  const auto& t = d->tags[size_t(tagNo)];
  QByteArray key(t.keyLen, '\0');
  int prefix = t.keyLen;
  switch (info.keyType) {
    case 'N': {
      bool ok = false;
      const double v = value.toDouble(&ok);
      if (!ok && !isBlankSearch(value))
        throw errors::searchValueNotNumeric(d->tableName, info.def.name);
      numericKeyFromDouble(ok ? v : 0.0, key.data());
      break;
    }
    case 'D': {
      const QDate date = value.toDate();
      dateKey(date.isValid() ? date.toJulianDay() : 0, key.data());
      break;
    }
    case 'I':
    case '+': {
      bool ok = false;
      const qlonglong v = value.toLongLong(&ok);
      if (!ok && !isBlankSearch(value))
        throw errors::searchValueNotNumeric(d->tableName, info.def.name);
      if (!ok)
        key.fill('\0');  // a blank field
      else
        longKey(std::int32_t(std::clamp<qlonglong>(v, INT32_MIN, INT32_MAX)), key.data());
      break;
    }
    default: {
      QByteArray text;
      if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        // The parts joined as the expression joins its fields: each part but the last padded to
        // the width of its field.
        const QVariantList parts = value.toList();
        const QVector<int> widths = t.expr ? t.expr->partWidths() : QVector<int>();
        for (int i = 0; i < parts.size(); ++i) {
          QByteArray part = core::encode(d->codePage, parts[i].toString());
          if (i + 1 < parts.size() && i < widths.size())
            part = part.leftJustified(widths[i], ' ', true);
          text += part;
        }
      } else if (value.typeId() == QMetaType::QDate) {
        text = value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
      } else {
        prefix = textSearchKey(tagNo, value.toString(), key);
        break;
      }
      while (text.endsWith(' ')) text.chop(1);
      prefix = int(std::min<qsizetype>(text.size(), t.keyLen));
      std::memcpy(key.data(), text.constData(), size_t(prefix));
      std::memset(key.data() + prefix, ' ', size_t(t.keyLen - prefix));
    }
  }
  if (prefixLength) *prefixLength = prefix;
  return key;
}

int MdxFile::textSearchKey(int tagNo, QStringView text, QByteArray& key) const {
  const TagInfo& info = tag(tagNo);
  if (info.keyType != 'C') {
    int prefix = 0;
    key = searchKey(tagNo, text.toString(), &prefix);
    return prefix;
  }
  const int keyLen = d->tags[size_t(tagNo)].keyLen;
  // A blank is the one character stored as a blank: the blanks that end the text end its bytes.
  while (text.endsWith(u' ')) text.chop(1);
  const int prefix = int(std::min<qsizetype>(text.size(), keyLen));
  key.resize(keyLen);
  char* out = key.data();
  core::encodeInto(d->codePage, text.first(prefix), out);
  std::memset(out + prefix, ' ', size_t(keyLen - prefix));
  return prefix;
}

int MdxFile::compareKeys(int tagNo, const char* a, const char* b, int length) const {
  tag(tagNo);
  const auto& t = d->tags[size_t(tagNo)];
  return d->cmp(t, a, b, std::min(length, t.keyLen));
}

}  // namespace tav::dbf
