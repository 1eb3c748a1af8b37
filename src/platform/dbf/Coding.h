#pragma once
// Fixed-width integers as the three file kinds store them: little-endian everywhere in headers,
// pointers and counts; big-endian in the level-7 numeric fields. Byte by byte, so they read the
// same on any host and from any alignment (the compiler turns each into one load or store).
#include <QDate>
#include <cstdint>

namespace tav::dbf::coding {

inline std::uint16_t getLE16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(u[0] | u[1] << 8);
}
inline void putLE16(char* p, std::uint16_t v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
}
inline std::uint32_t getLE32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
         std::uint32_t(u[3]) << 24;
}
inline void putLE32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}
inline std::uint64_t getLE64(const char* p) {
  return std::uint64_t(getLE32(p)) | std::uint64_t(getLE32(p + 4)) << 32;
}
inline void putLE64(char* p, std::uint64_t v) {
  putLE32(p, std::uint32_t(v));
  putLE32(p + 4, std::uint32_t(v >> 32));
}

inline std::uint32_t getBE32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 |
         std::uint32_t(u[3]);
}
inline void putBE32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (24 - 8 * i)) & 0xFF);
}
inline std::uint64_t getBE64(const char* p) {
  return std::uint64_t(getBE32(p)) << 32 | getBE32(p + 4);
}
inline void putBE64(char* p, std::uint64_t v) {
  putBE32(p, std::uint32_t(v >> 32));
  putBE32(p + 4, std::uint32_t(v));
}

// The date of the last update as the .DBF and .MDX headers hold it: year - 1900, month, day.
inline void putYMD(char* p, const QDate& date) {
  p[0] = char(date.year() - 1900);
  p[1] = char(date.month());
  p[2] = char(date.day());
}

}  // namespace tav::dbf::coding
