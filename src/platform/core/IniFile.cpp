#include "core/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <limits>
#include <vector>

#include "core/CodePage.h"
#include "core/Files.h"

namespace tav::core {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kCrLf("\r\n");

enum class Kind { Other, Section, Key };

struct Line {
  QByteArray bytes;  // the line as stored, without its line end
  QByteArray end;    // "\r\n", "\n" or nothing (last line)
  Kind kind = Kind::Other;
  QString name;   // section name or key, trimmed
  QString value;  // key value, trimmed
};

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

QString trimmed(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.mid(b, e - b).toString();
}

// The whole file as lines. Every byte sequence parses: odd lines are kept as they are.
struct Document {
  bool utf8 = false;          // the file starts with a UTF-8 byte-order mark
  QByteArray newEnd = kCrLf;  // line end of new lines: the file's own, CRLF for a new file
  std::vector<Line> lines;

  QString decodeText(const QByteArray& bytes) const {
    return utf8 ? QString::fromUtf8(bytes) : decode(CodePage::Cp1252, bytes);
  }
  QByteArray encodeText(const QString& text) const {
    return utf8 ? text.toUtf8() : encode(CodePage::Cp1252, text);
  }

  void parse(Line& line) const {
    line.kind = Kind::Other;
    line.name.clear();
    line.value.clear();
    const QString text = trimmed(decodeText(line.bytes));
    if (text.isEmpty() || text.startsWith(u';')) return;
    if (text.startsWith(u'[')) {
      const qsizetype close = text.lastIndexOf(u']');
      if (close > 0) {
        line.kind = Kind::Section;
        line.name = trimmed(QStringView(text).mid(1, close - 1));
        return;
      }
      // No closing bracket: not a section; read like any other line.
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0) return;
    QString key = trimmed(QStringView(text).left(eq));
    if (key.isEmpty()) return;
    line.kind = Kind::Key;
    line.name = key;
    line.value = trimmed(QStringView(text).mid(eq + 1));
  }

  Line makeLine(const QString& text) const {
    Line line;
    line.bytes = encodeText(text);
    line.end = newEnd;
    parse(line);
    return line;
  }

  QByteArray bytes() const {
    QByteArray out = utf8 ? kBom : QByteArray();
    for (const Line& l : lines) out += l.bytes + l.end;
    return out;
  }

  // [first, last) lines of the first section of that name, header included; -1 when absent.
  std::pair<qsizetype, qsizetype> section(const QString& name, qsizetype from = 0) const {
    const qsizetype n = static_cast<qsizetype>(lines.size());
    for (qsizetype i = from; i < n; ++i) {
      if (lines[i].kind == Kind::Section && lines[i].name.compare(name, Qt::CaseInsensitive) == 0) {
        qsizetype j = i + 1;
        while (j < n && lines[j].kind != Kind::Section) ++j;
        return {i, j};
      }
    }
    return {-1, -1};
  }

  const Line* key(const QString& sectionName, const QString& keyName) const {
    const auto [first, last] = section(sectionName);
    for (qsizetype i = first + 1; first >= 0 && i < last; ++i) {
      if (lines[i].kind == Kind::Key && lines[i].name.compare(keyName, Qt::CaseInsensitive) == 0)
        return &lines[i];
    }
    return nullptr;
  }

  // Gives the line before a position a line end, so that a line can follow it.
  void endLine(qsizetype i) {
    if (i >= 0 && lines[i].end.isEmpty()) lines[i].end = newEnd;
  }
};

Document load(const QString& path) {
  Document doc;
  QFile file(path);
  if (!file.exists()) return doc;
  if (!file.open(QIODevice::ReadOnly)) {
    throw IoError(QStringLiteral("No se puede leer el fichero «%1».").arg(path));
  }
  QByteArray data = file.readAll();
  if (data.startsWith(kBom)) {
    doc.utf8 = true;
    data.remove(0, kBom.size());
  }
  qsizetype start = 0;
  while (start < data.size()) {
    const qsizetype nl = data.indexOf('\n', start);
    Line line;
    if (nl < 0) {
      line.bytes = data.mid(start);
      start = data.size();
    } else {
      qsizetype end = nl;
      if (end > start && data[end - 1] == '\r') --end;
      line.bytes = data.mid(start, end - start);
      line.end = data.mid(end, nl + 1 - end);
      start = nl + 1;
    }
    doc.parse(line);
    doc.lines.push_back(std::move(line));
  }
  if (!doc.lines.empty() && !doc.lines.front().end.isEmpty()) doc.newEnd = doc.lines.front().end;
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

void save(const QString& path, const Document& doc, const QByteArray& before) {
  const QByteArray after = doc.bytes();
  if (after == before) return;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(after) != after.size() || !file.commit()) {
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

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
  const Document doc = loadForRead(path_);
  const Line* line = doc.key(trimmed(section), trimmed(key));
  return line ? withoutQuotes(line->value) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
  int value = 0;
  return parseInteger(readString(section, key), &value) ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
  int value = 0;
  return parseInteger(readString(section, key), &value) ? value != 0 : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  const QString sectionName = trimmed(section);
  const QString keyName = trimmed(key);
  if (sectionName.isEmpty() || keyName.isEmpty()) return;
  QString text = value;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
      .replace(u'\r', u' ')
      .replace(u'\n', u' ');

  Document doc = load(path_);
  const QByteArray before = doc.bytes();
  const auto [first, last] = doc.section(sectionName);
  if (first < 0) {
    if (!doc.lines.empty()) {
      doc.endLine(static_cast<qsizetype>(doc.lines.size()) - 1);
      if (doc.lines.back().kind != Kind::Other ||
          !trimmed(doc.decodeText(doc.lines.back().bytes)).isEmpty()) {
        doc.lines.push_back(doc.makeLine({}));
      }
    }
    doc.lines.push_back(doc.makeLine(u'[' + sectionName + u']'));
    doc.lines.push_back(doc.makeLine(keyName + u'=' + text));
  } else {
    qsizetype insertAfter = first;
    bool replaced = false;
    for (qsizetype i = first + 1; i < last; ++i) {
      Line& line = doc.lines[i];
      if (line.kind != Kind::Key) continue;
      if (line.name.compare(keyName, Qt::CaseInsensitive) == 0) {
        // Keep the key as the file spells it, and the line's own line end.
        Line changed = doc.makeLine(line.name + u'=' + text);
        changed.end = line.end;
        line = std::move(changed);
        replaced = true;
        break;
      }
      insertAfter = i;
    }
    if (!replaced) {
      doc.endLine(insertAfter);
      doc.lines.insert(doc.lines.begin() + insertAfter + 1, doc.makeLine(keyName + u'=' + text));
    }
  }
  save(path_, doc, before);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section) {
  if (!QFile::exists(path_)) return;
  Document doc = load(path_);
  const QByteArray before = doc.bytes();
  const QString name = trimmed(section);
  for (auto range = doc.section(name); range.first >= 0; range = doc.section(name, range.first)) {
    doc.lines.erase(doc.lines.begin() + range.first, doc.lines.begin() + range.second);
  }
  save(path_, doc, before);
}

void IniFile::deleteKey(const QString& section, const QString& key) {
  if (!QFile::exists(path_)) return;
  Document doc = load(path_);
  const QByteArray before = doc.bytes();
  const auto [first, last] = doc.section(trimmed(section));
  if (first < 0) return;
  const QString keyName = trimmed(key);
  for (qsizetype i = last - 1; i > first; --i) {
    const Line& line = doc.lines[i];
    if (line.kind == Kind::Key && line.name.compare(keyName, Qt::CaseInsensitive) == 0) {
      doc.lines.erase(doc.lines.begin() + i);
    }
  }
  save(path_, doc, before);
}

QStringList IniFile::sections() const {
  const Document doc = loadForRead(path_);
  QStringList out;
  QSet<QString> seen;
  for (const Line& line : doc.lines) {
    if (line.kind == Kind::Section && addOnce(seen, line.name)) out << line.name;
  }
  return out;
}

QStringList IniFile::keys(const QString& section) const {
  const Document doc = loadForRead(path_);
  const auto [first, last] = doc.section(trimmed(section));
  QStringList out;
  QSet<QString> seen;
  for (qsizetype i = first + 1; first >= 0 && i < last; ++i) {
    const Line& line = doc.lines[i];
    if (line.kind == Kind::Key && addOnce(seen, line.name)) out << line.name;
  }
  return out;
}

bool IniFile::sectionExists(const QString& section) const { return !keys(section).isEmpty(); }

bool IniFile::valueExists(const QString& section, const QString& key) const {
  return keys(section).contains(trimmed(key), Qt::CaseInsensitive);
}

}  // namespace tav::core
