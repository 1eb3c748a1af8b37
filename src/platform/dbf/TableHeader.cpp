// The table's header: the fixed part and the field descriptors, read on open, built on create,
// and the few bytes a write updates (count, date, index flags, auto-increment counters).
#include <QSet>
#include <cstring>

#include "dbf/Coding.h"
#include "dbf/ReadOnlyHold.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/TableImpl.h"

namespace tav::dbf {

using namespace coding;

// Turns header bytes into the layout an open table works from, and a table definition into header
// bytes. parseHeader sets the descriptor start and size, the record length and the field offsets,
// and the later single-byte and counter writes compute their file positions from these.
// buildHeader checks a definition completely before create touches the disk. Shared writes go
// through writeHead, which edits the copy in `head` and writes it back under the table-write lock,
// or leaves it for the commit inside a batch. Auto-increment takes two calls: fillAutoIncrement
// before the row is stored, advanceAutoIncrement after.
bool isFoxVersion(std::uint8_t v) {
  switch (v) {
    case 0x02:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0xF5:
    case 0xFB:
      return true;
    default:
      return false;
  }
}

bool isForeignVersion(std::uint8_t v) {
  switch (v) {
    case 0x43:
    case 0x63:
    case 0x7B:
    case 0x8E:
    case 0xCB:
      return true;
    default:
      return false;
  }
}

// The two bytes are the same level without and with memo fields, as buildHeader writes them.
bool isLevel7Version(std::uint8_t v) { return v == 0x04 || v == 0x8C; }

namespace {

// Numbers wider than dBASE's 20 are written by some tools (24 seen); wider than this is damage.
constexpr int kMaxStoredNumberWidth = 32;

bool isAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// A width no writer gives that type: every later field would be read at the wrong place.
void checkStoredWidth(const QString& path, const FieldDef& f) {
  // Has to come first: a type for which fixedLength gives 0 passes the checks below with whatever
  // length it has.
  if (f.length == 0)
    throw errors::headerCorrupt(path,
                                QStringLiteral("el campo «%1» tiene longitud cero").arg(f.name));
  const int fixed = codec::fixedLength(f.type);
  bool fits = true;
  if (f.type == FieldType::Numeric || f.type == FieldType::Float)
    fits = f.length <= kMaxStoredNumberWidth;
  else if (codec::isMemoType(f.type))
    fits = f.length == fixed || f.length == 4;  // some writers keep a binary block number
  else if (fixed)
    fits = f.length == fixed;
  if (!fits)
    throw errors::headerCorrupt(
        path,
        QStringLiteral("la longitud del campo «%1» no es posible (%2)").arg(f.name).arg(f.length));
}

// Whether a tag is keyed on exactly one field (which then carries the production-index flag).
int singleFieldOf(const TagDef& tag, const QVector<FieldDef>& fields) {
  // A tag with a FOR condition can leave rows out, so it does not count as a plain field index.
  if (!tag.forExpression.trimmed().isEmpty()) return -1;
  const QString e = tag.expression.trimmed();
  // The whole expression must be the field name, in any case: "name" matches NAME, while
  // "UPPER(NAME)" matches nothing and gives -1.
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(e, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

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
    if (headerLength < 68 || h.size() < 68) throw errors::fileCorrupt(path);
    level = 7;
    const QByteArray driver = QByteArray(p + 32, 32).split('\0').first();
    // A recognised driver name wins over byte 29, which serves as the fallback. buildHeader stores
    // one or the other.
    const std::uint8_t byName = ldidForDriverName(QString::fromLatin1(driver));
    ldid = byName ? byName : byte29;
  } else {
    ldid = byte29;
    // Version 0x03 is written for both levels when there is no memo, so the language byte decides:
    // 0x03 with a nonzero byte 29 is taken as level 4.
    level = (version == 0x83 || (version == 0x03 && ldid == 0)) ? 3 : 4;
  }
  cp = ldid == 0 ? noDriverCodePage : codePageForLdid(ldid);

  fields.clear();
  // Byte 0 of a record is its delete flag, so the first field starts at 1.
  int offset = 1;
  // Bounded by the declared length and by the bytes at hand. With a header of 97 bytes,
  // descriptors at 32 and 64 fit, and one at 96 would end at 128 and is not read.
  for (qint64 at = descStart; at + descSize <= qint64(headerLength) && at + descSize <= h.size();
       at += descSize) {
    const char* dsc = p + at;
    if (dsc[0] == 0x0D || dsc[0] == 0x00) break;
    FieldDef f;
    const int nameMax = seven ? 32 : 11;
    int nameLen = 0;
    while (nameLen < nameMax && dsc[nameLen] != 0) ++nameLen;
    // Level-7 names are in the table's code page, so cp must be settled before this loop. A name
    // that fills its slot has no closing zero, hence the count up to nameMax.
    f.name = (seven ? core::decode(cp, dsc, nameLen) : QString::fromLatin1(dsc, nameLen)).trimmed();
    f.type = FieldType(seven ? dsc[32] : dsc[11]);
    f.length = quint8(seven ? dsc[33] : dsc[16]);
    f.decimals = quint8(seven ? dsc[34] : dsc[17]);
    f.mdxFlag = (seven ? dsc[37] : dsc[31]) == 1;
    checkStoredWidth(path, f);
    f.offset = offset;
    // Ends as 1 plus all widths, which must equal recordLength: fields of 10 and 5 bytes need a
    // record of 16.
    offset += f.length;
    fields.append(f);
    if (codec::isMemoType(f.type)) hasMemoFields = true;
  }
  indexFieldNames();
  // Counting records divides by recordLength, so zero must not get past this point.
  if (recordLength == 0 || headerLength < 32) throw errors::fileCorrupt(path);
  // Fields at other places than the header says would be read as shifted garbage.
  if (std::uint32_t(offset) != recordLength)
    throw errors::headerCorrupt(
        path, QStringLiteral("la longitud del registro (%1) no es la de sus campos (%2)")
                  .arg(recordLength)
                  .arg(offset));
}

void Table::Impl::readHead(char* out, int size) const {
  if (headMap) {
    std::memcpy(out, headMap, size_t(size));
    return;
  }
  if (file.readAt(out, size, 0) != size) throw errors::fileCorrupt(path);
}

std::uint32_t Table::Impl::diskCount() const {
  char b[8];
  if (headMap) {
    // Both branches leave the count at b + 4; the file read fills just those four bytes.
    std::memcpy(b, headMap, 8);
  } else if (file.readAt(b + 4, 4, 4) != 4) {
    return 0;
  }
  const std::uint32_t header = getLE32(b + 4);
  if (header <= physicalSeen) return header;
  const qint64 size = file.size();
  // The division drops a half-written last record and the end-of-file mark. Header 97, record 16
  // and size 146 leave 49 bytes, so 3 records, and a header count of 5 is returned as 3.
  const qint64 physical = size > qint64(headerLength) ? (size - headerLength) / recordLength : 0;
  physicalSeen = std::uint32_t(std::min<qint64>(physical, UINT32_MAX));
  return std::uint32_t(std::min<qint64>(header, physical));
}

std::uint32_t Table::Impl::lockedCount() const {
  // Taken from `head`, not the file, so rows a batch has added are counted before its commit.
  const std::uint32_t header = getLE32(head + 4);
  if (header <= physicalSeen) return header;
  const qint64 size = file.size();
  const qint64 physical = size > qint64(headerLength) ? (size - headerLength) / recordLength : 0;
  physicalSeen = std::uint32_t(std::min<qint64>(physical, UINT32_MAX));
  return std::uint32_t(std::min<qint64>(header, physical));
}

// ---------------------------------------------------------------------------------------------
// Building

QByteArray buildHeader(const QString& name, const TableDef& def, QVector<FieldDef>& fields,
                       bool& hasMemo) {
  // Throws on every call, so the code after a failed check can rely on what was checked.
  auto bad = [&](const QString& why) { throw errors::badDefinition(name, why); };
  if (def.fields.isEmpty()) bad(QStringLiteral("no tiene campos"));

  bool needs7 = false;
  hasMemo = false;
  for (const FieldDef& f : def.fields) {
    // Ten characters and a closing zero fill the 11-byte name slot of the older levels.
    if (f.name.size() > 10 || !isAscii(f.name) || (!f.name.isEmpty() && f.name.at(0).isDigit()))
      needs7 = true;
    switch (f.type) {
      case FieldType::Long:
      case FieldType::AutoInc:
      case FieldType::Double:
      case FieldType::Timestamp:
        needs7 = true;
        break;
      default:
        break;
    }
    if (codec::isMemoType(f.type)) hasMemo = true;
  }
  // Level 0 lets the fields decide between 4 and 7; level 3 must be asked for.
  const int level = def.level == 0 ? (needs7 ? 7 : 4) : def.level;
  if (level != 3 && level != 4 && level != 7)
    bad(QStringLiteral("nivel %1 desconocido").arg(level));
  if (level != 7 && needs7) bad(QStringLiteral("hace falta el nivel 7 para estos campos"));
  const int maxFields = level == 7 ? 1024 : (level == 3 ? 128 : 255);
  if (def.fields.size() > maxFields) bad(QStringLiteral("demasiados campos"));

  const core::CodePage cp = codePageForLdid(def.ldid);
  fields = def.fields;
  QSet<QString> seen;
  int offset = 1;
  for (FieldDef& f : fields) {
    if (f.name.trimmed().isEmpty()) bad(QStringLiteral("un campo no tiene nombre"));
    if (level != 7) f.name = f.name.toUpper();
    // Compared in upper case at level 7 too, where names keep their case: "Name" and "NAME" clash.
    if (seen.contains(f.name.toUpper()))
      bad(QStringLiteral("el campo «%1» está repetido").arg(f.name));
    seen.insert(f.name.toUpper());
    // The limit is in encoded bytes, not characters; the copy into the 32-byte slot below relies
    // on it.
    if (level == 7 && core::encode(cp, f.name).size() > 32)
      bad(QStringLiteral("el nombre «%1» es demasiado largo").arg(f.name));
    const int fixed = codec::fixedLength(f.type);
    switch (f.type) {
      case FieldType::Character:
        if (f.length < 1 || f.length > 254)
          bad(QStringLiteral("longitud no válida en «%1»").arg(f.name));
        f.decimals = 0;
        break;
      case FieldType::Numeric:
      case FieldType::Float:
        // Decimals need room for the point and one digit before it: length 5 allows 3 decimals,
        // length 2 allows none.
        if (f.length < 1 || f.length > 20 || f.decimals < 0 ||
            (f.decimals > 0 && f.decimals > f.length - 2))
          bad(QStringLiteral("longitud no válida en «%1»").arg(f.name));
        break;
      case FieldType::Binary:
      case FieldType::General:
        if (level == 3) bad(QStringLiteral("el tipo de «%1» no existe en el nivel 3").arg(f.name));
        [[fallthrough]];
      case FieldType::Logical:
      case FieldType::Date:
      case FieldType::Memo:
      case FieldType::Long:
      case FieldType::AutoInc:
      case FieldType::Double:
      case FieldType::Timestamp:
        // A length of 0 asks for the type's own length; another wrong length is refused.
        if (f.length == 0) f.length = fixed;
        if (f.length != fixed) bad(QStringLiteral("longitud no válida en «%1»").arg(f.name));
        f.decimals = 0;
        break;
      default:
        bad(QStringLiteral("tipo de campo desconocido en «%1»").arg(f.name));
    }
    if (f.type == FieldType::Float && level == 3)
      bad(QStringLiteral("el tipo de «%1» no existe en el nivel 3").arg(f.name));
    f.offset = offset;
    f.mdxFlag = false;
    offset += f.length;
  }
  // The record length is stored in 16 bits.
  if (offset > 65535) bad(QStringLiteral("el registro es demasiado largo"));

  const int descStart = level == 7 ? 68 : 32;
  const int descSize = level == 7 ? 48 : 32;
  // The extra byte is the 0x0D terminator. The largest case, 1024 level-7 fields, gives 68 + 49152
  // + 1 = 49221, which still fits the 16-bit length.
  const int headerLength = descStart + descSize * int(fields.size()) + 1;
  // The zero fill matters: it gives a record count and change counter of 0, cleared index flags,
  // and the zeros that end short names.
  QByteArray h(headerLength, '\0');
  char* p = h.data();
  if (level == 7)
    p[0] = char(hasMemo ? 0x8C : 0x04);
  else if (level == 3)
    p[0] = char(hasMemo ? 0x83 : 0x03);
  else
    p[0] = char(hasMemo ? 0x8B : 0x03);
  putYMD(p + 1, QDate::currentDate());
  putLE16(p + 8, std::uint16_t(headerLength));
  putLE16(p + 10, std::uint16_t(offset));
  if (level == 7) {
    const QByteArray driver = driverNameForLdid(def.ldid).toLatin1();
    // Byte 29 stays zero when a driver name is stored. The name is cut at 31 bytes so that a zero
    // always ends it.
    if (driver.isEmpty())
      p[29] = char(def.ldid);
    else
      std::memcpy(p + 32, driver.constData(), size_t(std::min<qsizetype>(driver.size(), 31)));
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
  return h;
}

void Table::create(const QString& path, const TableDef& def) {
  const QString dbfPath = dbfPathFor(path);
  const QString name = baseNameOf(dbfPath);
  ReadOnlyHold::check(dbfPath, name);
  QVector<FieldDef> fields;
  bool hasMemo = false;
  // Runs before the old table is removed, so a refused definition leaves that table as it was.
  QByteArray h = buildHeader(name, def, fields, hasMemo);
  h.append(char(0x1A));

  // Replace what is there (refused while someone has it open).
  if (exists(dbfPath)) remove(dbfPath);

  {
    io::File file;
    if (const int error = file.open(dbfPath, io::File::Mode::Create))
      throw errors::io(errors::IoStep::Create, dbfPath, error);
    file.writeAt(h.constData(), h.size(), 0);
  }
  // A definition with level 0 gets the DBase4 layout, which agrees with buildHeader never choosing
  // level 3 by itself.
  if (hasMemo)
    DbtFile::create(companionPath(dbfPath, ".DBT"),
                    def.level == 3 ? DbtFile::Layout::DBase3 : DbtFile::Layout::DBase4, name);
  if (!def.tags.isEmpty()) {
    // Tags are added through an open table, so the .DBF and any memo file must be complete by now.
    auto t = open(dbfPath, {OpenMode::Exclusive, true});
    for (const TagDef& tag : def.tags) t->addTag(tag);
  }
}

// ---------------------------------------------------------------------------------------------
// Updating

void Table::Impl::writeHeaderCount(std::uint32_t count) {
  const QDate today = clock.today();
  char b[7];
  putYMD(b, today);
  putLE32(b + 3, count);
  file.writeAt(b, 7, 1);
  lastDateWritten = today;
}

void Table::Impl::writeHead(std::uint32_t count) {
  if (batch) {  // written once, at the batch's commit
    // `head` takes the new count at once, so lockedCount sees it while the file keeps the old one.
    putLE32(head + 4, count);
    headPending = true;
    return;
  }
  const QDate today = clock.today();
  putYMD(head + 1, today);
  putLE32(head + 4, count);
  const std::uint32_t counter = getLE32(head + kChangeCounter) + 1;
  putLE32(head + kChangeCounter, counter);
  // Writes bytes 1 to 27 as one piece. The bytes not changed above go back as they were read,
  // which is correct only while the lock keeps other writers out. The index flag at 28 lies
  // outside.
  file.writeAt(head + 1, kHeadBytes - 1, 1);
  lastDateWritten = today;
  if (mdx) mdx->tableAdvanced(counter);
}

std::uint32_t Table::Impl::changeCounter() const {
  if (writeLocked) return getLE32(head + kChangeCounter);
  if (headMap) return getLE32(headMap + kChangeCounter);
  char b[kHeadBytes];
  readHead(b, kHeadBytes);
  return getLE32(b + kChangeCounter);
}

void Table::Impl::touchDate() {
  const QDate today = clock.today();
  // Saves a write per change: this handle stores the date again only when the day differs from the
  // last one it wrote.
  if (today == lastDateWritten) return;
  char b[3];
  putYMD(b, today);
  file.writeAt(b, 3, 1);
  lastDateWritten = today;
}

void Table::Impl::writeFieldFlag(int field, bool flag) {
  fields[field].mdxFlag = flag;
  // At level 4, the flag of field 2 is at 32 + 2 * 32 + 31 = 127.
  const qint64 at = descStart + qint64(field) * descSize + (level == 7 ? 37 : 31);
  const char b = flag ? 1 : 0;
  file.writeAt(&b, 1, at);
}

void Table::Impl::writeIndexFlag(bool present) {
  const char b = present ? 1 : 0;
  file.writeAt(&b, 1, 28);
}

void Table::Impl::refreshFieldFlags() {
  // Worked out afresh from the tags, so a field whose last plain tag is gone loses its flag, and
  // without an index all flags are cleared. Only flags that differ are written.
  QVector<bool> want(fields.size(), false);
  if (mdx)
    for (int t = 0; t < mdx->tagCount(); ++t) {
      const int f = singleFieldOf(mdx->tag(t).def, fields);
      if (f >= 0) want[f] = true;
    }
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].mdxFlag != want[i]) writeFieldFlag(i, want[i]);
}

void Table::Impl::fillAutoIncrement(QByteArray& image, QVector<AutoIncStep>& steps) {
  steps.clear();
  for (int i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    if (f.type != FieldType::AutoInc) continue;
    const char* p = image.constData() + f.offset;
    // A value already in the row is kept, and the counter does not move for it.
    if (!codec::decode(f, p, cp).isNull()) continue;
    // For field 1 of a level-7 table this is 68 + 48 + 42 = 158.
    const qint64 at = descStart + qint64(i) * descSize + kAutoIncOffset;
    char b[4];
    file.readAt(b, 4, at);
    std::uint32_t next = getLE32(b);
    if (next == 0) next = 1;
    codec::encode(f, image.data() + f.offset, qint64(qint32(next)), cp);
    // Only noted here: if the counter is 7, the row gets 7 and the step holds 8 for
    // advanceAutoIncrement to store.
    steps.append({at, next + 1});
  }
}

void Table::Impl::advanceAutoIncrement(const QVector<AutoIncStep>& steps) {
  for (const AutoIncStep& s : steps) {
    char b[4];
    putLE32(b, s.next);
    file.writeAt(b, 4, s.at);
  }
}

}  // namespace tav::dbf
