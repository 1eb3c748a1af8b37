#pragma once
// Binary forms of numeric and date index keys.
//
// Numeric keys (N and F fields) are 12 bytes of decimal digits: byte 0 = 0x34 + the decimal
// exponent, byte 1 = sign (0x80) | (digit count << 2) | 1, bytes 2..11 = up to 20 significant
// digits, two per byte, high nibble first. Zero is 34 01 00 ...
// Date keys are the Julian day number as a little-endian IEEE double; a blank date is
// 21474835648.0, after every real date.
#include <QByteArray>
#include <cstdint>
#include <cstring>

#include "dbf/Coding.h"

namespace tav::dbf {

constexpr int kNumericKeyLength = 12;
constexpr int kDateKeyLength = 8;
constexpr double kBlankDateKey = 21474835648.0;
// Keys of level-7 long (`I`) and auto-increment (`+`) fields: the 4 stored bytes, big-endian with
// the sign bit inverted, so that byte order is numeric order. Tag key type 'I' or '+'.
constexpr int kLongKeyLength = 4;
inline bool isLongKeyType(char type) { return type == 'I' || type == '+'; }
inline void longKey(std::int32_t value, char out[kLongKeyLength]) {
  const std::uint32_t v = std::uint32_t(value) ^ 0x80000000u;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (24 - 8 * i));
}

// Numeric text as stored in a field (" -12.50", blanks = 0; a comma is taken as the decimal
// point) to its key. Text that is not a number gives the key of 0.
void numericKeyFromText(const char* text, int length, char out[kNumericKeyLength]);
void numericKeyFromDouble(double value, char out[kNumericKeyLength]);
// Value of a key, for reports and checks (not used to order keys).
double numericKeyValue(const char key[kNumericKeyLength]);
// Whether a numeric key stands for zero: its digit bytes 2..11 are all zero.
inline bool numericKeyIsZero(const char* k) {
  std::uint64_t head;
  std::uint16_t tail;
  std::memcpy(&head, k + 2, 8);
  std::memcpy(&tail, k + 10, 2);
  return (head | tail) == 0;
}
// Tag order of two numeric keys: sign, then exponent, then digits; every zero is equal to zero.
// Inline with the date comparison below: every step of a search through a tag calls one.
inline int compareNumericKeys(const char* a, const char* b) {
  const bool za = numericKeyIsZero(a), zb = numericKeyIsZero(b);
  const int sa = za ? 0 : ((static_cast<unsigned char>(a[1]) & 0x80) ? -1 : 1);
  const int sb = zb ? 0 : ((static_cast<unsigned char>(b[1]) & 0x80) ? -1 : 1);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  int c = int(static_cast<unsigned char>(a[0])) - int(static_cast<unsigned char>(b[0]));
  if (c == 0) c = std::memcmp(a + 2, b + 2, kNumericKeyLength - 2);
  if (c != 0) c = c < 0 ? -1 : 1;
  return sa < 0 ? -c : c;
}

// `julianDay` 0 (or less) stands for a blank date.
void dateKey(std::int64_t julianDay, char out[kDateKeyLength]);
// "YYYYMMDD" field text to a Julian day; 0 for blank or invalid text.
std::int64_t julianDayFromText(const char* text, int length);
inline double dateKeyValue(const char key[kDateKeyLength]) {
  const std::uint64_t bits = coding::getLE64(key);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
inline int compareDateKeys(const char* a, const char* b) {
  const double x = dateKeyValue(a), y = dateKeyValue(b);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

}  // namespace tav::dbf
