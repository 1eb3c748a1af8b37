/*
 * Drives scanners through SANE functions resolved at run time. A device is opened by name, or as
 * the first one listed; its settings go through helpers that look an option up by name and convert
 * the value to the option's own type. Acquiring a page starts the scan, asks for the frame's
 * parameters, reads to the end of the frame and turns the bytes into a QImage. All users share one
 * counted SANE session. A separate function reduces an image to black and white.
 */
#include "scan/Scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QByteArray>
#include <QMutex>
#include <cstring>
#include <vector>

#include "core/LazyLibrary.h"
#include "core/UserError.h"

namespace tav::scan {
namespace {

// libsane's functions. The library is opened by the first use of a scanner, not at the
// program's start: it brings a score of libraries with it that nothing else needs.
struct Sane {
  decltype(&::sane_cancel) cancel;
  decltype(&::sane_close) close;
  decltype(&::sane_control_option) control_option;
  decltype(&::sane_exit) exit;
  decltype(&::sane_get_devices) get_devices;
  decltype(&::sane_get_option_descriptor) get_option_descriptor;
  decltype(&::sane_get_parameters) get_parameters;
  decltype(&::sane_init) init;
  decltype(&::sane_open) open;
  decltype(&::sane_read) read;
  decltype(&::sane_start) start;
  decltype(&::sane_strstatus) strstatus;
};

// Throws core::UserError, in Spanish, when libsane is not installed.
const Sane& sane() {
  // Both statics are set up by the first call, once even when threads race for it. An exception on
  // the way leaves the one being built unset, so the next call tries again.
  static core::LazyLibrary library(TAV_SONAME_SANE, QStringLiteral("el scanner"));
  static const Sane functions = [] {
    Sane f{};
    library.resolve(f.cancel, "sane_cancel");
    library.resolve(f.close, "sane_close");
    library.resolve(f.control_option, "sane_control_option");
    library.resolve(f.exit, "sane_exit");
    library.resolve(f.get_devices, "sane_get_devices");
    library.resolve(f.get_option_descriptor, "sane_get_option_descriptor");
    library.resolve(f.get_parameters, "sane_get_parameters");
    library.resolve(f.init, "sane_init");
    library.resolve(f.open, "sane_open");
    library.resolve(f.read, "sane_read");
    library.resolve(f.start, "sane_start");
    library.resolve(f.strstatus, "sane_strstatus");
    return f;
  }();
  return functions;
}

// SANE is started once for as long as anything uses it: sane_exit() would close every handle
// of the process, so the last user ends it.
QMutex libraryMutex;
int libraryUsers = 0;

// One counted use of SANE. When Scanner's constructor lists the devices, the count goes from 1 to
// 2 and back to 1, so the end of the listing does not shut the session down.
class Library {
 public:
  Library() {
    const Sane& api = sane();  // a missing library throws before this counts as a user
    QMutexLocker lock(&libraryMutex);
    if (libraryUsers++ == 0) {
      SANE_Int version = 0;
      ok_ = api.init(&version, nullptr) == SANE_STATUS_GOOD;
      // A failed start leaves no user behind: with the count back at 0 the next Library calls
      // sane_init again, and this one's destructor skips its decrement because ok_ is false.
      if (!ok_) libraryUsers = 0;
    }
  }
  ~Library() {
    QMutexLocker lock(&libraryMutex);
    if (ok_ && --libraryUsers == 0) sane().exit();
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
};

QString text(SANE_String_Const s) { return s ? QString::fromUtf8(s) : QString(); }

QString statusText(SANE_Status status) { return text(sane().strstatus(status)); }

}  // namespace

QString Device::label() const {
  const QString who = QStringLiteral("%1 %2").arg(vendor, model).trimmed();
  return who.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(who, name);
}

QList<Device> listDevices() {
  Library library;
  QList<Device> out;
  const SANE_Device** devices = nullptr;
  // SANE_FALSE asks for network devices as well as local ones. The array belongs to SANE and lasts
  // only until the next such call or sane_exit, so its strings are copied while `library` is
  // alive.
  if (!library.ok() || sane().get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
    return out;
  for (int i = 0; devices[i]; ++i)
    out << Device{text(devices[i]->name), text(devices[i]->vendor), text(devices[i]->model),
                  text(devices[i]->type)};
  return out;
}

// The open device and what acquire() must remember of its settings. Scanner's destructor closes
// the handle in its body, before this struct and its `library` go, so sane_exit cannot come ahead
// of sane_close.
struct Scanner::Impl {
  Library library;
  SANE_Handle handle = nullptr;
  bool feeder = false;  // the source chosen last
  int resolution = 0;   // dots per inch, when set

  // The option of that well-known name, or -1.
  int find(const char* optionName) const {
    // Option 0 holds the number of options, itself included, so the search runs from 1 to count -
    // 1. It is repeated for each call because setting one option can switch others on or off.
    SANE_Int count = 0;
    if (sane().control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
        SANE_STATUS_GOOD)
      return -1;
    for (int i = 1; i < count; ++i) {
      const SANE_Option_Descriptor* d = sane().get_option_descriptor(handle, i);
      if (d && d->name && std::strcmp(d->name, optionName) == 0 && SANE_OPTION_IS_ACTIVE(d->cap) &&
          SANE_OPTION_IS_SETTABLE(d->cap))
        return i;
    }
    return -1;
  }
  const SANE_Option_Descriptor* descriptor(int option) const {
    return sane().get_option_descriptor(handle, option);
  }
  // A value the device rounds still counts as taken: SANE tells of the rounding in `info`, which
  // is not looked at.
  bool set(int option, void* value) {
    SANE_Int info = 0;
    return sane().control_option(handle, option, SANE_ACTION_SET_VALUE, value, &info) ==
           SANE_STATUS_GOOD;
  }
  // A number option, in the option's own type (integer or fixed point).
  bool setNumber(const char* optionName, double value) {
    const int option = find(optionName);
    if (option < 0) return false;
    const SANE_Option_Descriptor* d = descriptor(option);
    if (d->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return false;  // arrays: not ours
    // Fixed point scales by 65536, so 210.0 becomes 13762560; an integer option drops the
    // fraction, so 215.9 becomes 215.
    SANE_Word word = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value);
    if (d->type != SANE_TYPE_FIXED && d->type != SANE_TYPE_INT) return false;
    // Clamp into a range, so that the device takes the nearest value it has.
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
      // The bounds are words on the option's own scale, so they are compared after the conversion.
      word = std::max(word, d->constraint.range->min);
      word = std::min(word, d->constraint.range->max);
    }
    return set(option, &word);
  }
  // The range of a number option in its own unit, when it has one.
  std::optional<std::pair<double, double>> range(const char* optionName) const {
    const int option = find(optionName);
    if (option < 0) return std::nullopt;
    const SANE_Option_Descriptor* d = descriptor(option);
    if (d->constraint_type != SANE_CONSTRAINT_RANGE || !d->constraint.range) return std::nullopt;
    // The reverse of the conversion in setNumber(): a fixed-point bound of 14155776 comes back as
    // 216.0.
    auto value = [d](SANE_Word w) {
      return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w);
    };
    return std::make_pair(value(d->constraint.range->min), value(d->constraint.range->max));
  }
  // The listed values of a text option.
  QStringList choices(const char* optionName) const {
    QStringList out;
    const int option = find(optionName);
    if (option < 0) return out;
    const SANE_Option_Descriptor* d = descriptor(option);
    // The constraint is a union, so its string list may be read only when the constraint type says
    // it is one. The list ends with a null pointer.
    if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
      return out;
    for (int i = 0; d->constraint.string_list[i]; ++i) out << text(d->constraint.string_list[i]);
    return out;
  }
  bool setText(const char* optionName, const QString& value) {
    const int option = find(optionName);
    if (option < 0) return false;
    const SANE_Option_Descriptor* d = descriptor(option);
    QByteArray bytes = value.toUtf8();
    // A string option's size is that of its whole buffer, terminator included, so the value is
    // padded with zeros to at least that: with a size of 32, "Gray" is sent as 32 bytes.
    bytes.resize(std::max<int>(d->size, bytes.size() + 1), '\0');
    return set(option, bytes.data());
  }
};

namespace {

// Devices name their sources freely: "Flatbed", "Automatic Document Feeder", "ADF Front"...
bool isFeeder(const QString& source) {
  return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
         source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive);
}

// The image of one frame as SANE hands it over: grey (1, 8 or 16 bits) or RGB (8 or 16 bits).
std::optional<QImage> imageOf(const SANE_Parameters& p, const QByteArray& bytes, QString* error) {
  const int width = p.pixels_per_line;
  const int bpl = p.bytes_per_line;
  // The height comes from the bytes received, since SANE may not know the number of lines
  // beforehand. An incomplete last line is dropped: 1050 bytes at 100 per line give 10 lines.
  const int lines = bpl > 0 ? static_cast<int>(bytes.size() / bpl) : 0;
  if (width <= 0 || lines <= 0) {
    *error = QStringLiteral("el scanner no ha entregado ninguna imagen");
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  if (p.format == SANE_FRAME_GRAY) {
    QImage image(width, lines, QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
      // SANE's lines may carry padding and QImage aligns its own, so each row is addressed
      // separately on both sides.
      const uchar* in = data + static_cast<qsizetype>(y) * bpl;
      uchar* out = image.scanLine(y);
      // At one bit, the leftmost pixel is the highest bit: x = 10 reads byte 1 with the mask 0x20.
      // At 16 bits only the high byte is kept, so 0xABCD becomes 0xAB.
      for (int x = 0; x < width; ++x) {
        if (p.depth == 1)  // a set bit is black
          out[x] = (in[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
        else if (p.depth == 16)
          out[x] = in[2 * x + (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 1 : 0)];
        else
          out[x] = in[x];
      }
    }
    return image;
  }
  if (p.format == SANE_FRAME_RGB && (p.depth == 8 || p.depth == 16)) {
    const int step = p.depth / 8;
    // Offset of the high byte within a 16-bit sample, which comes in the machine's byte order. On
    // a little-endian machine pixel 2 starts at byte 12 and its three colours are read from bytes
    // 13, 15 and 17.
    const int high = (p.depth == 16 && QSysInfo::ByteOrder == QSysInfo::LittleEndian) ? 1 : 0;
    QImage image(width, lines, QImage::Format_RGB32);
    for (int y = 0; y < lines; ++y) {
      const uchar* in = data + static_cast<qsizetype>(y) * bpl;
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const uchar* px = in + 3 * step * x + high;
        out[x] = qRgb(px[0], px[step], px[2 * step]);
      }
    }
    return image;
  }
  *error = QStringLiteral(
               "el scanner entrega la imagen en un formato que no se puede leer "
               "(formato %1, %2 bits)")
               .arg(p.format)
               .arg(p.depth);
  return std::nullopt;
}

}  // namespace

// When this constructor throws, ~Scanner() does not run, but impl_ is still destroyed and gives
// back its use of SANE.
Scanner::Scanner(const QString& name) : impl_(std::make_unique<Impl>()) {
  if (!impl_->library.ok())
    throw core::UserError(QStringLiteral("No se puede usar el scanner: SANE no se ha iniciado."));
  name_ = name;
  if (name_.isEmpty()) {
    const QList<Device> devices = listDevices();
    if (devices.isEmpty()) throw core::UserError(QStringLiteral("No se encuentra ningún scanner."));
    // The name found replaces the empty one, so name() and the error below speak of the real
    // device.
    name_ = devices.first().name;
  }
  const SANE_Status status = sane().open(name_.toUtf8().constData(), &impl_->handle);
  if (status != SANE_STATUS_GOOD || !impl_->handle) {
    impl_->handle = nullptr;
    throw core::UserError(
        QStringLiteral("No se puede abrir el scanner «%1»: %2.").arg(name_, statusText(status)));
  }
}

Scanner::~Scanner() {
  if (impl_->handle) {
    // After a good page from a feeder acquire() leaves the scan uncancelled, so it is ended here
    // before the handle is closed.
    sane().cancel(impl_->handle);
    sane().close(impl_->handle);
  }
}

bool Scanner::setResolution(int dotsPerInch) {
  bool ok = impl_->setNumber(SANE_NAME_SCAN_RESOLUTION, dotsPerInch);
  if (!ok) {  // devices with separate horizontal and vertical resolutions
    // Both are tried before the results are joined, so a refused horizontal value does not skip
    // the vertical one.
    const bool x = impl_->setNumber(SANE_NAME_SCAN_X_RESOLUTION, dotsPerInch);
    const bool y = impl_->setNumber(SANE_NAME_SCAN_Y_RESOLUTION, dotsPerInch);
    ok = x && y;
  }
  if (ok) impl_->resolution = dotsPerInch;
  return ok;
}

bool Scanner::setMode(Mode mode) {
  const QStringList modes = impl_->choices(SANE_NAME_SCAN_MODE);
  // Compares without regard to case but sends back the device's own spelling, taken from its list.
  auto pick = [&](const char* wanted) -> bool {
    for (const QString& m : modes)
      if (m.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
        return impl_->setText(SANE_NAME_SCAN_MODE, m);
    return false;
  };
  switch (mode) {
    case Mode::Lineart:
      if (pick(SANE_VALUE_SCAN_MODE_LINEART) || pick("Binary")) return true;
      // Grey at one bit per pixel is line art by another name.
      if (!pick(SANE_VALUE_SCAN_MODE_GRAY)) return false;
      // The mode goes first because a device may offer the depth only in some modes, and find()
      // passes over inactive options.
      impl_->setNumber(SANE_NAME_BIT_DEPTH, 1);
      return true;
    case Mode::Gray:
      if (!pick(SANE_VALUE_SCAN_MODE_GRAY)) return false;
      // The result is not used: a device without this option keeps its own depth, and imageOf()
      // goes by the depth reported with the frame.
      impl_->setNumber(SANE_NAME_BIT_DEPTH, 8);
      return true;
    case Mode::Color:
      if (!pick(SANE_VALUE_SCAN_MODE_COLOR)) return false;
      impl_->setNumber(SANE_NAME_BIT_DEPTH, 8);
      return true;
  }
  return false;
}

bool Scanner::hasFeeder() const {
  for (const QString& s : impl_->choices(SANE_NAME_SCAN_SOURCE))
    if (isFeeder(s)) return true;
  return false;
}

bool Scanner::setSource(Source source) {
  const QStringList sources = impl_->choices(SANE_NAME_SCAN_SOURCE);
  // The first source of the wanted kind is taken: from "Flatbed", "ADF Front" and "ADF Duplex", a
  // request for the feeder picks "ADF Front". The feeder flag changes only once the device has
  // accepted the source.
  for (const QString& s : sources)
    if (isFeeder(s) == (source == Source::Feeder)) {
      if (!impl_->setText(SANE_NAME_SCAN_SOURCE, s)) return false;
      impl_->feeder = source == Source::Feeder;
      return true;
    }
  // A device without a choice of source is a flatbed.
  return sources.isEmpty() && source == Source::Flatbed;
}

bool Scanner::setArea(const QRectF& mm) {
  const auto x = impl_->range(SANE_NAME_SCAN_TL_X);
  const auto y = impl_->range(SANE_NAME_SCAN_TL_Y);
  const auto r = impl_->range(SANE_NAME_SCAN_BR_X);
  const auto b = impl_->range(SANE_NAME_SCAN_BR_Y);
  // Checked before anything is sent, so a device lacking one of the four ranges keeps its area
  // untouched.
  if (!x || !y || !r || !b) return false;
  // No width or no height counts as empty. The largest area runs from the lowest top left to the
  // highest bottom right: ranges of 0 to 216 across and 0 to 297 down give 216 by 297 mm.
  const QRectF area =
      mm.isEmpty() ? QRectF(QPointF(x->first, y->first), QPointF(r->second, b->second)) : mm;
  // The bottom right corner first: a top left beyond the old corner would be refused.
  bool ok = impl_->setNumber(SANE_NAME_SCAN_BR_X, area.right());
  // `ok` stands last so that the remaining edges are still sent after one is refused.
  ok = impl_->setNumber(SANE_NAME_SCAN_BR_Y, area.bottom()) && ok;
  ok = impl_->setNumber(SANE_NAME_SCAN_TL_X, area.left()) && ok;
  ok = impl_->setNumber(SANE_NAME_SCAN_TL_Y, area.top()) && ok;
  return ok;
}

// The number is in the device's own unit and is held within its range: with -100 to 100, a value
// of 150 is sent as 100.
bool Scanner::setBrightness(int value) { return impl_->setNumber(SANE_NAME_BRIGHTNESS, value); }

bool Scanner::setContrast(int value) { return impl_->setNumber(SANE_NAME_CONTRAST, value); }

Page Scanner::acquire() {
  // The page starts out as Failed and becomes Ok only at the end, so an early return for a failure
  // has only to fill in `error`.
  Page page;
  SANE_Status status = sane().start(impl_->handle);
  if (status == SANE_STATUS_NO_DOCS) {
    sane().cancel(impl_->handle);
    page.status = Page::Status::NoPaper;
    return page;
  }
  if (status != SANE_STATUS_GOOD) {
    sane().cancel(impl_->handle);
    page.error = statusText(status);
    return page;
  }
  // Asked after sane_start, when the figures describe the actual frame and are no longer an
  // estimate. If the call fails, the reading loop is skipped and the check for the end of the
  // frame reports the status.
  SANE_Parameters p{};
  status = sane().get_parameters(impl_->handle, &p);
  if (status == SANE_STATUS_GOOD && !p.last_frame) {
    sane().cancel(impl_->handle);
    page.error = QStringLiteral("el scanner entrega los colores por separado, y eso no se lee");
    return page;
  }
  QByteArray bytes;
  std::vector<SANE_Byte> buffer(64 * 1024);
  // A read may give fewer bytes than the buffer holds, so only `length` bytes are appended. The
  // end of the frame arrives as a status of its own, which makes SANE_STATUS_EOF the normal way
  // out.
  while (status == SANE_STATUS_GOOD) {
    SANE_Int length = 0;
    status =
        sane().read(impl_->handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
    if (status == SANE_STATUS_GOOD)
      bytes.append(reinterpret_cast<const char*>(buffer.data()), length);
  }
  // A feeder needs no cancel between its sheets; anything else is ended here.
  if (status != SANE_STATUS_EOF) {
    sane().cancel(impl_->handle);
    page.error = statusText(status);
    return page;
  }
  std::optional<QImage> image = imageOf(p, bytes, &page.error);
  if (!image) {
    sane().cancel(impl_->handle);
    return page;
  }
  // A feeder goes on to its next sheet with the next start; a flatbed's scan is over.
  if (!impl_->feeder) sane().cancel(impl_->handle);
  if (impl_->resolution > 0) {
    // QImage counts dots per metre: 300 dots per inch become 11811.
    const int perMetre = qRound(impl_->resolution / 0.0254);
    image->setDotsPerMeterX(perMetre);
    image->setDotsPerMeterY(perMetre);
  }
  page.status = Page::Status::Ok;
  page.image = std::move(*image);
  return page;
}

QImage twoColour(const QImage& image) {
  QImage out(image.size(), QImage::Format_Mono);
  out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  // One known layout lets every input format be read as QRgb below. The alpha byte is masked off
  // there, and only pure white gives index 0: even 0xFEFEFE turns black.
  const QImage in = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < in.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(in.constScanLine(y));
    for (int x = 0; x < in.width(); ++x)
      out.setPixel(x, y, (line[x] & 0xFFFFFF) == 0xFFFFFF ? 0 : 1);
  }
  // A new image has a default resolution, so the page's own is carried over to keep its printed
  // size.
  out.setDotsPerMeterX(image.dotsPerMeterX());
  out.setDotsPerMeterY(image.dotsPerMeterY());
  return out;
}

}  // namespace tav::scan
