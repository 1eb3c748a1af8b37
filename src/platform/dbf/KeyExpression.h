#pragma once
// Index key expressions and FOR filters over raw record images: field names (any case),
// string/number/logical literals, `+` (concatenation or sum), `-`, `*`, `/`, comparisons
// (= == <> # != < > <= >=), `$`, .AND. .OR. .NOT., and the functions UPPER, DTOS, STR(n[,w[,d]]),
// SUBSTR(s,start[,len]), LEFT, RIGHT, IIF(cond,a,b), VAL.
// A character result has a fixed width known when the expression is parsed: that width is the
// length of the key.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

#include "dbf/Types.h"

namespace tav::dbf {

class KeyExpression {
 public:
  // Throws DbfError(Invalid) for a syntax error, an unknown field or function, a type mismatch,
  // or a character result wider than 100 bytes.
  KeyExpression(const QString& text, const QVector<FieldDef>& fields, core::CodePage codePage);

  const QString& text() const { return text_; }
  // Type of the index key: 'C', 'N' or 'D'. A logical result is keyed as one character T/F. A
  // level-7 long or auto-increment field alone is keyed on its 4 stored bytes: 'I' or '+'.
  char keyType() const { return keyType_; }
  int keyLength() const { return keyLength_; }
  // Type of the value itself: 'C', 'N', 'D' or 'L'.
  char valueType() const;
  // The field the expression consists of, or -1.
  int singleField() const { return singleField_; }

  // Key bytes (keyLength() of them) of a record image (byte 0 = delete flag).
  void key(const char* record, int size, char* out) const;
  QByteArray key(const QByteArray& record) const;
  // Logical value, for FOR filters; throws Invalid unless valueType() is 'L'.
  bool test(const QByteArray& record) const;
  // For a character expression made of parts joined with `+`: the width of each part.
  QVector<int> partWidths() const;

 private:
  struct Node {
    enum Kind { Field, Str, Num, Bool, Func, Binary, Not } kind = Str;
    char type = 'C';  // C N D L
    int width = 0;    // C results
    int field = -1;
    QByteArray str;
    double num = 0;
    bool flag = false;
    QByteArray name;  // function or operator
    std::vector<int> args;
  };
  struct Value {
    char type = 'C';
    QByteArray str;
    double num = 0;
    const char* numText = nullptr;  // exact text of a numeric field, for its key
    int numTextLen = 0;
    std::int64_t julian = 0;  // 0 = blank date
    bool flag = false;
    char rawLogical = 0;  // stored byte of a logical field
  };
  class Parser;

  Value eval(int node, const char* record, int size) const;
  [[noreturn]] void fail(const QString& why) const;

  QString text_;
  QVector<FieldDef> fields_;
  std::vector<Node> nodes_;
  int root_ = -1;
  char keyType_ = 'C';
  int keyLength_ = 0;
  int singleField_ = -1;
  unsigned char upper_[256];
};

}  // namespace tav::dbf
