#include "core/IniFile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/FileLock.h"
#include "core/Files.h"
#include "core/PlainFile.h"

namespace tav::core {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

enum class Kind : std::uint8_t { Other, Section, Key };
enum class End : std::uint8_t { None, Lf, CrLf };

QByteArrayView endBytes(End e) {
  return e == End::CrLf ? QByteArrayView("\r\n") : e == End::Lf ? QByteArrayView("\n") : QByteArrayView();
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

QString trimmed(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.mid(b, e - b).toString();
}

// [from, to) of `s` without the blanks around it.
void trim(QByteArrayView s, qsizetype& from, qsizetype& to) {
  while (from < to && isBlank(s[from])) ++from;
  while (to > from && isBlank(s[to - 1])) --to;
}

// One line of the file. A line read keeps only where its bytes lie in the file as read; a line
// written keeps bytes of its own. Both code pages keep every ASCII byte as that character, and
// the characters that shape a line ('[', ']', '=', ';' and the blanks) are ASCII, so a line is
// parsed on its bytes and only the names and values asked for are decoded.
struct Line {
  qsizetype start = 0;  // in Document::data, for a line read
  QByteArray own;       // the bytes of a line written (then `owned`)
  bool owned = false;
  std::uint32_t length = 0;  // bytes of the line, without its line end
  End end = End::None;
  Kind kind = Kind::Other;
  // Within the line: the section name or key, and the key's value, trimmed.
  std::uint32_t nameFrom = 0, nameTo = 0, valueFrom = 0, valueTo = 0;
};

// The keys of one section, folded for comparison, to the line of the first of each name: an
// open-addressed table of (hash, line) pairs. A table of folded strings costs an allocation and
// a node per key, and a section of a few hundred thousand keys (a DOC.INI grown to megabytes under
// one heading) spent most of its reading building and freeing them; here a key costs eight bytes,
// and a name is decoded and folded only to tell apart two keys whose hashes are equal.
class KeyIndex {
 public:
  // `sameName(line, folded)`: whether the key of `line` folds to `folded`.
  using SameName = std::function<bool(qsizetype, const QString&)>;

  explicit KeyIndex(size_t keys) { resize(keys); }

  // The line of the first key of that name (folded), or -1.
  qsizetype find(const QString& folded, quint32 hash, const SameName& same) const {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.line == 0) return -1;
      if (s.hash == hash && same(qsizetype(s.line - 1), folded)) return qsizetype(s.line - 1);
    }
  }
  // Adds the key at `line` unless a key of that name is there already (the first one counts).
  void insert(const QString& folded, quint32 hash, qsizetype line, const SameName& same) {
    if (find(folded, hash, same) >= 0) return;
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place(hash, quint32(line + 1));
    ++count_;
  }
  // Adds a key known to be the first of its name.
  void insertNew(quint32 hash, qsizetype line) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place(hash, quint32(line + 1));
    ++count_;
  }

 private:
  struct Slot {
    quint32 hash = 0;
    quint32 line = 0;  // the line + 1; 0: empty
  };
  void resize(size_t keys) {
    size_t n = 16;
    while (n < keys * 2) n *= 2;
    slots_.assign(n, Slot{});
    mask_ = n - 1;
  }
  void place(quint32 hash, quint32 line) {
    size_t i = hash & mask_;
    while (slots_[i].line != 0) i = (i + 1) & mask_;
    slots_[i] = {hash, line};
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    resize(old.size());
    for (const Slot& s : old)
      if (s.line != 0) place(s.hash, s.line);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0, count_ = 0;
};

quint32 keyHash(QStringView folded) { return IniFile::keyHash(folded); }

// One section of the file: its header line and every line up to the next header. The lines
// before the first header make a block without a header.
struct Block {
  std::vector<Line> lines;  // lines[0] is the header when `header`
  bool header = false;
  QString folded;  // the section name folded for comparison
  // Its keys; built when first asked for, so that a file read for a few keys does not fold every
  // key of every section.
  mutable std::optional<KeyIndex> index;
  mutable int lookups = 0;  // keys looked up in it
};

// The whole file as sections of lines. Every byte sequence parses: odd lines are kept as they
// are. Lookups go through indexes, so that reading or writing many keys of a large file costs
// one pass over it, not one pass per key; a line costs no memory of its own until it is changed.
struct Document {
  bool utf8 = false;   // the file starts with a UTF-8 byte-order mark
  End newEnd = End::CrLf;  // line end of new lines: the file's own, CRLF for a new file
  QByteArray original;     // the file as read
  QByteArrayView data;     // `original` without its byte-order mark
  std::vector<Block> blocks = std::vector<Block>(1);  // blocks[0]: the lines before any section
  QHash<QString, size_t> first;  // folded section name -> its first block

  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;

  QString decodeText(QByteArrayView bytes) const {
    return utf8 ? QString::fromUtf8(bytes) : decode(CodePage::Cp1252, bytes.data(), bytes.size());
  }
  QByteArray encodeText(const QString& text) const {
    return utf8 ? text.toUtf8() : encode(CodePage::Cp1252, text);
  }

  QByteArrayView bytes(const Line& line) const {
    return line.owned ? QByteArrayView(line.own) : data.sliced(line.start, line.length);
  }
  QString name(const Line& line) const {
    return decodeText(bytes(line).sliced(line.nameFrom, line.nameTo - line.nameFrom));
  }
  QString value(const Line& line) const {
    return decodeText(bytes(line).sliced(line.valueFrom, line.valueTo - line.valueFrom));
  }

  static void parse(QByteArrayView text, Line& line) {
    line.kind = Kind::Other;
    qsizetype from = 0, to = text.size();
    trim(text, from, to);
    if (from == to || text[from] == ';') return;
    if (text[from] == '[') {
      const qsizetype close = text.sliced(from, to - from).lastIndexOf(']') + from;
      if (close > from) {
        qsizetype nameFrom = from + 1, nameTo = close;
        trim(text, nameFrom, nameTo);
        line.kind = Kind::Section;
        line.nameFrom = std::uint32_t(nameFrom);
        line.nameTo = std::uint32_t(nameTo);
        return;
      }
      // No closing bracket: not a section; read like any other line.
    }
    const qsizetype eq = text.sliced(from, to - from).indexOf('=');
    if (eq <= 0) return;
    qsizetype keyFrom = from, keyTo = from + eq;
    trim(text, keyFrom, keyTo);
    if (keyFrom == keyTo) return;
    qsizetype valueFrom = from + eq + 1, valueTo = to;
    trim(text, valueFrom, valueTo);
    line.kind = Kind::Key;
    line.nameFrom = std::uint32_t(keyFrom);
    line.nameTo = std::uint32_t(keyTo);
    line.valueFrom = std::uint32_t(valueFrom);
    line.valueTo = std::uint32_t(valueTo);
  }

  Line makeLine(const QString& text) const {
    Line line;
    line.own = encodeText(text);
    line.owned = true;
    line.length = std::uint32_t(line.own.size());
    line.end = newEnd;
    parse(line.own, line);
    return line;
  }

  // The hash of the key of `line`, folded. A name of ASCII letters, digits and signs (nearly
  // every key) is folded on its bytes, with no string made for it.
  quint32 keyHash(const Line& line) const {
    const QByteArrayView n = bytes(line).sliced(line.nameFrom, line.nameTo - line.nameFrom);
    QVarLengthArray<char16_t, 64> folded;
    for (const char c : n) {
      if (quint8(c) >= 0x80) return ::tav::core::keyHash(name(line).toCaseFolded());
      folded.append(char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    }
    return ::tav::core::keyHash(QStringView(folded.constData(), folded.size()));
  }
  KeyIndex::SameName sameName(const Block& b) const {
    return [this, &b](qsizetype i, const QString& folded) {
      return name(b.lines[size_t(i)]).toCaseFolded() == folded;
    };
  }

  const KeyIndex& keys(const Block& b) const {
    if (!b.index) {
      size_t count = 0;
      for (const Line& line : b.lines) count += line.kind == Kind::Key;
      b.index.emplace(count);
      const auto same = sameName(b);
      for (qsizetype i = b.header ? 1 : 0; i < qsizetype(b.lines.size()); ++i)
        if (b.lines[i].kind == Kind::Key) {
          const Line& line = b.lines[size_t(i)];
          const quint32 hash = keyHash(line);
          // (Decoded and folded only here, for a name the section may hold twice.)
          if (b.index->find({}, hash, [](qsizetype, const QString&) { return true; }) < 0)
            b.index->insertNew(hash, i);
          else
            b.index->insert(name(line).toCaseFolded(), hash, i, same);
        }
    }
    return *b.index;
  }
  // The first line of the key, or -1. The first key looked up in a section is found by going
  // through its lines in order; the index is built for the next: a file read or written for one
  // key of a large section does not index all of it.
  qsizetype find(const Block& b, const QString& key) const {
    const QString folded = key.toCaseFolded();
    const quint32 hash = ::tav::core::keyHash(folded);
    if (b.index || b.lookups++ > 0) return keys(b).find(folded, hash, sameName(b));
    for (qsizetype i = b.header ? 1 : 0; i < qsizetype(b.lines.size()); ++i) {
      const Line& line = b.lines[size_t(i)];
      if (line.kind == Kind::Key && keyHash(line) == hash && name(line).toCaseFolded() == folded)
        return i;
    }
    return -1;
  }
  static bool hasKeys(const Block& b) {
    return std::any_of(b.lines.begin(), b.lines.end(),
                       [](const Line& line) { return line.kind == Kind::Key; });
  }
  // Indexes the key just put at line `i` of `b` (when `b` has an index).
  void indexKey(Block& b, qsizetype i) const {
    if (!b.index) return;
    b.index->insert(name(b.lines[size_t(i)]).toCaseFolded(), keyHash(b.lines[size_t(i)]), i,
                    sameName(b));
  }
  static qsizetype lastKey(const Block& b) {
    for (qsizetype i = qsizetype(b.lines.size()) - 1; i > 0; --i)
      if (b.lines[i].kind == Kind::Key) return i;
    return 0;
  }

  // Adds a parsed line at the end of the file.
  void add(Line&& line) {
    if (line.kind == Kind::Section) {
      Block b;
      b.header = true;
      b.folded = name(line).toCaseFolded();
      if (!first.contains(b.folded)) first.insert(b.folded, blocks.size());
      b.lines.push_back(std::move(line));
      blocks.push_back(std::move(b));
    } else {
      Block& b = blocks.back();
      const bool key = line.kind == Kind::Key;
      b.lines.push_back(std::move(line));
      if (key) indexKey(b, qsizetype(b.lines.size()) - 1);
    }
  }

  QByteArray bytes() const {
    QByteArray out;
    out.reserve(original.size() + 256);
    if (utf8) out = kBom;
    for (const Block& b : blocks)
      for (const Line& l : b.lines) out.append(bytes(l)).append(endBytes(l.end));
    return out;
  }

  // The first section of that name, or null.
  const Block* section(const QString& name) const {
    auto it = first.constFind(name.toCaseFolded());
    return it == first.constEnd() ? nullptr : &blocks[*it];
  }
  Block* section(const QString& name) {
    return const_cast<Block*>(std::as_const(*this).section(name));
  }

  const Line* key(const QString& sectionName, const QString& keyName) const {
    const Block* b = section(sectionName);
    if (!b) return nullptr;
    const qsizetype i = find(*b, keyName);
    return i < 0 ? nullptr : &b->lines[i];
  }

  // The last line of the file still in it, or null.
  Line* lastLine() {
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
      if (!b->lines.empty()) return &b->lines.back();
    return nullptr;
  }

  // Gives a line a line end, so that a line can follow it.
  void endLine(Line& line) const {
    if (line.end == End::None) line.end = newEnd;
  }
};

// `found`: whether the file was there. Throws IoError when it cannot be read, and when something
// else than a plain file is at its name (never followed nor waited on).
Document load(const QString& path, bool* found = nullptr) {
  Document doc;
  std::optional<QByteArray> bytes = readPlainFile(path);
  if (found) *found = bytes.has_value();
  if (!bytes) return doc;
  doc.original = std::move(*bytes);
  doc.data = doc.original;
  if (doc.original.startsWith(kBom)) {
    doc.utf8 = true;
    doc.data = doc.data.sliced(kBom.size());
  }
  const QByteArrayView data = doc.data;
  bool firstLine = true;
  qsizetype start = 0;
  while (start < data.size()) {
    const qsizetype nl = data.indexOf('\n', start);
    Line line;
    line.start = start;
    if (nl < 0) {
      line.length = std::uint32_t(data.size() - start);
      start = data.size();
    } else {
      qsizetype end = nl;
      if (end > start && data[end - 1] == '\r') --end;
      line.length = std::uint32_t(end - start);
      line.end = end < nl ? End::CrLf : End::Lf;
      start = nl + 1;
    }
    if (firstLine && line.end != End::None) doc.newEnd = line.end;
    firstLine = false;
    Document::parse(data.sliced(line.start, line.length), line);
    doc.add(std::move(line));
  }
  return doc;
}

// Reading never throws: an unreadable file reads as an empty one, like a missing file.
Document loadForRead(const QString& path) {
  try {
    return load(path);
  } catch (const IoError&) {
    return {};
  }
}

void save(const QString& path, const Document& doc) {
  const QByteArray after = doc.bytes();
  if (after == doc.original) return;
  try {
    replacePlainFile(path, after);
  } catch (const IoError&) {
    throw IoError(QStringLiteral("No se puede escribir en el fichero «%1».").arg(path));
  }
}

bool parseInteger(const QString& text, int* out) {
  QStringView s(text);
  bool negative = false;
  if (s.startsWith(u'+') || s.startsWith(u'-')) {
    negative = s.front() == u'-';
    s = s.mid(1);
  }
  int base = 10;
  if (s.startsWith(u'$')) {
    base = 16;
    s = s.mid(1);
  } else if (s.startsWith(u"0x", Qt::CaseInsensitive)) {
    base = 16;
    s = s.mid(2);
  }
  if (s.isEmpty() || s.size() > 20) return false;
  qint64 value = 0;
  for (QChar c : s) {
    const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                      : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f'
                          ? c.toLower().unicode() - 'a' + 10
                          : -1;
    if (digit < 0) return false;
    value = value * base + digit;
    if (value > qint64(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    return false;
  *out = static_cast<int>(value);
  return true;
}

// Whether `name` was not yet in `seen` (compared without regard to case); adds it.
bool addOnce(QSet<QString>& seen, const QString& name) {
  const qsizetype before = seen.size();
  seen.insert(name.toCaseFolded());
  return seen.size() != before;
}

QString withoutQuotes(const QString& value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front()) {
    return value.mid(1, value.size() - 2);
  }
  return value;
}

}  // namespace

namespace {

void writeKey(Document& doc, const QString& sectionName, const QString& keyName,
              const QString& value) {
  QString text = value;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
      .replace(u'\r', u' ')
      .replace(u'\n', u' ');
  Block* b = doc.section(sectionName);
  if (!b) {
    if (Line* last = doc.lastLine()) {
      doc.endLine(*last);
      if (last->kind != Kind::Other || !trimmed(doc.decodeText(doc.bytes(*last))).isEmpty())
        doc.add(doc.makeLine({}));
    }
    doc.add(doc.makeLine(u'[' + sectionName + u']'));
    doc.add(doc.makeLine(keyName + u'=' + text));
    return;
  }
  if (const qsizetype i = doc.find(*b, keyName); i >= 0) {
    // Keep the key as the file spells it, and the line's own line end.
    Line& line = b->lines[i];
    Line changed = doc.makeLine(doc.name(line) + u'=' + text);
    changed.end = line.end;
    line = std::move(changed);
    return;
  }
  // After the last key of the section: only lines that are not keys move, so the index of the
  // section's keys stays right.
  const qsizetype after = Document::lastKey(*b);
  doc.endLine(b->lines[after]);
  b->lines.insert(b->lines.begin() + after + 1, doc.makeLine(keyName + u'=' + text));
  doc.indexKey(*b, after + 1);
}

void eraseSectionLines(Document& doc, const QString& name) {
  const QString folded = name.toCaseFolded();
  if (!doc.first.contains(folded)) return;
  std::erase_if(doc.blocks, [&](const Block& b) { return b.header && b.folded == folded; });
  doc.first.clear();
  for (size_t i = 1; i < doc.blocks.size(); ++i)
    if (!doc.first.contains(doc.blocks[i].folded)) doc.first.insert(doc.blocks[i].folded, i);
}

void deleteKeyLines(Document& doc, const QString& sectionName, const QString& keyName) {
  Block* b = doc.section(sectionName);
  if (!b || doc.find(*b, keyName) < 0) return;
  const QString folded = keyName.toCaseFolded();
  std::erase_if(b->lines, [&](const Line& line) {
    return line.kind == Kind::Key && doc.name(line).toCaseFolded() == folded;
  });
  b->index.reset();
}

}  // namespace

// What the snapshot holds: the file as it was read.
struct IniFile::Snapshot::Data {
  Document doc;
};

IniFile::Snapshot::Snapshot(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

IniFile::Snapshot IniFile::snapshot() const {
  auto data = std::make_shared<Snapshot::Data>();
  data->doc = loadForRead(path_);
  return Snapshot(std::move(data));
}

QString IniFile::Snapshot::readString(const QString& section, const QString& key,
                                      const QString& defaultValue) const {
  const Line* line = data_->doc.key(trimmed(section), trimmed(key));
  return line ? withoutQuotes(data_->doc.value(*line)) : defaultValue;
}

int IniFile::Snapshot::readInteger(const QString& section, const QString& key,
                                   int defaultValue) const {
  int value = 0;
  return parseInteger(readString(section, key), &value) ? value : defaultValue;
}

bool IniFile::Snapshot::readBool(const QString& section, const QString& key,
                                 bool defaultValue) const {
  int value = 0;
  return parseInteger(readString(section, key), &value) ? value != 0 : defaultValue;
}

QStringList IniFile::Snapshot::sections() const {
  QStringList out;
  QSet<QString> seen;
  for (const Block& b : data_->doc.blocks)
    if (b.header) {
      const QString name = data_->doc.name(b.lines.front());
      if (addOnce(seen, name)) out << name;
    }
  return out;
}

QStringList IniFile::Snapshot::keys(const QString& section) const {
  QStringList out;
  const Block* b = data_->doc.section(trimmed(section));
  if (!b) return out;
  QSet<QString> seen;
  for (size_t i = 1; i < b->lines.size(); ++i) {
    const Line& line = b->lines[i];
    if (line.kind != Kind::Key) continue;
    const QString name = data_->doc.name(line);
    if (addOnce(seen, name)) out << name;
  }
  return out;
}

bool IniFile::Snapshot::sectionExists(const QString& section) const {
  const Block* b = data_->doc.section(trimmed(section));
  return b && Document::hasKeys(*b);
}

bool IniFile::Snapshot::valueExists(const QString& section, const QString& key) const {
  return data_->doc.key(trimmed(section), trimmed(key)) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
  return snapshot().readString(section, key, defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
  return snapshot().readInteger(section, key, defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
  return snapshot().readBool(section, key, defaultValue);
}

QStringList IniFile::sections() const { return snapshot().sections(); }
QStringList IniFile::keys(const QString& section) const { return snapshot().keys(section); }
bool IniFile::sectionExists(const QString& section) const {
  return snapshot().sectionExists(section);
}
bool IniFile::valueExists(const QString& section, const QString& key) const {
  return snapshot().valueExists(section, key);
}

void IniFile::apply(const QList<Change>& changes) {
  // Read, change and replace under a lock beside the file: two workstations saving the same
  // file at once would otherwise each write back the file as it read it, losing the other's keys.
  FileLock lock(path_ + QStringLiteral(".lck"));
  switch (lock.tryLock(kLockWaitMs)) {
    case FileLock::Result::Locked:
      break;
    case FileLock::Result::Busy:
      throw IoError(
          QStringLiteral("Otro puesto está guardando el fichero «%1». Inténtelo de nuevo.")
              .arg(path_));
    case FileLock::Result::Error:
      throw IoError(QStringLiteral("No se puede escribir en el fichero «%1».").arg(path_));
  }
  bool exists = false;
  Document doc = load(path_, &exists);
  for (const Change& c : changes) {
    const QString sectionName = trimmed(c.section);
    const QString keyName = trimmed(c.key);
    switch (c.kind) {
      case Change::Kind::Write:
        if (!sectionName.isEmpty() && !keyName.isEmpty())
          writeKey(doc, sectionName, keyName, c.value);
        break;
      case Change::Kind::EraseSection:
        eraseSectionLines(doc, sectionName);
        break;
      case Change::Kind::DeleteKey:
        deleteKeyLines(doc, sectionName, keyName);
        break;
    }
  }
  // Erasing from a missing file creates nothing.
  if (!exists && doc.lastLine() == nullptr) return;
  save(path_, doc);
}

void IniFile::check() const { load(path_); }

quint32 IniFile::keyHash(QStringView foldedName) { return quint32(qHash(foldedName, 0)); }

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  apply({Change::write(section, key, value)});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section) {
  if (!QFile::exists(path_)) return;
  apply({Change::eraseSection(section)});
}

void IniFile::deleteKey(const QString& section, const QString& key) {
  if (!QFile::exists(path_)) return;
  apply({Change::deleteKey(section, key)});
}

}  // namespace tav::core
