#pragma once
// Dates and numbers as a Spanish school office writes them, whatever the machine's locale:
// "07/03/2026", "1.234,50", "Miércoles".
#include <QDate>
#include <QString>

namespace tav::core {

// "dd/MM/yyyy"; a null or invalid date gives an empty string.
QString formatDate(const QDate& date);

// Day, month and year separated by '/', '-' or '.' (the same twice), with one or two digits
// for day and month and two or four for the year; blanks around are ignored. A two-digit
// year yy is 20yy when below 50, else 19yy. Anything else, or a date that does not exist
// (31/02/2024), gives a null QDate.
QDate parseDate(const QString& text);

// Decimal comma; with `thousands`, '.' between groups of three digits. Halves are rounded
// away from zero on the number as written ("2,675" to two decimals is "2,68"), as a person
// rounds. A negative `decimals` counts as 0; infinities and NaN give an empty string.
QString formatNumber(double value, int decimals, bool thousands = false);
// The same, rounded to `decimals`, without the zeros that end its decimals (nor the comma when
// none is left): "6,5", "12", "0,25".
QString formatNumberTrimmed(double value, int decimals);

// A count with its noun in the number it takes: "1 falta", "5 faltas", "0 faltas". The nouns as
// the sources write them (UTF-8).
QString formatCount(qsizetype n, const char* one, const char* many);

// A number typed by the user: optional sign, digits, one decimal separator (',' or '.'), and
// optionally '.' or ',' between groups of three digits ("1.234,5", "1,234.5", "1.234.567").
// With both marks present the last one is the decimal separator; a single '.' or ',' is a
// decimal separator ("1.234" is 1,234). Blanks around are ignored. On anything else `ok` is
// false and the result 0.
double parseNumber(const QString& text, bool* ok = nullptr);

// Month 1..12 ("Enero", "Ene"); day of week 1..7, Monday first as QDate::dayOfWeek()
// ("Lunes", "Lun"). Out of range gives an empty string.
QString monthName(int month);
QString monthShortName(int month);
QString dayName(int dayOfWeek);
QString dayShortName(int dayOfWeek);

}  // namespace tav::core
