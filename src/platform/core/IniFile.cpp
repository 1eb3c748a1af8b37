#include "core/IniFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/FileLock.h"
#include "core/Files.h"
#include "core/PlainFile.h"

namespace tav::core {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

std::atomic<IniFile::SizeCheckedHook> sizeCheckedHook{nullptr};

// Memory for what grows with the file: its bytes, its lines, a section's index. Memory first
// touched costs a fault for every 4 KB page, and on some machines (virtual ones above all) that
// costs more than parsing the lines in the page: an array of megabytes asks for huge pages where
// the system gives them (a fault per 2 MB), so that a large file costs the same per KB as a small
// one, whose arrays come from memory the program already uses.
template <class T>
struct LargeAllocator {
  using value_type = T;
  static constexpr size_t kLarge = size_t(2) << 20;

  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}

  static size_t mapped(size_t n) { return (n * sizeof(T) + kLarge - 1) & ~(kLarge - 1); }
  T* allocate(size_t n) {
    if (n * sizeof(T) < kLarge) return std::allocator<T>().allocate(n);
    void* p =
        ::mmap(nullptr, mapped(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, mapped(n), MADV_HUGEPAGE);
#endif
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < kLarge)
      std::allocator<T>().deallocate(p, n);
    else
      ::munmap(p, mapped(n));
  }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};
template <class T>
using LargeArray = std::vector<T, LargeAllocator<T>>;

enum class Kind : std::uint8_t { Other, Section, Key };
enum class End : std::uint8_t { None, Lf, CrLf };

QByteArrayView endBytes(End e) {
  return e == End::CrLf ? QByteArrayView("\r\n")
         : e == End::Lf ? QByteArrayView("\n")
                        : QByteArrayView();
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
// written keeps where its bytes lie among the document's lines written. Both code pages keep
// every ASCII byte as that character, and the characters that shape a line ('[', ']', '=', ';'
// and the blanks) are ASCII, so a line is parsed on its bytes and only the names and values
// asked for are decoded. A line is 32 plain bytes: a file of a million lines holds them in one
// allocation per section, moved as plain memory.
struct Line {
  qsizetype start = 0;       // in Document::data (a line read) or Document::written (`owned`)
  std::uint32_t length = 0;  // bytes of the line, without its line end
  // Within the line: the section name or key, and the key's value, trimmed.
  std::uint32_t nameFrom = 0, nameTo = 0, valueFrom = 0, valueTo = 0;
  End end = End::None;
  Kind kind = Kind::Other;
  bool owned = false;
};
static_assert(sizeof(Line) == 32 && std::is_trivially_copyable_v<Line>);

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
    LargeArray<Slot> old = std::move(slots_);
    resize(old.size());
    for (const Slot& s : old)
      if (s.line != 0) place(s.hash, s.line);
  }

  LargeArray<Slot> slots_;
  size_t mask_ = 0, count_ = 0;
};

quint32 keyHash(QStringView folded) { return IniFile::keyHash(folded); }

// One section of the file: its header line and every line up to the next header. The lines
// before the first header make a block without a header.
struct Block {
  LargeArray<Line> lines;  // lines[0] is the header when `header`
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
  bool utf8 = false;                // the file starts with a UTF-8 byte-order mark
  End newEnd = End::CrLf;           // line end of new lines: the file's own, CRLF for a new file
  LargeArray<char> original;        // the file as read
  QByteArrayView data;              // `original` without its byte-order mark
  std::vector<QByteArray> written;  // the bytes of the lines written (Line::owned)
  std::vector<Block> blocks = std::vector<Block>(1);  // blocks[0]: the lines before any section
  QHash<QString, size_t> first;                       // folded section name -> its first block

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
    return line.owned ? QByteArrayView(written[size_t(line.start)])
                      : data.sliced(line.start, line.length);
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

  Line makeLine(const QString& text) {
    Line line;
    line.start = qsizetype(written.size());
    written.push_back(encodeText(text));
    line.owned = true;
    line.length = std::uint32_t(written.back().size());
    line.end = newEnd;
    parse(written.back(), line);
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

  // Adds a section at the end of the file, its list made for `lines` lines.
  void addSection(const Line& header, size_t lines = 1) {
    Block& b = blocks.emplace_back();
    b.header = true;
    b.folded = name(header).toCaseFolded();
    if (!first.contains(b.folded)) first.insert(b.folded, blocks.size() - 1);
    b.lines.reserve(lines);
    b.lines.push_back(header);
  }
  // Adds a parsed line at the end of the file.
  void add(const Line& line) {
    if (line.kind == Kind::Section) return addSection(line);
    Block& b = blocks.back();
    b.lines.push_back(line);
    if (line.kind == Kind::Key) indexKey(b, qsizetype(b.lines.size()) - 1);
  }

  // Whether `line` (its place in `data` only) is a section's header: the test that counts the
  // lines of each section before they are parsed.
  static bool startsSection(QByteArrayView data, Line& line) {
    const QByteArrayView text = data.sliced(line.start, line.length);
    qsizetype from = 0;
    while (from < text.size() && isBlank(text[from])) ++from;
    if (from == text.size() || text[from] != '[') return false;
    parse(text, line);
    return line.kind == Kind::Section;
  }

  // Calls `piece` with the bytes of the file as it now is, a piece at a time, in file order.
  template <class F>
  void forEachPiece(F&& piece) const {
    if (utf8) piece(QByteArrayView(kBom));
    for (const Block& b : blocks)
      for (const Line& l : b.lines) {
        piece(bytes(l));
        piece(endBytes(l.end));
      }
  }
  // Whether the file as it now is has the bytes it was read with.
  bool unchanged() const {
    const QByteArrayView read(original.data(), qsizetype(original.size()));
    qsizetype at = 0;
    bool same = true;
    forEachPiece([&](QByteArrayView p) {
      // A line read is where it was read unless a line before it changed its length.
      same = same && at + p.size() <= read.size() &&
             (p.data() == read.data() + at || read.sliced(at, p.size()) == p);
      at += p.size();
    });
    return same && at == read.size();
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

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString cannotRead(const QString& path) {
  return QStringLiteral("No se puede leer el fichero %1").arg(shown(path));
}

// The bytes of the file at `path`, or nullopt when nothing is at its name; never waited on
// (core/PlainFile.h). A file larger than IniFile::kMaxBytes is not read: its size is looked at
// before any byte, and a file that grows past it while read is refused all the same.
std::optional<LargeArray<char>> readFile(const QString& path) {
  int error = 0;
  const int fd = openPlainFile(QFile::encodeName(path), O_RDONLY, 0, error);
  if (fd < 0) {
    if (error == ENOENT) return std::nullopt;
    if (isNotAPlainFile(error)) throw NotAPlainFileError(notAPlainFileMessage(path));
    throw IoError(cannotRead(path));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st = {};
  if (::fstat(fd, &st) != 0) throw IoError(cannotRead(path));
  if (st.st_size > IniFile::kMaxBytes) throw IniFile::TooLargeError(IniFile::tooLargeMessage(path));
  if (const IniFile::SizeCheckedHook hook = sizeCheckedHook.load()) hook(path);
  // A byte more than the file holds: a file grown meanwhile shows as a full buffer.
  LargeArray<char> bytes(size_t(st.st_size) + 1);
  size_t got = 0;
  for (;;) {
    if (qint64(got) > IniFile::kMaxBytes)
      throw IniFile::TooLargeError(IniFile::tooLargeMessage(path));
    if (got == bytes.size()) bytes.resize(std::min(got * 2, size_t(IniFile::kMaxBytes) + 1));
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw IoError(cannotRead(path));
    if (n == 0) break;
    got += size_t(n);
  }
  bytes.resize(got);
  return bytes;
}

// Calls `each(line)` for every line of `data`, with the line's place and line end.
template <class F>
void forEachLine(QByteArrayView data, F&& each) {
  for (qsizetype start = 0; start < data.size();) {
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
    each(line);
  }
}

// `found`: whether the file was there. Throws IoError when it cannot be read, and when something
// else than a plain file is at its name (never followed nor waited on).
Document load(const QString& path, bool* found = nullptr) {
  Document doc;
  std::optional<LargeArray<char>> bytes = readFile(path);
  if (found) *found = bytes.has_value();
  if (!bytes) return doc;
  doc.original = std::move(*bytes);
  doc.data = QByteArrayView(doc.original.data(), qsizetype(doc.original.size()));
  if (doc.data.startsWith(kBom)) {
    doc.utf8 = true;
    doc.data = doc.data.sliced(kBom.size());
  }
  // Two passes over the lines: the first counts the lines of each section, so that the second
  // puts them into lists made once to their size (a line is 32 bytes: a list regrown as its
  // lines come would copy them again and again, and ask for fresh memory each time).
  std::vector<size_t> counts(1, 0);
  forEachLine(doc.data, [&](Line& line) {
    if (Document::startsSection(doc.data, line)) counts.push_back(0);
    ++counts.back();
  });
  doc.blocks.reserve(counts.size());
  doc.blocks.front().lines.reserve(counts.front());
  bool firstLine = true;
  forEachLine(doc.data, [&](Line& line) {
    if (firstLine && line.end != End::None) doc.newEnd = line.end;
    firstLine = false;
    Document::parse(doc.data.sliced(line.start, line.length), line);
    if (line.kind == Kind::Section)
      doc.addSection(line, counts[doc.blocks.size()]);
    else
      doc.blocks.back().lines.push_back(line);
  });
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

// Written through a buffer of a fixed size, not the whole file made first in memory.
void save(const QString& path, const Document& doc) {
  if (doc.unchanged()) return;
  constexpr size_t kBuffer = size_t(1) << 20;
  try {
    PlainFileReplacement file(path);
    std::string buffer;
    buffer.reserve(kBuffer);
    doc.forEachPiece([&](QByteArrayView p) {
      if (buffer.size() + size_t(p.size()) > kBuffer) {
        file.write(buffer.data(), qint64(buffer.size()));
        buffer.clear();
      }
      buffer.append(p.data(), size_t(p.size()));
    });
    file.write(buffer.data(), qint64(buffer.size()));
    file.commit();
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

void IniFile::setSizeCheckedHookForTesting(SizeCheckedHook hook) { sizeCheckedHook = hook; }

QString IniFile::tooLargeMessage(const QString& path) {
  return QStringLiteral(
             "No se usa el fichero %1: es demasiado grande para ser un fichero de configuración "
             "(pasa de %2 MB) y no se lee ni se escribe. Se usan los valores por defecto. "
             "Bórrelo o sustitúyalo por una copia buena del fichero.")
      .arg(shown(path))
      .arg(kMaxBytes >> 20);
}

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
