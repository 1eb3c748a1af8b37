#pragma once
// Row conditions for filters, locates and aggregates, built in code:
//
//   using namespace tav::data;
//   Condition c = Condition::equal("NIVEL", "ESO") && Condition::compare("CURSO",
//   CompareOp::LessEqual, "2");
//
// Comparisons follow the field's type: the operand is converted to it (the text "2" compares as
// the number 2 with a numeric field, "01/09/2026" as a date with a date field, "T"/"F" as a
// logical). Text compares exactly, after trimming trailing blanks: "ESO" = "ESO  ", but "ES" is
// not "ESO". A blank number or date equals only a null operand and is neither less nor greater
// than anything; a blank logical is false; blank text is "".
//
// parseFilter() reads the old textual filter language into a Condition. It exists only for filter
// texts that come from stored data (a designed report, a user's saved listing). Never build filter
// text out of values a user typed: build the Condition in code with the value as an operand.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "dbf/Types.h"

namespace tav::data {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// What a condition reads a row through.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int fieldIndex(const QString& name) const = 0;  // -1 when missing
  virtual dbf::FieldType fieldType(int index) const = 0;
  virtual QVariant fieldValue(int index) const = 0;  // null QVariant for a blank value
};

class Condition {
 public:
  Condition() = default;  // no condition: every row passes
  static Condition compare(const QString& field, CompareOp op, const QVariant& value);
  static Condition equal(const QString& field, const QVariant& value) {
    return compare(field, CompareOp::Equal, value);
  }

  Condition operator&&(const Condition& other) const;
  Condition operator||(const Condition& other) const;
  Condition operator!() const;
  // Every term together: all of them (any = false) or any of them. Empty terms pass every row.
  static Condition all(const std::vector<Condition>& terms, bool any = false);

  bool isEmpty() const { return !node_; }
  // Throws ValidationError ("Campo '%s' no encontrado") when a field is missing from the row.
  bool test(const RowSource& row) const;
  // Every field the condition reads.
  QStringList fieldNames() const;

  struct Node;

 private:
  explicit Condition(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;
};

// Parses a filter text such as "NIVEL='ESO' and CURSO<='2'": comparisons FIELD op value with
// = <> != < <= > >=; values quoted with ' or " (a doubled quote inside stands for itself),
// numbers, dates dd/mm/yyyy (quoted or not), TRUE/FALSE, NULL; and, or, not and parentheses,
// keywords in any case. Throws ValidationError on malformed text, on a text longer than
// kMaxFilterLength and on brackets or NOTs nested deeper than kMaxFilterDepth.
constexpr int kMaxFilterLength = 65536;
constexpr int kMaxFilterDepth = 100;
Condition parseFilter(const QString& text);

// Compares a stored value of a field of type `type` with an operand converted to that type.
// Returns <0, 0, >0, or nothing when the two cannot be ordered (a blank number against a number,
// an operand that does not convert). Text compares after trimming trailing blanks.
std::optional<int> compareFieldValue(dbf::FieldType type, const QVariant& stored,
                                     const QVariant& operand,
                                     Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Operand conversions shared with the field setters. Each returns nothing when the text does not
// convert. Numbers accept a decimal comma or point; dates dd/mm/yyyy (also d/m/yyyy) or yyyymmdd;
// logicals T/F, S/N, Y/N, .T./.F., TRUE/FALSE, 1/0.
std::optional<double> toNumber(const QVariant& v);
std::optional<QDate> toDate(const QVariant& v);
std::optional<bool> toLogical(const QVariant& v);

bool isTextType(dbf::FieldType t);
bool isNumberType(dbf::FieldType t);

}  // namespace tav::data
