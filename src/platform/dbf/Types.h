#pragma once
// Definitions shared by every part of the dBASE engine: field and tag definitions, table levels,
// language drivers.
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/CodePage.h"

namespace tav::dbf {

enum class FieldType : char {
  Character = 'C',
  Numeric = 'N',
  Float = 'F',
  Logical = 'L',
  Date = 'D',
  Memo = 'M',
  Binary = 'B',
  General = 'G',
  Long = 'I',       // level 7: 4 bytes, big-endian, sign bit inverted
  AutoInc = '+',    // level 7: as Long, next value in the descriptor
  Double = 'O',     // level 7: 8 bytes
  Timestamp = '@',  // level 7: 8 bytes
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::Character;
  int length = 0;    // bytes in the record
  int decimals = 0;  // N and F only
  int offset = 0;  // position inside the record; 1 for the first field (byte 0 is the delete flag)
  bool mdxFlag = false;  // a production tag is keyed on exactly this field

  static FieldDef C(QString n, int len) { return {std::move(n), FieldType::Character, len, 0}; }
  static FieldDef N(QString n, int len, int dec = 0) {
    return {std::move(n), FieldType::Numeric, len, dec};
  }
  static FieldDef L(QString n) { return {std::move(n), FieldType::Logical, 1, 0}; }
  static FieldDef D(QString n) { return {std::move(n), FieldType::Date, 8, 0}; }
  static FieldDef M(QString n) { return {std::move(n), FieldType::Memo, 10, 0}; }
  static FieldDef B(QString n) { return {std::move(n), FieldType::Binary, 10, 0}; }
};

struct TagDef {
  QString name;           // at most 10 characters, stored upper case
  QString expression;     // a field name, or an expression such as "NIVEL+CURSO" or "DTOS(FECHA)"
  QString forExpression;  // optional filter; empty for none
  bool unique = false;    // classic dBASE UNIQUE: only the first record of each key is indexed
  bool distinct = false;  // duplicates refused with a key violation
  bool descending = false;

  // The tag that orders by one field and is named after it: what a work table mostly needs.
  static TagDef on(const QString& field) {
    TagDef t;
    t.name = t.expression = field;
    return t;
  }
};

struct TableDef {
  QVector<FieldDef> fields;
  QVector<TagDef> tags;
  // 0 = choose: level 4, or level 7 when a field name or type needs it.
  int level = 0;
  std::uint8_t ldid = 0x59;  // Spanish Windows ANSI (DBWINES0)
};

// Language driver id -> code page of the table's text. Unknown ids (and 0) give 1252.
core::CodePage codePageForLdid(std::uint8_t ldid);
// Level-7 tables carry the driver by name ("DBWINES0"); this maps a name to an id (0 when unknown).
std::uint8_t ldidForDriverName(const QString& name);
QString driverNameForLdid(std::uint8_t ldid);

}  // namespace tav::dbf
