/*
 * Picks the weight table that orders index keys from a language driver's number, falling back to
 * plain byte order.
 */
#include "dbf/Collation.h"

namespace tav::dbf {

namespace {
#include "collation/CollationTables.inc"

constexpr auto makeByteOrder() {
  struct Table {
    unsigned char w[256];
  } t{};
  for (int i = 0; i < 256; ++i) t.w[i] = static_cast<unsigned char>(i);
  return t;
}
// Has static storage, as a Collation keeps only a pointer to its weights.
constexpr auto kByteOrder = makeByteOrder();
}  // namespace

Collation Collation::forLdid(std::uint8_t ldid) {
  switch (ldid) {
    case 0x58:
    case 0x59:
      return Collation(kWeightsLdid59, false);
    case 0x14:
      return Collation(kWeightsLdid14, false);
    case 0x18:
      return Collation(kWeightsLdid18, false);
    default:
      return Collation(kByteOrder.w, true);
  }
}

}  // namespace tav::dbf
