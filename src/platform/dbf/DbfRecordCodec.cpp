/*
 * Turns the bytes of one field of a table record into a QVariant and back, with the field's
 * definition deciding the layout and the code page the text. Reading a field that is blank or
 * holds garbage gives a null value and raises no error, while writing a value the field cannot
 * take throws an error that names the field. Binary numbers are stored big-endian, whole numbers
 * and doubles with their bits altered so that comparing bytes orders the values, and all-zero
 * bytes mean blank. Memo fields hold only a block number here. Fields are read and written in
 * place, at a pointer to at least the field's length of bytes.
 */
#include "dbf/DbfRecordCodec.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "dbf/Coding.h"
#include "dbf/Errors.h"

namespace tav::dbf::codec {

using namespace coding;

namespace {

constexpr qint64 kMsPerDay = 86400000;

// Being noreturn lets encode call this in a branch that leaves its result unset, as the logical
// one does with b.
[[noreturn]] void invalid(const FieldDef& f, const QString& why) {
  throw errors::badValue(f.name, why);
}

bool allBytes(const char* p, int n, char c) {
  for (int i = 0; i < n; ++i)
    if (p[i] != c) return false;
  return true;
}

// NUL counts as blank just as a space does, the same rule the number, memo and fallback decoders
// follow.
bool blankText(const char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != ' ' && p[i] != '\0') return false;
  return true;
}

// Sortable form of a double: positives get the sign bit set, negatives have every bit inverted.
std::uint64_t sortableFromDouble(double d) {
  // The bits are copied with memcpy because reading a double through an integer pointer is
  // undefined. 1.0 (3FF0000000000000) becomes BFF0000000000000 and -1.0 becomes 400FFFFFFFFFFFFF,
  // so the negative sorts first. Inverting all bits of a negative also puts larger magnitudes
  // lower.
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}
// Undoes sortableFromDouble. The test on the top bit is the opposite of the one there: in the
// stored form a set bit marks a positive.
double doubleFromSortable(std::uint64_t s) {
  const std::uint64_t bits = (s & 0x8000000000000000ull) ? (s & 0x7FFFFFFFFFFFFFFFull) : ~s;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// The general conversion, for what the quick path of decodeNumber does not take: spaces and
// NULs skipped, ',' read as the decimal point; null when the rest is not a number.
QVariant decodeNumberText(const char* p, int n) {
  // The loop stops at 63 characters so that the closing NUL still fits.
  char buf[64];
  int k = 0;
  for (int i = 0; i < n && k < 63; ++i) {
    const char c = p[i];
    if (c == ' ' || c == '\0') continue;
    buf[k++] = (c == ',') ? '.' : c;
  }
  buf[k] = 0;
  // A lone point or sign counts as an empty field, like no characters at all.
  if (k == 0 || (k == 1 && (buf[0] == '.' || buf[0] == '-'))) return {};
  bool ok = false;
  const double d = QByteArray::fromRawData(buf, k).toDouble(&ok);
  if (!ok) return {};
  return d;
}

// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// N and F values, read digit by digit: every scan decodes them, and the general conversion
// costs more than the rest of a record. Up to 15 significant digits the integer of the digits
// and the power of ten are both exact, so one division gives the correctly rounded double, the
// same as the general conversion; anything else (more digits, an exponent, stray characters)
// goes the general way.
QVariant decodeNumber(const char* p, int n) {
  // "  -12.50" gives digits 1250, four significant digits and fraction 2, so 1250 / 100 negated is
  // -12.5. Leading zeros do not count as significant, so a zero-padded field stays on the quick
  // path.
  std::uint64_t digits = 0;
  int significant = 0, fraction = 0;
  bool negative = false, point = false, sawDigit = false, sawSign = false;
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    if (c >= '0' && c <= '9') {
      if (digits != 0 || c != '0') ++significant;
      // Fifteen digits stay below 2^53, up to which a double holds every integer. Leaving before
      // the digit is added also keeps the 64-bit sum from overflowing.
      if (significant > 15) return decodeNumberText(p, n);
      digits = digits * 10 + std::uint64_t(c - '0');
      fraction += point;
      sawDigit = true;
    } else if (c == ' ' || c == '\0') {
      continue;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else if ((c == '-' || c == '+') && !sawDigit && !sawSign && !point) {
      negative = c == '-';
      sawSign = true;
    } else {
      return decodeNumberText(p, n);
    }
  }
  // Blanks, or a sign or point without digits, are null and not zero.
  if (!sawDigit) return {};
  // Zeros right after the point add to fraction without being significant, so a long run of them
  // can pass the end of the table of powers while the digit count is still low.
  if (fraction >= int(std::size(kExactPowersOfTen))) return decodeNumberText(p, n);
  const double value = double(digits) / kExactPowersOfTen[fraction];
  return negative ? -value : value;
}

QString trimmedText(const QVariant& v) { return v.toString().trimmed(); }

// Code point -> byte of a code page (0: none), as core::encode maps, made once per code page
// from the bytes' decoding: every text field of every saved row is encoded through it straight
// into the record.
using ByteOf = std::array<unsigned char, 0x10000>;
// ASCII maps to itself. A high byte is entered only when it decodes to U+0080 or above, so it can
// never replace an ASCII entry, and when two bytes decode to the same character the lower one is
// kept.
ByteOf makeByteOf(core::CodePage cp) {
  ByteOf t{};
  for (int b = 0; b < 0x80; ++b) t[size_t(b)] = static_cast<unsigned char>(b);
  for (int b = 0x80; b < 0x100; ++b) {
    const char c = static_cast<char>(b);
    const char16_t u = core::decode(cp, &c, 1).at(0).unicode();
    if (u >= 0x80 && t[u] == 0) t[u] = static_cast<unsigned char>(b);
  }
  return t;
}
// The three tables, 64 KB each, are built together on the first call and shared from then on; the
// language makes that first initialisation safe between threads. Any code page other than the two
// named uses the Cp1252 table.
const ByteOf& byteOf(core::CodePage cp) {
  static const ByteOf cp1252 = makeByteOf(core::CodePage::Cp1252),
                      cp850 = makeByteOf(core::CodePage::Cp850),
                      cp437 = makeByteOf(core::CodePage::Cp437);
  switch (cp) {
    case core::CodePage::Cp850:
      return cp850;
    case core::CodePage::Cp437:
      return cp437;
    default:
      return cp1252;
  }
}

// The first `n` characters of `text` in the code page into `p`, blank-filled; a character the
// code page cannot hold becomes '?'.
void encodeText(QStringView text, char* p, int n, core::CodePage cp) {
  const ByteOf& table = byteOf(cp);
  // Text longer than the field is cut without an error, unlike numbers. Counting is by UTF-16
  // unit, so a character outside the basic plane takes two places.
  const int k = std::min<int>(n, int(text.size()));
  for (int i = 0; i < k; ++i) {
    const char16_t u = text[i].unicode();
    const unsigned char b = table[u];
    // A table entry of 0 means the character has no byte, except for U+0000 itself, which is
    // stored as a NUL.
    p[i] = static_cast<char>(b != 0 || u == 0 ? b : '?');
  }
  std::memset(p + k, ' ', size_t(n - k));
}

bool isTextual(const QVariant& v) {
  return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

}  // namespace

bool isMemoType(FieldType t) {
  return t == FieldType::Memo || t == FieldType::Binary || t == FieldType::General;
}

// The length a type dictates, or 0 when the type dictates none, as with text and decimal numbers.
int fixedLength(FieldType t) {
  switch (t) {
    case FieldType::Logical:
      return 1;
    case FieldType::Date:
      return 8;
    case FieldType::Memo:
    case FieldType::Binary:
    case FieldType::General:
      return 10;
    case FieldType::Long:
    case FieldType::AutoInc:
      return 4;
    case FieldType::Double:
    case FieldType::Timestamp:
      return 8;
    default:
      return 0;
  }
}

// What decode reads back as null: zero bytes for the binary types, spaces for those stored as
// text. Spaces in a binary field would read as a number.
void blank(const FieldDef& f, char* p) {
  switch (f.type) {
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Double:
    case FieldType::Timestamp:
      std::memset(p, 0, size_t(f.length));
      break;
    default:
      std::memset(p, ' ', size_t(f.length));
  }
}

// An empty stored text gives a null QString, which decode turns into a null value; an empty text
// saved therefore comes back as null.
QString decodeText(const FieldDef& f, const char* p, core::CodePage cp) {
  const QByteArrayView bytes = storedText(f, p);
  if (bytes.isEmpty()) return {};
  return core::decode(cp, bytes.data(), bytes.size());
}

// Reads YYYYMMDD: "20240307" gives 2024, 3 and 7. All zeros or blanks mean no date. Eight digits
// that name no real day, such as 20230230, give an invalid QDate, so callers test isValid().
QDate decodeDate(const char* p, int n) {
  if (n < 8 || blankText(p, 8) || allBytes(p, 8, '0')) return {};
  int y = 0, m = 0, d = 0;
  for (int i = 0; i < 8; ++i) {
    if (p[i] < '0' || p[i] > '9') return {};
    const int digit = p[i] - '0';
    if (i < 4)
      y = y * 10 + digit;
    else if (i < 6)
      m = m * 10 + digit;
    else
      d = d * 10 + digit;
  }
  return QDate(y, m, d);
}

// Never throws for bad content of its own accord: whatever a type's layout does not allow yields a
// null QVariant, so one damaged field does not stop the reading of a record.
QVariant decode(const FieldDef& f, const char* p, core::CodePage cp) {
  const int n = f.length;
  switch (f.type) {
    case FieldType::Character: {
      QString text = decodeText(f, p, cp);
      if (text.isNull()) return {};
      return text;
    }
    case FieldType::Numeric:
    case FieldType::Float:
      return decodeNumber(p, n);
    case FieldType::Logical:
      // S is accepted beside T and Y, as it is in encode, although encode only writes T and F. Any
      // other byte, a space or '?' included, is null.
      switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
        case 'S':
        case 's':
          return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          return false;
        default:
          return {};
      }
    case FieldType::Date: {
      const QDate date = decodeDate(p, n);
      if (!date.isValid()) return {};
      return date;
    }
    case FieldType::Long:
    case FieldType::AutoInc:
      // Zero bytes are blank and cannot be confused with the number 0, which is stored as 80 00 00
      // 00.
      if (n != 4 || allBytes(p, 4, '\0')) return {};
      // Flipping the sign bit restores the two's complement value: 80 00 00 05 is 5 and 7F FF FF
      // FF is -1.
      return qint32(getBE32(p) ^ 0x80000000u);
    case FieldType::Double:
      if (n != 8 || allBytes(p, 8, '\0')) return {};
      return doubleFromSortable(getBE64(p));
    case FieldType::Timestamp: {
      if (n != 8 || allBytes(p, 8, '\0')) return {};
      const std::uint64_t bits = getBE64(p);
      double ms;
      std::memcpy(&ms, &bits, 8);
      // Past the range of a 64-bit count of milliseconds the bytes are garbage, not a time.
      if (!std::isfinite(ms) || ms < 0 || ms >= 9.0e18) return {};
      // Rounded because the double may carry a fraction of a millisecond; the range test above
      // keeps the result within 64 bits.
      const qint64 total = qint64(std::llround(ms));
      const qint64 days = total / kMsPerDay;
      const qint64 rest = total % kMsPerDay;
      // Day 1 is 1 January of year 1, hence the minus one. 129600000 ms splits into 1 day and
      // 43200000 ms, which is noon on that date.
      const QDate date = QDate(1, 1, 1).addDays(days - 1);
      return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(rest)), Qt::UTC);
    }
    case FieldType::Memo:
    case FieldType::Binary:
    case FieldType::General: {
      const std::uint32_t b = memoBlock(f, p);
      // Block 0 stands for no memo, so it reads as null.
      if (b == 0) return {};
      return b;
    }
  }
  // Types of other xBase dialects: the stored text as it is.
  int end = n;
  while (end > 0 && (p[end - 1] == ' ' || p[end - 1] == '\0')) --end;
  if (end == 0) return {};
  return core::decode(cp, p, end);
}

// Each check comes before the first byte is stored, so a refused value leaves the field as it was.
// Keep that order when adding a type.
void encode(const FieldDef& f, char* p, const QVariant& v, core::CodePage cp) {
  const int n = f.length;
  // In Qt 6 a variant holding a null QString is not itself null, so empty text passes this test;
  // the number, logical and date branches blank the field for it themselves.
  if (v.isNull()) {
    blank(f, p);
    return;
  }
  switch (f.type) {
    case FieldType::Character:
      // A QString is read in place inside the variant, which spares a conversion for the usual
      // case.
      if (v.typeId() == QMetaType::QString)
        encodeText(*static_cast<const QString*>(v.constData()), p, n, cp);
      else
        encodeText(v.toString(), p, n, cp);
      return;
    case FieldType::Numeric:
    case FieldType::Float: {
      QByteArray text;
      const int id = v.typeId();
      const bool integral = id == QMetaType::Int || id == QMetaType::UInt ||
                            id == QMetaType::LongLong || id == QMetaType::ULongLong ||
                            id == QMetaType::Long || id == QMetaType::Short;
      // A whole number going into a field with decimals takes the other branch, so that 5 with two
      // decimals is written "5.00".
      if (integral && f.decimals == 0) {
        // Written without a byte array: most numbers saved are whole ones.
        char digits[24];
        // A 64-bit integer needs at most 20 characters with its sign, so the buffer cannot run out
        // and the error code is not looked at.
        const auto end = std::to_chars(digits, digits + sizeof digits, v.toLongLong()).ptr;
        const int size = int(end - digits);
        if (size > n) throw errors::valueTooWide(f.name, QString::fromLatin1(digits, size));
        std::memset(p, ' ', size_t(n - size));
        std::memcpy(p + (n - size), digits, size_t(size));
        return;
      } else {
        double d;
        if (isTextual(v)) {
          QString s = trimmedText(v);
          if (s.isEmpty()) {
            blank(f, p);
            return;
          }
          s.replace(QLatin1Char(','), QLatin1Char('.'));
          bool ok = false;
          d = s.toDouble(&ok);
          if (!ok) invalid(f, QStringLiteral("«%1» no es un número").arg(v.toString()));
        } else {
          bool ok = false;
          d = v.toDouble(&ok);
          if (!ok) invalid(f, QStringLiteral("no es un número"));
        }
        if (!std::isfinite(d)) invalid(f, QStringLiteral("no es un número"));
        text = QByteArray::number(d, 'f', f.decimals);
        // A small negative can round to zero and keep its sign: -0.001 with two decimals formats
        // as "-0.00" and is stored as "0.00".
        if (text.startsWith('-')) {
          bool zero = true;
          for (char c : text)
            if (c >= '1' && c <= '9') zero = false;
          if (zero) text.remove(0, 1);
        }
      }
      // Checked on the formatted text because rounding can widen it: 9.99 with one decimal becomes
      // "10.0", too wide for three places.
      if (text.size() > n) throw errors::valueTooWide(f.name, QString::fromLatin1(text));
      const int pad = n - int(text.size());
      std::memset(p, ' ', size_t(pad));
      std::memcpy(p + pad, text.constData(), size_t(text.size()));
      return;
    }
    case FieldType::Logical: {
      bool b;
      if (isTextual(v)) {
        const QString s = trimmedText(v);
        if (s.isEmpty() || s == QLatin1String("?")) {
          p[0] = ' ';
          return;
        }
        // Only the first letter counts, in either case, so whole words such as "no" or "true" are
        // taken too.
        const QChar c = s.at(0).toUpper();
        if (c == QLatin1Char('T') || c == QLatin1Char('Y') || c == QLatin1Char('S'))
          b = true;
        else if (c == QLatin1Char('F') || c == QLatin1Char('N'))
          b = false;
        else
          invalid(f, QStringLiteral("«%1» no es un valor lógico").arg(s));
      } else {
        b = v.toBool();
      }
      p[0] = b ? 'T' : 'F';
      return;
    }
    case FieldType::Date: {
      QDate d;
      if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
      else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
      else if (isTextual(v)) {
        const QString s = trimmedText(v);
        if (s.isEmpty()) {
          blank(f, p);
          return;
        }
        // The form stored in the table is tried first, then the ISO one, as in 2024-03-07.
        d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
        if (!d.isValid()) d = QDate::fromString(s, Qt::ISODate);
      }
      // Four digits hold the years 1 to 9999 and no others. A value that is neither text nor a
      // date leaves d invalid and is refused here as well.
      if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        invalid(f, QStringLiteral("«%1» no es una fecha").arg(v.toString()));
      // YYYYMMDD written digit by digit: formatting through the locale costs more than the rest
      // of a record.
      int year = 0, month = 0, day = 0;
      d.getDate(&year, &month, &day);
      // 7 March 2024 gives 2, 0, 2, 4, 0, 3, 0, 7. The year range checked above keeps each entry a
      // single digit.
      const int digits[8] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10,
                             month / 10,  month % 10,      day / 10,       day % 10};
      for (int i = 0; i < 8; ++i) p[i] = char('0' + digits[i]);
      return;
    }
    case FieldType::Long:
    case FieldType::AutoInc: {
      bool ok = false;
      const qlonglong x = isTextual(v) ? trimmedText(v).toLongLong(&ok) : v.toLongLong(&ok);
      if (!ok || x < INT32_MIN || x > INT32_MAX) throw errors::valueTooWide(f.name, v.toString());
      // Flipping the sign bit makes big-endian bytes sort as the numbers do, negatives first, and
      // gives 0 a pattern different from a blank field.
      putBE32(p, std::uint32_t(qint32(x)) ^ 0x80000000u);
      return;
    }
    case FieldType::Double: {
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok || !std::isfinite(d)) invalid(f, QStringLiteral("no es un número"));
      putBE64(p, sortableFromDouble(d));
      return;
    }
    case FieldType::Timestamp: {
      QDateTime dt;
      if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
      else if (v.typeId() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
      else
        dt = QDateTime::fromString(trimmedText(v), Qt::ISODate);
      if (!dt.isValid())
        invalid(f, QStringLiteral("«%1» no es una fecha y hora").arg(v.toString()));
      // The date and time go in as dt shows them, with no conversion between time zones; decode
      // labels them UTC. The plus one matches the minus one there, so midnight at the start of
      // year 1 is stored as 86400000 and not as zero.
      const qint64 days = QDate(1, 1, 1).daysTo(dt.date()) + 1;
      // In floating point: a far-off QDateTime would overflow the product in 64-bit integers.
      const double ms = double(days) * double(kMsPerDay) + dt.time().msecsSinceStartOfDay();
      std::uint64_t bits;
      std::memcpy(&bits, &ms, 8);
      // Stored as the plain double, without the sortable mapping: decode takes only non-negative
      // values, and their big-endian bytes are already in order.
      putBE64(p, bits);
      return;
    }
    case FieldType::Memo:
    case FieldType::Binary:
    case FieldType::General:
      setMemoBlock(f, p, v.toUInt());
      return;
  }
  // Reached by field types the switch does not name. decode shows those as text, but here they can
  // only be blanked with a null value.
  invalid(f, QStringLiteral("tipo de campo no admitido"));
}

// Blanks are skipped, so "       123" gives 123. One stray character makes the whole pointer 0, no
// memo, so that a damaged field does not lead to some other block.
std::uint32_t memoBlock(const FieldDef& f, const char* p) {
  if (f.length == 4) return getLE32(p);  // binary pointer of some writers
  std::uint32_t b = 0;
  for (int i = 0; i < f.length; ++i) {
    const char c = p[i];
    if (c >= '0' && c <= '9')
      b = b * 10 + std::uint32_t(c - '0');
    else if (c != ' ' && c != '\0')
      return 0;
  }
  return b;
}

// Writes the form memoBlock reads for the same length: four little-endian bytes, or digits aligned
// to the right with spaces before them. Block 0 leaves the text form blank.
void setMemoBlock(const FieldDef& f, char* p, std::uint32_t block) {
  if (f.length == 4) {
    putLE32(p, block);
    return;
  }
  std::memset(p, ' ', size_t(f.length));
  if (block == 0) return;
  const QByteArray text = QByteArray::number(block);
  // The largest 32-bit number has ten digits, so a pointer field of ten bytes takes any block
  // whole.
  const int k = std::min<int>(f.length, int(text.size()));
  std::memcpy(p + f.length - k, text.constData() + text.size() - k, size_t(k));
}

namespace {
constexpr char kPictureHead[] = {1, 0, 0, 1};
// The four marker bytes plus a four-byte little-endian length.
constexpr qsizetype kPictureHeadSize = 8;

// The size is tested first, both for the comparison and so that callers may read the length at
// byte 4.
bool hasPictureHead(const QByteArray& value) {
  return value.size() >= kPictureHeadSize &&
         std::memcmp(value.constData(), kPictureHead, sizeof kPictureHead) == 0;
}
}  // namespace

QByteArray pictureData(const QByteArray& value) {
  if (!hasPictureHead(value)) return value;
  const qsizetype length = getLE32(value.constData() + 4);
  // The stated length is capped at what is there: a head announcing 100 bytes with 50 after it
  // gives those 50. Bytes beyond the stated length are dropped.
  return value.mid(kPictureHeadSize, std::min(length, value.size() - kPictureHeadSize));
}

// A value that already has the head is returned as it is, so applying this twice adds only one. An
// image of 300 bytes gets 1, 0, 0, 1 and then 44, 1, 0, 0.
QByteArray withPictureHead(const QByteArray& image) {
  if (image.isEmpty() || hasPictureHead(image)) return image;
  // Left uninitialised because the two writes below fill all eight bytes.
  QByteArray out(kPictureHeadSize, Qt::Uninitialized);
  std::memcpy(out.data(), kPictureHead, sizeof kPictureHead);
  putLE32(out.data() + 4, std::uint32_t(image.size()));
  out.append(image);
  return out;
}

}  // namespace tav::dbf::codec
