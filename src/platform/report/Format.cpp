/*
 * Turns a QVariant into the text printed on paper. formatValue picks a branch by the stored type:
 * dates go to a pattern or the fixed form, numbers to their shortest text or to a count of
 * decimals read off the format. Numbers are first written with '.' as Qt does without a locale,
 * then given the Spanish separators.
 */
#include "Format.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace tav::report {

namespace {

// Shortest text that gives the number back, at most 10 decimals, no exponent.
QString plainNumber(double v) {
  // Ten decimals hide binary noise: 0.1 + 0.2 becomes "0.3000000000" and then "0,3". Zeros are cut
  // only when there is a '.', so 1200 keeps its own.
  QString s = QString::number(v, 'f', 10);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A tiny negative such as -0.00000000001 can be trimmed down to "-0".
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Needs a d or a y: a format with only m in it is not taken for a date pattern.
bool isDatePattern(const QString& f) {
  return f.contains(QLatin1Char('d'), Qt::CaseInsensitive) ||
         f.contains(QLatin1Char('y'), Qt::CaseInsensitive);
}

QString formatDatePattern(const QDate& d, const QString& pattern) {
  // Our patterns are written the dBASE way (mm is the month); Qt reads MM.
  QString qt = pattern;
  // Every m is raised, so "dd/mm/yy" reaches Qt as "dd/MM/yy".
  qt.replace(QLatin1Char('m'), QLatin1Char('M'));
  qt.replace(QLatin1Char('D'), QLatin1Char('d'));
  qt.replace(QLatin1Char('Y'), QLatin1Char('y'));
  return d.toString(qt);
}

}  // namespace

QString formatNumber(double value, int decimals, bool groupThousands) {
  // Infinity and NaN print as nothing.
  if (!std::isfinite(value)) return {};
  QString s = QString::number(value, 'f', qBound(0, decimals, 15));
  bool negative = s.startsWith(QLatin1Char('-'));
  // The sign comes off before grouping, or -123 would be counted as four characters and become
  // "-.123".
  if (negative) s.remove(0, 1);
  const qsizetype dot = s.indexOf(QLatin1Char('.'));
  QString intPart = dot < 0 ? s : s.left(dot);
  const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
  // Goes from right to left so that an insertion does not move the places still to come: 1234567
  // becomes 1234.567, then 1.234.567.
  if (groupThousands)
    for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char('.'));
  // -0,00 is printed as 0,00.
  if (negative && std::none_of(s.cbegin(), s.cend(), [](QChar c) {
        return c >= QLatin1Char('1') && c <= QLatin1Char('9');
      }))
    negative = false;
  QString out = negative ? QStringLiteral("-") + intPart : intPart;
  if (!frac.isEmpty()) out += QLatin1Char(',') + frac;
  return out;
}

QString formatDate(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatTime(const QTime& time) {
  return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString formatValue(const QVariant& value, const QString& format) {
  if (!value.isValid() || value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::QDate:
      if (!format.isEmpty() && isDatePattern(format))
        return value.toDate().isValid() ? formatDatePattern(value.toDate(), format) : QString();
      return formatDate(value.toDate());
    case QMetaType::QTime:
      return formatTime(value.toTime());
    case QMetaType::QDateTime:
      // The time of day is dropped; the date goes through the QDate case, pattern included.
      return formatValue(value.toDateTime().date(), format);
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      const double v = value.toDouble();
      // A date pattern set on an element whose value turns out to be a number is ignored.
      if (format.isEmpty() || isDatePattern(format)) return plainNumber(v);
      const qsizetype dot = format.indexOf(QLatin1Char('.'));
      // "#,##0.00" has 8 characters and its dot at 5, which gives 2 decimals; its comma asks for
      // grouping.
      const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
      return formatNumber(v, decimals, format.contains(QLatin1Char(',')));
    }
    default:
      return value.toString();
  }
}

}  // namespace tav::report
