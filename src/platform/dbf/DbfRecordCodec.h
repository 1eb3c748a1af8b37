#pragma once
// Encoding of field values inside a record image, per field type.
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
// Stores `v` (null = blank). Throws Invalid when the value cannot be stored (number too wide,
// bad date, wrong type). Text longer than the field is cut.
void encode(const FieldDef& f, char* p, const QVariant& v, core::CodePage cp);

// Memo pointer of an M/B/G field; 0 for none.
std::uint32_t memoBlock(const FieldDef& f, const char* p);
void setMemoBlock(const FieldDef& f, char* p, std::uint32_t block);

}  // namespace tav::dbf::codec
