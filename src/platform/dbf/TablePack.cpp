// Pack (rewrite without the deleted records), zap (empty the table) and the index rebuild both
// end with. Both need the table exclusively.
#include <QDate>
#include <cstring>

#include "dbf/Coding.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/TableImpl.h"

namespace tav::dbf {

namespace {
// Files written beside the table's own, removed again unless the operation completes.
struct Scratch {
  QStringList paths;
  bool kept = false;
  ~Scratch() {
    if (!kept)
      for (const QString& p : paths) io::removeIfThere(p);
  }
};
}  // namespace

void Table::pack() {
  d->requireExclusive();
  const QString tmpName = d->path + QStringLiteral(".tmp");
  Scratch scratch{{tmpName}};
  io::File out;
  if (const int error = out.open(tmpName, io::File::Mode::Create, d->faults))
    throw errors::io(errors::IoStep::Create, tmpName, error);
  // The new file carries the exclusive locks before it takes the table's name.
  out.tryLock(io::LockType::Write, io::kOpenMarker, 1);
  out.tryLock(io::LockType::Write, io::kFileLockStart, io::kFileLockLength);

  QByteArray header(d->headerLength, '\0');
  d->file.readAt(header.data(), header.size(), 0);

  DbtFile newDbt;
  const QString tmpDbt = d->dbtPath + QStringLiteral(".tmp");
  const bool memos = d->hasMemoFields && d->dbt.isOpen();
  if (memos) {
    scratch.paths << tmpDbt;
    DbtFile::create(tmpDbt, d->dbt.layout(), d->name, d->dbt.blockSize(), d->faults);
    newDbt.open(tmpDbt, d->dbt.layout(), true, d->faults);
  }

  const std::uint32_t total = d->cachedCount;
  const std::uint32_t rl = d->recordLength;
  const std::uint32_t chunk = std::max<std::uint32_t>(1, (1u << 20) / rl);
  QByteArray in(qsizetype(chunk) * rl, Qt::Uninitialized);
  QByteArray buf;
  buf.reserve(in.size());
  std::uint32_t kept = 0;
  qint64 outPos = d->headerLength;
  for (std::uint32_t first = 1; first <= total; first += chunk) {
    const std::uint32_t n = readRecords(first, std::min(chunk, total - first + 1), in.data());
    buf.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      const char* rec = in.constData() + qsizetype(i) * rl;
      if (rec[0] == '*') continue;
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

  if (d->mdx) d->mdx->markDirty();
  // Swap the files in. The old memo file stays reachable under a second name until the new
  // table has taken its place, so a crash between the two renames loses nothing; a failed
  // rename of the table puts it back, as the old table's memo pointers lead into it.
  if (memos) {
    const QString backup = d->dbtPath + QStringLiteral(".old");
    io::removeIfThere(backup);
    scratch.paths << backup;
    io::link(d->dbtPath, backup, d->faults);
    io::rename(tmpDbt, d->dbtPath, d->faults);
    try {
      io::rename(tmpName, d->path, d->faults);
    } catch (...) {
      io::rename(backup, d->dbtPath, d->faults);
      throw;
    }
    io::removeIfThere(backup);
  } else {
    io::rename(tmpName, d->path, d->faults);
  }
  scratch.kept = true;
  d->unmap();
  d->grown = false;
  d->fileLength = -1;
  d->file = std::move(out);
  if (memos) d->dbt.open(d->dbtPath, newDbt.layout(), true, d->faults);
  d->cachedCount = kept;
  d->lastDateWritten = today;
  ++d->serial;
  d->rebuildIndex();
}

void Table::zap() {
  d->requireExclusive();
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

void Table::Impl::rebuildIndex() {
  if (!mdx) return;
  QVector<TagDef> defs;
  for (int t = 0; t < mdx->tagCount(); ++t) defs.append(mdx->tag(t).def);
  mdx->markDirty();
  mdx.reset();
  const QString tmp = mdxPath + QStringLiteral(".tmp");
  Scratch scratch{{tmp}};
  MdxFile::create(tmp, name, ldid, {}, faults, level).reset();
  {
    auto fresh = MdxFile::open(tmp, fields, ldid, true, true, faults);
    fresh->setDeletedTest([this](std::uint32_t recno) { return deletedOnDisk(recno); });
    fresh->markDirty();
    const std::uint32_t n = count();
    for (const TagDef& def : defs) fresh->addTag(def, n, source());
    fresh->markClean();
    fresh->flush();  // the clean mark reaches the file here, where a failure can be reported
  }
  io::rename(tmp, mdxPath, faults);
  scratch.kept = true;
  mdx = MdxFile::open(mdxPath, fields, ldid, true, true, faults);
  attachIndex();
  indexBroken = false;
}

}  // namespace tav::dbf
