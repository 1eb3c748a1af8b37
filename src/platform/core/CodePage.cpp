/*
 * Converts between single-byte text and UTF-16 by table lookup. Values below 0x80 are the same in
 * both directions and bypass the tables, of which the upper 128 entries are used. Decoding indexes
 * a forward table directly; encoding and canEncode share reverse maps derived from those tables,
 * so both directions agree.
 */
#include "core/CodePage.h"

#include <array>

namespace tav::core {
namespace {

#include "CodePageTables.inc"

const char16_t* tableFor(CodePage cp) {
  switch (cp) {
    case CodePage::Cp850:
      return kCp850;
    case CodePage::Cp437:
      return kCp437;
    case CodePage::Cp1252:
      break;
  }
  return kCp1252;
}

// Reverse maps built once per code page: code point -> byte (0 means "not representable").
struct Reverse {
  std::array<unsigned char, 0x10000> byteOf{};
  explicit Reverse(const char16_t* table) {
    for (int b = 0; b < 128; ++b) byteOf[b] = static_cast<unsigned char>(b);
    for (int i = 0; i < 128; ++i) {
      char16_t u = table[i];
      // When a table repeats a character, the lowest byte wins. Entries below 0x80 are ignored,
      // keeping the ASCII half as set above.
      if (u >= 0x80 && byteOf[u] == 0) byteOf[u] = static_cast<unsigned char>(0x80 + i);
    }
  }
};

const Reverse& reverseFor(CodePage cp) {
  // The first call builds all three maps, 64 KB each; initialization of local statics is
  // thread-safe.
  static const Reverse r1252(kCp1252), r850(kCp850), r437(kCp437);
  switch (cp) {
    case CodePage::Cp850:
      return r850;
    case CodePage::Cp437:
      return r437;
    case CodePage::Cp1252:
      break;
  }
  return r1252;
}

}  // namespace

QString decode(CodePage cp, const char* data, qsizetype size) {
  const char16_t* table = tableFor(cp);
  QString out(size, Qt::Uninitialized);
  QChar* dst = out.data();
  for (qsizetype i = 0; i < size; ++i) {
    auto b = static_cast<unsigned char>(data[i]);
    dst[i] = QChar(b < 0x80 ? char16_t(b) : table[b - 0x80]);
  }
  return out;
}

bool canEncode(CodePage cp, char16_t ch) { return ch < 0x80 || reverseFor(cp).byteOf[ch] != 0; }

bool encodeInto(CodePage cp, QStringView text, char* out) {
  const Reverse& rev = reverseFor(cp);
  bool ok = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t u = text[i].unicode();
    unsigned char b = u < 0x80 ? static_cast<unsigned char>(u) : rev.byteOf[u];
    // Zero can mark a missing character because mapped bytes here start at 0x80, and U+0000 itself
    // takes the ASCII branch.
    if (u >= 0x80 && b == 0) {
      b = '?';
      ok = false;
    }
    out[i] = static_cast<char>(b);
  }
  return ok;
}

QByteArray encode(CodePage cp, QStringView text, bool* lossless) {
  QByteArray out(text.size(), Qt::Uninitialized);
  const bool ok = encodeInto(cp, text, out.data());
  if (lossless) *lossless = ok;
  return out;
}

}  // namespace tav::core
