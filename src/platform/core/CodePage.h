#pragma once
// Single-byte code pages of stored data: tables are Windows-1252 (or DOS 850/437 in old
// folders) and INI files are Windows-1252. Everything above the storage layers is QString.
#include <QByteArray>
#include <QString>

namespace tav::core {

enum class CodePage { Cp1252, Cp850, Cp437 };

// Bytes in the code page to text. Every byte decodes to something: nothing is lost.
QString decode(CodePage cp, const char* data, qsizetype size);
inline QString decode(CodePage cp, const QByteArray& bytes) {
  return decode(cp, bytes.constData(), bytes.size());
}

// Text to bytes in the code page. A character the code page cannot hold becomes '?';
// `lossless`, when given, says whether that happened.
QByteArray encode(CodePage cp, QStringView text, bool* lossless = nullptr);
// The same into `out`, which has room for text.size() bytes (one a character): no array is made.
// Returns whether nothing was lost.
bool encodeInto(CodePage cp, QStringView text, char* out);

// Whether the code page can hold the character.
bool canEncode(CodePage cp, char16_t ch);

}  // namespace tav::core
