// Opening and closing a table, its accessors, and the management of its production index.
#include "dbf/Table.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "core/PlainFolder.h"
#include "dbf/Coding.h"
#include "dbf/ReadOnlyHold.h"
#include "dbf/TableImpl.h"

namespace tav::dbf {

namespace {
constexpr int kOpenLockTimeoutMs = 100;
constexpr qint64 kHeadMapBytes = 4096;
constexpr int kMarkLookTimeoutMs = 2000;  // as long as a writer may wait for the table
bool hasDbfSuffix(const QString& path) {
  return path.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive);
}
}  // namespace

QString baseNameOf(const QString& path) { return QFileInfo(path).completeBaseName(); }
QString dbfPathFor(const QString& path) {
  return hasDbfSuffix(path) ? path : path + QStringLiteral(".DBF");
}

QString companionPath(const QString& dbfPath, const char* upperExt, const io::Folder& folder) {
  const QString base = dbfPath.left(dbfPath.size() - 4);
  const QString ext = QString::fromLatin1(upperExt);
  const QString found = io::findNoCase(base + ext, folder);
  if (!found.isEmpty()) return found;
  const bool lower = dbfPath.right(3) == QLatin1String("dbf");
  return base + (lower ? ext.toLower() : ext);
}

// ---------------------------------------------------------------------------------------------
// The open table

Table::Impl::~Impl() {
  try {
    flush();
  } catch (...) {
    // The index keeps its stale mark; the records and their count are in the file already.
  }
  mdx.reset();
  unmap();
  io::File::unmap(headMap, kHeadMapBytes);
  dbt.close();
}

void Table::Impl::requireWritable() const {
  if (mode == OpenMode::ReadOnly) throw errors::tableReadOnly(name);
  ReadOnlyHold::check(path, name);
}

void Table::Impl::requireExclusive() const {
  requireWritable();
  if (!exclusive()) throw errors::needsExclusive(name);
}

void Table::Impl::openIndex(bool exclusiveOpen) {
  mdx = MdxFile::open(mdxPath, fields, ldid, mode != OpenMode::ReadOnly, exclusiveOpen, faults,
                      exclusiveOpen ? nullptr : &indexGuard, folder);
  mdx->setDeletedTest([this](std::uint32_t recno) { return deletedOnDisk(recno); });
  // A unique tag that loses the entry of a key looks for the next record holding it.
  mdx->setRecordSource([this] { return count(); }, source());
}

Table::Table() : d(std::make_unique<Impl>()) {}
Table::~Table() = default;

bool Table::exists(const QString& path) { return !io::findNoCase(dbfPathFor(path)).isEmpty(); }

void Table::remove(const QString& path) {
  const QString dbf = io::findNoCase(dbfPathFor(path));
  if (dbf.isEmpty()) throw errors::tableNotFound(baseNameOf(path));
  ReadOnlyHold::check(dbf, baseNameOf(dbf));
  io::File file;
  if (const int error = file.open(dbf, io::File::Mode::ReadWrite))
    throw errors::io(errors::IoStep::Open, dbf, error);
  if (!file.tryLock(io::LockType::Write, io::kOpenMarker, 1))
    throw errors::tableInUse(baseNameOf(dbf));
  const QString base = dbf.left(dbf.size() - 4);
  io::removeIfThere(io::Journal::pathFor(dbf));
  for (const char* ext : {".DBT", ".MDX"}) {
    const QString c = io::findNoCase(base + QString::fromLatin1(ext));
    if (!c.isEmpty()) io::removeIfThere(c);
  }
  io::removeIfThere(dbf);
}

// ---------------------------------------------------------------------------------------------
// Opening

namespace {
// The folder of the table at `path` opened name by name below `base` and held, when a base is
// given (files in memory have no folder to hold). A folder missing on the way: no such table.
io::Folder holdFolderOf(const QString& path, const QString& base,
                        const core::InstallRoot* names) {
  if (base.isEmpty() || io::memory::isMounted(path)) return nullptr;
  std::optional<core::HeldFolder> folder =
      core::HeldFolder::openIfThere(QFileInfo(path).absolutePath(), base, names);
  if (!folder) throw errors::tableNotFound(baseNameOf(path));
  return std::make_shared<const core::HeldFolder>(std::move(*folder));
}
}  // namespace

std::unique_ptr<Table> Table::open(const QString& path, OpenOptions options) {
  const io::Folder folder = holdFolderOf(dbfPathFor(path), options.base, options.names);
  const QString dbf = io::findNoCase(dbfPathFor(path), folder);
  if (dbf.isEmpty()) throw errors::tableNotFound(baseNameOf(path));

  // A pack killed in its swap is finished first.
  Impl::settlePack(dbf, false, options.faults, folder);

  std::unique_ptr<Table> t(new Table());
  Impl& d = *t->d;
  d.path = dbf;
  d.name = baseNameOf(dbf);
  d.mode = options.mode;
  d.noDriverCodePage = options.noDriverCodePage;
  d.faults = options.faults;
  d.folder = folder;
  const bool writable = options.mode != OpenMode::ReadOnly;

  // The open marker: read-locked by every open, write-locked by an exclusive one. A pack replaces
  // the file under its name, so make sure the locked file is still the one the name points at.
  for (int attempt = 0;; ++attempt) {
    if (const int error =
            d.file.open(dbf, writable ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly,
                        d.faults, d.folder)) {
      if (error == ENOENT) throw errors::tableNotFound(d.name);
      if (error == EACCES && writable) throw errors::tableReadOnly(d.name);
      throw errors::io(errors::IoStep::Open, dbf, error);
    }
    bool ok;
    if (options.mode == OpenMode::Exclusive) {
      ok = d.file.lockWithRetry(io::LockType::Write, io::kOpenMarker, 1, kOpenLockTimeoutMs) &&
           d.file.lockWithRetry(io::LockType::Write, io::kFileLockStart, io::kFileLockLength,
                                kOpenLockTimeoutMs);
    } else {
      ok = d.file.lockWithRetry(io::LockType::Read, io::kOpenMarker, 1, kOpenLockTimeoutMs);
    }
    if (!ok) throw errors::tableInUse(d.name);  // ~Impl closes the file
    if (d.file.isStillNamed()) break;
    d.file.close();
    if (attempt > 20) throw errors::tableInUse(d.name);
  }

  // Header and field descriptors.
  char fixed[32];
  if (d.file.readAt(fixed, 32, 0) != 32) throw errors::fileCorrupt(dbf);
  if (isFoxVersion(quint8(fixed[0]))) throw errors::foxProTable(d.name);
  const std::uint16_t headerLength = coding::getLE16(fixed + 8);
  QByteArray h(std::max<int>(headerLength, 32), '\0');
  d.file.readAt(h.data(), h.size(), 0);
  d.parseHeader(h);
  // Exclusive opens cache the count; the others look at the header through a mapping.
  if (!d.exclusive()) d.headMap = d.file.mapForReading(kHeadMapBytes);

  if (writable && d.foreign) throw errors::foreignTable(d.name);
  if (writable && h.at(15) == 1) throw errors::encryptedTable(d.name);
  if (writable) {
    d.journal.open(io::Journal::pathFor(dbf), d.recordLength, false, d.faults, d.folder);
    // A writer killed in the middle of a rewrite left its record's old image.
    if (d.journal.pending()) {
      if (d.exclusive()) d.replayJournal();
      else Impl::TableWriteLock lock(d);  // replays it
    }
  } else {
    // A reader sees the row as the next writer will put it back.
    d.lookForPendingImage();
  }

  if (d.hasMemoFields) {
    d.dbtPath = companionPath(dbf, ".DBT", d.folder);
    if (io::exists(d.dbtPath, d.folder))
      d.dbt.open(d.dbtPath, d.version == 0x83 ? DbtFile::Layout::DBase3 : DbtFile::Layout::DBase4,
                 writable, d.faults, d.folder);
  }

  d.mdxPath = companionPath(dbf, ".MDX", d.folder);
  if ((h.at(28) & 0x01) && !options.withoutIndex) {
    if (!io::exists(d.mdxPath, d.folder)) throw errors::indexMissing(d.name);
    // Marked with no writer at work: somebody died half-way through a write. A live writer
    // clears its mark before it lets go of the table-write lock, so a mark seen is looked at
    // again under a read lock of the table, where no writer can be at work.
    const QString journalPath = io::Journal::pathFor(dbf);
    auto markSet = [&] {
      return writable ? d.journal.indexWriteMarked()
                      : io::Journal::indexWriteMarkedIn(journalPath, d.folder);
    };
    bool marked = markSet();
    if (marked) {
      if (!d.file.lockWithRetry(io::LockType::Read, io::kHeaderLock, 1, kMarkLookTimeoutMs))
        throw errors::tableLocked(d.name);
      marked = markSet();
      d.file.unlock(io::kHeaderLock, 1);
    }
    try {
      d.openIndex(options.mode == OpenMode::Exclusive);
    } catch (const DbfError& e) {
      // A writer killed inside its index write can leave a tag pointing at a page it never
      // wrote: that is the stale index it marked, for the rebuild, not damage.
      if (e.kind() == ErrorKind::Corrupt && marked) throw errors::indexStale(d.name);
      throw;
    }
    if (marked && writable) d.keepIndexStale();
    if (marked ||
        (d.mdx->isDirty() && !d.file.isLockedByOther(io::LockType::Write, io::kHeaderLock, 1))) {
      // A shared open alone with the table puts the index right itself: otherwise every
      // workstation's writes would be refused until somebody rebuilt it by hand.
      if (options.mode != OpenMode::Shared) throw errors::indexStale(d.name);
      d.repairStaleAlone();
    }
  }
  if (d.exclusive()) d.cachedCount = d.diskCount();
  return t;
}

// ---------------------------------------------------------------------------------------------
// Accessors

const QString& Table::path() const { return d->path; }
QString Table::name() const { return d->name; }
OpenMode Table::mode() const { return d->mode; }
int Table::level() const { return d->level; }
std::uint8_t Table::ldid() const { return d->ldid; }
core::CodePage Table::codePage() const { return d->cp; }
const QVector<FieldDef>& Table::fields() const { return d->fields; }
int Table::fieldIndex(const QString& name) const { return d->fieldIndex(name); }

bool Table::Impl::packName(QStringView name, std::uint64_t& high, std::uint64_t& low) {
  if (name.isEmpty() || name.size() > 16) return false;
  high = low = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char16_t c = name[i].unicode();
    if (c == 0 || c >= 0x80) return false;
    if (c >= 'a' && c <= 'z') c = char16_t(c - 'a' + 'A');
    (i < 8 ? high : low) |= std::uint64_t(c) << (56 - 8 * (i % 8));
  }
  return true;
}

void Table::Impl::indexFieldNames() {
  byName.clear();
  packedNames.clear();
  for (int i = 0; i < fields.size(); ++i) {
    const QString upper = fields[i].name.toUpper();
    if (byName.contains(upper)) continue;
    byName.insert(upper, i);
    std::uint64_t high, low;
    if (packName(upper, high, low)) packedNames.push_back({high, low, i});
  }
  std::sort(packedNames.begin(), packedNames.end(), [](const PackedName& a, const PackedName& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  });
}

int Table::Impl::fieldIndex(QStringView name) const {
  name = name.trimmed();
  std::uint64_t high, low;
  if (packName(name, high, low)) {
    const auto at =
        std::lower_bound(packedNames.begin(), packedNames.end(), PackedName{high, low, 0},
                         [](const PackedName& a, const PackedName& b) {
                           return a.high != b.high ? a.high < b.high : a.low < b.low;
                         });
    if (at != packedNames.end() && at->high == high && at->low == low) return at->field;
  }
  // Anything else as the name is upper-cased, which may still match (a letter outside ASCII
  // whose capital is in it).
  return byName.value(name.toString().toUpper(), -1);
}
std::uint32_t Table::recordCount() const { return d->count(); }
int Table::recordLength() const { return int(d->recordLength); }
std::uint8_t Table::version() const { return d->version; }
std::uint64_t Table::changeStamp() const { return d->changeStamp(); }
MdxFile* Table::index() const { return d->mdx.get(); }

QStringList Table::tagNames() const {
  QStringList out;
  if (d->mdx)
    for (int i = 0; i < d->mdx->tagCount(); ++i) out << d->mdx->tag(i).def.name;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Production index management

void Table::addTag(const TagDef& def) {
  d->requireExclusive();
  if (!d->mdx) {
    MdxFile::create(d->mdxPath, d->name, d->ldid, {}, d->faults, d->level, d->folder).reset();
    d->openIndex(true);
    d->writeIndexFlag(true);
  }
  d->mdx->markDirty();
  d->mdx->addTag(def, d->cachedCount, d->source());
  d->endIndexWrite();
  d->mdx->flush();
  d->refreshFieldFlags();
}

void Table::removeTag(const QString& name) {
  d->requireExclusive();
  if (!d->mdx || d->mdx->tagIndex(name) < 0) throw errors::noSuchTag(d->name, name);
  d->mdx->removeTag(name);
  d->mdx->flush();
  if (d->mdx->tagCount() == 0) {
    dropIndex();
    return;
  }
  d->refreshFieldFlags();
}

void Table::dropIndex() {
  d->requireExclusive();
  d->mdx.reset();
  d->writeIndexFlag(false);
  if (d->journal.isOpen()) d->journal.markIndexWrite(false);
  const QString found = io::findNoCase(d->mdxPath, d->folder);
  if (!found.isEmpty()) io::removeIfThere(found, d->folder);
  d->refreshFieldFlags();
  d->indexBroken = false;
}

}  // namespace tav::dbf
