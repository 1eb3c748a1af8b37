/*
 * Writes dates, counts and numbers as Spanish text, and reads dates and numbers back. Numbers are
 * rounded and grouped as strings of decimal digits, so binary fractions don't disturb the result.
 * Nothing here throws on bad input: formatting gives empty text, parseDate a null date, and
 * parseNumber 0 with `ok` false.
 */
#include "core/Formats.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tav::core {
namespace {

// Adds one unit in the last place to a string of ASCII digits ("199" -> "200", "99" -> "100").
QString incremented(QString digits) {
  // The carry moves left through the nines; `i` reaches -1 only if no digit could absorb it, and
  // the text then grows by one.
  qsizetype i = digits.size() - 1;
  for (; i >= 0; --i) {
    if (digits[i] == u'9') {
      digits[i] = u'0';
    } else {
      digits[i] = QChar(digits[i].unicode() + 1);
      break;
    }
  }
  if (i < 0) digits.prepend(u'1');
  return digits;
}

QString grouped(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A point goes where the digits left are a multiple of three: "1234567" gets them before the 2
    // and the 5.
    if (i > 0 && (n - i) % 3 == 0) out += u'.';
    out += digits[i];
  }
  return out;
}

// True for empty text, which lets parseNumber accept ",5" and "5,".
bool allDigits(QStringView s) {
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// "1.234.567" with `mark` '.' -> "1234567"; empty when the groups are not of three digits.
QString ungrouped(QStringView s, QChar mark) {
  const auto groups = s.split(mark);
  QString out;
  for (qsizetype i = 0; i < groups.size(); ++i) {
    const QStringView g = groups[i];
    // Only the first group may be short: "12.34.567" fails at "34".
    const bool sizeOk = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
    if (!sizeOk || !allDigits(g)) return {};
    out += g;
  }
  return out;
}

}  // namespace

QString formatDate(const QDate& date) {
  if (!date.isValid()) return {};
  return QStringLiteral("%1/%2/%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate parseDate(const QString& text) {
  // The \2 demands the same separator twice, so "1/2-2004" is refused.
  static const QRegularExpression re(
      QStringLiteral("^([0-9]{1,2})([/.-])([0-9]{1,2})\\2([0-9]{4}|[0-9]{2})$"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return {};
  int year = m.captured(4).toInt();
  // 49 becomes 2049 and 50 becomes 1950. The test is on the length typed, so "0049" stays year 49.
  if (m.capturedLength(4) == 2) year += year < 50 ? 2000 : 1900;
  if (year < 1) return {};
  const QDate date(year, m.captured(3).toInt(), m.captured(1).toInt());
  return date.isValid() ? date : QDate();
}

QString formatCount(qsizetype n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

QString formatNumber(double value, int decimals, bool thousands) {
  if (!std::isfinite(value)) return {};
  if (decimals < 0) decimals = 0;
  // The shortest text that reads back as the same double: 2.675 is "2.675", not 2.67499...
  QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
  const qsizetype dot = text.indexOf(u'.');
  QString whole = dot < 0 ? text : text.left(dot);
  QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
  if (fraction.size() > decimals) {
    // Halves round away from zero, as the sign is kept apart: 2.675 to two decimals sees the last
    // 5, and "267" becomes "268", giving "2,68".
    const bool up = fraction[decimals] >= u'5';
    fraction.truncate(decimals);
    if (up) {
      QString digits = incremented(whole + fraction);
      // Cut from the right because a carry can lengthen the whole part: 9.996 to two decimals goes
      // from "999" to "1000", giving "10" and "00".
      whole = digits.left(digits.size() - decimals);
      fraction = digits.right(decimals);
    }
  }
  fraction = fraction.leftJustified(decimals, u'0');
  // Tested after rounding, so -0.004 to two decimals gives "0,00" without a minus.
  const bool zero =
      std::all_of(whole.begin(), whole.end(), [](QChar c) { return c == u'0'; }) &&
      std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
  QString out = (value < 0 && !zero) ? QStringLiteral("-") : QString();
  out += thousands ? grouped(whole) : whole;
  if (decimals > 0) out += u',' + fraction;
  return out;
}

QString formatNumberTrimmed(double value, int decimals) {
  QString s = formatNumber(value, decimals);
  // Without a comma the zeros belong to the whole part: "100" must not become "1".
  if (s.contains(u',')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u',')) s.chop(1);
  }
  return s;
}

double parseNumber(const QString& text, bool* ok) {
  if (ok) *ok = false;
  QString s = text.trimmed();
  QString sign;
  if (s.startsWith(u'+') || s.startsWith(u'-')) {
    if (s.front() == u'-') sign = QStringLiteral("-");
    s.remove(0, 1);
  }
  const qsizetype lastComma = s.lastIndexOf(u',');
  const qsizetype lastPoint = s.lastIndexOf(u'.');
  QString whole = s;
  QString fraction;
  QChar groupMark;
  if (lastComma >= 0 && lastPoint >= 0) {
    // With both marks present the last is the decimal one: "1.234,5" and "1,234.5" both read as
    // 1234.5.
    const qsizetype cut = std::max(lastComma, lastPoint);
    groupMark = lastComma > lastPoint ? u'.' : u',';
    whole = s.left(cut);
    fraction = s.mid(cut + 1);
  } else if (lastComma >= 0 || lastPoint >= 0) {
    const QChar mark = lastComma >= 0 ? u',' : u'.';
    // A single mark is taken as decimal, so "1.234" is 1.234; a repeated one groups, so
    // "1.234.567" is 1234567.
    if (s.count(mark) == 1) {
      const qsizetype cut = s.indexOf(mark);
      whole = s.left(cut);
      fraction = s.mid(cut + 1);
    } else {
      groupMark = mark;
    }
  }
  if (!groupMark.isNull()) {
    whole = ungrouped(whole, groupMark);
    if (whole.isEmpty()) return 0;
  }
  if (!allDigits(whole) || !allDigits(fraction)) return 0;
  if (whole.isEmpty() && fraction.isEmpty()) return 0;
  bool converted = false;
  const double value = (sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' +
                        (fraction.isEmpty() ? QStringLiteral("0") : fraction))
                           .toDouble(&converted);
  if (!converted || !std::isfinite(value)) return 0;
  if (ok) *ok = true;
  return value;
}

namespace {
const char16_t* const kMonths[] = {u"Enero",      u"Febrero", u"Marzo",     u"Abril",
                                   u"Mayo",       u"Junio",   u"Julio",     u"Agosto",
                                   u"Septiembre", u"Octubre", u"Noviembre", u"Diciembre"};
const char16_t* const kMonthsShort[] = {u"Ene", u"Feb", u"Mar", u"Abr", u"May", u"Jun",
                                        u"Jul", u"Ago", u"Sep", u"Oct", u"Nov", u"Dic"};
const char16_t* const kDays[] = {u"Lunes",   u"Martes", u"Miércoles", u"Jueves",
                                 u"Viernes", u"Sábado", u"Domingo"};
const char16_t* const kDaysShort[] = {u"Lun", u"Mar", u"Mié", u"Jue", u"Vie", u"Sáb", u"Dom"};

template <std::size_t N>
QString pick(const char16_t* const (&names)[N], int oneBased) {
  // Days count from Monday as 1, as in QDate::dayOfWeek; numbers out of range give empty text.
  if (oneBased < 1 || oneBased > int(N)) return {};
  return QString::fromUtf16(names[oneBased - 1]);
}
}  // namespace

QString monthName(int month) { return pick(kMonths, month); }
QString monthShortName(int month) { return pick(kMonthsShort, month); }
QString dayName(int dayOfWeek) { return pick(kDays, dayOfWeek); }
QString dayShortName(int dayOfWeek) { return pick(kDaysShort, dayOfWeek); }

}  // namespace tav::core
