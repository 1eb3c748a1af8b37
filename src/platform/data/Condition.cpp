/*
 * Builds, tests and parses row conditions. A condition is a tree of shared, unchanging nodes, and
 * a null root means that every row passes; combining conditions makes new nodes and leaves the
 * operands as they were. A test walks the tree, looks fields up in the row and hands stored value
 * and operand to compareFieldValue, which picks its rules by field type. The filter parser is a
 * recursive descent with one token of lookahead that builds the same trees through Condition's own
 * functions, so parsed and coded conditions are tested alike.
 */
#include "data/Condition.h"

#include <QDate>
#include <QDateTime>
#include <QVector>

#include "core/Nesting.h"
#include "core/Text.h"
#include "data/Errors.h"

namespace tav::data {

// Held as const once built, so several conditions can share a subtree. A Compare node uses field,
// op and value; the other kinds use only terms. As default-constructed it is a comparison on no
// field, which operator! relies on.
struct Condition::Node {
  enum Kind { Compare, And, Or, Not } kind = Compare;
  QString field;
  CompareOp op = CompareOp::Equal;
  QVariant value;
  // And, Or: every term side by side, so a long run is tested in a loop; Not: the one term.
  std::vector<std::shared_ptr<const Node>> terms;
};

bool isTextType(dbf::FieldType t) {
  return t == dbf::FieldType::Character || t == dbf::FieldType::Memo;
}

bool isNumberType(dbf::FieldType t) {
  switch (t) {
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
    case dbf::FieldType::Long:
    case dbf::FieldType::AutoInc:
    case dbf::FieldType::Double:
      return true;
    default:
      return false;
  }
}

namespace {

template <typename T>
int order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::optional<double> toNumber(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
      return v.toDouble();
    case QMetaType::Bool:
      return v.toBool() ? 1.0 : 0.0;
    default:
      break;
  }
  QString s = v.toString().trimmed();
  if (s.isEmpty()) return std::nullopt;
  // A comma is the decimal mark only when there is no point: "3,5" is read as 3.5, while "1.234,5"
  // keeps its comma and does not convert.
  if (s.contains(u',') && !s.contains(u'.')) s.replace(u',', u'.');
  bool ok = false;
  const double d = s.toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

std::optional<QDate> toDate(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  if (v.typeId() == QMetaType::QDate)
    return v.toDate().isValid() ? std::optional(v.toDate()) : std::nullopt;
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  const QString s = v.toString().trimmed();
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyyMMdd"}) {
    const QDate d = QDate::fromString(s, QLatin1String(f));
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

std::optional<bool> toLogical(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  // Text skips the number test, so only the spellings below count: the number 2 is true, but the
  // text "2" converts to nothing.
  if (auto n = (v.typeId() == QMetaType::QString ? std::nullopt : toNumber(v))) return *n != 0;
  const QString s = v.toString().trimmed().toUpper();
  if (s == u"T" || s == u"S" || s == u"Y" || s == u".T." || s == u"TRUE" || s == u"1" ||
      s == u"SI" || s == u"SÍ")
    return true;
  if (s == u"F" || s == u"N" || s == u".F." || s == u"FALSE" || s == u"0" || s == u"NO")
    return false;
  return std::nullopt;
}

// Text and logical fields are settled first because their blanks have an ordinary value ("" and
// false). For the types after them a blank takes no part in any ordering.
std::optional<int> compareFieldValue(dbf::FieldType type, const QVariant& stored,
                                     const QVariant& operand, Qt::CaseSensitivity cs) {
  if (isTextType(type)) {
    const int c = QString::compare(core::trimRight(stored.toString()),
                                   core::trimRight(operand.toString()), cs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (type == dbf::FieldType::Logical) {
    const bool a = stored.isNull() ? false : stored.toBool();
    // Text that reads as no logical leaves the pair undecided instead of counting as false. False
    // orders before true.
    const auto b = operand.isNull() ? std::optional(false) : toLogical(operand);
    if (!b) return std::nullopt;
    return order(int(a), int(*b));
  }
  // Numbers, dates, timestamps: blank is a value of its own, equal only to a null operand.
  const bool blankOperand = operand.isNull() || (operand.typeId() == QMetaType::QString &&
                                                 operand.toString().trimmed().isEmpty());
  // One blank against a real value is undecided, so N<5 drops a row whose N is blank while N<>5
  // keeps it.
  if (stored.isNull() || blankOperand) {
    if (stored.isNull() && blankOperand) return 0;
    return std::nullopt;
  }
  if (isNumberType(type)) {
    const auto a = toNumber(stored), b = toNumber(operand);
    if (!a || !b) return std::nullopt;
    return order(*a, *b);
  }
  if (type == dbf::FieldType::Date) {
    const auto a = toDate(stored), b = toDate(operand);
    if (!a || !b) return std::nullopt;
    return order(*a, *b);
  }
  if (type == dbf::FieldType::Timestamp) {
    const QDateTime a = stored.toDateTime();
    QDateTime b = operand.toDateTime();
    // An operand that gives only a day, such as "01/09/2026", stands for midnight: a stored
    // 01/09/2026 10:00 is greater than it, not equal.
    if (!b.isValid())
      if (auto d = toDate(operand)) b = QDateTime(*d, QTime(0, 0));
    if (!a.isValid() || !b.isValid()) return std::nullopt;
    return order(a, b);
  }
  if (stored == operand) return 0;
  return std::nullopt;  // binary and general fields do not order
}

// ---- Condition ----

Condition Condition::compare(const QString& field, CompareOp op, const QVariant& value) {
  auto n = std::make_shared<Node>();
  n->kind = Node::Compare;
  // A name made of blanks ends up empty here, and testNode lets no row pass a comparison without a
  // field.
  n->field = field.trimmed();
  n->op = op;
  n->value = value;
  return Condition(std::move(n));
}

namespace {

// Joins two conditions with AND or OR, taking the terms of a side that already is such a run.
std::shared_ptr<const Condition::Node> join(Condition::Node::Kind kind,
                                            const std::shared_ptr<const Condition::Node>& a,
                                            const std::shared_ptr<const Condition::Node>& b) {
  auto n = std::make_shared<Condition::Node>();
  n->kind = kind;
  for (const auto* side : {&a, &b}) {
    // Terms of a side of the same kind are copied up instead of nested: (a AND b) AND c becomes
    // one node with three terms. A long chain built with && thus stays flat, and testNode does not
    // recurse deeper for each added term.
    if ((*side)->kind == kind)
      n->terms.insert(n->terms.end(), (*side)->terms.begin(), (*side)->terms.end());
    else
      n->terms.push_back(*side);
  }
  return n;
}

}  // namespace

Condition Condition::operator&&(const Condition& other) const {
  // An empty condition changes nothing in an AND. Returning early here and in operator|| also
  // means that join never gets a null node.
  if (!node_) return other;
  if (!other.node_) return *this;
  return Condition(join(Node::And, node_, other.node_));
}

Condition Condition::operator||(const Condition& other) const {
  if (!node_ || !other.node_) return Condition();  // "anything or everything" is everything
  return Condition(join(Node::Or, node_, other.node_));
}

// Negating an empty condition twice gives a Not node that passes every row again, although
// isEmpty() is false for it.
Condition Condition::operator!() const {
  auto n = std::make_shared<Node>();
  if (node_) {
    n->kind = Node::Not;
    n->terms.push_back(node_);
  }  // else not(everything): a comparison on no field, which no row passes
  return Condition(std::move(n));
}

Condition Condition::all(const std::vector<Condition>& terms, bool any) {
  auto n = std::make_shared<Node>();
  n->kind = any ? Node::Or : Node::And;
  for (const Condition& c : terms) {
    // A term that passes every row decides an OR at once, but adds nothing to an AND and is left
    // out.
    if (!c.node_) {
      if (any) return Condition();
      continue;
    }
    n->terms.push_back(c.node_);
  }
  if (n->terms.empty()) return Condition();
  // A lone term is returned without a wrapper, so the parser, which calls this for each orExpr and
  // andExpr, adds no nodes for a plain comparison or for redundant brackets.
  if (n->terms.size() == 1) return Condition(n->terms.front());
  return Condition(std::move(n));
}

namespace {

bool testNode(const Condition::Node& n, const RowSource& row) {
  switch (n.kind) {
    case Condition::Node::And:
    case Condition::Node::Or: {
      // One loop serves both kinds: AND stops at the first false term, OR at the first true one,
      // and running out of terms gives the opposite result. Terms after the deciding one are not
      // tested, so a missing field named there does not throw for that row.
      const bool stopAt = n.kind == Condition::Node::Or;
      for (const auto& t : n.terms)
        if (testNode(*t, row) == stopAt) return stopAt;
      return !stopAt;
    }
    case Condition::Node::Not:
      return !testNode(*n.terms.front(), row);
    case Condition::Node::Compare:
      break;
  }
  // Must come before the lookup: the negated empty condition has no field name and has to fail
  // quietly, not throw.
  if (n.field.isEmpty()) return false;
  const int idx = row.fieldIndex(n.field);
  if (idx < 0) throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(n.field));
  const auto c = compareFieldValue(row.fieldType(idx), row.fieldValue(idx), n.value);
  // An undecided pair counts as different: NotEqual passes and the other operators fail. Hence
  // "not N<5" passes a row whose N is blank, while "N>=5" does not.
  switch (n.op) {
    case CompareOp::Equal:
      return c && *c == 0;
    case CompareOp::NotEqual:
      return !(c && *c == 0);
    case CompareOp::Less:
      return c && *c < 0;
    case CompareOp::LessEqual:
      return c && *c <= 0;
    case CompareOp::Greater:
      return c && *c > 0;
    case CompareOp::GreaterEqual:
      return c && *c >= 0;
  }
  return false;
}

// Gathers names depth first, each once whatever its case, in the spelling met first.
void collectFields(const Condition::Node& n, QStringList& out) {
  if (n.kind == Condition::Node::Compare) {
    if (!n.field.isEmpty() && !out.contains(n.field, Qt::CaseInsensitive)) out << n.field;
    return;
  }
  for (const auto& t : n.terms) collectFields(*t, out);
}

}  // namespace

bool Condition::test(const RowSource& row) const { return !node_ || testNode(*node_, row); }

QStringList Condition::fieldNames() const {
  QStringList out;
  if (node_) collectFields(*node_, out);
  return out;
}

// ---- the filter text language ----

namespace {

// For quoted text, `text` holds the content without its quotes; for the other kinds it is the
// spelling in the filter. `value` is filled only for Text, Number and Date.
struct Token {
  enum Kind { End, Name, Text, Number, Date, Op, LParen, RParen } kind = End;
  QString text;
  QVariant value;
  int pos = 0;
};

// The methods go from the loosest binding to the tightest: orExpr, andExpr, unary, comparison.
// Each starts with tok_ on its first token and leaves it on the one after its last. So "A=1 or B=2
// and C=3" is read as A=1 or (B=2 and C=3).
class FilterParser {
 public:
  // Reads the first token already, so a text that begins with a bad character throws from here,
  // before parse().
  explicit FilterParser(const QString& s) : s_(s) { advance(); }

  Condition parse() {
    if (tok_.kind == Token::End) return Condition();
    Condition c = orExpr();
    // Catches leftovers such as the bracket in "A=1)", which no rule has consumed.
    if (tok_.kind != Token::End)
      fail(QStringLiteral("se esperaba el final y hay '%1'").arg(tok_.text));
    return c;
  }

 private:
  [[noreturn]] void fail(const QString& why) const {
    throw ValidationError(QStringLiteral("Expresión de filtro no válida (%1): %2").arg(why, s_));
  }

  // Only unquoted words are of kind Name, so the quoted text 'and' is never taken for a keyword.
  bool isKeyword(const char* kw) const {
    return tok_.kind == Token::Name &&
           tok_.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
  }

  // Runs of AND or OR are gathered into one condition (tested in a loop); brackets and NOT
  // take a level each, up to a limit.
  Condition orExpr() {
    // Brackets lead back here through unary, so this counts them; the expression as a whole takes
    // a level too.
    const Level level(*this);
    std::vector<Condition> terms{andExpr()};
    while (isKeyword("or")) {
      advance();
      terms.push_back(andExpr());
    }
    return Condition::all(terms, true);
  }

  Condition andExpr() {
    std::vector<Condition> terms{unary()};
    while (isKeyword("and")) {
      advance();
      terms.push_back(unary());
    }
    return Condition::all(terms, false);
  }

  // NOT binds tighter than AND: "not A=1 and B=2" negates only A=1.
  Condition unary() {
    if (isKeyword("not")) {
      const Level level(*this);
      advance();
      return !unary();
    }
    if (tok_.kind == Token::LParen) {
      advance();
      Condition c = orExpr();
      if (tok_.kind != Token::RParen) fail(QStringLiteral("falta ')'"));
      advance();
      return c;
    }
    return comparison();
  }

  // Brackets and NOTs share depth_, so a mixture of both runs into the same limit, which bounds
  // the parser's recursion.
  struct Level : core::NestingLevel {
    explicit Level(FilterParser& p)
        : core::NestingLevel(p.depth_, kMaxFilterDepth, [&p] {
            p.fail(QStringLiteral("demasiados niveles de paréntesis (el máximo es %1)")
                       .arg(kMaxFilterDepth));
          }) {}
  };

  Condition comparison() {
    // "not" has been taken by unary before this point. TRUE, FALSE and NULL are keywords only in
    // the place of a value, so here they pass as field names.
    if (tok_.kind != Token::Name || isKeyword("and") || isKeyword("or"))
      fail(QStringLiteral("se esperaba un nombre de campo"));
    const QString field = tok_.text;
    advance();
    if (tok_.kind != Token::Op) fail(QStringLiteral("se esperaba un operador tras %1").arg(field));
    const QString opText = tok_.text;
    advance();
    CompareOp op = CompareOp::Equal;
    // advance() lets through only = <> != < <= > and >=, so the last else can only be >=.
    if (opText == u"=")
      op = CompareOp::Equal;
    else if (opText == u"<>" || opText == u"!=")
      op = CompareOp::NotEqual;
    else if (opText == u"<")
      op = CompareOp::Less;
    else if (opText == u"<=")
      op = CompareOp::LessEqual;
    else if (opText == u">")
      op = CompareOp::Greater;
    else
      op = CompareOp::GreaterEqual;
    QVariant value;
    switch (tok_.kind) {
      case Token::Text:
      case Token::Number:
      case Token::Date:
        value = tok_.value;
        break;
      case Token::Name:
        // A bare word is a value only as one of these three constants: NIVEL=ESO is refused,
        // NIVEL='ESO' is not.
        if (isKeyword("true"))
          value = true;
        else if (isKeyword("false"))
          value = false;
        else if (isKeyword("null"))
          value = QVariant();
        else
          fail(QStringLiteral("valor no válido '%1'").arg(tok_.text));
        break;
      default:
        fail(QStringLiteral("falta el valor de %1").arg(field));
    }
    advance();
    return Condition::compare(field, op, value);
  }

  // Replaces tok_ with the next token and leaves i_ just past it. At the end of the text tok_ is
  // End, however often this is called.
  void advance() {
    while (i_ < s_.size() && s_.at(i_).isSpace()) ++i_;
    tok_ = Token{};
    tok_.pos = int(i_);
    if (i_ >= s_.size()) return;
    const QChar c = s_.at(i_);
    if (c == u'(' || c == u')') {
      tok_.kind = c == u'(' ? Token::LParen : Token::RParen;
      tok_.text = c;
      ++i_;
      return;
    }
    if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
      tok_.kind = Token::Op;
      tok_.text = c;
      ++i_;
      if (i_ < s_.size()) {
        const QChar d = s_.at(i_);
        // The longer operator wins, so "<=" is one token. "=>" is no pair: it gives "=" and then
        // ">", which comparison() refuses as a value.
        if ((c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=') ||
            (c == u'!' && d == u'=')) {
          tok_.text += d;
          ++i_;
        }
      }
      if (tok_.text == u"!") fail(QStringLiteral("operador '!'"));
      return;
    }
    if (c == u'\'' || c == u'"') {
      QString text;
      ++i_;
      for (;;) {
        if (i_ >= s_.size()) fail(QStringLiteral("falta cerrar las comillas"));
        if (s_.at(i_) == c) {
          // A doubled quote of the opening kind stands for one: 'D''Or' gives D'Or. The other kind
          // of quote needs no doubling, as in "D'Or".
          if (i_ + 1 < s_.size() && s_.at(i_ + 1) == c) {
            text += c;
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        text += s_.at(i_++);
      }
      tok_.kind = Token::Text;
      tok_.text = text;
      tok_.value = text;
      return;
    }
    // A sign is taken only in first place, and a slash makes the token a date: 01/09/2026 is a
    // Date, -3.5 a Number. A comma ends the number and is then an unexpected character, so a
    // decimal comma works only in quotes, where toNumber reads it.
    if (c.isDigit() || c == u'-' || c == u'+' || c == u'.') {
      const qsizetype start = i_;
      ++i_;
      while (i_ < s_.size() && (s_.at(i_).isDigit() || s_.at(i_) == u'.' || s_.at(i_) == u'/'))
        ++i_;
      tok_.text = s_.mid(start, i_ - start);
      if (tok_.text.contains(u'/')) {
        const auto d = toDate(tok_.text);
        if (!d) fail(QStringLiteral("fecha no válida '%1'").arg(tok_.text));
        tok_.kind = Token::Date;
        tok_.value = *d;
        return;
      }
      bool ok = false;
      const double v = tok_.text.toDouble(&ok);
      if (!ok) fail(QStringLiteral("número no válido '%1'").arg(tok_.text));
      tok_.kind = Token::Number;
      tok_.value = v;
      return;
    }
    if (c.isLetter() || c == u'_') {
      const qsizetype start = i_;
      while (i_ < s_.size() && (s_.at(i_).isLetterOrNumber() || s_.at(i_) == u'_')) ++i_;
      tok_.kind = Token::Name;
      tok_.text = s_.mid(start, i_ - start);
      return;
    }
    fail(QStringLiteral("carácter inesperado '%1'").arg(c));
  }

  const QString s_;
  qsizetype i_ = 0;
  Token tok_;
  int depth_ = 0;
};

}  // namespace

Condition parseFilter(const QString& text) {
  // Checked before the first token is read: this limits the length of the work, as kMaxFilterDepth
  // limits its nesting.
  if (text.size() > kMaxFilterLength)
    throw ValidationError(
        QStringLiteral("Expresión de filtro demasiado larga (%1 caracteres; el máximo es %2)")
            .arg(text.size())
            .arg(kMaxFilterLength));
  return FilterParser(text).parse();
}

}  // namespace tav::data
