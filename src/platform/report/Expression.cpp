/*
 * Turns the text of a report expression into a tree of nodes and evaluates that tree against an
 * ExprContext, which supplies field values, system values and finished totals. Parser reads the
 * text one token ahead and keeps the first error it meets; Expression::parse hands over a tree
 * only when there was none. Totals are not computed here: the parser numbers each one,
 * aggregateKind and aggregateArgument tell the caller what to accumulate under that number, and
 * evalNode later asks the context for the result by the same number. Arithmetic without a result,
 * such as a division by zero, gives an invalid QVariant instead of an error.
 */
#include "Expression.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "Format.h"
#include "core/Nesting.h"

namespace tav::report {

enum class NodeKind { Const, Field, Unary, Binary, Call, Aggregate, System };

// One node of the tree, owning its operands. The parser fixes how many there are: one for Unary,
// one more than ops for Binary, none or one for Aggregate, and a count within the limits of
// kFunctions for Call. The evaluator indexes args without checking, so a node built elsewhere must
// keep these counts.
struct ExprNode {
  NodeKind kind = NodeKind::Const;
  QVariant value;        // Const
  QString source, name;  // Field (name), Call/System (name, upper case)
  QString op;            // Unary
  QStringList ops;       // Binary: ops[i] joins the value so far with args[i + 1]
  std::vector<std::unique_ptr<ExprNode>> args;
  AggregateKind aggregate = AggregateKind::Sum;
  int index = 0;  // Aggregate: position in the expression
};

// Bool is left out on purpose of the callers: isTrue and compareValues treat it as a kind of its
// own.
bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

// A missing value is false and a number is true unless zero. Text is true only for the listed
// words, after trimming and ignoring case, so " t " is true while "1" is false.
bool isTrue(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (isNumber(v)) return v.toDouble() != 0;
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toUpper();
    return s == QLatin1String("T") || s == QLatin1String("S") || s == QLatin1String("Y") ||
           s == QLatin1String("TRUE") || s == QLatin1String(".T.");
  }
  return v.toBool();
}

namespace {

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
// Only a plain QDate counts; a QDateTime takes no part in the date arithmetic of evalBinary,
// though toDateValue accepts it for YEAR, MONTH, DAY and DTOC.
bool isDate(const QVariant& v) { return v.typeId() == QMetaType::QDate; }
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// ---- tokens ----

enum class Tok { End, Number, String, Ident, Op, LParen, RParen, Comma };

struct Token {
  Tok type = Tok::End;
  QString text;
  double number = 0;
};

struct Function {
  const char* name;
  int minArgs, maxArgs;
};

// Names with the fewest and most arguments each takes. The parser refuses calls outside these
// limits, which is what lets evalCall read its arguments by position. A name added here also needs
// its branch in evalCall.
const Function kFunctions[] = {
    {"IIF", 3, 3},   {"UPPER", 1, 1}, {"LOWER", 1, 1},  {"TRIM", 1, 1}, {"ALLTRIM", 1, 1},
    {"LTRIM", 1, 1}, {"RTRIM", 1, 1}, {"SUBSTR", 2, 3}, {"LEFT", 2, 2}, {"RIGHT", 2, 2},
    {"LEN", 1, 1},   {"STR", 1, 3},   {"VAL", 1, 1},    {"DTOC", 1, 1}, {"YEAR", 1, 1},
    {"MONTH", 1, 1}, {"DAY", 1, 1},
};

// Upper-case words read as system values. One added here needs a branch in evalNode, where a name
// without one ends up as today's date; a name beginning with PAGE also marks the expression as
// page-dependent.
const char* const kSystemValues[] = {"PAGENUMBER",  "PAGECOUNT", "RECORDNUMBER",
                                     "DETAILCOUNT", "DATE",      "TODAY",
                                     "TIME",        "DATETIME",  "REPORTTITLE"};

// Recursive descent with one method per precedence, loosest first: OR, AND, NOT, comparisons, +
// and -, * and /, sign, primary. NOT therefore covers a whole comparison: NOT a = b means NOT (a =
// b). On entry to each method tok_ is the first token not yet used, and on success it is left on
// the token after the construct. A parser serves for one text.
class Parser {
 public:
  explicit Parser(const QString& text) : s_(text) { advance(); }

  std::unique_ptr<ExprNode> parseAll() {
    auto n = parseOr();
    if (n && tok_.type != Tok::End) fail(QStringLiteral("sobra «%1»").arg(tok_.text));
    // The error is tested even when a tree came back. In "1 $" the operand 1 is complete, but
    // reading the next token fails and leaves End behind, so only error_ shows that the text is
    // bad.
    return error_.isEmpty() ? std::move(n) : nullptr;
  }
  QString error() const { return error_; }
  std::vector<const ExprNode*> aggregates;
  bool usesPage = false;

 private:
  void fail(const QString& msg) {
    // Later errors are usually consequences of the first, so the first is the one kept.
    if (error_.isEmpty()) error_ = msg;
  }

  // Brackets, calls and prefix operators each take a level; past the limit the text is refused
  // instead of exhausting the stack.
  struct DepthGuard : core::NestingLevel {
    explicit DepthGuard(Parser& p)
        : core::NestingLevel(p.depth_, kMaxExpressionDepth, [&p] {
            p.fail(QStringLiteral(
                       "demasiados niveles de paréntesis o de funciones (el máximo es %1)")
                       .arg(kMaxExpressionDepth));
          }) {}
  };

  void skipSpace() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }

  // dBASE's dotted words (.T. .AND. ...) read as their plain forms.
  bool dottedWord(QString* word) {
    static const char* const words[] = {".AND.", ".OR.", ".NOT.", ".T.", ".F."};
    for (const char* w : words) {
      const QLatin1String lw(w);
      if (s_.mid(pos_, lw.size()).compare(lw, Qt::CaseInsensitive) == 0) {
        pos_ += lw.size();
        // Drops both dots, so ".and." becomes "AND"; the two logical constants then become the
        // words that parsePrimary knows.
        QString plain = QString(lw).mid(1, lw.size() - 2).toUpper();
        *word = plain == QLatin1String("T")   ? QStringLiteral("TRUE")
                : plain == QLatin1String("F") ? QStringLiteral("FALSE")
                                              : plain;
        return true;
      }
    }
    return false;
  }

  // Reads the next token into tok_. At the end of the text tok_ stays End, however often this is
  // called. A failure is only recorded in error_, so the parsing methods have to look there before
  // trusting what they built.
  void advance() {
    skipSpace();
    tok_ = Token{};
    if (pos_ >= s_.size()) return;
    const QChar c = s_[pos_];
    QString word;
    if (c == QLatin1Char('.') && dottedWord(&word)) {
      tok_.type = Tok::Ident;
      tok_.text = word;
      return;
    }
    if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
      // Digits and dots are taken as one run, so "1.2.3" is refused as a badly written number
      // instead of being split into two tokens.
      const qsizetype start = pos_;
      while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.'))) ++pos_;
      tok_.type = Tok::Number;
      tok_.text = s_.mid(start, pos_ - start);
      bool ok = false;
      tok_.number = tok_.text.toDouble(&ok);
      if (!ok) fail(QStringLiteral("número mal escrito «%1»").arg(tok_.text));
      return;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A text runs to the next quote of the same kind and has no escapes: one that contains an
      // apostrophe has to be written between double quotes, and the other way round.
      const qsizetype end = s_.indexOf(c, pos_ + 1);
      if (end < 0) {
        fail(QStringLiteral("falta cerrar un texto"));
        // Jumping to the end makes each later token End, so the parser winds down without reading
        // the rest of a broken text.
        pos_ = s_.size();
        return;
      }
      tok_.type = Tok::String;
      tok_.text = s_.mid(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      // A dot belongs to the name only when a letter or underscore follows, so a field qualified
      // by its source, like a.b, is a single token that parsePrimary splits.
      const qsizetype start = pos_;
      while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == QLatin1Char('_') ||
                                  (s_[pos_] == QLatin1Char('.') && pos_ + 1 < s_.size() &&
                                   (s_[pos_ + 1].isLetter() || s_[pos_ + 1] == QLatin1Char('_')))))
        ++pos_;
      tok_.type = Tok::Ident;
      tok_.text = s_.mid(start, pos_ - start);
      return;
    }
    ++pos_;
    switch (c.unicode()) {
      case '(':
        tok_.type = Tok::LParen;
        tok_.text = QStringLiteral("(");
        return;
      case ')':
        tok_.type = Tok::RParen;
        tok_.text = QStringLiteral(")");
        return;
      case ',':
        tok_.type = Tok::Comma;
        tok_.text = QStringLiteral(",");
        return;
      case '+':
      case '-':
      case '*':
      case '/':
      case '=':
        tok_.type = Tok::Op;
        tok_.text = QString(c);
        return;
      case '<':
      case '>':
      case '!':
        tok_.type = Tok::Op;
        tok_.text = QString(c);
        // Joins the two-character operators <=, >=, != and <>. A "!" left alone is refused, as
        // negation is written NOT.
        if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('=') ||
                                 (c == QLatin1Char('<') && s_[pos_] == QLatin1Char('>')))) {
          tok_.text += s_[pos_];
          ++pos_;
        }
        if (tok_.text == QLatin1String("!")) fail(QStringLiteral("operador desconocido «!»"));
        return;
      default:
        fail(QStringLiteral("carácter inesperado «%1»").arg(c));
        pos_ = s_.size();
    }
  }

  bool isWord(const char* w) const {
    return tok_.type == Tok::Ident && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }

  // A run of operators of one precedence ("a AND b AND c", "x + y - z") becomes one node with
  // its operands side by side, evaluated left to right in a loop: a template with thousands of
  // terms then costs neither parser nor evaluator one stack frame per term.
  template <typename Next, typename IsOp>
  std::unique_ptr<ExprNode> parseChain(Next next, IsOp isOp) {
    auto first = (this->*next)();
    // Without an operator the operand is returned as it is, so a Binary node has at least one
    // operator and two operands; evalChain relies on that when it reads ops.front().
    if (!first || !isOp()) return first;
    auto n = std::make_unique<ExprNode>();
    n->kind = NodeKind::Binary;
    n->args.push_back(std::move(first));
    while (isOp()) {
      // Operators are stored in one spelling, upper case and with <> for !=, because the evaluator
      // compares them exactly. "x + y - z" is stored as ops [+, -] and args [x, y, z].
      n->ops.push_back(tok_.text == QLatin1String("!=") ? QStringLiteral("<>") : tok_.text.toUpper());
      advance();
      auto operand = (this->*next)();
      if (!operand) return nullptr;
      n->args.push_back(std::move(operand));
    }
    return n;
  }

  std::unique_ptr<ExprNode> parseOr() {
    const DepthGuard guard(*this);
    // Stops both for too deep a nesting and for an error already recorded while reading tokens,
    // including the one the constructor reads.
    if (!error_.isEmpty()) return nullptr;
    return parseChain(&Parser::parseAnd, [this] { return isWord("OR"); });
  }

  std::unique_ptr<ExprNode> parseAnd() {
    return parseChain(&Parser::parseNot, [this] { return isWord("AND"); });
  }

  std::unique_ptr<ExprNode> parseNot() {
    if (isWord("NOT")) {
      const DepthGuard guard(*this);
      if (!error_.isEmpty()) return nullptr;
      advance();
      auto n = std::make_unique<ExprNode>();
      n->kind = NodeKind::Unary;
      n->op = QStringLiteral("NOT");
      auto a = parseNot();
      if (!a) return nullptr;
      n->args.push_back(std::move(a));
      return n;
    }
    return parseComparison();
  }

  std::unique_ptr<ExprNode> parseComparison() {
    static const QStringList ops = {"=", "<>", "!=", "<", ">", "<=", ">="};
    return parseChain(&Parser::parseAdditive,
                      [this] { return tok_.type == Tok::Op && ops.contains(tok_.text); });
  }

  std::unique_ptr<ExprNode> parseAdditive() {
    return parseChain(&Parser::parseMultiplicative, [this] {
      return tok_.type == Tok::Op &&
             (tok_.text == QLatin1String("+") || tok_.text == QLatin1String("-"));
    });
  }

  std::unique_ptr<ExprNode> parseMultiplicative() {
    return parseChain(&Parser::parseUnary, [this] {
      return tok_.type == Tok::Op &&
             (tok_.text == QLatin1String("*") || tok_.text == QLatin1String("/"));
    });
  }

  std::unique_ptr<ExprNode> parseUnary() {
    if (tok_.type == Tok::Op &&
        (tok_.text == QLatin1String("-") || tok_.text == QLatin1String("+"))) {
      const DepthGuard guard(*this);
      if (!error_.isEmpty()) return nullptr;
      const QString op = tok_.text;
      advance();
      auto a = parseUnary();
      if (!a) return nullptr;
      // A plus sign leaves no node, so its operand keeps its type: +'abc' is still a text, whereas
      // a minus sign converts to a number.
      if (op == QLatin1String("+")) return a;
      auto n = std::make_unique<ExprNode>();
      n->kind = NodeKind::Unary;
      n->op = op;
      n->args.push_back(std::move(a));
      return n;
    }
    return parsePrimary();
  }

  // Expects tok_ on the opening bracket and consumes up to the closing one. An empty result means
  // either "()" or a failure; error_ tells them apart.
  std::vector<std::unique_ptr<ExprNode>> parseArgs() {
    std::vector<std::unique_ptr<ExprNode>> args;
    advance();  // (
    if (tok_.type == Tok::RParen) {
      advance();
      return args;
    }
    for (;;) {
      auto a = parseOr();
      if (!a) return {};
      args.push_back(std::move(a));
      if (tok_.type == Tok::Comma) {
        advance();
        continue;
      }
      if (tok_.type != Tok::RParen) {
        fail(QStringLiteral("falta «)»"));
        return {};
      }
      advance();
      return args;
    }
  }

  std::unique_ptr<ExprNode> parsePrimary() {
    auto n = std::make_unique<ExprNode>();
    switch (tok_.type) {
      case Tok::Number:
        n->value = tok_.number;
        advance();
        return n;
      case Tok::String:
        n->value = tok_.text;
        advance();
        return n;
      case Tok::LParen: {
        advance();
        auto inner = parseOr();
        if (!inner) return nullptr;
        if (tok_.type != Tok::RParen) {
          fail(QStringLiteral("falta «)»"));
          return nullptr;
        }
        advance();
        return inner;
      }
      case Tok::Ident:
        break;
      default:
        fail(tok_.type == Tok::End ? QStringLiteral("la expresión termina antes de tiempo")
                                   : QStringLiteral("no se esperaba «%1»").arg(tok_.text));
        return nullptr;
    }
    const QString word = tok_.text;
    const QString upper = word.toUpper();
    // From here tok_ is the token after the word; an opening bracket there is what makes the word
    // a call.
    advance();
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
      n->value = upper == QLatin1String("TRUE");
      return n;
    }
    const bool call = tok_.type == Tok::LParen;
    // System names win over fields, with or without empty brackets. A field called DATE can still
    // be reached with its source in front, since the comparison takes the whole dotted word.
    for (const char* sys : kSystemValues) {
      if (upper == QLatin1String(sys)) {
        if (call && !parseArgs().empty()) {
          fail(QStringLiteral("%1 no lleva argumentos").arg(upper));
          return nullptr;
        }
        n->kind = NodeKind::System;
        n->name = upper;
        if (upper.startsWith(QLatin1String("PAGE"))) usesPage = true;
        return n;
      }
    }
    // Without a bracket even a function's name is a field, so SUM alone reads a field called SUM.
    if (!call) {
      n->kind = NodeKind::Field;
      // Split at the first dot: "a.b.c" gives source "a" and name "b.c". Without a dot the source
      // is empty.
      const qsizetype dot = word.indexOf(QLatin1Char('.'));
      n->source = dot < 0 ? QString() : word.left(dot);
      n->name = dot < 0 ? word : word.mid(dot + 1);
      return n;
    }
    static const QStringList aggregateNames = {"SUM", "COUNT", "AVG", "MAX", "MIN"};
    if (aggregateNames.contains(upper)) {
      if (inAggregate_) {
        fail(QStringLiteral("un total no puede llevar otro total dentro"));
        return nullptr;
      }
      // A flag is enough, with no counter: a total inside another is refused before it could set
      // the flag again. Brackets and functions within the argument leave it set.
      inAggregate_ = true;
      auto args = parseArgs();
      inAggregate_ = false;
      if (!error_.isEmpty()) return nullptr;
      // COUNT is the one total allowed without an argument; aggregateArgument then supplies the
      // value.
      if (args.size() > 1 || (args.empty() && upper != QLatin1String("COUNT"))) {
        fail(QStringLiteral("%1 lleva un argumento").arg(upper));
        return nullptr;
      }
      n->kind = NodeKind::Aggregate;
      // The position in aggregateNames is cast to AggregateKind, so the list and the enum must
      // keep the same order.
      n->aggregate = AggregateKind(aggregateNames.indexOf(upper));
      n->args = std::move(args);
      // The index is the total's place in aggregates, counted in the order the totals are read.
      // The same number is used by aggregateKind, aggregateArgument and the context's aggregate().
      n->index = int(aggregates.size());
      // The pointer stays good while the tree is assembled, since only the owning unique_ptr moves
      // and never the node.
      aggregates.push_back(n.get());
      return n;
    }
    for (const Function& f : kFunctions) {
      if (upper == QLatin1String(f.name)) {
        auto args = parseArgs();
        if (!error_.isEmpty()) return nullptr;
        if (int(args.size()) < f.minArgs || int(args.size()) > f.maxArgs) {
          fail(QStringLiteral("número de argumentos incorrecto en %1").arg(upper));
          return nullptr;
        }
        n->kind = NodeKind::Call;
        n->name = upper;
        n->args = std::move(args);
        return n;
      }
    }
    fail(QStringLiteral("función desconocida «%1»").arg(word));
    return nullptr;
  }

  QString s_;
  qsizetype pos_ = 0;
  Token tok_;
  QString error_;
  bool inAggregate_ = false;
  int depth_ = 0;
};

// ---- evaluation ----

QString asText(const QVariant& v) { return formatValue(v); }

// Negative, zero or positive, as a is below, equal to or above b. Values of one kind compare as
// such, and a missing value counts as 0 against a number. Remaining mixes compare their printed
// texts, case included.
int compareValues(const QVariant& a, const QVariant& b) {
  if (isNumber(a) && isNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (isDate(a) && isDate(b)) {
    const QDate x = a.toDate(), y = b.toDate();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
    return int(a.toBool()) - int(b.toBool());
  if (isNull(a) && isNull(b)) return 0;
  if (isNumber(a) && isNull(b)) return compareValues(a, 0.0);
  if (isNull(a) && isNumber(b)) return compareValues(0.0, b);
  return QString::compare(asText(a), asText(b));
}

// Keeps infinities and NaN out of the results: an overflow such as 1e308 * 10 becomes an empty
// value.
QVariant number(double v) { return std::isfinite(v) ? QVariant(v) : QVariant(); }

// The whole part of a number used as a count, a position or a number of days. A plain cast of a
// value out of the target's range (or of NaN) is undefined, so those saturate instead.
template <typename T>
T wholeNumber(const QVariant& v) {
  const double d = std::trunc(v.toDouble());
  if (std::isnan(d)) return 0;
  if (d <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  // The comparison has to be >= because the largest qint64 has no exact double: it rounds up to
  // 2^63, and casting that value would already be out of range.
  if (d >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return T(d);
}

// No printed field is wider than this; a wider STR() would only build a huge string.
constexpr int kMaxStrWidth = 255;

// A date moved by a number of days; no date when that leaves the calendar.
QVariant addDays(const QDate& date, qint64 days, bool backwards) {
  constexpr qint64 kMaxDays = qint64(1) << 40;  // far past any calendar date, far from overflow
  // wholeNumber may return the smallest qint64, whose negation overflows; after the clamp, turning
  // the sign round below is harmless.
  days = std::clamp(days, -kMaxDays, kMaxDays);
  const QDate moved = date.addDays(backwards ? -days : days);
  return moved.isValid() ? QVariant(moved) : QVariant();
}

// The order of the tests for + matters: date plus number moves the date, and only then does a text
// or date on either side make it a joining of texts. A number followed by a date is therefore
// joined as text. In plain arithmetic an empty value counts as 0.
QVariant evalBinary(const QString& op, const QVariant& a, const QVariant& b) {
  if (op == QLatin1String("+")) {
    if (isDate(a) && isNumber(b)) return addDays(a.toDate(), wholeNumber<qint64>(b), false);
    if (isText(a) || isText(b) || isDate(a) || isDate(b)) return asText(a) + asText(b);
    return number(a.toDouble() + b.toDouble());
  }
  if (op == QLatin1String("-")) {
    if (isDate(a) && isNumber(b)) return addDays(a.toDate(), wholeNumber<qint64>(b), true);
    // Positive when the left date is the later one: 10 March minus 1 March gives 9.
    if (isDate(a) && isDate(b)) return double(b.toDate().daysTo(a.toDate()));
    return number(a.toDouble() - b.toDouble());
  }
  if (op == QLatin1String("*")) return number(a.toDouble() * b.toDouble());
  // An empty divisor reads as 0, so it gives an empty value too.
  if (op == QLatin1String("/"))
    return b.toDouble() == 0 ? QVariant() : number(a.toDouble() / b.toDouble());
  const int c = compareValues(a, b);
  if (op == QLatin1String("=")) return c == 0;
  if (op == QLatin1String("<>")) return c != 0;
  if (op == QLatin1String("<")) return c < 0;
  if (op == QLatin1String(">")) return c > 0;
  if (op == QLatin1String("<=")) return c <= 0;
  if (op == QLatin1String(">=")) return c >= 0;
  return {};
}

QString trimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].isSpace()) --n;
  return s.left(n);
}

QString trimLeft(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  return s.mid(i);
}

// dBASE's STR(): rounded, right-aligned in `width`, stars when it does not fit.
QString strFunction(double v, int width, int decimals) {
  QString s = formatNumber(v, decimals, false);
  // Zero or a negative width means no padding and no limit.
  if (width <= 0) return s;
  // A result of four characters in a width of 3 comes out as "***", so a cut number is never taken
  // for a real one.
  if (s.size() > width) return QString(width, QLatin1Char('*'));
  return s.rightJustified(width, QLatin1Char(' '));
}

// Drops the time of a QDateTime. Texts are not read as dates: they give an empty value.
QVariant toDateValue(const QVariant& v) {
  if (isDate(v)) return v;
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return {};
}

QVariant evalNode(const ExprNode& n, const ExprContext& ctx);

QVariant evalCall(const ExprNode& n, const ExprContext& ctx) {
  const QString& f = n.name;
  // Handled before the arguments are evaluated, so only the chosen branch runs.
  if (f == QLatin1String("IIF"))
    return isTrue(evalNode(*n.args[0], ctx)) ? evalNode(*n.args[1], ctx)
                                             : evalNode(*n.args[2], ctx);
  QVariantList a;
  for (const auto& arg : n.args) a.append(evalNode(*arg, ctx));
  if (f == QLatin1String("UPPER")) return asText(a[0]).toUpper();
  if (f == QLatin1String("LOWER")) return asText(a[0]).toLower();
  if (f == QLatin1String("TRIM") || f == QLatin1String("ALLTRIM")) return asText(a[0]).trimmed();
  if (f == QLatin1String("LTRIM")) return trimLeft(asText(a[0]));
  if (f == QLatin1String("RTRIM")) return trimRight(asText(a[0]));
  if (f == QLatin1String("LEN")) return double(asText(a[0]).size());
  if (f == QLatin1String("SUBSTR")) {
    const QString s = asText(a[0]);
    // Positions count from 1: SUBSTR('ABCDE', 2, 3) takes mid(1, 3), "BCD". A start below 1 is
    // raised to 1 without shortening the length, so 0 with length 2 gives "AB".
    const int start = qMax(1, wholeNumber<int>(a[1]));
    const int len = a.size() > 2 ? qMax(0, wholeNumber<int>(a[2])) : int(s.size());
    return s.mid(start - 1, len);
  }
  // The floor of 0 is needed because QString::left() returns the whole text for a negative count.
  if (f == QLatin1String("LEFT")) return asText(a[0]).left(qMax(0, wholeNumber<int>(a[1])));
  if (f == QLatin1String("RIGHT")) return asText(a[0]).right(qMax(0, wholeNumber<int>(a[1])));
  if (f == QLatin1String("STR")) {
    // An empty value prints as nothing instead of as a zero.
    if (isNull(a[0])) return QString();
    const int width = a.size() > 1 ? qMin(wholeNumber<int>(a[1]), kMaxStrWidth) : 10;
    const int decimals = a.size() > 2 ? qMin(wholeNumber<int>(a[2]), kMaxStrWidth) : 0;
    return strFunction(a[0].toDouble(), width, decimals);
  }
  if (f == QLatin1String("VAL")) {
    QString s = asText(a[0]).trimmed();
    // Accepts a decimal comma: "12,5" gives 12.5. Text that is not a number gives 0.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
  }
  // The functions left all take a date. DTOC answers before the validity test, so formatDate also
  // receives missing dates; YEAR, MONTH and DAY give an empty value for them.
  const QVariant d = toDateValue(a[0]);
  if (f == QLatin1String("DTOC")) return formatDate(d.toDate());
  if (!d.isValid() || !d.toDate().isValid()) return {};
  if (f == QLatin1String("YEAR")) return double(d.toDate().year());
  if (f == QLatin1String("MONTH")) return double(d.toDate().month());
  if (f == QLatin1String("DAY")) return double(d.toDate().day());
  return {};
}

// A run of one precedence, left to right; AND and OR stop at the first term that decides.
QVariant evalChain(const ExprNode& n, const ExprContext& ctx) {
  // The first operator settles the kind of chain, since AND and OR each have a parsing level of
  // their own and never share a node with another operator.
  const QString& op = n.ops.front();
  if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
    // The truth value that decides: true for OR, false for AND. If no term has it, the result is
    // the opposite one.
    const bool stopAt = op == QLatin1String("OR");
    for (const auto& arg : n.args)
      if (isTrue(evalNode(*arg, ctx)) == stopAt) return stopAt;
    return !stopAt;
  }
  // ops[i - 1] joins the value so far with args[i]: 10 - 3 + 2 goes from 10 to 7 and then to 9.
  QVariant value = evalNode(*n.args[0], ctx);
  for (size_t i = 1; i < n.args.size(); ++i)
    value = evalBinary(n.ops[qsizetype(i) - 1], value, evalNode(*n.args[i], ctx));
  return value;
}

QVariant evalNode(const ExprNode& n, const ExprContext& ctx) {
  switch (n.kind) {
    case NodeKind::Const:
      return n.value;
    case NodeKind::Field:
      return ctx.field(n.source, n.name);
    case NodeKind::Aggregate:
      // The argument is not evaluated here; the context must already hold the total under this
      // index.
      return ctx.aggregate(n.index);
    case NodeKind::System:
      if (n.name == QLatin1String("PAGENUMBER")) return double(ctx.pageNumber());
      if (n.name == QLatin1String("PAGECOUNT")) return double(ctx.pageCount());
      if (n.name == QLatin1String("RECORDNUMBER")) return double(ctx.recordNumber());
      if (n.name == QLatin1String("DETAILCOUNT")) return double(ctx.detailCount());
      if (n.name == QLatin1String("TIME")) return ctx.time();
      // Text, not a QDateTime: a date-and-time field of a table prints its date alone.
      if (n.name == QLatin1String("DATETIME"))
        return formatDate(ctx.today()) + QLatin1Char(' ') + formatTime(ctx.time());
      if (n.name == QLatin1String("REPORTTITLE")) return ctx.reportTitle();
      // DATE and TODAY both arrive here.
      return ctx.today();
    case NodeKind::Unary: {
      const QVariant v = evalNode(*n.args[0], ctx);
      if (n.op == QLatin1String("NOT")) return !isTrue(v);
      // The negative of an empty value stays empty instead of turning into 0.
      return isNull(v) ? QVariant() : number(-v.toDouble());
    }
    case NodeKind::Binary:
      return evalChain(n, ctx);
    case NodeKind::Call:
      return evalCall(n, ctx);
  }
  return {};
}

// Lists fields in reading order, repeats included, and goes into the arguments of totals as well.
void collectFields(const ExprNode& n, std::vector<FieldRef>& out) {
  if (n.kind == NodeKind::Field) out.push_back({n.source, n.name});
  for (const auto& a : n.args) collectFields(*a, out);
}

}  // namespace

// On failure the result has no tree and evaluates to an empty value; the reason goes to error when
// it is given. On success error is left untouched, so the caller should not expect it to be
// cleared.
Expression Expression::parse(const QString& text, QString* error) {
  Expression e;
  if (text.trimmed().isEmpty()) {
    if (error) *error = QStringLiteral("Expresión vacía");
    return e;
  }
  if (text.size() > kMaxExpressionLength) {
    if (error)
      *error = QStringLiteral("Expresión demasiado larga (%1 caracteres; el máximo es %2)")
                   .arg(text.size())
                   .arg(kMaxExpressionLength);
    return e;
  }
  Parser p(text);
  std::unique_ptr<ExprNode> root = p.parseAll();
  if (!root) {
    if (error) *error = QStringLiteral("Expresión no válida «%1»: %2").arg(text, p.error());
    return e;
  }
  // These point into the tree that root_ takes over below, so they are valid only as long as that
  // tree lives.
  e.aggregates_ = p.aggregates;
  e.usesPage_ = p.usesPage;
  e.root_ = std::move(root);
  e.text_ = text;
  return e;
}

// Builds the field node without parsing, so names the parser would read otherwise, with spaces or
// equal to a system value such as DATE, still refer to fields.
Expression Expression::fieldReference(const QString& qualifiedName) {
  Expression e;
  auto n = std::make_shared<ExprNode>();
  n->kind = NodeKind::Field;
  const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
  n->source = dot < 0 ? QString() : qualifiedName.left(dot);
  n->name = dot < 0 ? qualifiedName : qualifiedName.mid(dot + 1);
  e.root_ = std::move(n);
  e.text_ = qualifiedName;
  return e;
}

QVariant Expression::evaluate(const ExprContext& ctx) const {
  return root_ ? evalNode(*root_, ctx) : QVariant();
}

AggregateKind Expression::aggregateKind(int index) const {
  return aggregates_.at(index)->aggregate;
}

// What the total adds up for the record ctx stands on. COUNT() has no argument and gives 1, so a
// record always counts. Totals cannot be nested, so this never asks ctx for another total.
QVariant Expression::aggregateArgument(int index, const ExprContext& ctx) const {
  const ExprNode* n = aggregates_.at(index);
  return n->args.empty() ? QVariant(1.0) : evalNode(*n->args[0], ctx);
}

std::vector<FieldRef> Expression::fieldRefs() const {
  std::vector<FieldRef> out;
  if (root_) collectFields(*root_, out);
  return out;
}

}  // namespace tav::report
