#pragma once
// Order of character index keys. Each language driver orders the bytes of its code page with a
// 256-entry weight table (kept as data in collation/ldidXX.txt); keys stay raw bytes and are
// compared byte by byte through the table. Every table is a permutation, so two keys are equal
// in the collation exactly when their bytes are equal.
#include <bit>
#include <cstdint>
#include <cstring>

namespace tav::dbf {

class Collation {
 public:
  // The collation of a language driver: 0x58 and 0x59 share one table, 0x14 and 0x18 have their
  // own, 0x57 and every unknown driver use plain byte order.
  static Collation forLdid(std::uint8_t ldid);

  std::uint8_t weight(unsigned char byte) const { return weights_[byte]; }
  const unsigned char* weights() const { return weights_; }
  bool isByteOrder() const { return byteOrder_; }

  // <0, 0, >0 over `length` bytes.
  int compare(const char* a, const char* b, int length) const {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    int i = 0;
    // Keys next to each other in a node often share a long prefix (same surnames): skip the
    // equal part eight bytes at a time. Only the first differing byte is weighed, so this gives
    // exactly the byte-by-byte result.
    if constexpr (std::endian::native == std::endian::little) {
      for (; i + 8 <= length; i += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        if (u != v) {
          const int at = i + std::countr_zero(u ^ v) / 8;
          return int(weights_[x[at]]) - int(weights_[y[at]]);
        }
      }
    }
    for (; i < length; ++i) {
      if (x[i] != y[i]) return int(weights_[x[i]]) - int(weights_[y[i]]);
    }
    return 0;
  }

 private:
  explicit Collation(const unsigned char* weights, bool byteOrder)
      : weights_(weights), byteOrder_(byteOrder) {}
  const unsigned char* weights_;
  bool byteOrder_;
};

}  // namespace tav::dbf
