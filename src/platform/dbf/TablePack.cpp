// Pack (rewrite without the deleted records), zap (empty the table) and the index rebuild both
// end with. Both need the table exclusively.
#include <QDate>
#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "dbf/Coding.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/TableImpl.h"

namespace tav::dbf {

void Table::pack() {
  d->requireExclusive();
  const QByteArray dbfName = QFile::encodeName(d->path);
  const QByteArray tmpName = dbfName + ".tmp";
  const int out = ::open(tmpName.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) throw DbfError(ErrorKind::Io, QStringLiteral("No se puede compactar la tabla «%1»").arg(d->name), d->name);
  // The new file carries the exclusive locks before it takes the table's name.
  io::tryLock(out, io::LockType::Write, io::kOpenMarker, 1);
  io::tryLock(out, io::LockType::Write, io::kFileLockStart, io::kFileLockLength);
  bool outOwned = true;
  struct CloseOut {
    int fd;
    bool& owned;
    QByteArray name;
    ~CloseOut() {
      if (owned) {
        ::close(fd);
        ::unlink(name.constData());
      }
    }
  } closeOut{out, outOwned, tmpName};

  QByteArray header(d->headerLength, '\0');
  io::readAt(d->fd, header.data(), header.size(), 0);

  DbtFile newDbt;
  const QString tmpDbt = d->dbtPath + QStringLiteral(".tmp");
  const bool memos = d->hasMemoFields && d->dbt.isOpen();
  if (memos) {
    DbtFile::create(tmpDbt, d->dbt.layout(), d->name, d->dbt.blockSize());
    newDbt.open(tmpDbt, d->dbt.layout(), true);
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
          codec::setMemoBlock(f, buf.data() + at + f.offset, data.isEmpty() ? 0 : newDbt.append(data, false));
        }
      ++kept;
    }
    io::writeAt(out, buf.constData(), buf.size(), outPos);
    outPos += buf.size();
  }
  const char eof = 0x1A;
  io::writeAt(out, &eof, 1, outPos);
  const QDate today = QDate::currentDate();
  coding::putYMD(header.data() + 1, today);
  coding::putLE32(header.data() + 4, kept);
  io::writeAt(out, header.constData(), header.size(), 0);
  io::syncFile(out);
  if (memos) io::syncFile(newDbt.fd());
  newDbt.close();

  if (d->mdx) d->mdx->markDirty();
  // Swap the files in. The old memo file stays reachable under a second name until the new
  // table has taken its place, so a crash between the two renames loses nothing.
  if (memos) {
    const QByteArray dbtName = QFile::encodeName(d->dbtPath);
    const QByteArray backup = dbtName + ".old";
    ::unlink(backup.constData());
    if (::link(dbtName.constData(), backup.constData()) != 0 ||
        ::rename(QFile::encodeName(tmpDbt).constData(), dbtName.constData()) != 0)
      throw DbfError(ErrorKind::Io, QStringLiteral("No se puede compactar la tabla «%1»").arg(d->name), d->name);
    if (::rename(tmpName.constData(), dbfName.constData()) != 0)
      throw DbfError(ErrorKind::Io, QStringLiteral("No se puede compactar la tabla «%1»").arg(d->name), d->name);
    ::unlink(backup.constData());
  } else if (::rename(tmpName.constData(), dbfName.constData()) != 0) {
    throw DbfError(ErrorKind::Io, QStringLiteral("No se puede compactar la tabla «%1»").arg(d->name), d->name);
  }
  outOwned = false;
  d->unmap();
  d->grown = false;
  d->fileLength = -1;
  ::close(d->fd);
  d->fd = out;
  if (memos) d->dbt.open(d->dbtPath, newDbt.layout(), true);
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
  if (::ftruncate(d->fd, d->headerLength) != 0)
    throw DbfError(ErrorKind::Io, QStringLiteral("No se puede vaciar la tabla «%1»").arg(d->name), d->name);
  const char eof = 0x1A;
  io::writeAt(d->fd, &eof, 1, d->headerLength);
  d->writeHeaderCount(0);
  d->cachedCount = 0;
  if (d->dbt.isOpen()) {
    const int bs = d->dbt.blockSize();
    if (::ftruncate(d->dbt.fd(), bs) != 0)
      throw DbfError(ErrorKind::Io, QStringLiteral("No se puede vaciar la tabla «%1»").arg(d->name), d->name);
    char next[4];
    coding::putLE32(next, 1);
    io::writeAt(d->dbt.fd(), next, 4, 0);
  }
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
  MdxFile::create(tmp, name, ldid).reset();
  {
    auto fresh = MdxFile::open(tmp, fields, ldid, true, true);
    fresh->setDeletedTest([this](std::uint32_t recno) { return deletedOnDisk(recno); });
    fresh->markDirty();
    const std::uint32_t n = count();
    for (const TagDef& def : defs) fresh->addTag(def, n, source());
    fresh->markClean();
  }
  if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(mdxPath).constData()) != 0)
    throw DbfError(ErrorKind::Io, QStringLiteral("No se puede renombrar «%1»").arg(tmp), name);
  mdx = MdxFile::open(mdxPath, fields, ldid, true, true);
  attachIndex();
  indexBroken = false;
}

}  // namespace tav::dbf
