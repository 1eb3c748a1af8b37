#include "dbf/Cursor.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "core/Text.h"
#include "dbf/DbfIo.h"
#include "dbf/Mdx.h"

namespace tav::dbf {

namespace {

// Top-level parts of a key expression joined with '+'.
QStringList splitPlus(const QString& expr) {
  QStringList parts;
  int depth = 0;
  QString cur;
  for (QChar c : expr) {
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')')) --depth;
    if (c == QLatin1Char('+') && depth == 0) {
      parts << cur.trimmed();
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts << cur.trimmed();
  return parts;
}

// One value of a list key, formatted as its part of the expression formats it; `pad` widens it
// to the part's width.
QString formatPart(const Table& t, const QString& part, const QVariant& v, bool pad) {
  const QString upper = part.toUpper();
  const int open = upper.indexOf(QLatin1Char('('));
  const QString func = open < 0 ? QString() : upper.left(open).trimmed();
  QStringList args;
  if (open >= 0) {
    const int close = upper.lastIndexOf(QLatin1Char(')'));
    for (const QString& a : part.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
      args << a.trimmed();
  }
  if (func == QLatin1String("DTOS")) {
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    if (d.isValid()) return d.toString(QStringLiteral("yyyyMMdd"));
    return pad ? v.toString().leftJustified(8, QLatin1Char(' '), true) : v.toString();
  }
  if (func == QLatin1String("STR")) {
    const int width = args.size() > 1 ? args[1].toInt() : 10;
    const int decimals = args.size() > 2 ? args[2].toInt() : 0;
    bool ok = false;
    const double x = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString)
      return QString::number(x, 'f', decimals).rightJustified(width, QLatin1Char(' '));
    return pad ? v.toString().rightJustified(width, QLatin1Char(' '), true) : v.toString();
  }
  // The field inside the innermost call, e.g. NOMBRE in UPPER(TRIM(NOMBRE)).
  QString field = part;
  if (open >= 0) {
    field = part.mid(part.lastIndexOf(QLatin1Char('(')) + 1);
    field = field.left(field.indexOf(QRegularExpression(QStringLiteral("[,)]")))).trimmed();
  }
  QString s = v.toString();
  if (func == QLatin1String("UPPER")) s = s.toUpper();
  const int fi = t.fieldIndex(field);
  if (!pad || fi < 0) return s;
  return s.leftJustified(t.fields()[fi].length, QLatin1Char(' '), true);
}

constexpr std::uint32_t kReadAheadBytes = 512 * 1024;
}  // namespace

struct Cursor::Impl {
  explicit Impl(Table& table) : t(table), recordLength(table.recordLength()) {}
  Table& t;
  const qsizetype recordLength;  // for the hints of prefetchAhead only
  QString tagName;
  int tag = -1;
  int keyLength = 0;  // of the active tag, looked at in every step
  std::unique_ptr<MdxFile::Walker> w;
  std::uint32_t rec = 0;
  QByteArray curKey;
  bool eof = true, bof = true;
  bool hasFrom = false, hasTo = false;
  QByteArray fromKey, toKey;
  int fromLen = 0, toLen = 0;
  // Records read ahead in natural order, in large blocks. They stand for the file as long as
  // the table's change stamp stays (Table::changeStamp: this object's writes, and on a shared
  // open every other writer's, seen in the header without a system call).
  QByteArray buf;
  std::uint32_t bufFirst = 0, bufCount = 0;
  std::uint64_t bufStamp = 0;
  // Tag order: the records come from the pages the table keeps (Table::cachedImage), else
  // are read alone and held while the stamp stays. The delete flag of the row the walker stands
  // on decides whether the walk stops there, and record() then needs no read of its own.
  std::uint32_t heldRec = 0;
  std::uint64_t heldStamp = 0;
  QByteArray held;
  // Where the last natural-order move found its record inside `buf` (checked at that move).
  const char* landed = nullptr;
  std::uint32_t landedRec = 0;

  const char* current() {
    if (landedRec && landedRec == rec && bufStamp == t.changeStamp()) return landed;
    return cached(rec, true);
  }

  MdxFile* mdx() const { return t.index(); }

  // The image of record `recno`, or null when the file does not hold it whole. A step asks twice
  // for the row it lands on (its delete flag, then the record): the second time, while the stamp
  // stays, the image found the first time stands (the table's pages stay where they are).
  const char* lastImage = nullptr;
  bool lastInPages = false;  // lastImage lies among the table's pages (Table::cachedImage)
  std::uint32_t lastRec = 0;
  std::uint64_t lastStamp = 0;
  const char* hold(std::uint32_t recno) {
    if (recno == 0) return nullptr;
    // The stamp is read before the image (a write after it shows), once: by the table when it
    // looks the image up.
    std::uint64_t stamp = 0;
    if (recno == lastRec && (stamp = t.changeStamp()) == lastStamp) return lastImage;
    if (const char* p = t.cachedImage(recno, &stamp)) return remember(recno, stamp, p, true);
    if (heldRec == recno && heldStamp == stamp) return held.constData();
    lastRec = 0;  // `held` is read over
    held.resize(t.recordLength());
    heldStamp = stamp;
    heldRec = t.readRecords(recno, 1, held.data()) == 1 ? recno : 0;
    return heldRec ? remember(recno, stamp, held.constData(), false) : nullptr;
  }
  const char* remember(std::uint32_t recno, std::uint64_t stamp, const char* image,
                       bool inPages) {
    lastInPages = inPages;
    lastRec = recno;
    lastStamp = stamp;
    lastImage = image;
    return image;
  }
  bool deletedAt(std::uint32_t recno) {
    const char* p = hold(recno);
    return p && *p == '*';
  }
  // Along a tag the records lie anywhere in the file: asking the memory for the one a few
  // steps ahead lets its wait overlap the work on this one. The table keeps its pages in one
  // buffer laid out as the file (Table::cachedImage), so that record lies as far from the one
  // the step landed on as it does in the file: its address needs no look-up at every step. A
  // prefetch is a hint and never faults: a page the table has not read costs nothing.
  void prefetchAhead() {
    constexpr int kDistance = 6;
    if (lastRec != rec || !lastInPages) return;
    const std::uint32_t ahead = w->ahead(kDistance);
    if (!ahead) return;
    const std::uintptr_t at =
        std::uintptr_t(lastImage) +
        std::uintptr_t((std::int64_t(ahead) - std::int64_t(rec)) * recordLength);
    __builtin_prefetch(reinterpret_cast<const char*>(at));
    // A record may cross two cache lines.
    __builtin_prefetch(reinterpret_cast<const char*>(at + std::uintptr_t(recordLength) - 1));
  }

  bool fresh() const { return bufStamp == t.changeStamp(); }

  const char* cached(std::uint32_t recno, bool forward) {
    if (recno >= bufFirst && recno < bufFirst + bufCount && fresh())
      return buf.constData() + qsizetype(recno - bufFirst) * t.recordLength();
    const std::uint32_t rl = std::uint32_t(t.recordLength());
    const std::uint32_t chunk = std::max<std::uint32_t>(1, kReadAheadBytes / rl);
    bufStamp = t.changeStamp();
    const std::uint32_t count = t.recordCount();
    if (recno == 0 || recno > count) return nullptr;
    const std::uint32_t first = forward ? recno : (recno > chunk ? recno - chunk + 1 : 1);
    const std::uint32_t n = std::min(chunk, count - first + 1);
    buf.resize(qsizetype(n) * rl);
    bufFirst = first;
    landedRec = 0;
    bufCount = t.readRecords(first, n, buf.data());
    if (recno < bufFirst || recno >= bufFirst + bufCount) return nullptr;
    return buf.constData() + qsizetype(recno - bufFirst) * rl;
  }

  // Natural order: the first live record from `start` going in `dir`; 0 when none. The count
  // is read again from the file whenever the walk reaches the end it knew, so rows appended
  // meanwhile by anybody are seen. Deleted rows are skipped inside the block read ahead.
  std::uint32_t knownCount = 0;
  std::uint32_t naturalFrom(std::int64_t start, int dir) {
    if (dir < 0 || start > knownCount) knownCount = t.recordCount();
    const qsizetype rl = t.recordLength();
    for (std::int64_t r = start; r >= 1;) {
      if (r > knownCount) {
        knownCount = t.recordCount();
        if (r > knownCount) break;
      }
      const char* p = cached(std::uint32_t(r), dir > 0);
      if (!p) return 0;
      // Within the block: [bufFirst, bufFirst + bufCount), capped by the count known.
      const std::int64_t lo = bufFirst,
                         hi = std::min<std::int64_t>(bufFirst + bufCount - 1, knownCount);
      for (; r >= lo && r <= hi; r += dir, p += dir * rl)
        if (*p != '*') {
          landed = p;
          landedRec = std::uint32_t(r);
          return landedRec;
        }
    }
    return 0;
  }

  bool aboveTo(const QByteArray& key) const {
    return hasTo && mdx()->compareKeys(tag, key.constData(), toKey.constData(), toLen) > 0;
  }
  bool belowFrom(const QByteArray& key) const {
    return hasFrom && mdx()->compareKeys(tag, key.constData(), fromKey.constData(), fromLen) < 0;
  }
  bool settleForward() {
    while (w->valid()) {
      if (hasTo && aboveTo(QByteArray::fromRawData(w->keyData(), curKeyLength()))) return false;
      if (!deletedAt(w->recno())) return true;
      if (!w->next()) return false;
    }
    return false;
  }
  bool settleBackward() {
    while (w->valid()) {
      if (hasFrom && belowFrom(QByteArray::fromRawData(w->keyData(), curKeyLength())))
        return false;
      if (!deletedAt(w->recno())) return true;
      if (!w->prior()) return false;
    }
    return false;
  }
  int curKeyLength() const { return keyLength; }
  void takeWalkerPosition() {
    rec = w->recno();
    // Copied rather than shared, so that the walker's next step reuses its buffer.
    if (curKey.size() != curKeyLength()) curKey.resize(curKeyLength());
    std::memcpy(curKey.data(), w->keyData(), size_t(curKey.size()));
    eof = bof = false;
  }
  // Puts the walker back on the current entry; false when that entry is gone (the key changed
  // or the record left the tag) and the walker stands on the entry that follows it instead.
  bool realign() {
    if (w->valid() && w->recno() == rec && curKey.size() == curKeyLength() &&
        std::memcmp(w->keyData(), curKey.constData(), size_t(curKey.size())) == 0)
      return true;
    if (w->seekEntry(curKey, rec)) return true;
    w->seek(curKey, int(curKey.size()));
    return false;
  }
  void setEmpty() {
    rec = 0;
    curKey.clear();
    eof = bof = true;
  }

  bool first() {
    if (tag < 0) {
      knownCount = 0;
      const std::uint32_t r = naturalFrom(1, 1);
      if (!r) {
        setEmpty();
        return false;
      }
      rec = r;
      eof = bof = false;
      return true;
    }
    const bool ok = (hasFrom ? w->seek(fromKey, fromLen) : w->first()) && settleForward();
    if (!ok) {
      setEmpty();
      return false;
    }
    takeWalkerPosition();
    return true;
  }

  bool last() {
    if (tag < 0) {
      const std::uint32_t r = naturalFrom(t.recordCount(), -1);
      if (!r) {
        setEmpty();
        return false;
      }
      rec = r;
      eof = bof = false;
      return true;
    }
    bool ok;
    if (hasTo && w->seek(toKey, toLen)) {
      while (w->valid() &&
             mdx()->compareKeys(tag, w->key().constData(), toKey.constData(), toLen) == 0)
        w->next();
      ok = w->valid() ? w->prior() : w->last();
    } else {
      ok = w->last();
    }
    ok = ok && settleBackward();
    if (!ok) {
      setEmpty();
      return false;
    }
    takeWalkerPosition();
    return true;
  }

  bool next() {
    if (rec == 0) return first();
    if (tag < 0) {
      const std::uint32_t r = naturalFrom(std::int64_t(rec) + 1, 1);
      if (!r) {
        eof = true;
        return false;
      }
      rec = r;
      eof = bof = false;
      return true;
    }
    const bool exact = realign();
    bool ok = w->valid();
    if (ok && exact) ok = w->next();
    ok = ok && settleForward();
    if (!ok) {
      eof = true;
      realign();
      return false;
    }
    takeWalkerPosition();
    prefetchAhead();
    return true;
  }

  bool prior() {
    if (rec == 0) return last();
    if (tag < 0) {
      const std::uint32_t r = naturalFrom(std::int64_t(rec) - 1, -1);
      if (!r) {
        bof = true;
        return false;
      }
      rec = r;
      eof = bof = false;
      return true;
    }
    realign();
    bool ok = w->valid() ? w->prior() : w->last();
    ok = ok && settleBackward();
    if (!ok) {
      bof = true;
      realign();
      return false;
    }
    takeWalkerPosition();
    return true;
  }

  void requireTag(const char* what) const {
    if (tag < 0) throw errors::noActiveTag(t.name(), QString::fromLatin1(what));
  }

  // The key a search looks for, in `sought` (its storage reused from one search to the next). A
  // text, or a list joined as the expression joins its fields, is taken without the blanks that
  // pad it and made into key bytes straight from its characters.
  mutable QByteArray sought;
  const QByteArray& keyFor(const QVariant& value, int* prefix) const {
    QString joined;
    QStringView v;
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
      const QVariantList list = value.toList();
      const QStringList parts = splitPlus(mdx()->tag(tag).def.expression);
      for (int i = 0; i < list.size() && i < parts.size(); ++i) {
        const bool lastGiven = i == list.size() - 1 || i == parts.size() - 1;
        joined += formatPart(t, parts[i], list[i], !lastGiven);
      }
      v = joined;
    } else if (value.typeId() == QMetaType::QString) {
      v = *static_cast<const QString*>(value.constData());  // read where the value holds it
    } else {
      sought = mdx()->searchKey(tag, value, prefix);
      return sought;
    }
    return textKey(v, prefix);
  }
  const QByteArray& textKey(QStringView v, int* prefix) const {
    while (v.endsWith(u' ') || v.endsWith(QChar(0))) v.chop(1);
    *prefix = mdx()->textSearchKey(tag, v, sought);
    return sought;
  }

  // The first row whose key is not before `k` (compared over `prefix` bytes).
  void nearest(const QByteArray& k, int prefix) {
    if (hasFrom &&
        mdx()->compareKeys(tag, k.constData(), fromKey.constData(), std::min(prefix, fromLen)) < 0) {
      first();
      return;
    }
    if (w->seek(k, prefix) && settleForward()) {
      takeWalkerPosition();
      return;
    }
    if (last()) eof = true;
  }
};

Cursor::Cursor(Table& table, const QString& tag) : d(std::make_unique<Impl>(table)) {
  if (!tag.isEmpty()) setTag(tag);
}

Cursor::~Cursor() = default;

Table& Cursor::table() const { return d->t; }
const QString& Cursor::tag() const { return d->tagName; }

void Cursor::setTag(const QString& tag) {
  d->hasFrom = d->hasTo = false;
  if (tag.isEmpty()) {
    d->tag = -1;
    d->w.reset();
    d->tagName.clear();
    d->curKey.clear();
    return;
  }
  MdxFile* mdx = d->mdx();
  const int idx = mdx ? mdx->tagIndex(tag) : -1;
  if (idx < 0) throw errors::noSuchTag(d->t.name(), tag);
  d->tag = idx;
  d->keyLength = mdx->tag(idx).keyLength;
  d->tagName = mdx->tag(idx).def.name;
  d->w = mdx->walker(idx);
  if (d->rec == 0) return;
  // Keep the current record; when the tag leaves it out, stand on the entry that follows its key.
  const QByteArray key = mdx->keyOf(idx, d->t.read(d->rec).raw());
  d->curKey = key;
  if (d->w->seekEntry(key, d->rec)) return;
  if (d->w->seek(key, int(key.size())) && d->settleForward())
    d->takeWalkerPosition();
  else if (!d->last())
    return;
  else
    d->eof = true;
}

bool Cursor::first() { return d->first(); }
bool Cursor::last() { return d->last(); }
bool Cursor::next() { return d->next(); }
bool Cursor::prior() { return d->prior(); }

int Cursor::skip(int n) {
  int moved = 0;
  for (; n > 0 && d->next(); --n) ++moved;
  for (; n < 0 && d->prior(); ++n) ++moved;
  return moved;
}

bool Cursor::eof() const { return d->eof; }
bool Cursor::bof() const { return d->bof; }
std::uint32_t Cursor::recno() const { return d->rec; }

Record Cursor::record() const {
  if (d->rec == 0) throw errors::noCurrentRecord(d->t.name());
  if (d->tag < 0) {
    if (const char* p = d->current()) return d->t.recordFromRaw(d->rec, p);
  } else if (const char* p = d->hold(d->rec)) {
    return d->t.recordFromRaw(d->rec, p);
  }
  return d->t.read(d->rec);
}

void Cursor::readRecord(Record& into) const { d->t.recordFromRaw(d->rec, rawRecord(), into); }

const char* Cursor::rawRecord() const {
  if (d->rec == 0) throw errors::noCurrentRecord(d->t.name());
  if (d->tag < 0) {
    if (const char* p = d->current()) return p;
  } else if (const char* p = d->hold(d->rec)) {
    return p;
  }
  d->heldRec = d->lastRec = 0;
  d->held = d->t.read(d->rec).raw();  // throws: the record is not in the file
  return d->held.constData();
}

bool Cursor::goTo(std::uint32_t recno) {
  if (recno == 0 || recno > d->t.recordCount() || d->deletedAt(recno)) return false;
  if (d->tag < 0) {
    d->rec = recno;
    d->eof = d->bof = false;
    return true;
  }
  const char* image = d->hold(recno);
  const QByteArray key =
      d->mdx()->keyOf(d->tag, image ? QByteArray::fromRawData(image, d->t.recordLength())
                                    : d->t.read(recno).raw());
  if (d->aboveTo(key) || d->belowFrom(key)) return false;
  if (!d->w->seekEntry(key, recno)) {
    if (d->rec) d->realign();
    return false;
  }
  d->takeWalkerPosition();
  return true;
}

bool Cursor::findKey(const QVariant& key) {
  d->requireTag("buscar");
  int prefix = 0;
  const QByteArray& k = d->keyFor(key, &prefix);
  MdxFile* mdx = d->mdx();
  if (d->w->seek(k, prefix)) {
    // The walker's key where it stands, read in place: a search makes no copy of it.
    while (d->w->valid() && mdx->compareKeys(d->tag, d->w->keyData(), k.constData(), prefix) == 0) {
      const QByteArray found = QByteArray::fromRawData(d->w->keyData(), d->curKeyLength());
      if (d->aboveTo(found)) break;
      if (!d->belowFrom(found) && !d->deletedAt(d->w->recno())) {
        d->takeWalkerPosition();
        return true;
      }
      if (!d->w->next()) break;
    }
  }
  if (d->rec) d->realign();
  return false;
}

void Cursor::findNearest(const QVariant& key) {
  d->requireTag("buscar");
  int prefix = 0;
  const QByteArray& k = d->keyFor(key, &prefix);
  d->nearest(k, prefix);
}

void Cursor::findNearestText(QStringView key) {
  d->requireTag("buscar");
  int prefix = 0;
  const QByteArray& k = d->textKey(key, &prefix);
  d->nearest(k, prefix);
}

void Cursor::setRange(const QVariant& from, const QVariant& to) {
  d->requireTag("un rango");
  d->hasFrom = !from.isNull();
  d->hasTo = !to.isNull();
  if (d->hasFrom) d->fromKey = d->keyFor(from, &d->fromLen);
  if (d->hasTo) d->toKey = d->keyFor(to, &d->toLen);
  d->first();
}

void Cursor::cancelRange() { d->hasFrom = d->hasTo = false; }

QVector<std::uint32_t> Cursor::snapshot() {
  const std::uint32_t savedRec = d->rec;
  const QByteArray savedKey = d->curKey;
  const bool savedEof = d->eof, savedBof = d->bof;
  QVector<std::uint32_t> out;
  for (bool ok = d->first(); ok; ok = d->next()) out.append(d->rec);
  d->rec = savedRec;
  d->curKey = savedKey;
  d->eof = savedEof;
  d->bof = savedBof;
  if (d->tag >= 0 && savedRec) d->realign();
  return out;
}

}  // namespace tav::dbf
