/*
 * Turns the text of an index key or filter into a tree of typed nodes once, then evaluates that
 * tree against raw record bytes as often as needed. The constructor lays out the fields, runs the
 * recursive-descent parser, which appends to the expression's own node list, and fixes the key
 * type and length from the root node. After that key(), test() and partWidths() just read the
 * tree. Types and widths are settled while parsing, so evaluation repeats no type checks and
 * relies on the parser having refused bad combinations. Errors in the text leave through fail() as
 * exceptions.
 */
#include "dbf/KeyExpression.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "dbf/Errors.h"
#include "dbf/MdxKeys.h"

namespace tav::dbf {

namespace {
// Limit in bytes on the finished key, checked once in the constructor. Intermediate texts may be
// wider: LEFT(F,20) over a 200-byte field is accepted because the result is 20.
constexpr int kMaxCharKey = 100;
// No character value inside a key expression is wider than a dBASE field: literals, widths
// and positions outside 0..254 come only from a damaged or hostile index file, and one wild
// width would make every key gigabytes long.
constexpr int kMaxPart = 254;
// This also bounds the recursion of eval(): a long chain such as a+b+c+d is built by a loop, so
// the depth limit does not see it, yet its tree grows one level deeper with each operator.
constexpr int kMaxNodes = 512;
// Counted in guarded parser calls, not in parentheses. One level of parentheses passes through
// parseOr, parseNot and parseUnary and costs 3, so 20 nested pairs reach 63 and are accepted,
// while the 21st goes past 64.
constexpr int kMaxDepth = 64;

// A position or a count computed from a record: NaN and huge values are clamped before the
// conversion, which would be undefined outside the integer's range.
qsizetype clampedPosition(double v) {
  // The test for NaN has to come first, since std::clamp would hand a NaN back unchanged. The
  // bound of a million is far beyond the 254 bytes a text can have, so clamping does not alter
  // which bytes are picked.
  if (std::isnan(v)) return 0;
  return qsizetype(std::clamp(v, -1e6, 1e6));
}

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
}  // namespace

// Recursive-descent parser. Precedence from low to high: .OR., .AND., .NOT., comparisons and $,
// + and -, * and /, unary minus, primaries.
class KeyExpression::Parser {
 public:
  // Keeps references to the expression and its text, so the parser must not outlive the
  // constructor call that creates it.
  Parser(KeyExpression& e, const QString& s, core::CodePage cp) : e_(e), s_(s), cp_(cp) {}

  // Returns the index of the root node. Text left over after a complete expression is an error: "A
  // B" stops at the B and reports position 3, as pos_ counts from 0 and messages count from 1.
  int parseAll() {
    const int n = parseOr();
    skipSpace();
    if (pos_ < s_.size()) e_.fail(QStringLiteral("texto sobrante en la posición %1").arg(pos_ + 1));
    return n;
  }

 private:
  KeyExpression& e_;
  const QString& s_;
  core::CodePage cp_;
  qsizetype pos_ = 0;
  int depth_ = 0;

  // Held as a local in the recursive rules, so that the depth falls again on each normal return.
  // When the limit is passed, the exception abandons the whole parse and the counter no longer
  // matters.
  struct DepthGuard {
    Parser& p;
    explicit DepthGuard(Parser& pp) : p(pp) {
      if (++p.depth_ > kMaxDepth) p.e_.fail(QStringLiteral("expresión demasiado anidada"));
    }
    ~DepthGuard() { --p.depth_; }
  };

  void skipSpace() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }
  // Consumes the token if it comes next, in either case of letters. Leading blanks are skipped
  // even when the token does not match, which is harmless because no rule gives them a meaning.
  bool accept(QStringView tok) {
    skipSpace();
    if (s_.mid(pos_, tok.size()).compare(tok, Qt::CaseInsensitive) == 0) {
      pos_ += tok.size();
      return true;
    }
    return false;
  }
  void expect(QStringView tok) {
    if (!accept(tok))
      e_.fail(
          QStringLiteral("se esperaba «%1» en la posición %2").arg(tok.toString()).arg(pos_ + 1));
  }

  // Children are added before their parent, so a node's args point to lower indices. Nodes are
  // linked by index because push_back may move the vector; for the same reason a reference from
  // node() must not be kept across a call that adds nodes.
  int add(Node n) {
    if (e_.nodes_.size() >= kMaxNodes) e_.fail(QStringLiteral("expresión demasiado larga"));
    e_.nodes_.push_back(std::move(n));
    return int(e_.nodes_.size()) - 1;
  }
  const Node& node(int i) const { return e_.nodes_[size_t(i)]; }

  int binary(const char* op, int l, int r, char type, int width = 0) {
    Node n;
    n.kind = Node::Binary;
    n.name = op;
    n.type = type;
    n.width = width;
    n.args = {l, r};
    return add(std::move(n));
  }

  // The loop makes the operator group to the left. Types are checked once an operator has been
  // seen, so a lone number or text passes through this rule untouched on its way up.
  int parseOr() {
    DepthGuard g(*this);
    int l = parseAnd();
    while (accept(u".OR.")) {
      const int r = parseAnd();
      requireType(l, 'L'), requireType(r, 'L');
      l = binary("OR", l, r, 'L');
    }
    return l;
  }
  int parseAnd() {
    int l = parseNot();
    while (accept(u".AND.")) {
      const int r = parseNot();
      requireType(l, 'L'), requireType(r, 'L');
      l = binary("AND", l, r, 'L');
    }
    return l;
  }
  // Binds looser than a comparison: .NOT. A = B negates the result of A = B. The operand is parsed
  // by this same rule, so repeated .NOT. is accepted and each one uses up depth.
  int parseNot() {
    DepthGuard g(*this);
    if (accept(u".NOT.") || acceptBang()) {
      const int a = parseNot();
      requireType(a, 'L');
      Node n;
      n.kind = Node::Not;
      n.type = 'L';
      n.args = {a};
      return add(std::move(n));
    }
    return parseCompare();
  }
  bool acceptBang() {
    skipSpace();
    // A "!" followed by "=" is left alone, because the pair is the inequality operator and belongs
    // to parseCompare.
    if (pos_ < s_.size() && s_[pos_] == u'!' && !(pos_ + 1 < s_.size() && s_[pos_ + 1] == u'=')) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Takes at most one comparison. In A = B = C the second "=" stays unread and ends as an error in
  // the caller, unless parentheses group it.
  int parseCompare() {
    const int l = parseSum();
    // Order matters: the first match wins, so each two-character operator must stand before its
    // one-character prefix. With "<" first, "A <= B" would be split after the "<" and fail on the
    // "=".
    static const char* const ops[] = {"==", "<>", "!=", "<=", ">=", "=", "#", "<", ">", "$"};
    for (const char* op : ops) {
      if (accept(QString::fromLatin1(op))) {
        const int r = parseSum();
        const char tl = node(l).type, tr = node(r).type;
        if (tl != tr || (std::strcmp(op, "$") == 0 && tl != 'C'))
          e_.fail(QStringLiteral("tipos distintos en una comparación"));
        // Synonyms are folded here, so eval() has to know just "=", "<>", "<", ">", "<=", ">=" and
        // "$".
        QByteArray name(op);
        if (name == "!=" || name == "#") name = "<>";
        if (name == "==") name = "=";
        return binary(name.constData(), l, r, 'L');
      }
    }
    return l;
  }
  // The operand types choose the operation, and the node's name records the choice for eval():
  // "D+" and "D-" move a date by days, "D-D" counts the days between two dates. A date must stand
  // on the left of a number, and texts cannot be subtracted.
  int parseSum() {
    int l = parseProduct();
    for (;;) {
      if (accept(u"+")) {
        const int r = parseProduct();
        const char tl = node(l).type, tr = node(r).type;
        // The width of a joined text is the sum of both parts, so fields of 30 and 20 give 50.
        // partWidth() refuses the sum as soon as it passes 254.
        if (tl == 'C' && tr == 'C')
          l = binary("+", l, r, 'C', partWidth(node(l).width + node(r).width));
        else if (tl == 'N' && tr == 'N')
          l = binary("+", l, r, 'N');
        else if (tl == 'D' && tr == 'N')
          l = binary("D+", l, r, 'D');
        else
          e_.fail(QStringLiteral("tipos distintos en una suma"));
      } else if (accept(u"-")) {
        const int r = parseProduct();
        const char tl = node(l).type, tr = node(r).type;
        if (tl == 'N' && tr == 'N')
          l = binary("-", l, r, 'N');
        else if (tl == 'D' && tr == 'D')
          l = binary("D-D", l, r, 'N');
        else if (tl == 'D' && tr == 'N')
          l = binary("D-", l, r, 'D');
        else
          e_.fail(QStringLiteral("tipos distintos en una resta"));
      } else {
        return l;
      }
    }
  }
  int parseProduct() {
    int l = parseUnary();
    for (;;) {
      const char* op = accept(u"*") ? "*" : accept(u"/") ? "/" : nullptr;
      if (!op) return l;
      const int r = parseUnary();
      requireType(l, 'N'), requireType(r, 'N');
      l = binary(op, l, r, 'N');
    }
  }
  // A negative number is stored as a subtraction from zero, so there is no separate negation node.
  // It follows that -5 is not a literal to literalInt(), which reports it as computed; LEFT(F,-5)
  // is refused that way.
  int parseUnary() {
    DepthGuard g(*this);
    if (accept(u"-")) {
      const int a = parseUnary();
      requireType(a, 'N');
      Node zero;
      zero.kind = Node::Num;
      zero.type = 'N';
      return binary("-", add(std::move(zero)), a, 'N');
    }
    return parsePrimary();
  }

  void requireType(int n, char t) {
    if (node(n).type != t) e_.fail(QStringLiteral("tipo de dato incorrecto"));
  }

  int parsePrimary() {
    skipSpace();
    if (pos_ >= s_.size()) e_.fail(QStringLiteral("expresión incompleta"));
    const QChar c = s_[pos_];
    if (c == u'(') {
      ++pos_;
      const int n = parseOr();
      expect(u")");
      return n;
    }
    if (c == u'"' || c == u'\'') {
      // A text ends at the next quote of the same kind and has no escapes; the other kind of quote
      // may appear inside it.
      const qsizetype end = s_.indexOf(c, pos_ + 1);
      if (end < 0) e_.fail(QStringLiteral("falta el cierre de un texto"));
      Node n;
      n.kind = Node::Str;
      n.type = 'C';
      // The literal is encoded in the table's code page because it is compared with, or joined to,
      // raw record bytes. Its width is therefore the count of encoded bytes.
      n.str = core::encode(cp_, QStringView(s_).mid(pos_ + 1, end - pos_ - 1));
      if (n.str.size() > kMaxPart)
        e_.fail(QStringLiteral("un texto de más de %1 caracteres").arg(kMaxPart));
      n.width = int(n.str.size());
      pos_ = end + 1;
      return add(std::move(n));
    }
    if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
      const qsizetype start = pos_;
      while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
      bool ok = false;
      Node n;
      n.kind = Node::Num;
      n.type = 'N';
      n.num = s_.mid(start, pos_ - start).toDouble(&ok);
      if (!ok) e_.fail(QStringLiteral("número incorrecto"));
      return add(std::move(n));
    }
    if (accept(u".T.") || accept(u".Y.")) return boolLiteral(true);
    if (accept(u".F.") || accept(u".N.")) return boolLiteral(false);
    if (isIdentStart(c)) {
      const qsizetype start = pos_;
      while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
      const QString ident = s_.mid(start, pos_ - start).toUpper();
      skipSpace();
      // The parenthesis decides between function and field, so a field called LEFT can still be
      // used by its bare name.
      if (pos_ < s_.size() && s_[pos_] == u'(') {
        ++pos_;
        return parseCall(ident);
      }
      // If two fields share a name, the first in the table is used.
      for (int i = 0; i < e_.fields_.size(); ++i) {
        if (e_.fields_[i].name.compare(ident, Qt::CaseInsensitive) == 0) return fieldNode(i);
      }
      e_.fail(QStringLiteral("campo desconocido «%1»").arg(ident));
    }
    e_.fail(QStringLiteral("carácter inesperado en la posición %1").arg(pos_ + 1));
  }

  int boolLiteral(bool v) {
    Node n;
    n.kind = Node::Bool;
    n.type = 'L';
    n.flag = v;
    return add(std::move(n));
  }

  // Gives the node the type used in expressions: the four numeric field types all become 'N'.
  // Character fields alone carry a width, and one longer than 254 is refused here. Field types
  // without a case below cannot be part of a key.
  int fieldNode(int i) {
    const FieldDef& f = e_.fields_[i];
    Node n;
    n.kind = Node::Field;
    n.field = i;
    switch (f.type) {
      case FieldType::Character:
        n.type = 'C';
        n.width = partWidth(f.length);
        break;
      case FieldType::Numeric:
      case FieldType::Float:
      case FieldType::Long:
      case FieldType::AutoInc:
        n.type = 'N';
        break;
      case FieldType::Date:
        n.type = 'D';
        break;
      case FieldType::Logical:
        n.type = 'L';
        break;
      default:
        e_.fail(QStringLiteral("el campo «%1» no puede formar parte de una clave").arg(f.name));
    }
    return add(std::move(n));
  }

  // A numeric argument given as a literal (a width or a position), or -1 when it is computed.
  int literalInt(int n) const {
    // A literal outside 0..254 throws rather than returning -1, so a caller can take -1 to mean
    // that the value is known only for each record. Fractions are cut off: 8.9 counts as 8.
    if (node(n).kind != Node::Num) return -1;
    const double v = node(n).num;
    if (!(v >= 0 && v <= kMaxPart))
      e_.fail(QStringLiteral("el número %1 está fuera de 0..%2").arg(v).arg(kMaxPart));
    return int(v);
  }

  // Widths add up along a chain of `+`: each part is within bounds, so the sum is checked before
  // it can grow.
  int partWidth(qint64 width) const {
    if (width < 0 || width > kMaxPart)
      e_.fail(QStringLiteral("un texto de más de %1 caracteres").arg(kMaxPart));
    return int(width);
  }

  // Entered with the opening parenthesis already consumed. The arguments are parsed before the
  // name is looked up; the chain below then checks their number and types and sets the result's
  // type and width, which eval() takes as given.
  int parseCall(const QString& name) {
    std::vector<int> args;
    skipSpace();
    if (!accept(u")")) {
      do {
        args.push_back(parseOr());
      } while (accept(u","));
      expect(u")");
    }
    Node n;
    n.kind = Node::Func;
    n.name = name.toLatin1();
    n.args = args;
    auto argc = [&](size_t lo, size_t hi) {
      if (args.size() < lo || args.size() > hi)
        e_.fail(QStringLiteral("número de argumentos incorrecto en %1()").arg(name));
    };
    auto typed = [&](size_t i, char t) { requireType(args[i], t); };
    if (name == u"UPPER") {
      argc(1, 1), typed(0, 'C');
      n.type = 'C';
      n.width = node(args[0]).width;
    } else if (name == u"DTOS") {
      argc(1, 1), typed(0, 'D');
      n.type = 'C';
      n.width = 8;
    } else if (name == u"STR") {
      argc(1, 3), typed(0, 'N');
      // Length and decimals must be literals because the length is the width of the result, and
      // that has to be the same for all records. Without a length it is 10.
      for (size_t i = 1; i < args.size(); ++i) {
        typed(i, 'N');
        if (literalInt(args[i]) < 0)
          e_.fail(QStringLiteral("STR() necesita longitud y decimales constantes"));
      }
      n.type = 'C';
      n.width = args.size() > 1 ? literalInt(args[1]) : 10;
      if (n.width < 1) e_.fail(QStringLiteral("longitud incorrecta en STR()"));
    } else if (name == u"SUBSTR") {
      argc(2, 3), typed(0, 'C'), typed(1, 'N');
      if (args.size() == 3) typed(2, 'N');
      n.type = 'C';
      // The width comes from the literal length if there is one, otherwise from what remains after
      // a literal start: SUBSTR(F,5) on a 12-byte field gives 12 - 5 + 1 = 8. If the start is
      // computed, the whole width of the source is reserved and shorter results are padded.
      const int start = literalInt(args[1]);
      const int len = args.size() == 3 ? literalInt(args[2]) : -1;
      if (len >= 0)
        n.width = len;
      else if (start >= 1)
        n.width = qMax(0, node(args[0]).width - start + 1);
      else
        n.width = node(args[0]).width;
    } else if (name == u"LEFT" || name == u"RIGHT") {
      argc(2, 2), typed(0, 'C'), typed(1, 'N');
      n.type = 'C';
      n.width = literalInt(args[1]);
      if (n.width < 0) e_.fail(QStringLiteral("%1() necesita una longitud constante").arg(name));
    } else if (name == u"IIF") {
      argc(3, 3), typed(0, 'L');
      if (node(args[1]).type != node(args[2]).type)
        e_.fail(QStringLiteral("tipos distintos en IIF()"));
      n.type = node(args[1]).type;
      // The wider branch sets the width, and eval() pads the narrower one, so the key length does
      // not depend on the condition.
      n.width = qMax(node(args[1]).width, node(args[2]).width);
    } else if (name == u"VAL") {
      argc(1, 1), typed(0, 'C');
      n.type = 'N';
    } else {
      e_.fail(QStringLiteral("función desconocida %1()").arg(name));
    }
    return add(std::move(n));
  }
};

namespace {

// UPPER() of each byte of a code page, worked out once per code page: a table is opened many
// times, and each tag's expression needs the table.
using UpperTable = std::array<unsigned char, 256>;

// A byte whose capital has no single-byte form in the code page maps to itself. The sharp s
// becomes two letters, "SS", and so stays as it is. The one-to-one mapping is what lets UPPER()
// keep the width of its argument.
UpperTable makeUpperTable(core::CodePage codePage) {
  UpperTable t{};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const QString s = core::decode(codePage, &c, 1).toUpper();
    bool lossless = false;
    const QByteArray up = core::encode(codePage, s, &lossless);
    t[size_t(b)] = (lossless && up.size() == 1) ? static_cast<unsigned char>(up[0])
                                                : static_cast<unsigned char>(b);
  }
  return t;
}

// The three tables are built together on the first call, and the language makes that
// initialisation happen once even with several threads.
const UpperTable& upperTable(core::CodePage codePage) {
  static const UpperTable cp1252 = makeUpperTable(core::CodePage::Cp1252);
  static const UpperTable cp850 = makeUpperTable(core::CodePage::Cp850);
  static const UpperTable cp437 = makeUpperTable(core::CodePage::Cp437);
  switch (codePage) {
    case core::CodePage::Cp850:
      return cp850;
    case core::CodePage::Cp437:
      return cp437;
    default:
      return cp1252;
  }
}

}  // namespace

KeyExpression::KeyExpression(const QString& text, const QVector<FieldDef>& fields,
                             core::CodePage codePage)
    : text_(text.trimmed()), fields_(fields) {
  // Callers may pass definitions without offsets: lay the fields out after the delete flag.
  bool haveOffsets = true;
  // One field without an offset is enough to lay out all of them again, in order. Lengths of 10
  // and 8 give offsets 1 and 11, byte 0 being the delete flag. The work is done on the
  // expression's own copy of the definitions.
  for (const FieldDef& f : fields_) haveOffsets = haveOffsets && f.offset > 0;
  if (!haveOffsets) {
    int offset = 1;
    for (FieldDef& f : fields_) {
      f.offset = offset;
      offset += f.length;
    }
  }
  std::memcpy(upper_, upperTable(codePage).data(), sizeof upper_);
  if (text_.isEmpty()) fail(QStringLiteral("expresión vacía"));
  Parser p(*this, text_, codePage);
  root_ = p.parseAll();
  const Node& r = nodes_[size_t(root_)];
  // Parentheses create no node, so "(NAME)" also counts as a single field.
  if (r.kind == Node::Field) singleField_ = r.field;
  // A level-7 long or auto-increment field alone is keyed on its 4 stored bytes.
  const FieldType single = singleField_ >= 0 ? fields_[singleField_].type : FieldType::Character;
  // This must return before the switch below, where the value type 'N' would select a numeric key.
  // Any computation on such a field, even adding zero, does get the numeric key.
  if (single == FieldType::Long || single == FieldType::AutoInc) {
    keyType_ = char(single);
    keyLength_ = kLongKeyLength;
    return;
  }
  switch (r.type) {
    case 'C':
      keyType_ = 'C';
      keyLength_ = r.width;
      // The lower bound catches texts of no width, such as LEFT(F,0).
      if (keyLength_ < 1 || keyLength_ > kMaxCharKey)
        fail(QStringLiteral("la clave debe medir entre 1 y %1 caracteres").arg(kMaxCharKey));
      break;
    case 'N':
      keyType_ = 'N';
      keyLength_ = kNumericKeyLength;
      break;
    case 'D':
      keyType_ = 'D';
      keyLength_ = kDateKeyLength;
      break;
    default:
      keyType_ = 'C';
      keyLength_ = 1;
      break;  // logical: one character, T or F
  }
}

// Differs from keyType() for a logical result ('L' here, 'C' there) and for a lone long or
// auto-increment field ('N' here).
char KeyExpression::valueType() const { return nodes_[size_t(root_)].type; }

void KeyExpression::fail(const QString& why) const { throw errors::badExpression(text_, why); }

// Evaluates one node and, recursively, its arguments. In the result just the members that belong
// to its type have meaning. A character value comes back with exactly the node's width in bytes,
// which is what lets key() and the joins rely on fixed positions.
KeyExpression::Value KeyExpression::eval(int index, const char* rec, int size) const {
  const Node& n = nodes_[size_t(index)];
  Value v;
  v.type = n.type;
  switch (n.kind) {
    case Node::Str:
      v.str = n.str;
      return v;
    case Node::Num:
      v.num = n.num;
      return v;
    case Node::Bool:
      v.flag = n.flag;
      return v;
    case Node::Field: {
      const FieldDef& f = fields_[n.field];
      // A field that does not fit wholly within the given record image reads as blank, zero or
      // false instead of past its end.
      const bool inside = f.offset >= 1 && f.offset + f.length <= size;
      const char* p = rec + f.offset;
      const int len = inside ? f.length : 0;
      switch (n.type) {
        case 'C':
          v.str = inside ? QByteArray(p, len) : QByteArray(f.length, ' ');
          break;
        case 'N':
          if (f.type == FieldType::Long || f.type == FieldType::AutoInc) {
            // The stored form is big-endian with the sign bit inverted, which makes the bytes sort
            // in numeric order. The XOR undoes it: 80 00 00 05 reads as 5 and 7F FF FF FF as -1.
            v.num = len == 4 ? double(std::int32_t(coding::getBE32(p) ^ 0x80000000u)) : 0.0;
            break;
          }
          v.numText = p;
          v.numTextLen = len;
          // A decimal comma is accepted as a point. Blank text, or text that is not a number,
          // counts as 0.
          v.num = QByteArray(p, len).trimmed().replace(',', '.').toDouble();
          break;
        case 'D':
          v.julian = inside ? julianDayFromText(p, len) : 0;
          break;
        default: {
          const char c = inside && len > 0 ? p[0] : ' ';
          v.rawLogical = c;
          v.flag = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        }
      }
      return v;
    }
    case Node::Not:
      v.flag = !eval(n.args[0], rec, size).flag;
      return v;
    case Node::Binary: {
      const Value a = eval(n.args[0], rec, size);
      // The right side is skipped when the left one settles the result; v.flag is still false
      // here, as AND needs.
      if (n.name == "AND" && !a.flag) return v;
      if (n.name == "OR" && a.flag) {
        v.flag = true;
        return v;
      }
      const Value b = eval(n.args[1], rec, size);
      if (n.name == "AND" || n.name == "OR") {
        v.flag = b.flag;
        return v;
      }
      // A binary node of type 'C' can only be the join, since comparisons of texts have type 'L'.
      if (n.type == 'C') {
        v.str = a.str + b.str;
        return v;
      }
      if (n.name == "D+" || n.name == "D-") {
        // A wild day count (a numeric field can hold 20 digits) is clamped far past any calendar
        // but well inside the integer range, so the sum cannot overflow.
        constexpr double kMaxDays = double(std::int64_t(1) << 40);
        // Fractions are rounded to whole days, so adding 1.5 moves the date by 2. A blank date
        // stays blank whatever is added to it.
        const auto days = std::isnan(b.num)
                              ? 0
                              : std::int64_t(std::clamp(std::round(b.num), -kMaxDays, kMaxDays));
        v.julian = a.julian > 0 ? a.julian + (n.name == "D+" ? days : -days) : 0;
        return v;
      }
      if (n.name == "D-D") {
        v.num = double(a.julian - b.julian);
        return v;
      }
      if (n.type == 'N') {
        const char op = n.name[0];
        // Division by zero gives 0, so that a record with an empty divisor still gets a finite
        // key.
        v.num = op == '+'   ? a.num + b.num
                : op == '-' ? a.num - b.num
                : op == '*' ? a.num * b.num
                            : (b.num != 0 ? a.num / b.num : 0.0);
        return v;
      }
      // Comparisons.
      int c = 0;
      if (a.type == 'C') {
        if (n.name == "$") {
          // True when the left text occurs inside the right one. Nothing is trimmed, so the
          // trailing blanks of a fixed-width field on the left must be found too.
          v.flag = b.str.contains(a.str);
          return v;
        }
        // Shorter text compared as if padded with blanks.
        const qsizetype len = qMax(a.str.size(), b.str.size());
        const QByteArray x = a.str.leftJustified(len, ' '), y = b.str.leftJustified(len, ' ');
        // Both texts have equal length by now, and "AB" equals "AB  ". The order is that of the
        // unsigned byte values in the code page, not the alphabetical order of a language.
        c = std::memcmp(x.constData(), y.constData(), size_t(len));
      } else if (a.type == 'N') {
        c = a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
      } else if (a.type == 'D') {
        c = a.julian < b.julian ? -1 : a.julian > b.julian ? 1 : 0;
      } else {
        c = int(a.flag) - int(b.flag);
      }
      const QByteArray& op = n.name;
      v.flag = op == "="    ? c == 0
               : op == "<>" ? c != 0
               : op == "<"  ? c < 0
               : op == ">"  ? c > 0
               : op == "<=" ? c <= 0
                            : c >= 0;
      return v;
    }
    case Node::Func: {
      const Value a = eval(n.args[0], rec, size);
      const QByteArray& f = n.name;
      if (f == "UPPER") {
        v.str = a.str;
        // The cast to unsigned char is needed where char is signed: an accented letter above 127
        // would otherwise give a negative index.
        for (char& ch : v.str) ch = static_cast<char>(upper_[static_cast<unsigned char>(ch)]);
      } else if (f == "DTOS") {
        if (a.julian > 0)
          v.str = QDate::fromJulianDay(a.julian).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        else
          v.str = QByteArray(8, ' ');
      } else if (f == "STR") {
        const int width = n.width;
        const int decimals = n.args.size() > 2 ? int(nodes_[size_t(n.args[2])].num) : 0;
        // Halves round away from zero, as the dBASE STR() does.
        const double scale = std::pow(10.0, decimals);
        // Rounding is done before formatting because the formatter works on the binary value and
        // may not take a half away from zero: STR(2.5,3) has to give "  3".
        const double rounded = std::round(a.num * scale) / scale;
        QByteArray t = QByteArray::number(rounded, 'f', decimals);
        // A number that does not fit is shown as asterisks, not cut: 12345 in a width of 4 gives
        // "****".
        if (t.size() > width) t = QByteArray(width, '*');
        v.str = t.rightJustified(width, ' ');
      } else if (f == "SUBSTR" || f == "LEFT" || f == "RIGHT") {
        const qsizetype len = a.str.size();
        qsizetype start = 0, count = n.width;
        if (f == "SUBSTR") {
          // Positions count from 1 in the expression and from 0 here. SUBSTR("ABCDEF",5,4) gets
          // start 4 and count 4; the bounds below reduce the count to 2, and "EF" is then padded
          // to 4.
          start = clampedPosition(eval(n.args[1], rec, size).num) - 1;
          if (n.args.size() > 2)
            count = clampedPosition(eval(n.args[2], rec, size).num);
          else
            count = len - start;
        } else if (f == "RIGHT") {
          start = len - count;
        }
        // The start must be bounded first, because the limit of the count is computed from it.
        // RIGHT of a 3-byte text with 5 gives start -2, which becomes 0, and the count drops to 3.
        start = qBound<qsizetype>(0, start, len);
        count = qBound<qsizetype>(0, count, len - start);
        v.str = a.str.mid(start, count);
      } else if (f == "IIF") {
        // Just the chosen branch is evaluated, and its value replaces v entirely.
        v = eval(n.args[a.flag ? 1 : 2], rec, size);
        v.numText = nullptr;  // the key of a computed number comes from its value
        v.rawLogical = 0;
      } else if (f == "VAL") {
        v.num = a.str.trimmed().replace(',', '.').toDouble();
      }
      // Pads or cuts to the width fixed at parse time. Without this step the parts after a short
      // result would shift to the left in a joined key.
      if (n.type == 'C') v.str = v.str.leftJustified(n.width, ' ', true);
      return v;
    }
  }
  return v;
}

// The caller provides room for keyLength() bytes at out; no terminator is written.
void KeyExpression::key(const char* record, int size, char* out) const {
  const Node& r = nodes_[size_t(root_)];
  // Single fields straight from the record, without building values.
  if (r.kind == Node::Field) {
    const FieldDef& f = fields_[r.field];
    const bool inside = f.offset >= 1 && f.offset + f.length <= size;
    const char* p = record + f.offset;
    const int len = inside ? f.length : 0;
    switch (keyType_) {
      case 'C':
        // A lone logical field keeps its stored byte, so a 'Y' is keyed as 'Y', whereas a computed
        // condition is keyed as T or F.
        if (r.type == 'L')
          out[0] = len > 0 ? p[0] : ' ';
        else if (inside)
          std::memcpy(out, p, size_t(len));
        else
          std::memset(out, ' ', size_t(keyLength_));
        return;
      case 'N':
        // Works from the stored digits, without a detour through a double that could lose some of
        // them.
        numericKeyFromText(p, len, out);
        return;
      case 'D':
        dateKey(inside ? julianDayFromText(p, len) : 0, out);
        return;
      default:  // 'I', '+': the stored bytes
        if (inside && len == kLongKeyLength)
          std::memcpy(out, p, kLongKeyLength);
        else
          std::memset(out, 0, kLongKeyLength);
        return;
    }
  }
  const Value v = eval(root_, record, size);
  switch (v.type) {
    case 'C': {
      const int n = qMin(int(v.str.size()), keyLength_);
      std::memcpy(out, v.str.constData(), size_t(n));
      std::memset(out + n, ' ', size_t(keyLength_ - n));
      return;
    }
    case 'N':
      if (v.numText)
        numericKeyFromText(v.numText, v.numTextLen, out);
      else
        numericKeyFromDouble(v.num, out);
      return;
    case 'D':
      dateKey(v.julian, out);
      return;
    default:
      out[0] = v.rawLogical ? v.rawLogical : (v.flag ? 'T' : 'F');
      return;
  }
}

QByteArray KeyExpression::key(const QByteArray& record) const {
  QByteArray out(keyLength_, '\0');
  key(record.constData(), int(record.size()), out.data());
  return out;
}

bool KeyExpression::test(const QByteArray& record) const {
  // Checked before evaluating, since a number or text would leave the flag false and the filter
  // would silently drop every record.
  if (valueType() != 'L') fail(QStringLiteral("la condición no es lógica"));
  return eval(root_, record.constData(), int(record.size())).flag;
}

// The widths come in reading order and add up to the key length: fields of 10, 5 and 3 joined give
// 10, 5, 3. A parenthesised right side, as in A+(B+C), counts as one part. The result is empty for
// other types and has one entry when nothing is joined.
QVector<int> KeyExpression::partWidths() const {
  QVector<int> widths;
  if (valueType() != 'C') return widths;
  // Walk down the left spine of the `+` chain: ((a + b) + c).
  std::vector<int> parts;
  int n = root_;
  while (nodes_[size_t(n)].kind == Node::Binary && nodes_[size_t(n)].name == "+") {
    parts.push_back(nodes_[size_t(n)].args[1]);
    n = nodes_[size_t(n)].args[0];
  }
  parts.push_back(n);
  // The walk met the parts from right to left, so they are read backwards here.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    widths.push_back(nodes_[size_t(*it)].width);
  return widths;
}

}  // namespace tav::dbf
