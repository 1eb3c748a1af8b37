/*
 * Checks typed text against a picture in two steps. The mask itself decides whether the text
 * already fits; if not, a regular expression built from the same picture tells whether more typing
 * could still make it fit. The pattern is built once, in the constructor, by two functions that
 * call each other and share one reading position. Number fields without a picture get a plain
 * expression validator instead.
 */
#include "ui/MaskValidator.h"

namespace tav::ui {

namespace {

// Declared ahead because items and bracketed sequences nest in each other. Each call leaves i just
// past what it has read.
QString itemPattern(const QString& p, int& i);

// Items until the end or a closing bracket (consumed here).
QString sequencePattern(const QString& p, int& i, bool inBrackets) {
  QString out;
  while (i < p.size()) {
    if (inBrackets && p.at(i) == u']') {
      ++i;
      return out;
    }
    out += itemPattern(p, i);
  }
  // An opening bracket that is never closed ends with the picture. As an example, "##[-#]" becomes
  // two digits followed by an optional group of a hyphen and a digit.
  return out;
}

QString itemPattern(const QString& p, int& i) {
  const QChar c = p.at(i++);
  switch (c.unicode()) {
    case '#':
      return QStringLiteral("[0-9]");
    case '&':
    case '?':
      return QStringLiteral("\\p{L}");
    case '!':
    case '@':
      return QStringLiteral("[\\s\\S]");
    case ';':
      // The character after ';' loses its special meaning; a ';' at the very end stands for
      // itself.
      return QRegularExpression::escape(i < p.size() ? QString(p.at(i++)) : QStringLiteral(";"));
    case '[':
      return QStringLiteral("(?:") + sequencePattern(p, i, true) + QStringLiteral(")?");
    case '*': {
      QString digits;
      while (i < p.size() && p.at(i).unicode() >= '0' && p.at(i).unicode() <= '9')
        digits += p.at(i++);
      if (i >= p.size()) return QStringLiteral("\\*");  // a trailing '*' stands for itself
      // The group makes the repetition apply to the whole next item: "*3#" gives (?:[0-9]){3}, and
      // "*#" gives (?:[0-9])*, which also accepts no digits.
      const QString inner = QStringLiteral("(?:") + itemPattern(p, i) + u')';
      return digits.isEmpty() ? inner + u'*' : inner + u'{' + digits + u'}';
    }
    default:
      return QRegularExpression::escape(QString(c));
  }
}

}  // namespace

QString pictureToPattern(const QString& picture) {
  int i = 0;
  return sequencePattern(picture, i, false);
}

MaskValidator::MaskValidator(const QString& picture, QObject* parent, bool upperCase)
    : QValidator(parent),
      mask_(picture),
      partial_(QStringLiteral("\\A(?:") + pictureToPattern(picture) + QStringLiteral(")\\z"),
               QRegularExpression::UseUnicodePropertiesOption),
      upperCase_(upperCase) {}

QValidator::State MaskValidator::validate(QString& input, int& pos) const {
  Q_UNUSED(pos);
  if (upperCase_) input = input.toUpper();
  if (mask_.isEmpty()) return Acceptable;
  const QString fitted = mask_.normalise(input);
  if (!fitted.isNull()) {
    if (fitted.size() == input.size()) input = fitted;  // same length: only the case changed
    return Acceptable;
  }
  if (input.isEmpty()) return Intermediate;
  const auto m = partial_.match(input, 0, QRegularExpression::PartialPreferCompleteMatch);
  // Qt reports a full match and a partial one separately, so both are asked. With "##-##", "12-"
  // can still be completed, while "1a" is refused.
  return m.hasPartialMatch() || m.hasMatch() ? Intermediate : Invalid;
}

void MaskValidator::fixup(QString& input) const {
  // Unlike validate, this may change the length of the text; a text the mask can't fit is only
  // upper-cased, if at all.
  if (upperCase_) input = input.toUpper();
  const QString fitted = mask_.normalise(input);
  if (!fitted.isNull()) input = fitted;
}

QValidator* numberValidator(int decimals, QObject* parent) {
  // Every part is optional, so an empty text or a lone sign passes. The decimals only decide
  // whether a mark is allowed, not how many digits may follow it.
  const QString pattern = decimals > 0 ? QStringLiteral("[-+]?[0-9]*([,.][0-9]*)?")
                                       : QStringLiteral("[-+]?[0-9]*");
  return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

}  // namespace tav::ui
