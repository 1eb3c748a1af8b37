#include "PageFile.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include "Layout.h"

namespace tav::report {

namespace {

// Pages are written fast rather than small: the file lives only as long as the report.
constexpr int kCompression = 1;

enum Tag : quint8 { kText, kLine, kRect, kImage, kCheck, kCustom };

void writeFont(QDataStream& s, const FontSpec& f) {
  s << f.family << f.size << f.bold << f.italic << f.underline;
}

FontSpec readFont(QDataStream& s) {
  FontSpec f;
  s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
  return f;
}

template <typename E>
E readEnum(QDataStream& s) {
  qint32 v = 0;
  s >> v;
  return E(v);
}

[[noreturn]] void diskError() {
  throw ReportError(
      QStringLiteral("No se puede escribir el fichero temporal del informe: "
                     "compruebe el espacio libre en el disco"));
}

}  // namespace

PageFile::PageFile(const PageSetup& setup)
    : setup_(setup),
      file_(std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                             QStringLiteral("/tav-informe-XXXXXX"))) {
  if (!file_->open()) diskError();
}

PageFile::~PageFile() = default;
PageFile::PageFile(PageFile&&) noexcept = default;
PageFile& PageFile::operator=(PageFile&&) noexcept = default;

qint64 PageFile::write(const QByteArray& record) {
  const qint64 at = end_;
  uchar length[4];
  qToLittleEndian<quint32>(quint32(record.size()), length);
  if (!file_->seek(at) || file_->write(reinterpret_cast<const char*>(length), 4) != 4 ||
      file_->write(record) != record.size())
    diskError();
  end_ = at + 4 + record.size();
  return at;
}

QByteArray PageFile::read(qint64 offset) const {
  uchar length[4];
  if (!file_->seek(offset) || file_->read(reinterpret_cast<char*>(length), 4) != 4) return {};
  const qint64 size = qFromLittleEndian<quint32>(length);
  QByteArray record = file_->read(size);
  return record.size() == size ? record : QByteArray();
}

qint64 PageFile::imageRecord(const QImage& image) {
  if (image.isNull()) return -1;
  auto it = written_.constFind(image.cacheKey());
  if (it != written_.constEnd()) return *it;
  // The pixels as they are: a PNG would take longer to make than to write.
  QByteArray raw;
  QDataStream s(&raw, QIODevice::WriteOnly);
  const int line = (image.width() * image.depth() + 7) / 8;  // a row without its padding
  s << qint32(image.format()) << qint32(image.width()) << qint32(image.height()) << qint32(line)
    << image.colorTable() << image.dotsPerMeterX() << image.dotsPerMeterY();
  for (int y = 0; y < image.height(); ++y)
    s.writeRawData(reinterpret_cast<const char*>(image.constScanLine(y)), line);
  const qint64 at = write(qCompress(raw, kCompression));
  written_.insert(image.cacheKey(), at);
  return at;
}

QImage PageFile::image(qint64 offset, QHash<qint64, QImage>& loaded) const {
  if (offset < 0) return {};
  if (auto it = images_.constFind(offset); it != images_.constEnd()) return loaded[offset] = *it;
  const QByteArray raw = qUncompress(read(offset));
  QDataStream s(raw);
  qint32 format = 0, width = 0, height = 0, stride = 0;
  QList<QRgb> colors;
  int dpmX = 0, dpmY = 0;
  s >> format >> width >> height >> stride >> colors >> dpmX >> dpmY;
  QImage image(width, height, QImage::Format(format));
  if (s.status() != QDataStream::Ok || image.isNull() || stride > image.bytesPerLine()) return {};
  for (int y = 0; y < height; ++y)
    if (s.readRawData(reinterpret_cast<char*>(image.scanLine(y)), stride) != stride) return {};
  image.setColorTable(colors);
  image.setDotsPerMeterX(dpmX);
  image.setDotsPerMeterY(dpmY);
  return loaded[offset] = image;
}

void PageFile::append(const Page& page) {
  QByteArray raw;
  QDataStream s(&raw, QIODevice::WriteOnly);
  s << quint32(page.items.size());
  for (const Primitive& p : page.items) {
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, TextItem>) {
            s << quint8(kText) << it.rect << it.lines << it.lineHeight;
            writeFont(s, it.font);
            s << qint32(it.align) << qint32(it.valign) << it.color << it.clip;
          } else if constexpr (std::is_same_v<T, LineItem>) {
            s << quint8(kLine) << it.from << it.to << it.width << it.color;
          } else if constexpr (std::is_same_v<T, RectItem>) {
            s << quint8(kRect) << it.rect << it.penWidth << it.penColor << it.fill;
          } else if constexpr (std::is_same_v<T, ImageItem>) {
            s << quint8(kImage) << it.rect << imageRecord(it.image) << it.keepAspect;
          } else if constexpr (std::is_same_v<T, CheckItem>) {
            s << quint8(kCheck) << it.rect << it.checked << it.box << it.color;
          } else {
            painters_.push_back(it.painter);
            s << quint8(kCustom) << it.rect << qint64(painters_.size() - 1);
          }
        },
        p);
  }
  offsets_.push_back(write(qCompress(raw, kCompression)));
  patches_.emplace_back();
}

void PageFile::setLines(int page, int item, const QStringList& lines) {
  if (page == current_) current_ = -1;
  patches_[size_t(page)].push_back({item, lines});
}

const Page& PageFile::page(int index) const {
  if (index == current_) return page_;
  page_ = Page();
  current_ = index;
  QHash<qint64, QImage> loaded;
  const QByteArray raw = qUncompress(read(offsets_[size_t(index)]));
  QDataStream s(raw);
  quint32 count = 0;
  s >> count;
  for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
    quint8 tag = 0;
    s >> tag;
    switch (tag) {
      case kText: {
        TextItem t;
        s >> t.rect >> t.lines >> t.lineHeight;
        t.font = readFont(s);
        t.align = readEnum<HAlign>(s);
        t.valign = readEnum<VAlign>(s);
        s >> t.color >> t.clip;
        page_.items.emplace_back(std::move(t));
        break;
      }
      case kLine: {
        LineItem l;
        s >> l.from >> l.to >> l.width >> l.color;
        page_.items.emplace_back(l);
        break;
      }
      case kRect: {
        RectItem r;
        s >> r.rect >> r.penWidth >> r.penColor >> r.fill;
        page_.items.emplace_back(r);
        break;
      }
      case kImage: {
        ImageItem img;
        qint64 record = -1;
        s >> img.rect >> record >> img.keepAspect;
        img.image = image(record, loaded);
        page_.items.emplace_back(std::move(img));
        break;
      }
      case kCheck: {
        CheckItem c;
        s >> c.rect >> c.checked >> c.box >> c.color;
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
        s.setStatus(QDataStream::ReadCorruptData);
    }
  }
  if (s.status() != QDataStream::Ok || page_.items.size() != count) {
    qWarning("Página %d del informe ilegible en el fichero temporal", index + 1);
    page_ = Page();
  }
  for (const Patch& p : patches_[size_t(index)])
    if (p.item >= 0 && size_t(p.item) < page_.items.size())
      if (auto* t = std::get_if<TextItem>(&page_.items[size_t(p.item)])) t->lines = p.lines;
  images_ = std::move(loaded);
  return page_;
}

}  // namespace tav::report
