#include "dbf/Table.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <vector>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dbf/DbfIo.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/DbtFile.h"
#include "dbf/Mdx.h"

namespace tav::dbf {

namespace {

constexpr int kRecordLockTimeoutMs = 300;
constexpr int kTableLockTimeoutMs = 2000;
constexpr int kOpenLockTimeoutMs = 100;
constexpr int kAutoIncOffset = 42;  // next value inside a level-7 field descriptor
constexpr std::uint32_t kScanBlockBytes = 1u << 20;

std::uint32_t getLE32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void putLE32(char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
std::uint16_t getLE16(const char* p) {
  return std::uint16_t(quint8(p[0]) | (quint8(p[1]) << 8));
}
void putLE16(char* p, std::uint16_t v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
}

QString baseNameOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

QString notFoundText(const QString& name) { return QStringLiteral("No existe la tabla «%1»").arg(name); }
QString inUseText(const QString& name) {
  return QStringLiteral("La tabla «%1» está en uso por otro usuario").arg(name);
}
QString lockedText() { return QStringLiteral("El registro está bloqueado por otro usuario"); }
QString corruptText(const QString& file) { return QStringLiteral("El fichero «%1» está dañado").arg(file); }
QString readOnlyText(const QString& name) {
  return QStringLiteral("La tabla «%1» está abierta sólo para lectura").arg(name);
}
QString staleText(const QString& name) {
  return QStringLiteral("El índice de la tabla «%1» no está al día: hay que regenerar los índices.").arg(name);
}

bool hasDbfSuffix(const QString& path) { return path.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive); }
QString dbfPathFor(const QString& path) { return hasDbfSuffix(path) ? path : path + QStringLiteral(".DBF"); }

// Companion file (.DBT, .MDX) of a table: an existing one in any case, else a new name whose
// extension follows the case of the table's own extension.
QString companionPath(const QString& dbfPath, const char* upperExt) {
  const QString base = dbfPath.left(dbfPath.size() - 4);
  const QString ext = QString::fromLatin1(upperExt);
  const QString found = io::findNoCase(base + ext);
  if (!found.isEmpty()) return found;
  const bool lower = dbfPath.right(3) == QLatin1String("dbf");
  return base + (lower ? ext.toLower() : ext);
}

// FoxBASE / FoxPro tables: same header, but other field encodings under the same type letters.
bool isFoxVersion(std::uint8_t v) {
  switch (v) {
    case 0x02: case 0x30: case 0x31: case 0x32: case 0xF5: case 0xFB:
      return true;
    default:
      return false;
  }
}

// dBASE IV SQL tables and system files: readable, never written.
bool isForeignVersion(std::uint8_t v) {
  switch (v) {
    case 0x43: case 0x63: case 0x7B: case 0x8E: case 0xCB:
      return true;
    default:
      return false;
  }
}

bool isLevel7Version(std::uint8_t v) { return v == 0x04 || v == 0x8C; }

bool isAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// Whether a tag is keyed on exactly one field (which then carries the production-index flag).
int singleFieldOf(const TagDef& tag, const QVector<FieldDef>& fields) {
  if (!tag.forExpression.trimmed().isEmpty()) return -1;
  const QString e = tag.expression.trimmed();
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(e, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

struct Table::Impl {
  QString path, name, dbtPath, mdxPath;
  OpenMode mode = OpenMode::Shared;
  int fd = -1;
  int level = 4;
  std::uint8_t version = 0x03;
  std::uint8_t ldid = 0;
  core::CodePage cp = core::CodePage::Cp1252;
  core::CodePage noDriverCodePage = core::CodePage::Cp1252;
  QVector<FieldDef> fields;
  QHash<QString, int> byName;  // upper-case name -> first field of that name
  std::uint32_t headerLength = 0;
  std::uint32_t recordLength = 0;
  int descStart = 32, descSize = 32;
  bool foreign = false;
  bool hasMemoFields = false;
  DbtFile dbt;
  std::unique_ptr<MdxFile> mdx;
  bool indexBroken = false;  // a write failed half-way: the index stays marked dirty
  std::uint32_t cachedCount = 0;  // exclusive only
  QSet<std::uint32_t> heldLocks;
  std::uint64_t serial = 0;
  QDate lastDateWritten;
  io::DayClock clock;
  QByteArray writeBuf;
  // Exclusive appends go through a shared mapping of the file: the record and then the header
  // count are stored in the page cache without a system call each, and a killed process loses
  // nothing stored there. The file is grown ahead in steps and cut back to its records on
  // flush or close.
  char* map = nullptr;
  qint64 mapCapacity = 0;
  qint64 fileLength = -1;  // exclusive: the file's size as this object made it (-1: not known)
  bool grown = false;      // grown ahead of its records

  ~Impl() {
    try {
      flush();
    } catch (...) {
      // The index keeps its stale mark; the records and their count are in the file already.
    }
    mdx.reset();
    unmap();
    dbt.close();
    if (fd >= 0) ::close(fd);
  }

  void unmap() {
    if (map) ::munmap(map, size_t(mapCapacity));
    map = nullptr;
    mapCapacity = 0;
  }

  qint64 exactLength(std::uint32_t records) const { return qint64(headerLength) + qint64(records) * recordLength + 1; }

  // Writes back what exclusive use keeps in memory: the index pages, and the file cut to its
  // records plus the end-of-file mark.
  void flush() {
    if (mdx) mdx->flush();
    if (grown) {
      if (::ftruncate(fd, exactLength(cachedCount)) != 0)
        throw DbfError(ErrorKind::Io, QStringLiteral("No se puede escribir la tabla «%1»").arg(name), name);
      fileLength = exactLength(cachedCount);
      grown = false;
    }
  }

  // Makes [0, end) of the file writable through the mapping.
  void reserve(qint64 end) {
    if (fileLength < 0) fileLength = io::fileSize(fd);
    if (end > fileLength) {
      const qint64 step = std::max<qint64>(qint64(1) << 20, fileLength / 4);
      const qint64 want = std::max(end, fileLength + step);
      const int rc = ::posix_fallocate(fd, fileLength, want - fileLength);
      if (rc != 0) {
        errno = rc;
        throw DbfError(ErrorKind::Io,
                       QStringLiteral("No se puede ampliar la tabla «%1»: %2").arg(name, QString::fromLocal8Bit(std::strerror(rc))),
                       name);
      }
      fileLength = want;
      grown = true;
    }
    if (end > mapCapacity || !map) {
      unmap();
      const qint64 capacity = std::max<qint64>(fileLength * 2, qint64(4) << 20);
      void* m = ::mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (m == MAP_FAILED)
        throw DbfError(ErrorKind::Io, QStringLiteral("No se puede escribir la tabla «%1»").arg(name), name);
      map = static_cast<char*>(m);
      mapCapacity = capacity;
    }
  }

  // Exclusive append of a record image: the record and its end-of-file mark, then the count.
  void storeAppended(std::uint32_t recno, const QByteArray& image) {
    const qint64 at = recordOffset(recno);
    reserve(at + recordLength + 1);
    std::memcpy(map + at, image.constData(), recordLength);
    map[at + recordLength] = char(0x1A);
    // The count must never reach the disk image before the record it counts.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const QDate today = clock.today();
    if (today != lastDateWritten) {
      map[1] = char(today.year() - 1900);
      map[2] = char(today.month());
      map[3] = char(today.day());
      lastDateWritten = today;
    }
    putLE32(map + 4, recno);
  }

  bool exclusive() const { return mode == OpenMode::Exclusive; }
  qint64 recordOffset(std::uint32_t recno) const { return qint64(headerLength) + qint64(recno - 1) * recordLength; }

  std::uint32_t diskCount() const {
    char b[4];
    if (io::readAt(fd, b, 4, 4) != 4) return 0;
    const std::uint32_t header = getLE32(b);
    const qint64 size = io::fileSize(fd);
    const qint64 physical = size > qint64(headerLength) ? (size - headerLength) / recordLength : 0;
    return std::uint32_t(std::min<qint64>(header, physical));
  }
  std::uint32_t count() const { return exclusive() ? cachedCount : diskCount(); }

  QByteArray readRaw(std::uint32_t recno) const {
    QByteArray raw(recordLength, Qt::Uninitialized);
    if (recno == 0 || io::readAt(fd, raw.data(), recordLength, recordOffset(recno)) != qint64(recordLength))
      throw DbfError(ErrorKind::Invalid,
                     QStringLiteral("La tabla «%1» no tiene el registro %2").arg(name).arg(recno), name);
    return raw;
  }

  bool deletedOnDisk(std::uint32_t recno) const {
    char c = 0;
    io::readAt(fd, &c, 1, recordOffset(recno));
    return c == '*';
  }

  void requireWritable() const {
    if (mode == OpenMode::ReadOnly) throw DbfError(ErrorKind::ReadOnly, readOnlyText(name), name);
  }
  void requireExclusive() const {
    requireWritable();
    if (!exclusive())
      throw DbfError(ErrorKind::InUse,
                     QStringLiteral("La tabla «%1» debe estar abierta en exclusiva para esta operación").arg(name),
                     name);
  }

  void lockTable() {
    if (exclusive()) return;
    if (!io::lockWithRetry(fd, io::LockType::Write, io::kHeaderLock, 1, kTableLockTimeoutMs))
      throw DbfError(ErrorKind::Locked, QStringLiteral("La tabla «%1» está bloqueada por otro usuario").arg(name),
                     name);
  }
  void unlockTable() {
    if (!exclusive()) io::unlock(fd, io::kHeaderLock, 1);
  }
  // The table-write lock held for the span of one write.
  struct TableWriteLock {
    explicit TableWriteLock(Impl& impl) : d(impl) { d.lockTable(); }
    ~TableWriteLock() { d.unlockTable(); }
    TableWriteLock(const TableWriteLock&) = delete;
    TableWriteLock& operator=(const TableWriteLock&) = delete;
    Impl& d;
  };

  // Writes the date of the last update when it has changed, together with the count when given.
  void writeHeaderCount(std::uint32_t count) {
    const QDate today = clock.today();
    char b[7];
    b[0] = char(today.year() - 1900);
    b[1] = char(today.month());
    b[2] = char(today.day());
    putLE32(b + 3, count);
    io::writeAt(fd, b, 7, 1);
    lastDateWritten = today;
  }
  void touchDate() {
    const QDate today = clock.today();
    if (today == lastDateWritten) return;
    const char b[3] = {char(today.year() - 1900), char(today.month()), char(today.day())};
    io::writeAt(fd, b, 3, 1);
    lastDateWritten = today;
  }

  void writeFieldFlag(int field, bool flag) {
    fields[field].mdxFlag = flag;
    const qint64 at = descStart + qint64(field) * descSize + (level == 7 ? 37 : 31);
    const char b = flag ? 1 : 0;
    io::writeAt(fd, &b, 1, at);
  }
  void writeIndexFlag(bool present) {
    const char b = present ? 1 : 0;
    io::writeAt(fd, &b, 1, 28);
  }
  void refreshFieldFlags() {
    QVector<bool> want(fields.size(), false);
    if (mdx)
      for (int t = 0; t < mdx->tagCount(); ++t) {
        const int f = singleFieldOf(mdx->tag(t).def, fields);
        if (f >= 0) want[f] = true;
      }
    for (int i = 0; i < fields.size(); ++i)
      if (fields[i].mdxFlag != want[i]) writeFieldFlag(i, want[i]);
  }

  RecordSource source() const {
    return [this](std::uint32_t recno) { return readRaw(recno); };
  }
  void attachIndex() {
    mdx->setDeletedTest([this](std::uint32_t recno) { return deletedOnDisk(recno); });
  }

  // Stores the memo values set on `r` and puts their block numbers into `image`.
  void writeMemos(Record& r, QByteArray& image, const QVector<FieldDef>& fs) {
    for (int i = 0; i < r.memoChanged_.size(); ++i) {
      if (!r.memoChanged_[i]) continue;
      const FieldDef& f = fs[i];
      const QVariant& v = r.memos_[i];
      QByteArray bytes;
      if (v.typeId() == QMetaType::QByteArray) bytes = v.toByteArray();
      else if (!v.isNull()) bytes = core::encode(cp, v.toString());
      std::uint32_t block = 0;
      if (!bytes.isEmpty()) {
        if (!dbt.isOpen())
          throw DbfError(ErrorKind::NotFound,
                         QStringLiteral("No existe el fichero de memos de la tabla «%1»").arg(name), name);
        block = dbt.append(bytes, !exclusive());
      }
      codec::setMemoBlock(f, image.data() + f.offset, block);
    }
  }

  // Gives each blank auto-increment field of a new record the next value of its descriptor.
  void fillAutoIncrement(QByteArray& image) {
    for (int i = 0; i < fields.size(); ++i) {
      const FieldDef& f = fields[i];
      if (f.type != FieldType::AutoInc) continue;
      const char* p = image.constData() + f.offset;
      if (!codec::decode(f, p, cp).isNull()) continue;
      const qint64 at = descStart + qint64(i) * descSize + kAutoIncOffset;
      char b[4];
      io::readAt(fd, b, 4, at);
      std::uint32_t next = getLE32(b);
      if (next == 0) next = 1;
      codec::encode(f, image.data() + f.offset, qint64(qint32(next)), cp);
      putLE32(b, next + 1);
      io::writeAt(fd, b, 4, at);
    }
  }

  void beginIndexWrite() {
    if (mdx) mdx->markDirty();
  }
  void endIndexWrite() {
    if (mdx && !indexBroken) mdx->markClean();
  }

  // Replaces the production index by a fresh one holding the same tags, built from the table as
  // it is now. The old file stays (marked dirty) until the new one is complete.
  void rebuildIndex() {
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

  void parseHeader(const QByteArray& h);
};

// ---------------------------------------------------------------------------------------------
// Header parsing

void Table::Impl::parseHeader(const QByteArray& h) {
  const char* p = h.constData();
  version = quint8(p[0]);
  headerLength = getLE16(p + 8);
  recordLength = getLE16(p + 10);
  foreign = isForeignVersion(version);
  const bool seven = isLevel7Version(version);
  descStart = seven ? 68 : 32;
  descSize = seven ? 48 : 32;
  const std::uint8_t byte29 = quint8(p[29]);
  if (seven) {
    // The level-7 fixed header runs to byte 68 (driver name at 32-63); a shorter declared
    // header cannot hold it, nor any field.
    if (headerLength < 68 || h.size() < 68)
      throw DbfError(ErrorKind::Corrupt, corruptText(QFileInfo(path).fileName()), name);
    level = 7;
    const QByteArray driver = QByteArray(p + 32, 32).split('\0').first();
    const std::uint8_t byName = ldidForDriverName(QString::fromLatin1(driver));
    ldid = byName ? byName : byte29;
  } else {
    ldid = byte29;
    level = (version == 0x83 || (version == 0x03 && ldid == 0)) ? 3 : 4;
  }
  cp = ldid == 0 ? noDriverCodePage : codePageForLdid(ldid);

  fields.clear();
  byName.clear();
  int offset = 1;
  for (qint64 at = descStart; at + descSize <= qint64(headerLength) && at + descSize <= h.size(); at += descSize) {
    const char* dsc = p + at;
    if (dsc[0] == 0x0D || dsc[0] == 0x00) break;
    FieldDef f;
    const int nameMax = seven ? 32 : 11;
    int nameLen = 0;
    while (nameLen < nameMax && dsc[nameLen] != 0) ++nameLen;
    f.name = (seven ? core::decode(cp, dsc, nameLen) : QString::fromLatin1(dsc, nameLen)).trimmed();
    f.type = FieldType(seven ? dsc[32] : dsc[11]);
    f.length = quint8(seven ? dsc[33] : dsc[16]);
    f.decimals = quint8(seven ? dsc[34] : dsc[17]);
    f.mdxFlag = (seven ? dsc[37] : dsc[31]) == 1;
    f.offset = offset;
    offset += f.length;
    if (!byName.contains(f.name.toUpper())) byName.insert(f.name.toUpper(), fields.size());
    fields.append(f);
    if (codec::isMemoType(f.type)) hasMemoFields = true;
  }
  if (recordLength == 0 || std::uint32_t(offset) > recordLength || headerLength < 32)
    throw DbfError(ErrorKind::Corrupt, corruptText(QFileInfo(path).fileName()), name);
}

// ---------------------------------------------------------------------------------------------
// Record

bool Record::isDeleted() const { return !raw_.isEmpty() && raw_.at(0) == '*'; }

int Record::fieldCount() const { return table_ ? int(table_->fields().size()) : 0; }

static const FieldDef& fieldOf(const Table* t, int field) {
  if (!t || field < 0 || field >= t->fields().size())
    throw DbfError(ErrorKind::Invalid, QStringLiteral("El campo %1 no existe").arg(field));
  return t->fields()[field];
}

QVariant Record::value(int field) const {
  const FieldDef& f = fieldOf(table_, field);
  if (codec::isMemoType(f.type)) {
    if (field < memoChanged_.size() && memoChanged_[field]) return memos_[field];
    const std::uint32_t block = codec::memoBlock(f, raw_.constData() + f.offset);
    return block ? table_->readMemo(field, block) : QVariant();
  }
  return codec::decode(f, raw_.constData() + f.offset, table_->codePage());
}

static int requireField(const Table* t, const QString& name) {
  const int i = t ? t->fieldIndex(name) : -1;
  if (i < 0)
    throw DbfError(ErrorKind::Invalid,
                   QStringLiteral("No existe el campo «%1» en la tabla «%2»").arg(name, t ? t->name() : QString()),
                   t ? t->name() : QString(), name);
  return i;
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

void Record::setValue(const QString& name, const QVariant& v) { setValue(requireField(table_, name), v); }

bool Record::isNull(int field) const {
  const FieldDef& f = fieldOf(table_, field);
  if (codec::isMemoType(f.type)) {
    if (field < memoChanged_.size() && memoChanged_[field]) {
      const QVariant& v = memos_[field];
      return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ||
             (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty());
    }
    const std::uint32_t block = codec::memoBlock(f, raw_.constData() + f.offset);
    return block == 0 || table_->readMemoRaw(field, block).isEmpty();
  }
  return codec::decode(f, raw_.constData() + f.offset, table_->codePage()).isNull();
}

// ---------------------------------------------------------------------------------------------
// Table: creation, removal, lookup

Table::Table() : d(std::make_unique<Impl>()) {}
Table::~Table() = default;

bool Table::exists(const QString& path) { return !io::findNoCase(dbfPathFor(path)).isEmpty(); }

void Table::remove(const QString& path) {
  const QString dbf = io::findNoCase(dbfPathFor(path));
  if (dbf.isEmpty()) throw DbfError(ErrorKind::NotFound, notFoundText(baseNameOf(path)), baseNameOf(path));
  const int fd = ::open(QFile::encodeName(dbf).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw DbfError(ErrorKind::Io, QStringLiteral("No se puede abrir «%1»").arg(dbf));
  const bool free = io::tryLock(fd, io::LockType::Write, io::kOpenMarker, 1);
  if (!free) {
    ::close(fd);
    throw DbfError(ErrorKind::InUse, inUseText(baseNameOf(dbf)), baseNameOf(dbf));
  }
  const QString base = dbf.left(dbf.size() - 4);
  for (const char* ext : {".DBT", ".MDX"}) {
    const QString c = io::findNoCase(base + QString::fromLatin1(ext));
    if (!c.isEmpty()) QFile::remove(c);
  }
  QFile::remove(dbf);
  ::close(fd);
}

void Table::create(const QString& path, const TableDef& def) {
  const QString dbfPath = dbfPathFor(path);
  const QString name = baseNameOf(dbfPath);
  auto bad = [&](const QString& why) {
    throw DbfError(ErrorKind::Invalid, QStringLiteral("Definición no válida de la tabla «%1»: %2").arg(name, why),
                   name);
  };
  if (def.fields.isEmpty()) bad(QStringLiteral("no tiene campos"));

  bool needs7 = false;
  bool hasMemo = false;
  for (const FieldDef& f : def.fields) {
    if (f.name.size() > 10 || !isAscii(f.name) || (!f.name.isEmpty() && f.name.at(0).isDigit())) needs7 = true;
    switch (f.type) {
      case FieldType::Long: case FieldType::AutoInc: case FieldType::Double: case FieldType::Timestamp:
        needs7 = true;
        break;
      default:
        break;
    }
    if (codec::isMemoType(f.type)) hasMemo = true;
  }
  const int level = def.level == 0 ? (needs7 ? 7 : 4) : def.level;
  if (level != 3 && level != 4 && level != 7) bad(QStringLiteral("nivel %1 desconocido").arg(level));
  if (level != 7 && needs7) bad(QStringLiteral("hace falta el nivel 7 para estos campos"));
  const int maxFields = level == 7 ? 1024 : (level == 3 ? 128 : 255);
  if (def.fields.size() > maxFields) bad(QStringLiteral("demasiados campos"));

  const core::CodePage cp = codePageForLdid(def.ldid);
  QVector<FieldDef> fields = def.fields;
  QSet<QString> seen;
  int offset = 1;
  for (FieldDef& f : fields) {
    if (f.name.trimmed().isEmpty()) bad(QStringLiteral("un campo no tiene nombre"));
    if (level != 7) f.name = f.name.toUpper();
    if (seen.contains(f.name.toUpper())) bad(QStringLiteral("el campo «%1» está repetido").arg(f.name));
    seen.insert(f.name.toUpper());
    if (level == 7 && core::encode(cp, f.name).size() > 32)
      bad(QStringLiteral("el nombre «%1» es demasiado largo").arg(f.name));
    const int fixed = codec::fixedLength(f.type);
    switch (f.type) {
      case FieldType::Character:
        if (f.length < 1 || f.length > 254) bad(QStringLiteral("longitud no válida en «%1»").arg(f.name));
        f.decimals = 0;
        break;
      case FieldType::Numeric: case FieldType::Float:
        if (f.length < 1 || f.length > 20 || f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
          bad(QStringLiteral("longitud no válida en «%1»").arg(f.name));
        break;
      case FieldType::Binary: case FieldType::General:
        if (level == 3) bad(QStringLiteral("el tipo de «%1» no existe en el nivel 3").arg(f.name));
        [[fallthrough]];
      case FieldType::Logical: case FieldType::Date: case FieldType::Memo:
      case FieldType::Long: case FieldType::AutoInc: case FieldType::Double: case FieldType::Timestamp:
        if (f.length == 0) f.length = fixed;
        if (f.length != fixed) bad(QStringLiteral("longitud no válida en «%1»").arg(f.name));
        f.decimals = 0;
        break;
      default:
        bad(QStringLiteral("tipo de campo desconocido en «%1»").arg(f.name));
    }
    if (f.type == FieldType::Float && level == 3) bad(QStringLiteral("el tipo de «%1» no existe en el nivel 3").arg(f.name));
    f.offset = offset;
    f.mdxFlag = false;
    offset += f.length;
  }
  if (offset > 65535) bad(QStringLiteral("el registro es demasiado largo"));

  // Replace what is there (refused while someone has it open).
  if (exists(dbfPath)) remove(dbfPath);

  const int descStart = level == 7 ? 68 : 32;
  const int descSize = level == 7 ? 48 : 32;
  const int headerLength = descStart + descSize * int(fields.size()) + 1;
  QByteArray h(headerLength, '\0');
  char* p = h.data();
  if (level == 7) p[0] = char(hasMemo ? 0x8C : 0x04);
  else if (level == 3) p[0] = char(hasMemo ? 0x83 : 0x03);
  else p[0] = char(hasMemo ? 0x8B : 0x03);
  const QDate today = QDate::currentDate();
  p[1] = char(today.year() - 1900);
  p[2] = char(today.month());
  p[3] = char(today.day());
  putLE16(p + 8, std::uint16_t(headerLength));
  putLE16(p + 10, std::uint16_t(offset));
  if (level == 7) {
    const QByteArray driver = driverNameForLdid(def.ldid).toLatin1();
    if (driver.isEmpty()) p[29] = char(def.ldid);
    else std::memcpy(p + 32, driver.constData(), size_t(std::min<qsizetype>(driver.size(), 31)));
  } else {
    p[29] = char(def.ldid);
  }
  for (int i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    char* dsc = p + descStart + i * descSize;
    const QByteArray nm = level == 7 ? core::encode(cp, f.name) : f.name.toLatin1();
    std::memcpy(dsc, nm.constData(), size_t(nm.size()));
    if (level == 7) {
      dsc[32] = char(f.type);
      dsc[33] = char(f.length);
      dsc[34] = char(f.decimals);
      if (f.type == FieldType::AutoInc) putLE32(dsc + kAutoIncOffset, 1);
    } else {
      dsc[11] = char(f.type);
      dsc[16] = char(f.length);
      dsc[17] = char(f.decimals);
    }
  }
  p[headerLength - 1] = 0x0D;
  h.append(char(0x1A));

  const int fd = ::open(QFile::encodeName(dbfPath).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw DbfError(ErrorKind::Io, QStringLiteral("No se puede crear la tabla «%1»").arg(name), name);
  try {
    io::writeAt(fd, h.constData(), h.size(), 0);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  if (hasMemo)
    DbtFile::create(companionPath(dbfPath, ".DBT"),
                    level == 3 ? DbtFile::Layout::DBase3 : DbtFile::Layout::DBase4, name);
  if (!def.tags.isEmpty()) {
    auto t = open(dbfPath, {OpenMode::Exclusive, true});
    for (const TagDef& tag : def.tags) t->addTag(tag);
  }
}

// ---------------------------------------------------------------------------------------------
// Opening

std::unique_ptr<Table> Table::open(const QString& path, OpenOptions options) {
  const QString dbf = io::findNoCase(dbfPathFor(path));
  if (dbf.isEmpty()) throw DbfError(ErrorKind::NotFound, notFoundText(baseNameOf(path)), baseNameOf(path));

  std::unique_ptr<Table> t(new Table());
  Impl& d = *t->d;
  d.path = dbf;
  d.name = baseNameOf(dbf);
  d.mode = options.mode;
  d.noDriverCodePage = options.noDriverCodePage;
  const bool writable = options.mode != OpenMode::ReadOnly;

  // The open marker: read-locked by every open, write-locked by an exclusive one. A pack replaces
  // the file under its name, so make sure the locked file is still the one the name points at.
  for (int attempt = 0;; ++attempt) {
    d.fd = ::open(QFile::encodeName(dbf).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (d.fd < 0) {
      if (errno == ENOENT) throw DbfError(ErrorKind::NotFound, notFoundText(d.name), d.name);
      if (errno == EACCES && writable) throw DbfError(ErrorKind::ReadOnly, readOnlyText(d.name), d.name);
      throw DbfError(ErrorKind::Io, QStringLiteral("No se puede abrir la tabla «%1»").arg(d.name), d.name);
    }
    bool ok;
    if (options.mode == OpenMode::Exclusive) {
      ok = io::lockWithRetry(d.fd, io::LockType::Write, io::kOpenMarker, 1, kOpenLockTimeoutMs) &&
           io::lockWithRetry(d.fd, io::LockType::Write, io::kFileLockStart, io::kFileLockLength, kOpenLockTimeoutMs);
    } else {
      ok = io::lockWithRetry(d.fd, io::LockType::Read, io::kOpenMarker, 1, kOpenLockTimeoutMs);
    }
    if (!ok) throw DbfError(ErrorKind::InUse, inUseText(d.name), d.name);  // ~Impl closes fd
    struct stat byFd, byName;
    if (::fstat(d.fd, &byFd) == 0 && ::stat(QFile::encodeName(dbf).constData(), &byName) == 0 &&
        byFd.st_ino == byName.st_ino && byFd.st_dev == byName.st_dev)
      break;
    ::close(d.fd);
    d.fd = -1;
    if (attempt > 20) throw DbfError(ErrorKind::InUse, inUseText(d.name), d.name);
  }

  // Header and field descriptors.
  char fixed[32];
  if (io::readAt(d.fd, fixed, 32, 0) != 32)
    throw DbfError(ErrorKind::Corrupt, corruptText(QFileInfo(dbf).fileName()), d.name);
  if (isFoxVersion(quint8(fixed[0])))
    throw DbfError(ErrorKind::Invalid,
                   QStringLiteral("La tabla «%1» es de FoxPro, no de dBASE, y no se puede abrir").arg(d.name), d.name);
  const std::uint16_t headerLength = getLE16(fixed + 8);
  QByteArray h(std::max<int>(headerLength, 32), '\0');
  io::readAt(d.fd, h.data(), h.size(), 0);
  d.parseHeader(h);

  if (writable && d.foreign)
    throw DbfError(ErrorKind::ReadOnly,
                   QStringLiteral("La tabla «%1» no es de dBASE: sólo puede abrirse para lectura").arg(d.name), d.name);
  if (writable && h.at(15) == 1)
    throw DbfError(ErrorKind::ReadOnly,
                   QStringLiteral("La tabla «%1» está cifrada: sólo puede abrirse para lectura").arg(d.name), d.name);

  if (d.hasMemoFields) {
    d.dbtPath = companionPath(dbf, ".DBT");
    if (QFileInfo::exists(d.dbtPath))
      d.dbt.open(d.dbtPath, d.version == 0x83 ? DbtFile::Layout::DBase3 : DbtFile::Layout::DBase4, writable);
  }

  d.mdxPath = companionPath(dbf, ".MDX");
  if ((h.at(28) & 0x01) && !options.withoutIndex) {
    if (!QFileInfo::exists(d.mdxPath))
      throw DbfError(ErrorKind::StaleIndex,
                     QStringLiteral("Falta el índice de la tabla «%1»: hay que regenerar los índices.").arg(d.name),
                     d.name);
    d.mdx = MdxFile::open(d.mdxPath, d.fields, d.ldid, writable, options.mode == OpenMode::Exclusive);
    d.attachIndex();
    // Dirty with no writer at work: somebody died half-way through a write.
    if (d.mdx->isDirty() && !io::isLockedByOther(d.fd, io::LockType::Write, io::kHeaderLock, 1))
      throw DbfError(ErrorKind::StaleIndex, staleText(d.name), d.name);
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
int Table::fieldIndex(const QString& name) const { return d->byName.value(name.trimmed().toUpper(), -1); }
std::uint32_t Table::recordCount() const { return d->count(); }
int Table::recordLength() const { return int(d->recordLength); }
std::uint8_t Table::version() const { return d->version; }
std::uint64_t Table::changeSerial() const { return d->serial; }
MdxFile* Table::index() const { return d->mdx.get(); }

QStringList Table::tagNames() const {
  QStringList out;
  if (d->mdx)
    for (int i = 0; i < d->mdx->tagCount(); ++i) out << d->mdx->tag(i).def.name;
  return out;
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

Record Table::read(std::uint32_t recno) const {
  Record r;
  r.table_ = this;
  r.recno_ = recno;
  r.raw_ = d->readRaw(recno);
  return r;
}

bool Table::isDeleted(std::uint32_t recno) const { return d->deletedOnDisk(recno); }

void Table::flush() { d->flush(); }

std::uint32_t Table::scan(const std::function<bool(std::uint32_t, const char*)>& visit, std::uint32_t from) const {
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
  const qint64 got = io::readAt(d->fd, out, want, d->recordOffset(first));
  return std::uint32_t(got / d->recordLength);
}

QByteArray Table::readMemoRaw(int field, std::uint32_t block) const {
  if (field < 0 || field >= d->fields.size() || !d->dbt.isOpen()) return {};
  return d->dbt.read(block);
}

QVariant Table::readMemo(int field, std::uint32_t block) const {
  if (!d->dbt.isOpen() || block == 0) return {};
  QByteArray bytes = readMemoRaw(field, block);
  if (d->fields[field].type != FieldType::Memo) return bytes;
  while (!bytes.isEmpty() && bytes.back() == '\0') bytes.chop(1);
  return core::decode(d->cp, bytes);
}

// ---------------------------------------------------------------------------------------------
// Locks

void Table::lockRecord(std::uint32_t recno) {
  d->requireWritable();
  if (d->heldLocks.contains(recno)) return;
  if (!d->exclusive() &&
      !io::lockWithRetry(d->fd, io::LockType::Write, io::recordLockOffset(recno), 1, kRecordLockTimeoutMs))
    throw DbfError(ErrorKind::Locked, lockedText(), d->name);
  d->heldLocks.insert(recno);
}

void Table::unlockRecord(std::uint32_t recno) {
  if (!d->heldLocks.remove(recno)) return;
  if (!d->exclusive()) io::unlock(d->fd, io::recordLockOffset(recno), 1);
}

namespace {
// Holds a record lock for one write unless the caller already holds it.
class TempRecordLock {
 public:
  TempRecordLock(Table& t, std::uint32_t recno, bool held) : t_(t), recno_(recno), taken_(!held) {
    if (taken_) t_.lockRecord(recno_);
  }
  ~TempRecordLock() {
    if (taken_) t_.unlockRecord(recno_);
  }

 private:
  Table& t_;
  std::uint32_t recno_;
  bool taken_;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Writes

std::uint32_t Table::append(Record& r) {
  d->requireWritable();
  if (r.table_ != this || r.raw_.size() != qsizetype(d->recordLength))
    throw DbfError(ErrorKind::Invalid, QStringLiteral("El registro no pertenece a la tabla «%1»").arg(d->name), d->name);
  Impl::TableWriteLock tableLock(*d);

  const std::uint32_t count = d->exclusive() ? d->cachedCount : d->diskCount();
  const std::uint32_t recno = count + 1;
  TempRecordLock recordLock(*this, recno, d->exclusive());

  QByteArray& image = d->writeBuf;
  image = r.raw_;
  if (image.at(0) != '*') image[0] = ' ';
  d->fillAutoIncrement(image);
  if (d->mdx) d->mdx->checkInsert(recno, image);
  d->writeMemos(r, image, d->fields);

  d->beginIndexWrite();
  try {
    if (d->exclusive()) {
      d->storeAppended(recno, image);
    } else {
      image.append(char(0x1A));
      io::writeAt(d->fd, image.constData(), image.size(), d->recordOffset(recno));
      image.chop(1);
      d->writeHeaderCount(recno);
    }
    if (d->mdx) d->mdx->insert(recno, image);
  } catch (...) {
    d->indexBroken = d->mdx != nullptr;
    throw;
  }
  d->endIndexWrite();
  if (d->exclusive()) d->cachedCount = recno;
  ++d->serial;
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
    throw DbfError(ErrorKind::Invalid, QStringLiteral("El registro no pertenece a la tabla «%1»").arg(d->name), d->name);
  const std::uint32_t recno = r.recno_;
  if (recno > d->count())
    throw DbfError(ErrorKind::Invalid, QStringLiteral("La tabla «%1» no tiene el registro %2").arg(d->name).arg(recno),
                   d->name);
  TempRecordLock recordLock(*this, recno, d->heldLocks.contains(recno));
  Impl::TableWriteLock tableLock(*d);

  const QByteArray old = d->readRaw(recno);
  QByteArray image = r.raw_;
  if (d->mdx) d->mdx->checkUpdate(recno, old, image);
  d->writeMemos(r, image, d->fields);
  d->beginIndexWrite();
  try {
    io::writeAt(d->fd, image.constData(), image.size(), d->recordOffset(recno));
    d->touchDate();
    if (d->mdx) d->mdx->update(recno, old, image);
  } catch (...) {
    d->indexBroken = d->mdx != nullptr;
    throw;
  }
  d->endIndexWrite();
  ++d->serial;
  r.raw_ = image;
  r.memos_.clear();
  r.memoLoaded_.clear();
  r.memoChanged_.clear();
}

void Table::setDeleted(std::uint32_t recno, bool deleted) {
  d->requireWritable();
  if (recno == 0 || recno > d->count())
    throw DbfError(ErrorKind::Invalid, QStringLiteral("La tabla «%1» no tiene el registro %2").arg(d->name).arg(recno),
                   d->name);
  TempRecordLock recordLock(*this, recno, d->heldLocks.contains(recno));
  Impl::TableWriteLock tableLock(*d);
  const QByteArray old = d->readRaw(recno);
  QByteArray image = old;
  image[0] = deleted ? '*' : ' ';
  if (image == old) return;
  if (d->mdx) d->mdx->checkUpdate(recno, old, image);
  d->beginIndexWrite();
  try {
    io::writeAt(d->fd, image.constData(), 1, d->recordOffset(recno));
    d->touchDate();
    if (d->mdx) d->mdx->update(recno, old, image);
  } catch (...) {
    d->indexBroken = d->mdx != nullptr;
    throw;
  }
  d->endIndexWrite();
  ++d->serial;
}

// ---------------------------------------------------------------------------------------------
// Pack and zap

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
  header[1] = char(today.year() - 1900);
  header[2] = char(today.month());
  header[3] = char(today.day());
  putLE32(header.data() + 4, kept);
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
    putLE32(next, 1);
    io::writeAt(d->dbt.fd(), next, 4, 0);
  }
  ++d->serial;
  d->rebuildIndex();
}

// ---------------------------------------------------------------------------------------------
// Production index management

void Table::addTag(const TagDef& def) {
  d->requireExclusive();
  if (!d->mdx) {
    MdxFile::create(d->mdxPath, d->name, d->ldid).reset();
    d->mdx = MdxFile::open(d->mdxPath, d->fields, d->ldid, true, true);
    d->attachIndex();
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
  if (!d->mdx || d->mdx->tagIndex(name) < 0)
    throw DbfError(ErrorKind::Invalid, QStringLiteral("No existe el índice «%1» en la tabla «%2»").arg(name, d->name),
                   d->name, name);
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
  const QString found = io::findNoCase(d->mdxPath);
  if (!found.isEmpty()) QFile::remove(found);
  d->refreshFieldFlags();
  d->indexBroken = false;
}

}  // namespace tav::dbf
