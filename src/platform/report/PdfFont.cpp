/*
 * Reads the tables of a QRawFont and makes from them what a PDF needs to embed the font: the font
 * program, the widths, the map back to text and the bounding box. glyphs turns text into glyph
 * numbers and marks them in used_, on which the program of a TrueType font, the widths and the map
 * depend, so these must be asked for after the last text. Glyph numbers stay those of the original
 * font, so the numbers already handed out remain right in the embedded one.
 */
#include "PdfFont.h"

#include <algorithm>
#include <utility>

namespace tav::report {

namespace {

// Font numbers are big-endian: bytes 01 02 give 258. A place outside the table reads as 0, so a
// missing or short table acts as one full of zeros.
int u16(const QByteArray& b, int at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  return (quint8(b[at]) << 8) | quint8(b[at + 1]);
}
int s16(const QByteArray& b, int at) { return qint16(quint16(u16(b, at))); }
quint32 u32(const QByteArray& b, int at) {
  return (quint32(u16(b, at)) << 16) | quint32(u16(b, at + 2));
}
void put16(QByteArray& b, int v) {
  b.append(char((v >> 8) & 0xFF));
  b.append(char(v & 0xFF));
}
void put32(QByteArray& b, quint32 v) {
  put16(b, int(v >> 16));
  put16(b, int(v & 0xFFFF));
}
void set32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// The sum of the table's big-endian 32-bit words, overflow dropped. A table of 5 bytes is padded
// with zeros and summed as two words.
quint32 checksum(const QByteArray& data) {
  quint32 sum = 0;
  QByteArray padded = data;
  while (padded.size() % 4) padded.append('\0');
  for (int i = 0; i < padded.size(); i += 4) sum += u32(padded, i);
  return sum;
}

// An sfnt file of the given tables (tags in any order).
QByteArray sfnt(quint32 version, std::vector<std::pair<QByteArray, QByteArray>> tables) {
  // The table directory must be in order of tag, since readers may search it by halves.
  std::sort(tables.begin(), tables.end());
  const int n = int(tables.size());
  // The largest power of two up to n and its exponent, for the search fields of the header. 9
  // tables give 8 and 3, and the fields 128, 3 and 144 - 128 = 16.
  int pow2 = 1, log2 = 0;
  while (pow2 * 2 <= n) pow2 *= 2, ++log2;
  QByteArray out;
  put32(out, version);
  put16(out, n);
  put16(out, pow2 * 16);
  put16(out, log2);
  put16(out, n * 16 - pow2 * 16);
  // The data starts after the 12-byte header and 16 bytes per table: at 156 for 9 tables.
  quint32 offset = quint32(12 + 16 * n);
  for (const auto& [tag, data] : tables) {
    out.append(tag);
    put32(out, checksum(data));
    put32(out, offset);
    put32(out, quint32(data.size()));
    // Each table starts on a multiple of 4, so 5 bytes take up 8 here while the directory says 5.
    // The loop below must pad in the same way.
    offset += quint32((data.size() + 3) & ~3);
  }
  for (const auto& [tag, data] : tables) {
    out.append(data);
    while (out.size() % 4) out.append('\0');
  }
  return out;
}

QByteArray hex4(int v) { return QByteArray::number(v, 16).rightJustified(4, '0').toUpper(); }

}  // namespace

PdfFont::PdfFont(const QRawFont& raw) : raw_(raw) {
  head_ = raw.fontTable("head");
  hhea_ = raw.fontTable("hhea");
  maxp_ = raw.fontTable("maxp");
  hmtx_ = raw.fontTable("hmtx");
  glyf_ = raw.fontTable("glyf");
  loca_ = raw.fontTable("loca");
  // loca says where each outline starts; without it glyf cannot be used.
  if (loca_.isEmpty()) glyf_.clear();
  // 16 is the least the format allows; a missing head table would give 0.
  unitsPerEm_ = qMax(16, u16(head_, 18));
  longLoca_ = s16(head_, 50) == 1;
  numGlyphs_ = u16(maxp_, 4);
  numHMetrics_ = u16(hhea_, 34);
  ascent_ = s16(hhea_, 4);
  descent_ = s16(hhea_, 6);
  // 0xFFFF means not looked up yet. It cannot be a real glyph, as a font of at most 65535 glyphs
  // ends at 65534.
  bmp_.assign(0x10000, 0xFFFF);
  used_.assign(size_t(qMax(1, numGlyphs_)), 0);
  text_.resize(used_.size());
  // Glyph 0 is the one shown for missing characters, and is kept whatever the text.
  used_[0] = 1;
  readKerning(raw.fontTable("kern"));
}

// The pairs of the horizontal format-0 subtables of a 'kern' table (version 0).
void PdfFont::readKerning(const QByteArray& kern) {
  // A missing table also reads as version 0, but with no subtables, so the loop does not run.
  if (u16(kern, 0) != 0) return;
  kernsLeft_.assign(used_.size(), 0);
  int at = 4;
  for (int t = u16(kern, 2); t > 0 && at + 6 <= kern.size(); --t) {
    const int length = u16(kern, at + 2), coverage = u16(kern, at + 4);
    // The high byte is the format. Of the low bits only "horizontal" may be set: subtables of
    // minimum values or of shifts across the line are left out.
    if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1) {
      const int pairs = u16(kern, at + 6);
      // The pairs begin after 6 bytes of subtable header and 8 of counts and search fields. Each
      // has 6 bytes: left glyph, right glyph, adjustment.
      for (int i = 0, p = at + 14; i < pairs && p + 6 <= kern.size(); ++i, p += 6) {
        const int left = u16(kern, p);
        // Both glyphs make one key: left 5 and right 9 give 0x00050009.
        kerns_.insert((quint32(left) << 16) | quint32(u16(kern, p + 2)), qint16(s16(kern, p + 4)));
        if (left < int(kernsLeft_.size())) kernsLeft_[size_t(left)] = 1;
      }
    }
    if (length <= 0) break;
    at += length;
  }
}

QString PdfFont::postScriptName() const {
  QString name = raw_.familyName() + QLatin1Char('-') + raw_.styleName();
  // Keeps ASCII letters, digits and hyphens: "Times New Roman-Bold Italic" becomes
  // "TimesNewRoman-BoldItalic".
  name.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 128) && c != '-'; });
  return name;
}

// Gives 0 for a character the font lacks. Answers below 0x10000 are remembered in bmp_; higher
// characters are looked up each time.
quint16 PdfFont::glyphOf(char32_t c) {
  if (c < 0x10000 && bmp_[c] != 0xFFFF) return bmp_[c];
  const QString s = QString::fromUcs4(&c, 1);
  const QList<quint32> g = raw_.glyphIndexesForString(s);
  const quint16 glyph = g.isEmpty() || g[0] >= quint32(used_.size()) ? 0 : quint16(g[0]);
  if (c < 0x10000) bmp_[c] = glyph;
  // When several characters share a glyph, the first one met is the text the glyph stands for in
  // toUnicode.
  if (glyph && !used_[glyph]) {
    used_[glyph] = 1;
    text_[glyph] = s;
  }
  return glyph;
}

void PdfFont::glyphs(const QString& text, std::vector<quint16>& out) {
  out.clear();
  // A surrogate pair is one character and gives one glyph, so `out` can be shorter than the text;
  // a lone surrogate is looked up as it is.
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    }
    out.push_back(glyphOf(c));
  }
}

int PdfFont::advance(quint16 glyph) const {
  if (numHMetrics_ <= 0) return 0;
  // Glyphs past the last full entry share its advance: with 3 entries, glyph 10 reads entry 2, at
  // byte 8.
  return u16(hmtx_, 4 * qMin(int(glyph), numHMetrics_ - 1));
}

QByteArray PdfFont::program() const {
  // Fonts without TrueType outlines go in with all their glyphs; only the tables listed are
  // copied.
  if (!trueType()) {
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    for (const char* tag : {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"})
      if (QByteArray t = raw_.fontTable(tag); !t.isEmpty()) tables.emplace_back(tag, t);
    return sfnt(0x4F54544F, std::move(tables));  // 'OTTO'
  }
  // Where the glyph's data starts and ends in glyf. The short form of loca stores half the offset,
  // so 100 means byte 200.
  auto glyphRange = [&](int g) -> std::pair<int, int> {
    if (longLoca_) return {int(u32(loca_, 4 * g)), int(u32(loca_, 4 * g + 4))};
    return {2 * u16(loca_, 2 * g), 2 * u16(loca_, 2 * g + 2)};
  };
  // The glyphs kept: those used and the parts of the composite ones among them.
  std::vector<char> keep = used_;
  // Glyphs still to be searched for parts. A part joins only when it is first kept, so the search
  // ends even if composites refer to each other.
  std::vector<int> todo;
  for (int g = 0; g < int(keep.size()); ++g)
    if (keep[g]) todo.push_back(g);
  while (!todo.empty()) {
    const int g = todo.back();
    todo.pop_back();
    const auto [from, to] = glyphRange(g);
    // A glyph begins with 10 bytes, the number of outlines and its box; a negative number marks a
    // composite, whose parts follow.
    if (to - from < 10 || s16(glyf_, from) >= 0) continue;
    int at = from + 10, flags = 0;
    do {
      flags = u16(glyf_, at);
      const int part = u16(glyf_, at + 2);
      // The flags tell how long this part's entry is: 0x1 makes its two arguments words instead of
      // bytes, and the scale takes 2, 4 or 8 more. 0x20 says another part follows.
      at += 4 + ((flags & 0x1) ? 4 : 2);
      if (flags & 0x8)
        at += 2;
      else if (flags & 0x40)
        at += 4;
      else if (flags & 0x80)
        at += 8;
      if (part < int(keep.size()) && !keep[part]) {
        keep[part] = 1;
        todo.push_back(part);
      }
    } while ((flags & 0x20) && at < to);
  }
  QByteArray glyf, loca;
  // A glyph left out keeps its place with no data. If glyph 0 takes 40 bytes, 1 is dropped and 2
  // is kept, loca starts 0, 40, 40.
  for (int g = 0; g < numGlyphs_; ++g) {
    put32(loca, quint32(glyf.size()));
    if (!keep[g]) continue;
    const auto [from, to] = glyphRange(g);
    if (to > from && to <= glyf_.size()) glyf.append(glyf_.mid(from, to - from));
    while (glyf.size() % 4) glyf.append('\0');
  }
  // loca has one entry more than there are glyphs, to tell where the last one ends.
  put32(loca, quint32(glyf.size()));
  QByteArray head = head_;
  if (head.size() >= 54) {
    set32(head, 8, 0);  // checkSumAdjustment: not checked by readers, left out
    head[50] = 0;
    head[51] = 1;  // long offsets in loca
  }
  std::vector<std::pair<QByteArray, QByteArray>> tables{{"head", head},  {"hhea", hhea_},
                                                        {"maxp", maxp_}, {"hmtx", hmtx_},
                                                        {"loca", loca},  {"glyf", glyf}};
  // The hinting instructions inside the kept glyphs rely on these tables, so they go along when
  // the font has them.
  for (const char* tag : {"cvt ", "fpgm", "prep"})
    if (QByteArray t = raw_.fontTable(tag); !t.isEmpty()) tables.emplace_back(tag, t);
  return sfnt(0x00010000, std::move(tables));
}

// Each used glyph is listed as its number and its own width, so gaps in the numbers do no harm:
// glyph 36 of width 667 gives "36 [667] ".
QByteArray PdfFont::widths() const {
  QByteArray out("[");
  for (int g = 0; g < int(used_.size()); ++g)
    if (used_[g])
      out += QByteArray::number(g) + " [" + QByteArray::number(scaled(advance(quint16(g)))) + "] ";
  out += ']';
  return out;
}

QByteArray PdfFont::toUnicode() const {
  std::vector<int> mapped;
  for (int g = 0; g < int(text_.size()); ++g)
    if (used_[g] && !text_[g].isEmpty()) mapped.push_back(g);
  QByteArray out(
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
  // A bfchar block may hold at most 100 entries: 250 glyphs go out as 100, 100 and 50.
  for (size_t i = 0; i < mapped.size(); i += 100) {
    const size_t n = qMin<size_t>(100, mapped.size() - i);
    out += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
    for (size_t j = i; j < i + n; ++j) {
      out += '<' + hex4(mapped[j]) + "> <";
      // The text goes out as UTF-16, so a character above 0xFFFF takes eight digits. Glyph 36
      // standing for "A" gives <0024> <0041>.
      for (QChar c : text_[size_t(mapped[j])]) out += hex4(c.unicode());
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

// The box in head_ is stored as xMin, yMin, xMax, yMax, the order a PDF rectangle takes too.
QByteArray PdfFont::bbox() const {
  return '[' + QByteArray::number(scaled(s16(head_, 36))) + ' ' +
         QByteArray::number(scaled(s16(head_, 38))) + ' ' +
         QByteArray::number(scaled(s16(head_, 40))) + ' ' +
         QByteArray::number(scaled(s16(head_, 42))) + ']';
}

}  // namespace tav::report
