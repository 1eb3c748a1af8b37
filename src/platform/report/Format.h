#pragma once
// Values as a Spanish reader expects them on paper, whatever the machine's locale:
// decimal comma, "." between thousands, dates as dd/mm/yyyy, times as hh:mm:ss on 24 hours.

#include <QString>
#include <QTime>
#include <QVariant>

namespace tav::report {

// A display format of an element:
//  ""            numbers with the decimals they need, dates dd/mm/yyyy
//  "0", "0.00"   numbers with that many decimals
//  "#,##0.00"    the same with thousands grouped
//  a date pattern with d, m (or M) and y, as "dd/mm/yy" or "mm/yyyy"
QString formatValue(const QVariant& value, const QString& format = {});
QString formatNumber(double value, int decimals, bool groupThousands);
QString formatDate(const QDate& date);  // dd/mm/yyyy; "" for an invalid date
QString formatTime(const QTime& time);  // hh:mm:ss, 24 hours; "" for an invalid time

}  // namespace tav::report
