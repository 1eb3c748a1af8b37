/*
 * Builds a PDF in one pass: each page's primitives become drawing operators in a single string,
 * which is compressed and written as soon as the page is done. Fonts and pictures are shared by
 * the pages and are referred to by index. Pictures are written when first drawn, but fonts wait
 * for finish(), since the glyphs they must contain are known after the last page. Every object's
 * byte offset is recorded as it is written, for the table that closes the file. open() has to
 * succeed before addPage() does anything, and a failure held in `ok` makes the later calls return
 * false.
 */
#include "PdfWriter.h"

#include <zlib.h>

#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "ItemGeometry.h"
#include "PdfFont.h"

namespace tav::report {

namespace {

// Fixed numbers let a page name its parent and resources before those objects are written. The
// strings below spell them out as "2 0 R" or "3 0 R", so a change here must be made there too.
// `offsets` starts with slots for object 0 and these four, which makes 5 the first number
// newObject() gives.
constexpr int kCatalog = 1, kPageTree = 2, kResources = 3, kInfo = 4;

// A font at one size as the text of the pages uses it.
struct FontUse {
  // The key fontUse() searches by.
  FontSpec wanted;
  int font = 0;                                     // in the writer's fonts
  double pixelSize = 0;                             // device pixels per em
  double ascent = 0, underline = 0, thickness = 0;  // device pixels
};

// The left end of a line `width` pixels wide placed in `box` as `align` says.
double alignedLeft(HAlign align, const QRect& box, double width) {
  // QRect::right() is one pixel short of the true edge, hence left plus width: a box at 100, 50
  // wide, puts a 30 pixel line at 120. A line wider than the box sticks out on the left.
  if (align == HAlign::Right) return box.left() + box.width() - width;
  if (align == HAlign::Center) return box.left() + (box.width() - width) / 2;
  return box.left();
}

// What the content stream last set, so that it is said once while it holds.
struct GraphicState {
  // The starting values match no real font, width, cap or join, and the colours start empty, so
  // the first use of each is written out.
  int font = -1;
  double fontSize = 0;
  std::optional<QRgb> fill, stroke;
  double lineWidth = -1;
  int cap = -1, join = -1;
};

}  // namespace

struct PdfWriter::Impl {
  Impl(const QSizeF& points, int dpi) : points(points), map(dpi) {
    // QImage counts dots per metre: 600 dpi becomes 23622.
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
  }
  ~Impl() {
    if (zipReady) deflateEnd(&zip);
  }

  QSizeF points;
  DeviceMap map;
  std::unique_ptr<QSaveFile> file;
  QByteArray buffer;  // bytes not yet handed to the file
  // Counts the bytes still in `buffer` as well, so it is the true file offset at any moment,
  // flushed or not.
  qint64 position = 0;
  bool ok = false;
  std::vector<qint64> offsets{0, -1, -1, -1, -1};  // by object number; -1 not written yet
  std::vector<int> pages;
  // Zeroed because deflateInit reads the allocator fields, where null selects zlib's own
  // allocator.
  z_stream zip{};
  bool zipReady = false;
  std::string zipped;

  std::vector<std::unique_ptr<PdfFont>> fonts;
  QHash<QString, int> fontByFace;
  std::vector<FontUse> uses;
  int lastUse = -1;
  std::vector<int> images;                  // object of each picture, named /Im<index>
  QHash<qint64, int> imageByKey;            // QImage::cacheKey -> index
  QHash<QByteArray, int> paintedByContent;  // pictures of program-drawn items, by content

  QImage device{1, 1, QImage::Format_RGB32};  // what Qt's shaping measures for: the file's dpi
  std::string content;                        // the page being made
  GraphicState state;
  std::vector<quint16> glyphs;

  // --- the file ---
  void write(const char* data, size_t size) {
    buffer.append(data, qsizetype(size));
    position += qint64(size);
    if (buffer.size() >= (1 << 16)) flush();
  }
  void write(const QByteArray& b) { write(b.constData(), size_t(b.size())); }
  void flush() {
    // The buffer is emptied even after a failure, so it cannot grow without end while the current
    // page is finished.
    if (ok && file->write(buffer) != buffer.size()) ok = false;
    buffer.clear();
  }
  int newObject() {
    // The number is an index into `offsets`. Whoever takes one must write that object before
    // end(), or the -1 would land in the cross-reference table.
    offsets.push_back(-1);
    return int(offsets.size()) - 1;
  }
  void beginObject(int obj) {
    // Taken before the header is written, since a cross-reference entry points at the object's
    // number.
    offsets[size_t(obj)] = position;
    write(QByteArray::number(obj) + " 0 obj\n");
  }
  void object(int obj, const QByteArray& body) {
    beginObject(obj);
    write(body);
    write("\nendobj\n", 8);
  }
  // A compressed stream; `dict` holds the entries besides /Length and /Filter.
  int stream(const QByteArray& dict, const char* data, size_t size) {
    // Compression comes first because the dictionary ahead of the data states the compressed
    // length. The result stays in `zipped` until the next stream.
    compress(data, size);
    const int obj = newObject();
    beginObject(obj);
    write("<< " + dict + " /Filter /FlateDecode /Length " +
          QByteArray::number(qulonglong(zipped.size())) + " >>\nstream\n");
    write(zipped.data(), zipped.size());
    write("\nendstream\nendobj\n", 18);
    return obj;
  }
  // One compressor for every stream of the file, reset between them. A stream it cannot
  // compress whole (no memory for the compressor) fails the file rather than leave a stream cut
  // short in it.
  void compress(const char* data, size_t size) {
    if (!zipReady)
      zipReady = deflateInit(&zip, Z_DEFAULT_COMPRESSION) == Z_OK;
    else
      deflateReset(&zip);
    // With room for the worst case, a single deflate call can finish the stream and no output loop
    // is needed.
    const size_t bound = zipReady ? size_t(deflateBound(&zip, uLong(size))) : 0;
    // zlib counts its input and output in unsigned int, so a larger size would be cut off by the
    // casts below.
    if (!zipReady || size > UINT_MAX || bound > UINT_MAX) {
      ok = false;
      zipped.clear();
      return;
    }
    zipped.resize(bound);
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zip.avail_in = uInt(size);
    zip.next_out = reinterpret_cast<Bytef*>(zipped.data());
    zip.avail_out = uInt(bound);
    // Any other result means that the end of the data was not reached.
    if (deflate(&zip, Z_FINISH) != Z_STREAM_END) ok = false;
    // avail_out is what was left over, so this trims the string to the bytes produced.
    zipped.resize(bound - zip.avail_out);
  }

  // --- content stream ---
  void num(double v) {
    // to_chars ignores the locale, so the decimal sign is a point, as PDF requires.
    char buf[32];
    const double r = std::round(v);
    std::to_chars_result res;
    if (std::abs(v - r) < 1e-6) {
      // Going through an integer also turns -0.0 into plain 0.
      res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r));
    } else {
      // Three decimals, then the trailing zeros go: 2.5 becomes "2.500" and then "2.5". Trimming
      // stops at the point, so 0.9996 ends as "1.", which PDF reads as a number.
      res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
      while (res.ptr[-1] == '0') --res.ptr;
    }
    *res.ptr++ = ' ';
    content.append(buf, res.ptr);
  }
  void op(const char* o) {
    content += o;
    content += '\n';
  }
  void color(const QColor& c, bool fill) {
    // Fill and stroke colours are separate in PDF (rg and RG), so each has its own memory. The
    // comparison is on rgb(), which leaves alpha out.
    std::optional<QRgb>& current = fill ? state.fill : state.stroke;
    if (current == c.rgb()) return;
    current = c.rgb();
    num(qRound(c.redF() * 1000) / 1000.0);
    num(qRound(c.greenF() * 1000) / 1000.0);
    num(qRound(c.blueF() * 1000) / 1000.0);
    op(fill ? "rg" : "RG");
  }
  void pen(double width, int cap, int join) {
    // Each setting is stored and written in one expression, so the record and the stream cannot
    // drift apart.
    if (state.lineWidth != width) num(state.lineWidth = width), op("w");
    if (state.cap != cap) num(state.cap = cap), op("J");
    if (state.join != join) num(state.join = join), op("j");
  }
  void rect(const QRectF& r) {
    // Adds the rectangle to the path without painting it; the caller follows with "f" to fill or
    // "W n" to clip.
    num(r.x());
    num(r.y());
    num(r.width());
    num(r.height());
    content += "re ";
  }
  void fillRect(const QRect& r, const QColor& c) {
    if (r.width() <= 0 || r.height() <= 0) return;
    color(c, true);
    rect(r);
    op("f");
  }

  // The writer's font of a face, made the first time the face is met.
  int face(const QRawFont& raw) {
    // The pixel size is not part of the key, so all sizes of a face share one PdfFont, one set of
    // used glyphs and one embedded program.
    const QString key = raw.familyName() + QLatin1Char('|') + raw.styleName() + QLatin1Char('|') +
                        QString::number(raw.weight()) + QString::number(int(raw.style()));
    auto it = fontByFace.constFind(key);
    if (it == fontByFace.constEnd()) {
      // The size before push_back is the index the new font is about to get.
      it = fontByFace.insert(key, int(fonts.size()));
      fonts.push_back(std::make_unique<PdfFont>(raw));
    }
    return *it;
  }

  void setFont(int font, double pixelSize) {
    if (state.font == font && state.fontSize == pixelSize) return;
    state.font = font;
    state.fontSize = pixelSize;
    // The font is selected at size 1; the real size comes from the text matrix.
    content += "/F" + std::to_string(font) + " 1 Tf ";
  }

  // The text matrix that puts glyphs of `pixelSize` upright at (x, baseline) on the flipped page.
  void textMatrix(double pixelSize, double x, double baseline) {
    num(pixelSize);
    content += "0 0 ";
    // The page matrix turns y downwards, so the negative scale turns the glyphs upright again.
    num(-pixelSize);
    num(x);
    num(baseline);
    content += "Tm ";
  }

  void glyphHex(quint16 g) {
    static const char hex[] = "0123456789ABCDEF";
    // Two bytes per glyph, as the Identity-H encoding of writeFont() expects: glyph 300 is written
    // 012C.
    const char h[4] = {hex[g >> 12], hex[(g >> 8) & 15], hex[(g >> 4) & 15], hex[g & 15]};
    content.append(h, 4);
  }

  // A line with characters the face lacks goes through Qt's shaping, which finds them in other
  // fonts as the painter does; its glyphs are written where Qt places them. Returns the width.
  double shapedLine(const TextItem& t, const QString& line, const QRect& box, double ascent) {
    // Passing `device` makes Qt turn point sizes into pixels at the file's resolution instead of
    // the screen's.
    QTextLayout layout(line, t.font.toFont(), &device);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    // Wide enough that the text stays on one line, as a single createLine() is called.
    l.setLineWidth(1e7);
    layout.endLayout();
    const double width = l.naturalTextWidth();
    const double x = alignedLeft(t.align, box, width);
    // A fallback font can raise the line's ascent. With 80 for the face and 95 for the line the
    // shift is -15, so a glyph Qt puts at y = 95 lands 80 below the box top, level with the other
    // lines.
    const double shift = ascent - l.ascent();  // the baseline where the face alone puts it
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QRawFont raw = run.rawFont();
      // Runs may come from different fonts, and this call may add one to `fonts`.
      const int index = face(raw);
      PdfFont& font = *fonts[size_t(index)];
      const QList<quint32> ids = run.glyphIndexes();
      const QList<QPointF> at = run.positions();
      font.glyphs(line, glyphs);  // the text of the glyphs this face has, for the text mapping
      content += "BT ";
      setFont(index, raw.pixelSize());
      for (qsizetype k = 0; k < ids.size(); ++k) {
        // Shaping can choose glyphs that no single character maps to, such as ligatures; they have
        // to be recorded or the cut-down font would lack them.
        font.use(quint16(ids[k]));
        textMatrix(raw.pixelSize(), x + at[k].x(), box.top() + shift + at[k].y());
        content += '<';
        glyphHex(quint16(ids[k]));
        content += "> Tj ";
      }
      op("ET");
    }
    return width;
  }

  FontUse& fontUse(const FontSpec& wanted) {
    // Neighbouring items tend to share a font, so the last match is tried before the search. The
    // reference returned holds until a later call adds an entry and the vector moves.
    if (lastUse >= 0 && uses[size_t(lastUse)].wanted == wanted) return uses[size_t(lastUse)];
    for (size_t i = 0; i < uses.size(); ++i)
      if (uses[i].wanted == wanted) return uses[size_t(lastUse = int(i))];
    QRawFont raw = QRawFont::fromFont(wanted.toFont());
    FontUse use;
    use.wanted = wanted;
    // A point is 1/72 inch: 10 pt at 600 dpi is 83.33 pixels, kept as a fraction.
    use.pixelSize = wanted.size * map.dpi() / 72.0;
    raw.setPixelSize(use.pixelSize);
    use.ascent = raw.ascent();
    use.underline = raw.underlinePosition();
    use.thickness = raw.lineThickness();
    use.font = face(raw);
    uses.push_back(use);
    lastUse = int(uses.size()) - 1;
    return uses.back();
  }

  void text(const TextItem& t) {
    if (t.lines.isEmpty()) return;
    const FontUse& use = fontUse(t.font);
    // shapedLine() may add fonts, but the vector holds pointers, so this reference stays valid;
    // `use` does too, as nothing below adds to `uses`.
    PdfFont& font = *fonts[size_t(use.font)];
    const double top = t.firstLineTop();
    // Kept for the "Q" at the end, which drops every setting made since "q". Without putting the
    // record back, a later item would take a colour or font as set when the reader has already
    // lost it.
    const GraphicState before = state;
    if (t.clip) {
      op("q");
      rect(map.rect(t.rect));
      // "n" ends the path unpainted, leaving it as the clip alone.
      op("W n");
    }
    color(t.color, true);
    // Device pixels per font unit.
    const double unit = use.pixelSize / font.unitsPerEm();
    for (int i = 0; i < t.lines.size(); ++i) {
      const QString& line = t.lines[i];
      // An empty line draws nothing but still takes up its height, since the position comes from
      // `i`.
      if (line.isEmpty()) continue;
      // Each line is mapped from its own page position, so rounding to whole pixels does not add
      // up down the text.
      const QRect box =
          map.rect(QRectF(t.rect.left(), top + i * t.lineHeight, t.rect.width(), t.lineHeight));
      font.glyphs(line, glyphs);
      const double baseline = box.top() + use.ascent;
      double width = 0;
      // Glyph 0 stands for a character the face lacks; one is enough to send the whole line
      // through Qt.
      if (std::find(glyphs.begin(), glyphs.end(), 0) != glyphs.end()) {
        width = shapedLine(t, line, box, use.ascent);
      } else {
        int units = 0;
        // Kerning is counted here just as it is written below, so right-aligned and centred lines
        // end where the drawn glyphs do.
        for (size_t k = 0; k < glyphs.size(); ++k) {
          units += font.advance(glyphs[k]);
          if (k > 0) units += font.kerning(glyphs[k - 1], glyphs[k]);
        }
        width = units * unit;
        content += "BT ";
        setFont(use.font, use.pixelSize);
        textMatrix(use.pixelSize, alignedLeft(t.align, box, width), baseline);
        content += "[<";
        for (size_t k = 0; k < glyphs.size(); ++k) {
          const quint16 g = glyphs[k];
          if (const int kern = k > 0 ? font.kerning(glyphs[k - 1], g) : 0) {
            content += "> ";
            // Numbers in a TJ array are thousandths of an em and are subtracted from the position,
            // hence the sign: a kern of -100 in a font of 2048 units is written 48.828 and pulls
            // the next glyph left.
            num(-kern * 1000.0 / font.unitsPerEm());
            content += '<';
          }
          glyphHex(g);
        }
        op(">] TJ ET");
      }
      if (t.font.underline)
        fillRect(QRectF(alignedLeft(t.align, box, width),
                        baseline + use.underline - use.thickness / 2, width, use.thickness)
                     .toRect(),
                 t.color);
    }
    if (t.clip) {
      op("Q");
      state = before;
    }
  }

  void line(const LineItem& l) {
    // Where strokeRect() gives a rectangle, the line is filled as whole pixels; the others are
    // stroked between their end points.
    if (const std::optional<QRect> stroke = strokeRect(map, l)) return fillRect(*stroke, l.color);
    color(l.color, false);
    pen(map.penWidth(l.width), 0, 0);
    num(map.px(l.from.x()));
    num(map.px(l.from.y()));
    content += "m ";
    num(map.px(l.to.x()));
    num(map.px(l.to.y()));
    op("l S");
  }

  void ellipse(const RectItem& r) {
    const QRect d = map.rect(r.rect);
    const int w = outlineWidth(map, d, r.penWidth);
    // With neither outline nor fill, the choice at the end would fall to "f" and fill with
    // whatever colour was last set.
    if (w == 0 && !r.fill.isValid()) return;
    const double half = w / 2.0;
    // A stroke lies half on each side of its path. With w = 4, a box of 100 by 60 gives a path of
    // 96 by 56, whose outer edge is the box again.
    const QRectF e = QRectF(d).adjusted(half, half, -half, -half);
    // Four Bézier quarters, as every PDF writer draws an ellipse.
    constexpr double k = 0.5522847498;
    const double cx = e.center().x(), cy = e.center().y(), rx = e.width() / 2, ry = e.height() / 2;
    if (r.fill.isValid()) color(r.fill, true);
    if (w > 0) color(r.penColor, false), pen(w, 0, 0);
    // Starts at the rightmost point and goes by the bottom, left and top back to it, y pointing
    // down; `k` sets how far the control points reach for a quarter circle.
    num(cx + rx), num(cy), content += "m ";
    num(cx + rx), num(cy + k * ry), num(cx + k * rx), num(cy + ry), num(cx), num(cy + ry),
        content += "c ";
    num(cx - k * rx), num(cy + ry), num(cx - rx), num(cy + k * ry), num(cx - rx), num(cy),
        content += "c ";
    num(cx - rx), num(cy - k * ry), num(cx - k * rx), num(cy - ry), num(cx), num(cy - ry),
        content += "c ";
    num(cx + k * rx), num(cy - ry), num(cx + rx), num(cy - k * ry), num(cx + rx), num(cy),
        content += "c ";
    op(w > 0 && r.fill.isValid() ? "B" : w > 0 ? "S" : "f");
  }

  void rectItem(const RectItem& r) {
    if (r.ellipse) return ellipse(r);
    const QRect d = map.rect(r.rect);
    // The fill covers the whole rectangle, so the outline has to be painted after it.
    if (r.fill.isValid()) fillRect(d, r.fill);
    if (const int w = outlineWidth(map, d, r.penWidth))
      for (const QRect& side : outlineSides(d, w)) fillRect(side, r.penColor);
  }

  void check(const CheckItem& c) {
    const QRectF square = checkSquare(c);
    // The invalid QColor() leaves the box unfilled.
    if (c.box) rectItem(RectItem{square, 0.2, c.color, QColor()});
    if (!c.checked) return;
    const QRect d = map.rect(square);
    const std::array<QPointF, 3> points = tickPoints(d);
    color(c.color, false);
    // Round cap and join, for the ends and the corner of the tick.
    pen(tickWidth(d), 1, 1);
    num(points[0].x()), num(points[0].y()), content += "m ";
    num(points[1].x()), num(points[1].y()), content += "l ";
    num(points[2].x()), num(points[2].y()), op("l S");
  }

  // Places picture `index` over the device rectangle.
  void place(int index, const QRect& target) {
    op("q");
    // PDF draws a picture in a unit square with its bottom at y = 0, so the origin goes to the
    // target's bottom left and the height is negated. A 30 by 40 target at (10, 20) gives "30 0 0
    // -40 10 60 cm".
    num(target.width()), content += "0 0 ", num(-target.height());
    num(target.left()), num(target.top() + target.height());
    content += "cm /Im" + std::to_string(index);
    op(" Do Q");
  }

  void image(const ImageItem& img) {
    if (img.image.isNull()) return;
    const QRect target = imageTarget(map, img);
    if (target.isEmpty()) return;
    // Copies of a QImage that share their data have the same key, so a picture repeated on many
    // pages is stored once.
    auto it = imageByKey.constFind(img.image.cacheKey());
    if (it == imageByKey.constEnd())
      it = imageByKey.insert(img.image.cacheKey(), writeImage(img.image));
    place(*it, target);
  }

  // What the writer cannot say in PDF operators is painted at the file's resolution and placed
  // as a picture; the same drawing on many cells or pages is written once.
  void custom(const CustomItem& c) {
    const QRect d = map.rect(c.rect);
    if (!c.painter || d.isEmpty()) return;
    QImage picture(d.size(), QImage::Format_ARGB32_Premultiplied);
    const int dpm = qRound(map.dpi() / 0.0254);
    picture.setDotsPerMeterX(dpm);
    picture.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, and whatever the painter leaves untouched must stay
    // see-through.
    picture.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixels are read.
      QPainter p(&picture);
      // The item paints in page coordinates; this moves its top left corner to pixel (0, 0). Equal
      // drawings at different places can thus give equal pixels and share one entry.
      p.translate(-d.topLeft());
      c.painter->paint(p, map, c.rect);
    }
    const QByteArray key =
        QByteArray::number(d.width()) + 'x' + QByteArray::number(d.height()) + ':' +
        QByteArray::number(qHash(QByteArrayView(picture.constBits(), picture.sizeInBytes())));
    auto it = paintedByContent.constFind(key);
    if (it == paintedByContent.constEnd()) it = paintedByContent.insert(key, writeImage(picture));
    place(*it, d);
  }

  int writeImage(const QImage& source) {
    const bool alpha = source.hasAlphaChannel();
    const bool gray = !alpha && source.isGrayscale();
    // Unpremultiplied for alpha, because PDF keeps colour and mask apart and applies the mask
    // itself. Opaque grey pictures take one byte per pixel instead of three.
    const QImage img = source.convertToFormat(alpha  ? QImage::Format_ARGB32
                                              : gray ? QImage::Format_Grayscale8
                                                     : QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    std::string pixels, mask;
    pixels.reserve(size_t(w) * size_t(h) * (gray ? 1 : 3));
    // Row by row, because QImage pads rows to four bytes: 5 RGB pixels fill 15 bytes of a 16 byte
    // row, and PDF wants them without the gap.
    for (int y = 0; y < h; ++y) {
      const uchar* row = img.constScanLine(y);
      if (!alpha) {
        pixels.append(reinterpret_cast<const char*>(row), size_t(w) * (gray ? 1 : 3));
        continue;
      }
      const QRgb* px = reinterpret_cast<const QRgb*>(row);
      for (int x = 0; x < w; ++x) {
        pixels += char(qRed(px[x]));
        pixels += char(qGreen(px[x]));
        pixels += char(qBlue(px[x]));
        mask += char(qAlpha(px[x]));
      }
    }
    const QByteArray size = "/Width " + QByteArray::number(w) + " /Height " +
                            QByteArray::number(h) + " /BitsPerComponent 8 ";
    QByteArray dict = "/Type /XObject /Subtype /Image " + size +
                      (gray ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB");
    if (alpha) {
      // The mask is written first, as the picture's dictionary needs its object number.
      const int smask = stream("/Type /XObject /Subtype /Image " + size + "/ColorSpace /DeviceGray",
                               mask.data(), mask.size());
      dict += " /SMask " + QByteArray::number(smask) + " 0 R";
    }
    images.push_back(stream(dict, pixels.data(), pixels.size()));
    return int(images.size()) - 1;
  }

  void page(const Page& page) {
    content.clear();
    // Every page's stream starts from PDF's default graphics state, so nothing remembered from the
    // previous page holds.
    state = {};
    // Scales device pixels to points and flips y. At 600 dpi on an 842 point page it is "0.12 0 0
    // -0.12 0 842", so pixel (0, 0) is the top left corner and items can use device coordinates as
    // they are.
    num(72.0 / map.dpi()), content += "0 0 ", num(-72.0 / map.dpi()), content += "0 ";
    num(points.height());
    op("cm");
    for (const Primitive& item : page.items) {
      std::visit(
          [&](const auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, TextItem>)
              text(it);
            else if constexpr (std::is_same_v<T, LineItem>)
              line(it);
            else if constexpr (std::is_same_v<T, RectItem>)
              rectItem(it);
            else if constexpr (std::is_same_v<T, ImageItem>)
              image(it);
            else if constexpr (std::is_same_v<T, CheckItem>)
              check(it);
            else
              custom(it);
          },
          item);
    }
    const int contents = stream({}, content.data(), content.size());
    const int obj = newObject();
    object(obj, "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /Contents " +
                    QByteArray::number(contents) + " 0 R >>");
    // The order here becomes the page order in the page tree.
    pages.push_back(obj);
  }

  // The Type0 font of each face, with its subset, widths and text mapping.
  int writeFont(const PdfFont& font) {
    // Six capitals and a plus sign are PDF's mark for a subset font. The descriptor and both font
    // dictionaries must carry the same name.
    const QByteArray name = "/TAVAAA+" + font.postScriptName().toLatin1();
    const QByteArray program = font.program();
    // /Length1 is the size of the font program before compression, unlike the /Length that
    // stream() adds.
    const int file = stream(font.trueType() ? "/Length1 " + QByteArray::number(program.size())
                                            : QByteArray("/Subtype /OpenType"),
                            program.constData(), size_t(program.size()));
    const int descriptor = newObject();
    object(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox " +
                           font.bbox() + " /ItalicAngle 0 /Ascent " +
                           QByteArray::number(font.ascent()) + " /Descent " +
                           QByteArray::number(font.descent()) + " /CapHeight " +
                           QByteArray::number(font.ascent()) + " /StemV 80 " +
                           (font.trueType() ? "/FontFile2 " : "/FontFile3 ") +
                           QByteArray::number(file) + " 0 R >>");
    const int cid = newObject();
    // Identity-H makes each two-byte code a CID, and for TrueType /CIDToGIDMap /Identity makes the
    // CID the glyph index, so the codes from glyphHex() need no table.
    object(cid, "<< /Type /Font /Subtype " +
                    QByteArray(font.trueType() ? "/CIDFontType2" : "/CIDFontType0") +
                    " /BaseFont " + name +
                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                    " /FontDescriptor " +
                    QByteArray::number(descriptor) + " 0 R" +
                    (font.trueType() ? " /CIDToGIDMap /Identity" : "") + " /W " + font.widths() +
                    " >>");
    const QByteArray cmap = font.toUnicode();
    const int toUnicode = stream({}, cmap.constData(), size_t(cmap.size()));
    const int obj = newObject();
    object(obj, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                    " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cid) +
                    " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>");
    return obj;
  }

  void end() {
    // A report without pages still gets one blank page.
    if (pages.empty()) page(Page{});
    QByteArray fontDict, imageDict;
    // Must follow the last page: program(), widths() and toUnicode() depend on the glyphs used so
    // far. The position in `fonts` is the number in the /F names the pages already contain.
    for (size_t i = 0; i < fonts.size(); ++i)
      fontDict += "/F" + QByteArray::number(qulonglong(i)) + ' ' +
                  QByteArray::number(writeFont(*fonts[i])) + " 0 R ";
    for (size_t i = 0; i < images.size(); ++i)
      imageDict +=
          "/Im" + QByteArray::number(qulonglong(i)) + ' ' + QByteArray::number(images[i]) + " 0 R ";
    object(kResources, "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << " + fontDict +
                           ">> /XObject << " + imageDict + ">> >>");
    QByteArray kids;
    for (int p : pages) kids += QByteArray::number(p) + " 0 R ";
    object(kPageTree, "<< /Type /Pages /Count " + QByteArray::number(qulonglong(pages.size())) +
                          " /MediaBox [0 0 " + QByteArray::number(points.width()) + ' ' +
                          QByteArray::number(points.height()) + "] /Kids [" + kids + "] >>");
    // startxref must give the offset of the table itself, so it is noted once all objects are out.
    const qint64 xref = position;
    QByteArray table =
        "xref\n0 " + QByteArray::number(qulonglong(offsets.size())) + "\n0000000000 65535 f \n";
    // Entries have a fixed length of 20 bytes, which is why a space precedes the line break:
    // offset 1234 becomes "0000001234 00000 n ". Object 0 is the free entry in the heading.
    for (size_t i = 1; i < offsets.size(); ++i)
      table += QByteArray::number(offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(qulonglong(offsets.size())) +
          " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    // Hands over what is below the 64 KB mark; finish() looks at `ok` after this.
    flush();
  }
};

PdfWriter::PdfWriter(const QSizeF& pagePoints, int dpi)
    : d(std::make_unique<Impl>(pagePoints, dpi)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
PdfWriter::~PdfWriter() = default;

bool PdfWriter::open(const QString& fileName) {
  d->file = std::make_unique<QSaveFile>(fileName);
  d->ok = d->file->open(QIODevice::WriteOnly);
  if (!d->ok) return false;
  // The four bytes above 127 in the comment line show other programs that the file is binary. The
  // count of 15 covers both lines.
  d->write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15);
  d->object(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
  d->object(kInfo, "<< /Creator (Tav32) /Producer (Tav32) >>");
  return true;
}

bool PdfWriter::addPage(const Page& page) {
  // After a failure further pages are skipped, and the caller learns of it from the result.
  if (d->ok) d->page(page);
  return d->ok;
}

bool PdfWriter::finish() {
  if (!d->ok) return false;
  d->end();
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed report
  // leaves an existing file as it was.
  return d->ok && d->file->commit();
}

}  // namespace tav::report
