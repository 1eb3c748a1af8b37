/*
 * Builds index keys from field text, doubles and day numbers, and turns numeric keys back into
 * doubles. A double is first printed as plain decimal text, so both numeric inputs end in the same
 * digit packing and equal digits give equal keys. Dates take two steps, text to day number and day
 * number to key, with 0 carrying "no date" between them. Nothing is kept between calls; each key
 * goes to a buffer the caller owns.
 */
#include "dbf/MdxKeys.h"

#include <QDate>
#include <bit>
#include <cstring>

namespace tav::dbf {

namespace {

// Leading and trailing zeros are dropped so that "12.5" and "012.50" get one key: digits 125,
// exponent 2, bytes 36 0D 12 50.
void encodeDigits(bool negative, const char* intDigits, int intLen, const char* fracDigits,
                  int fracLen, char out[kNumericKeyLength]) {
  std::memset(out, 0, kNumericKeyLength);
  while (intLen > 0 && *intDigits == '0') {
    ++intDigits;
    --intLen;
  }
  int exponent = intLen;
  char digits[64];
  int n = 0;
  for (int i = 0; i < intLen && n < 64; ++i) digits[n++] = intDigits[i];
  int f = 0;
  // Zeros after the point only lower the exponent while no digit precedes them: 0.05 is digit 5
  // with exponent -1. In 1.05 the zero is a digit and stays.
  if (intLen == 0) {
    while (f < fracLen && fracDigits[f] == '0') {
      ++f;
      --exponent;
    }
  }
  for (; f < fracLen && n < 64; ++f) digits[n++] = fracDigits[f];
  while (n > 0 && digits[n - 1] == '0') --n;
  if (n == 0) {  // zero, whatever its sign
    out[0] = 0x34;
    out[1] = 0x01;
    return;
  }
  // Digits past the twentieth are cut, not rounded.
  if (n > 20) n = 20;
  out[0] = static_cast<char>(0x34 + exponent);
  out[1] = static_cast<char>((negative ? 0x80 : 0) | (n << 2) | 1);
  for (int i = 0; i < n; ++i) {
    const int d = digits[i] - '0';
    out[2 + i / 2] = static_cast<char>(out[2 + i / 2] | ((i % 2) ? d : d << 4));
  }
}

}  // namespace

// Reading stops at the first character that does not fit, so "12abc" gives the key of 12 and text
// without digits the key of 0.
void numericKeyFromText(const char* text, int length, char out[kNumericKeyLength]) {
  int i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\0')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const int intStart = i;
  while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
  const int intLen = i - intStart;
  int fracStart = i, fracLen = 0;
  if (i < length && (text[i] == '.' || text[i] == ',')) {
    fracStart = ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
    fracLen = i - fracStart;
  }
  encodeDigits(negative, text + intStart, intLen, text + fracStart, fracLen, out);
}

void numericKeyFromDouble(double value, char out[kNumericKeyLength]) {
  // Fifteen significant digits (all a double holds reliably): "d.ddddddddddddddde+XX".
  const QByteArray t = QByteArray::number(value, 'e', 14);
  const bool negative = t.startsWith('-');
  const int e = int(t.indexOf('e'));
  const int mantissaStart = negative ? 1 : 0;
  if (e < 0 || t.mid(mantissaStart, 3) == "inf" || t.mid(mantissaStart, 3) == "nan") {
    numericKeyFromText("0", 1, out);
    return;
  }
  QByteArray digits = t.mid(mantissaStart, e - mantissaStart);
  digits.remove(1, 1);                            // the point
  // 1234.5 prints with e+03, so 4 digits go before the point; 0.05 prints with e-02, giving -1 and
  // so one zero after "0.".
  const int exponent = t.mid(e + 1).toInt() + 1;  // digits before the point
  QByteArray text;
  if (exponent <= 0)
    text = "0." + QByteArray(-exponent, '0') + digits;
  else if (exponent >= digits.size())
    text = digits + QByteArray(exponent - int(digits.size()), '0');
  else
    text = digits.left(exponent) + '.' + digits.mid(exponent);
  if (negative) text.prepend('-');
  numericKeyFromText(text.constData(), int(text.size()), out);
}

double numericKeyValue(const char key[kNumericKeyLength]) {
  if (numericKeyIsZero(key)) return 0.0;
  // Unused digit places are zero, so 12.5 reads as 1.25e19 and, with exponent 2, is divided by ten
  // 18 times.
  double v = 0;
  for (int i = 2; i < kNumericKeyLength; ++i) {
    const auto b = static_cast<unsigned char>(key[i]);
    v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
  }
  // v holds 20 digits; the value is 0.d1d2... x 10^(exponent).
  const int exponent = static_cast<unsigned char>(key[0]) - 0x34;
  double scaled = v;
  int e = exponent - 20;
  while (e > 0) {
    scaled *= 10;
    --e;
  }
  while (e < 0) {
    scaled /= 10;
    ++e;
  }
  return (static_cast<unsigned char>(key[1]) & 0x80) ? -scaled : scaled;
}

void dateKey(std::int64_t julianDay, char out[kDateKeyLength]) {
  std::uint64_t bits;
  if (julianDay > 0 && julianDay < (std::int64_t(1) << 52)) {
    // The double of a whole number built from its bits (the same as the conversion gives):
    // every key of a date goes through here, and the conversion instruction stalls where the
    // rows are written.
    const auto j = std::uint64_t(julianDay);
    // For 5, e is 2: the exponent field is 1025 and the mask drops the leading one bit, which a
    // double implies. The bound of 2^52 keeps the shift from going negative.
    const int e = 63 - std::countl_zero(j);
    bits = (std::uint64_t(1023 + e) << 52) | ((j << (52 - e)) & ((std::uint64_t(1) << 52) - 1));
  } else {
    const double v = julianDay > 0 ? double(julianDay) : kBlankDateKey;
    std::memcpy(&bits, &v, 8);
  }
  coding::putLE64(out, bits);
}

std::int64_t julianDayFromText(const char* text, int length) {
  if (length < 8) return 0;
  int v[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  int pos = 0;
  for (int part = 0; part < 3; ++part) {
    for (int i = 0; i < widths[part]; ++i, ++pos) {
      const char c = text[pos];
      if (c < '0' || c > '9') return 0;
      v[part] = v[part] * 10 + (c - '0');
    }
  }
  // The proleptic Gregorian day number, as QDate counts it, without its calendar machinery:
  // every key of a date field goes through here.
  const int y = v[0], m = v[1], d = v[2];
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap)) return 0;
  // Years run from March, so a leap day comes last and January and February count with the year
  // before. 20000101 gives a = 1, yy = 6799, mm = 10 and day 2451545.
  const std::int64_t a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

}  // namespace tav::dbf
