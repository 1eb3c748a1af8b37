#pragma once
// Encoding of field values inside a record image, per field type.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

#include "dbf/Types.h"

namespace tav::dbf::codec {

bool isMemoType(FieldType t);
// Fixed byte width of a type, or 0 when the definition chooses it (C, N, F).
int fixedLength(FieldType t);

// Blank (null) form of a field.
void blank(const FieldDef& f, char* p);
// Value of a non-memo field; null for the blank form.
QVariant decode(const FieldDef& f, const char* p, core::CodePage cp);
// The value of a C field as decode() gives it, as a string (null for the blank form).
QString decodeText(const FieldDef& f, const char* p, core::CodePage cp);
// The bytes of a C field that decodeText() decodes: without the blanks and zeros that pad them.
// Read at every step of a walk that compares a key: inline.
inline QByteArrayView storedText(const char* p, int length) {
  int end = length;
  while (end > 0 && (p[end - 1] == ' ' || p[end - 1] == '\0')) --end;
  return QByteArrayView(p, end);
}
inline QByteArrayView storedText(const FieldDef& f, const char* p) {
  return storedText(p, f.length);
}
// The value of a D field as decode() gives it, as a date (invalid for the blank form or stored
// text that is no date): what a walk comparing days asks of every row, without a QVariant.
QDate decodeDate(const char* p, int n);
// Stores `v` (null = blank). Throws Invalid when the value cannot be stored (number too wide,
// bad date, wrong type). Text longer than the field is cut.
void encode(const FieldDef& f, char* p, const QVariant& v, core::CodePage cp);

// Memo pointer of an M/B/G field; 0 for none.
std::uint32_t memoBlock(const FieldDef& f, const char* p);
void setMemoBlock(const FieldDef& f, char* p, std::uint32_t block);

// Pictures in B and G memos as the old engine's family stores them: the image file's bytes behind
// an 8-byte head, 01 00 00 01 and then the length of the data that follows (uint32,
// little-endian). The memo itself holds the value as stored; these two are the only places that
// know the head.
//
// The image file's bytes: without the head when there is one (a length running past the value is
// not trusted: what is there is taken), else `value` unchanged, for a bare image.
QByteArray pictureData(const QByteArray& value);
// `image` behind the head, as a picture is stored; a value that has the head already is kept.
QByteArray withPictureHead(const QByteArray& image);

}  // namespace tav::dbf::codec
