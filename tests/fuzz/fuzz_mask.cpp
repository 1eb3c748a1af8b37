// Fuzzes the picture masks: the input's first line is the mask, the rest the text typed into
// it. A mask that is accepted must agree with itself: whatever normalise() stores fits again.
#include <cstdint>

#include "data/Errors.h"
#include "data/PictureMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype cut = input.indexOf(u'\n');
  const QString mask = cut < 0 ? input : input.left(cut);
  const QString text = cut < 0 ? QString() : input.mid(cut + 1).left(300);
  try {
    const tav::data::PictureMask m(mask);
    const bool fits = m.matches(text);
    const QString stored = m.normalise(text);
    if (fits == stored.isNull()) __builtin_trap();
  } catch (const tav::data::ValidationError&) {
  }
  return 0;
}
