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

namespace tav::dbf {

constexpr int kNumericKeyLength = 12;
constexpr int kDateKeyLength = 8;
constexpr double kBlankDateKey = 21474835648.0;

// Numeric text as stored in a field (" -12.50", blanks = 0; a comma is taken as the decimal
// point) to its key. Text that is not a number gives the key of 0.
void numericKeyFromText(const char* text, int length, char out[kNumericKeyLength]);
void numericKeyFromDouble(double value, char out[kNumericKeyLength]);
// Value of a key, for reports and checks (not used to order keys).
double numericKeyValue(const char key[kNumericKeyLength]);
// Tag order of two numeric keys: sign, then exponent, then digits; every zero is equal to zero.
int compareNumericKeys(const char* a, const char* b);

// `julianDay` 0 (or less) stands for a blank date.
void dateKey(std::int64_t julianDay, char out[kDateKeyLength]);
// "YYYYMMDD" field text to a Julian day; 0 for blank or invalid text.
std::int64_t julianDayFromText(const char* text, int length);
double dateKeyValue(const char key[kDateKeyLength]);
int compareDateKeys(const char* a, const char* b);

}  // namespace tav::dbf
