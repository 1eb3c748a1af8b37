// Pack (rewrite without the deleted records), zap (empty the table) and the index rebuild both
// end with. Both need the table exclusively.
//
// A pack writes the new .DBF, .DBT and .MDX beside the old ones under the suffix ".tmp", makes
// them durable, and then commits with a marker that lists the renames still to make. Until the
// marker is in place the old set is the table and the new files are leftovers; once it is, the
// new set is, and whoever opens the table next finishes the renames. Either way an open never
// sees the old table with the new memo file, or the new table with the old index.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "dbf/Coding.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/TableImpl.h"

namespace tav::dbf {

namespace {

constexpr int kRecoveryLockTimeoutMs = 100;
const QString kScratchSuffix = QStringLiteral(".tmp");
const QString kMarkerSuffix = QStringLiteral(".swap");

// Files written beside the table's own, removed again unless the operation completes.
struct Scratch {
  QStringList paths;
  io::Folder folder;
  bool kept = false;
  ~Scratch() {
    if (!kept)
      for (const QString& p : paths) io::removeIfThere(p, folder);
  }
};

QString markerPathFor(const QString& dbfPath) { return dbfPath + kMarkerSuffix; }

// The renames a marker lists, as (from, to) names in the table's folder.
QVector<std::pair<QString, QString>> readMarker(const QString& marker, const io::Folder& folder) {
  io::File f;
  if (const int error = f.open(marker, io::File::Mode::ReadOnly, nullptr, folder))
    throw errors::io(errors::IoStep::Read, marker, error);
  QByteArray text(qsizetype(f.size()), '\0');
  text.resize(qsizetype(f.readAt(text.data(), text.size(), 0)));
  QVector<std::pair<QString, QString>> out;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> names = line.split('\t');
    if (names.size() == 2)
      out.append({QFile::decodeName(names[0]), QFile::decodeName(names[1])});
  }
  return out;
}

// Makes the renames a marker lists that are still to make, the table's own file last, and then
// removes the marker. Renaming is idempotent here: a name already moved is simply gone.
void finishSwap(const QString& marker, io::FaultInjector* faults, const io::Folder& folder) {
  const QDir dir = QFileInfo(marker).dir();
  for (const auto& [from, to] : readMarker(marker, folder))
    if (io::exists(dir.filePath(from), folder))
      io::rename(dir.filePath(from), dir.filePath(to), faults, folder);
  io::syncFolder(dir.path(), folder);
  io::remove(marker, faults, folder);
}

// Writes the marker under a scratch name and renames it into place: it is there whole or not
// at all.
void commitSwap(const QString& marker, const QVector<std::pair<QString, QString>>& renames,
                io::FaultInjector* faults, const io::Folder& folder) {
  QByteArray text;
  for (const auto& [from, to] : renames)
    text += QFile::encodeName(QFileInfo(from).fileName()) + '\t' +
            QFile::encodeName(QFileInfo(to).fileName()) + '\n';
  const QString scratch = marker + QStringLiteral(".tmp");
  {
    io::File f;
    if (const int error = f.open(scratch, io::File::Mode::Create, faults, folder))
      throw errors::io(errors::IoStep::Create, scratch, error);
    f.writeAt(text.constData(), text.size(), 0);
    f.sync();
  }
  io::rename(scratch, marker, faults, folder);
  io::syncFolder(QFileInfo(marker).path(), folder);
}

void syncFile(const QString& path, io::FaultInjector* faults, const io::Folder& folder) {
  io::File f;
  if (const int error = f.open(path, io::File::Mode::ReadWrite, faults, folder))
    throw errors::io(errors::IoStep::Open, path, error);
  f.sync();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Recovery

bool Table::recoverInterruptedPack(const QString& path) {
  const QString dbf = io::findNoCase(dbfPathFor(path));
  if (dbf.isEmpty()) return false;
  return Impl::settlePack(dbf, true, nullptr);
}

bool Table::Impl::settlePack(const QString& dbf, bool removeLeftovers, io::FaultInjector* faults,
                             const io::Folder& folder) {
  const QString marker = markerPathFor(dbf);
  QStringList leftovers;
  if (removeLeftovers)
    for (const QString& p :
         {dbf + kScratchSuffix, companionPath(dbf, ".DBT", folder) + kScratchSuffix,
          companionPath(dbf, ".MDX", folder) + kScratchSuffix, marker + QStringLiteral(".tmp")})
      if (io::exists(p, folder)) leftovers << p;
  if (leftovers.isEmpty() && !io::exists(marker, folder)) return false;

  // Only with the table to ourselves: a pack at work holds it exclusively, both its old file
  // and the new one that takes its name.
  io::File lock;
  for (int attempt = 0;; ++attempt) {
    if (const int error = lock.open(dbf, io::File::Mode::ReadWrite, nullptr, folder))
      throw errors::io(errors::IoStep::Open, dbf, error);
    if (!lock.lockWithRetry(io::LockType::Write, io::kOpenMarker, 1, kRecoveryLockTimeoutMs) ||
        !lock.lockWithRetry(io::LockType::Write, io::kFileLockStart, io::kFileLockLength,
                            kRecoveryLockTimeoutMs))
      throw errors::tableInUse(baseNameOf(dbf));
    if (lock.isStillNamed()) break;
    if (attempt > 20) throw errors::tableInUse(baseNameOf(dbf));
  }
  if (io::exists(marker, folder)) {
    finishSwap(marker, faults, folder);
    return true;
  }
  // No marker: the pack never committed, its files are leftovers.
  for (const QString& p : leftovers) io::removeIfThere(p, folder);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pack

PackResult Table::pack() {
  d->requireExclusive();
  d->countHeld();  // the file is read as it is from here on
  PackResult result;
  const QString newDbf = d->path + kScratchSuffix;
  Scratch scratch{{newDbf}, d->folder};
  io::File out;
  if (const int error = out.open(newDbf, io::File::Mode::Create, d->faults, d->folder))
    throw errors::io(errors::IoStep::Create, newDbf, error);
  // The new file carries the exclusive locks before it takes the table's name.
  out.tryLock(io::LockType::Write, io::kOpenMarker, 1);
  out.tryLock(io::LockType::Write, io::kFileLockStart, io::kFileLockLength);

  QByteArray header(d->headerLength, '\0');
  d->file.readAt(header.data(), header.size(), 0);

  DbtFile newDbt;
  const QString tmpDbt = d->dbtPath + kScratchSuffix;
  const bool memos = d->hasMemoFields && d->dbt.isOpen();
  if (memos) {
    scratch.paths << tmpDbt;
    DbtFile::create(tmpDbt, d->dbt.layout(), d->name, d->dbt.blockSize(), d->faults, d->folder);
    newDbt.open(tmpDbt, d->dbt.layout(), true, d->faults, d->folder);
  }

  // Rows past the header's count: an append killed after its record and before the count.
  // Whole ones (a delete flag where a record starts, every byte there) are kept; what is left
  // after them besides the end-of-file mark is reported.
  const std::uint32_t rl = d->recordLength;
  const qint64 dataEnd = d->grown ? d->recordOffset(d->cachedCount + 1) : d->file.size();
  std::uint32_t total = d->cachedCount;
  for (char flag = 0; d->recordOffset(total + 2) <= dataEnd; ++total) {
    d->file.readAt(&flag, 1, d->recordOffset(total + 1));
    if (flag != ' ' && flag != '*') break;
    ++result.adopted;
  }
  const qint64 tail = dataEnd - d->recordOffset(total + 1);
  char firstTail = 0;
  if (tail > 0) d->file.readAt(&firstTail, 1, d->recordOffset(total + 1));
  result.strayBytes = std::max<qint64>(0, tail - (firstTail == 0x1A ? 1 : 0));

  const std::uint32_t chunk = std::max<std::uint32_t>(1, (1u << 20) / rl);
  QByteArray in(qsizetype(chunk) * rl, Qt::Uninitialized);
  QByteArray buf;
  buf.reserve(in.size());
  std::uint32_t kept = 0;
  qint64 outPos = d->headerLength;
  for (std::uint32_t first = 1; first <= total; first += chunk) {
    const std::uint32_t want = std::min(chunk, total - first + 1);
    const qint64 got = d->file.readAt(in.data(), qint64(want) * rl, d->recordOffset(first));
    const std::uint32_t n = std::uint32_t(got / rl);
    buf.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      const char* rec = in.constData() + qsizetype(i) * rl;
      if (rec[0] == '*') {
        ++result.removed;
        continue;
      }
      const qsizetype at = buf.size();
      buf.append(rec, rl);
      if (memos)
        for (const FieldDef& f : d->fields) {
          if (!codec::isMemoType(f.type)) continue;
          const std::uint32_t block = codec::memoBlock(f, rec + f.offset);
          const QByteArray data = block ? d->dbt.read(block) : QByteArray();
          codec::setMemoBlock(f, buf.data() + at + f.offset,
                              data.isEmpty() ? 0 : newDbt.append(data, false));
        }
      ++kept;
    }
    out.writeAt(buf.constData(), buf.size(), outPos);
    outPos += buf.size();
  }
  const char eof = 0x1A;
  out.writeAt(&eof, 1, outPos);
  const QDate today = QDate::currentDate();
  coding::putYMD(header.data() + 1, today);
  coding::putLE32(header.data() + 4, kept);
  out.writeAt(header.constData(), header.size(), 0);
  out.sync();
  if (memos) newDbt.sync();
  newDbt.close();
  result.kept = kept;

  // The new index, built from the new file.
  QVector<std::pair<QString, QString>> renames;
  if (memos) renames.append({tmpDbt, d->dbtPath});
  if (d->mdx) {
    const QString tmpMdx = d->mdxPath + kScratchSuffix;
    scratch.paths << tmpMdx;
    d->writeIndex(tmpMdx, kept, [&out, this](std::uint32_t recno) {
      QByteArray raw(recordLength(), Qt::Uninitialized);
      out.readAt(raw.data(), raw.size(), d->recordOffset(recno));
      return raw;
    });
    syncFile(tmpMdx, d->faults, d->folder);
    renames.append({tmpMdx, d->mdxPath});
  }
  renames.append({newDbf, d->path});

  const QString marker = markerPathFor(d->path);
  scratch.paths << marker + QStringLiteral(".tmp");
  commitSwap(marker, renames, d->faults, d->folder);
  // Committed: from here on the new set is the table, and a failure leaves the marker for the
  // next open to finish with.
  scratch.kept = true;
  finishSwap(marker, d->faults, d->folder);

  d->unmap();
  d->grown = false;
  d->fileLength = -1;
  d->file = std::move(out);
  if (memos) d->dbt.open(d->dbtPath, newDbt.layout(), true, d->faults, d->folder);
  if (d->mdx) {
    d->openIndex(true);
    d->indexBroken = false;
  }
  d->cachedCount = kept;
  d->lastDateWritten = today;
  ++d->serial;
  return result;
}

void Table::zap() {
  d->requireExclusive();
  d->countHeld();  // (then dropped with the rest)
  if (d->mdx) d->mdx->markDirty();
  d->unmap();
  d->grown = false;
  d->fileLength = -1;
  d->file.truncate(d->headerLength);
  const char eof = 0x1A;
  d->file.writeAt(&eof, 1, d->headerLength);
  d->writeHeaderCount(0);
  d->cachedCount = 0;
  if (d->dbt.isOpen()) d->dbt.clear();
  ++d->serial;
  d->rebuildIndex();
}

void Table::Impl::writeIndex(const QString& to, std::uint32_t records, const RecordSource& rows) {
  QVector<TagDef> defs;
  for (int t = 0; t < mdx->tagCount(); ++t) defs.append(mdx->tag(t).def);
  MdxFile::create(to, name, ldid, {}, faults, level, folder).reset();
  auto fresh = MdxFile::open(to, fields, ldid, true, true, faults, nullptr, folder);
  fresh->setDeletedTest([&rows](std::uint32_t recno) { return rows(recno).at(0) == '*'; });
  fresh->markDirty();
  for (const TagDef& def : defs) fresh->addTag(def, records, rows);
  fresh->markClean();
  fresh->flush();  // the clean mark reaches the file here, where a failure can be reported
}

namespace {
std::function<void(const QString&)>& indexRepairedNotice() {
  static std::function<void(const QString&)> notice;
  return notice;
}
}  // namespace

void Table::setIndexRepairedNotice(std::function<void(const QString& table)> notice) {
  indexRepairedNotice() = std::move(notice);
}

void Table::repairStaleIndex() {
  d->requireWritable();
  if (d->mdx) d->repairStaleAlone();
}

void Table::Impl::repairStaleAlone() {
  // Alone with the table: no other handle reads or writes the index file replaced here, and none
  // can open the table until the open marker is shared again.
  if (!file.tryLock(io::LockType::Write, io::kOpenMarker, 1)) throw errors::indexStaleInUse(name);
  struct Comparte {
    Impl& d;
    ~Comparte() {
      if (!d.exclusive()) d.file.tryLock(io::LockType::Read, io::kOpenMarker, 1);
    }
  } comparte{*this};
  // The row a killed rewrite left half-written is put back before its key is read.
  if (!journal.isOpen())
    journal.open(io::Journal::pathFor(path), recordLength, false, faults, folder);
  if (journal.isOpen() && journal.pending()) replayJournal();
  replaceIndex(exclusive());
  if (journal.isOpen()) journal.markIndexWrite(false);
  ++serial;
  if (indexRepairedNotice()) indexRepairedNotice()(name);
}

void Table::Impl::rebuildIndex() {
  if (!mdx) return;
  mdx->markDirty();
  replaceIndex(true);
}

void Table::Impl::replaceIndex(bool exclusiveOpen) {
  const QString tmp = mdxPath + QStringLiteral(".tmp");
  Scratch scratch{{tmp}, folder};
  writeIndex(tmp, count(), source());
  mdx.reset();
  io::rename(tmp, mdxPath, faults, folder);
  scratch.kept = true;
  openIndex(exclusiveOpen);
  indexBroken = false;
}

}  // namespace tav::dbf
