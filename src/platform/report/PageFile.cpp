/*
 * Turns finished pages into byte records, deflates them and adds them to the end of a temporary
 * file, then rebuilds one page at a time on request. append serialises through Out, compresses
 * through Zip and keeps the offset that write returns; page goes back through read, expand and In,
 * then lays the lines given to setLines over the result. Fonts, colours and painters stay in
 * memory and records hold only their numbers, so a record can be read only through the object that
 * wrote it. Const reads also change shared buffers, the file position and the cached page, so two
 * threads must not read one object at once.
 */
#include "PageFile.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <cstring>
#include <limits>
#include <type_traits>

#include <zlib.h>

#include "Layout.h"

namespace tav::report {

namespace {

// Pages are written fast rather than small: the file lives only as long as the report.
constexpr int kCompression = 1;

// The byte before each item's fields, by which page picks the reader. A new kind of primitive
// needs a tag here, a branch in append and a case in page.
enum Tag : quint8 { kText, kLine, kRect, kImage, kCheck, kCustom };

// A page is written as its fields' bytes one after the other, in this machine's order (the file
// is read back only by the program that wrote it): a stream object per field cost more than the
// page's compression. Fonts and colours go by their number in the file's lists.
class Out {
 public:
  // resize(0) empties the buffer but keeps its allocation, so the next page is written into memory
  // already there.
  explicit Out(QByteArray& bytes) : b_(bytes) { b_.resize(0); }
  template <typename T>
  Out& operator<<(const T& v) {
    // The type of the argument decides how many bytes go out, hence the casts to qint32 or quint8
    // at the calls; In must read into a variable of the same size.
    static_assert(std::is_trivially_copyable_v<T>);
    b_.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  Out& operator<<(const QRectF& r) { return *this << r.x() << r.y() << r.width() << r.height(); }
  Out& operator<<(const QPointF& p) { return *this << p.x() << p.y(); }
  // A null string is written as length -1 and an empty one as 0, so each comes back as what it
  // was. "ab" gives a length of 2 and then 4 bytes.
  Out& operator<<(const QString& s) {
    *this << qint32(s.isNull() ? -1 : s.size());
    b_.append(reinterpret_cast<const char*>(s.utf16()), s.size() * qsizetype(sizeof(char16_t)));
    return *this;
  }
  Out& operator<<(const QStringList& l) {
    *this << qint32(l.size());
    for (const QString& s : l) *this << s;
    return *this;
  }

 private:
  QByteArray& b_;
};

// Reads what Out wrote; past the end, or on a length that cannot be, it stops and says so.
class In {
 public:
  explicit In(const QByteArray& bytes) : p_(bytes.constData()), end_(p_ + bytes.size()) {}
  bool ok() const { return ok_; }
  void fail() { ok_ = false; }
  template <typename T>
  In& operator>>(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!take(sizeof v)) return *this;
    std::memcpy(&v, p_ - sizeof v, sizeof v);
    return *this;
  }
  In& operator>>(QRectF& r) {
    // Zeros, so that a read that fails part of the way still gives a defined rectangle.
    double x = 0, y = 0, w = 0, h = 0;
    *this >> x >> y >> w >> h;
    r = QRectF(x, y, w, h);
    return *this;
  }
  In& operator>>(QPointF& pt) {
    double x = 0, y = 0;
    *this >> x >> y;
    pt = QPointF(x, y);
    return *this;
  }
  In& operator>>(QString& s) {
    qint32 n = 0;
    *this >> n;
    if (n < 0) {
      s = QString();
    } else if (take(qsizetype(n) * qsizetype(sizeof(char16_t)))) {
      s = QString(reinterpret_cast<const QChar*>(p_ - qsizetype(n) * 2), n);
    }
    return *this;
  }
  In& operator>>(QStringList& l) {
    qint32 n = 0;
    *this >> n;
    // Each string takes at least the 4 bytes of its length, so a count above the bytes left cannot
    // be true. After fail() the loop does not start.
    if (n < 0 || n > end_ - p_) fail();
    for (qint32 i = 0; i < n && ok_; ++i) *this >> l.emplace_back();
    return *this;
  }

 private:
  // Steps over n bytes, which the caller then finds just behind p_; when too few are left it stays
  // put and turns ok_ off. Nothing turns ok_ on again, so a whole chain of >> needs one check at
  // its end.
  bool take(qsizetype n) {
    if (!ok_ || n > end_ - p_) return ok_ = false;
    p_ += n;
    return true;
  }
  const char* p_;
  const char* end_;
  bool ok_ = true;
};

// Gives the place of the value, adding it at the end if it is new. Entries must not be removed or
// reordered, because the records already on disk name them by place. An invalid colour, meaning no
// fill, gets a place like the others.
template <typename T>
quint32 indexIn(std::vector<T>& list, const T& value) {
  // A report uses a handful of fonts and colours: a look along the list is enough.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == value) return quint32(i);
  list.push_back(value);
  return quint32(list.size() - 1);
}

// False, with `out` left as it was, when the number read from the file has no entry.
template <typename T>
bool fromList(const std::vector<T>& list, quint32 index, T& out) {
  if (index >= list.size()) return false;
  out = list[index];
  return true;
}

[[noreturn]] void diskError() {
  throw ReportError(
      QStringLiteral("No se puede escribir el fichero temporal del informe: "
                     "compruebe el espacio libre en el disco"));
}

}  // namespace

// The compressor, the expander and their buffers, made once for the file: zlib's tables and
// the page buffers are reused from page to page instead of being allocated, cleared and given
// back to the system for every page. A record is the size of the data (4 bytes, little-endian)
// followed by the data deflated.
struct PageFile::Zip {
  // The braces set zalloc, zfree and opaque to null, which zlib needs before the init calls to use
  // its own allocator.
  z_stream deflater{};
  mutable z_stream inflater{};
  QByteArray raw;  // the page being written, serialised
  QByteArray packed;
  mutable QByteArray stored;    // a record read back, still compressed
  mutable QByteArray expanded;  // the page being read, serialised

  Zip() {
    if (deflateInit(&deflater, kCompression) != Z_OK || inflateInit(&inflater) != Z_OK)
      throw ReportError(QStringLiteral("No hay memoria para preparar el informe"));
  }
  ~Zip() {
    deflateEnd(&deflater);
    inflateEnd(&inflater);
  }
  // zlib's inner state belongs to one z_stream: a copy would have it freed twice. PageFile can
  // still be moved, because it holds this struct by pointer.
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;

  // Deflates the data in a single call. The result lives in `packed` and holds only until the next
  // call, so it must be written out before anything else is compressed.
  const QByteArray& compress(const QByteArray& data) {
    deflateReset(&deflater);
    // deflateBound is the worst case for this size, so Z_FINISH can end in one call; the buffer is
    // cut to what was really used afterwards.
    packed.resize(4 + qsizetype(deflateBound(&deflater, uLong(data.size()))));
    qToLittleEndian<quint32>(quint32(data.size()), packed.data());
    deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    deflater.avail_in = uInt(data.size());
    deflater.next_out = reinterpret_cast<Bytef*>(packed.data() + 4);
    deflater.avail_out = uInt(packed.size() - 4);
    if (deflate(&deflater, Z_FINISH) != Z_STREAM_END)
      throw ReportError(QStringLiteral("No se puede comprimir una página del informe"));
    packed.resize(4 + qsizetype(deflater.total_out));
    return packed;
  }

  // Succeeds only when the stream ends properly and yields exactly the size its first 4 bytes
  // announce, so a record cut short is not taken for a page.
  bool expand(const QByteArray& record, QByteArray& out) const {
    if (record.size() < 4) return false;
    const quint32 size = qFromLittleEndian<quint32>(record.constData());
    if (size > quint32(std::numeric_limits<int>::max())) return false;
    out.resize(qsizetype(size));
    inflateReset(&inflater);
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(record.constData() + 4));
    inflater.avail_in = uInt(record.size() - 4);
    inflater.next_out = reinterpret_cast<Bytef*>(out.data());
    inflater.avail_out = uInt(out.size());
    return inflate(&inflater, Z_FINISH) == Z_STREAM_END && inflater.total_out == size;
  }
};

// Only open() creates the file, with the XXXXXX replaced by letters that make the name unique;
// QTemporaryFile removes it when it is destroyed.
PageFile::PageFile(const PageSetup& setup)
    : setup_(setup),
      file_(std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                             QStringLiteral("/tav-informe-XXXXXX"))),
      zip_(std::make_unique<Zip>()) {
  if (!file_->open()) diskError();
}

// Defined here because unique_ptr needs the whole of Zip and QTemporaryFile to destroy them, and
// the header only declares both. An object moved from has neither, so it can only be destroyed or
// assigned to.
PageFile::~PageFile() = default;
PageFile::PageFile(PageFile&&) noexcept = default;
PageFile& PageFile::operator=(PageFile&&) noexcept = default;

// Adds a record after the last one, its length in 4 bytes before it, and returns where it starts.
// A first record of 96 bytes starts at 0 and the next at 100.
qint64 PageFile::write(const QByteArray& record) {
  const qint64 at = end_;
  uchar length[4];
  qToLittleEndian<quint32>(quint32(record.size()), length);
  // The seek is needed each time, as reading a page moves the same file position. end_ moves on
  // only after a full write, so what a failed one left is overwritten by the next.
  if (!file_->seek(at) || file_->write(reinterpret_cast<const char*>(length), 4) != 4 ||
      file_->write(record) != record.size())
    diskError();
  end_ = at + 4 + record.size();
  return at;
}

bool PageFile::read(qint64 offset, QByteArray& out) const {
  uchar length[4];
  if (!file_->seek(offset) || file_->read(reinterpret_cast<char*>(length), 4) != 4) return false;
  const qint64 size = qFromLittleEndian<quint32>(length);
  QByteArray& record = zip_->stored;
  record.resize(size);
  return file_->read(record.data(), size) == size && zip_->expand(record, out);
}

// Gives the offset of the picture's record, writing it the first time, or -1 for a null image.
// Copies of a QImage share their cacheKey, so they share the record; equal pixels loaded twice
// have two keys and are written twice.
qint64 PageFile::imageRecord(const QImage& image) {
  if (image.isNull()) return -1;
  auto it = written_.constFind(image.cacheKey());
  if (it != written_.constEnd()) return *it;
  // The pixels as they are: a PNG would take longer to make than to write.
  QByteArray raw;
  // A buffer of its own, because append calls this with the page half written in zip_->raw.
  QDataStream s(&raw, QIODevice::WriteOnly);
  // A 1-bit picture 10 pixels wide needs (10 + 7) / 8 = 2 bytes a row, though QImage normally pads
  // its rows to 4.
  const int line = (image.width() * image.depth() + 7) / 8;  // a row without its padding
  // image() reads these fields in the same order and with the same types.
  s << qint32(image.format()) << qint32(image.width()) << qint32(image.height()) << qint32(line)
    << image.colorTable() << image.dotsPerMeterX() << image.dotsPerMeterY();
  for (int y = 0; y < image.height(); ++y)
    s.writeRawData(reinterpret_cast<const char*>(image.constScanLine(y)), line);
  const qint64 at = write(zip_->compress(raw));
  written_.insert(image.cacheKey(), at);
  return at;
}

QImage PageFile::image(qint64 offset, QHash<qint64, QImage>& loaded) const {
  if (offset < 0) return {};
  // A picture that was also on the page read last, such as a logo, is taken from there without
  // touching the file. It goes into `loaded` too, which replaces images_ when the page is done.
  if (auto it = images_.constFind(offset); it != images_.constEnd()) return loaded[offset] = *it;
  QByteArray raw;
  if (!read(offset, raw)) return {};
  QDataStream s(raw);
  qint32 format = 0, width = 0, height = 0, stride = 0;
  QList<QRgb> colors;
  int dpmX = 0, dpmY = 0;
  s >> format >> width >> height >> stride >> colors >> dpmX >> dpmY;
  QImage image(width, height, QImage::Format(format));
  // A bad size or format gives a null image. A stored row longer than the new image's row is
  // refused, as the loop would write past its end.
  if (s.status() != QDataStream::Ok || image.isNull() || stride > image.bytesPerLine()) return {};
  for (int y = 0; y < height; ++y)
    if (s.readRawData(reinterpret_cast<char*>(image.scanLine(y)), stride) != stride) return {};
  image.setColorTable(colors);
  image.setDotsPerMeterX(dpmX);
  image.setDotsPerMeterY(dpmY);
  return loaded[offset] = image;
}

// Writes the number of items, then each as its tag and fields, in the order the matching case of
// page() reads them.
void PageFile::append(const Page& page) {
  Out s(zip_->raw);
  s << quint32(page.items.size());
  for (const Primitive& p : page.items) {
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, TextItem>) {
            s << kText << it.rect << it.lines << it.lineHeight << indexIn(fonts_, it.font)
              << quint8(it.align) << quint8(it.valign) << indexIn(colors_, it.color) << it.clip;
          } else if constexpr (std::is_same_v<T, LineItem>) {
            s << kLine << it.from << it.to << it.width << indexIn(colors_, it.color);
          } else if constexpr (std::is_same_v<T, RectItem>) {
            s << kRect << it.rect << it.penWidth << indexIn(colors_, it.penColor)
              << indexIn(colors_, it.fill) << it.ellipse;
          } else if constexpr (std::is_same_v<T, ImageItem>) {
            // The picture's record goes to the file here, ahead of the record of the page that
            // names it by offset.
            s << kImage << it.rect << imageRecord(it.image) << it.keepAspect;
          } else if constexpr (std::is_same_v<T, CheckItem>) {
            s << kCheck << it.rect << it.checked << it.box << indexIn(colors_, it.color);
          } else {
            // Found by address. painters_ shares ownership, so the address cannot pass to another
            // painter while it is a key here.
            auto known = painterIndex_.constFind(it.painter.get());
            if (known == painterIndex_.constEnd()) {
              painters_.push_back(it.painter);
              known = painterIndex_.insert(it.painter.get(), qint64(painters_.size() - 1));
            }
            s << kCustom << it.rect << *known;
          }
        },
        p);
  }
  // If the write throws, neither list grows and the page does not count. Both must stay the same
  // length, since page() uses one index for the two.
  offsets_.push_back(write(zip_->compress(zip_->raw)));
  patches_.emplace_back();
}

// Both numbers count from 0 and the page must have been appended already. The record on disk is
// left alone: the lines wait in memory and are applied at each read, in order, so the last ones
// given for an item win.
void PageFile::setLines(int page, int item, const QStringList& lines) {
  // Makes the next page() build the page again with the new lines.
  if (page == current_) current_ = -1;
  patches_[size_t(page)].push_back({item, lines});
}

const Page& PageFile::page(int index) const {
  if (index == current_) return page_;
  page_ = Page();
  // Set before the read, so a page that cannot be read is kept as empty and not tried again at
  // each call.
  current_ = index;
  QHash<qint64, QImage> loaded;
  QByteArray& raw = zip_->expanded;
  // With nothing in `raw`, reading the count fails, and the check after the loop gives the empty
  // page.
  if (!read(offsets_[size_t(index)], raw)) raw.clear();
  In s(raw);
  quint32 count = 0;
  s >> count;
  // An item takes at least one byte, so the size of the data limits what a wrong count can
  // reserve.
  page_.items.reserve(qMin<size_t>(count, size_t(raw.size())));
  for (quint32 i = 0; i < count && s.ok(); ++i) {
    quint8 tag = 0;
    s >> tag;
    switch (tag) {
      case kText: {
        TextItem t;
        quint32 font = 0, color = 0;
        quint8 align = 0, valign = 0;
        s >> t.rect >> t.lines >> t.lineHeight >> font >> align >> valign >> color >> t.clip;
        if (!fromList(fonts_, font, t.font) || !fromList(colors_, color, t.color)) s.fail();
        t.align = HAlign(align);
        t.valign = VAlign(valign);
        page_.items.emplace_back(std::move(t));
        break;
      }
      case kLine: {
        LineItem l;
        quint32 color = 0;
        s >> l.from >> l.to >> l.width >> color;
        if (!fromList(colors_, color, l.color)) s.fail();
        page_.items.emplace_back(l);
        break;
      }
      case kRect: {
        RectItem r;
        quint32 pen = 0, fill = 0;
        s >> r.rect >> r.penWidth >> pen >> fill >> r.ellipse;
        if (!fromList(colors_, pen, r.penColor) || !fromList(colors_, fill, r.fill)) s.fail();
        page_.items.emplace_back(r);
        break;
      }
      case kImage: {
        ImageItem img;
        qint64 record = -1;
        s >> img.rect >> record >> img.keepAspect;
        // A picture that cannot be read leaves a null image in its item and does not spoil the
        // page.
        img.image = image(record, loaded);
        page_.items.emplace_back(std::move(img));
        break;
      }
      case kCheck: {
        CheckItem c;
        quint32 color = 0;
        s >> c.rect >> c.checked >> c.box >> color;
        if (!fromList(colors_, color, c.color)) s.fail();
        page_.items.emplace_back(c);
        break;
      }
      case kCustom: {
        CustomItem c;
        qint64 n = -1;
        s >> c.rect >> n;
        if (n >= 0 && n < qint64(painters_.size())) c.painter = painters_[size_t(n)];
        page_.items.emplace_back(std::move(c));
        break;
      }
      default:
        s.fail();
    }
  }
  // An item cut short is added before the loop sees the failure, so the number of items can be
  // right and ok() false; both are checked, and a partial page is dropped whole.
  if (!s.ok() || page_.items.size() != count) {
    qWarning("Página %d del informe ilegible en el fichero temporal", index + 1);
    page_ = Page();
  }
  // Patches for an item that does not exist or is not text are passed over, as are all those of a
  // page that came back empty.
  for (const Patch& p : patches_[size_t(index)])
    if (p.item >= 0 && size_t(p.item) < page_.items.size())
      if (auto* t = std::get_if<TextItem>(&page_.items[size_t(p.item)])) t->lines = p.lines;
  // Pictures that were only on the page before are let go here.
  images_ = std::move(loaded);
  return page_;
}

}  // namespace tav::report
