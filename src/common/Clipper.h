#pragma once
// Small stateless text, date and number routines used throughout the program: filling,
// trimming and cutting text, month and day names, month lengths, ages, rounding to cents
// and a few text scans. Positions are 1-based; "blank" means the space character only
// (tabs and other white space are ordinary characters here).
#include <QChar>
#include <QDate>
#include <QString>
#include <stdexcept>

#include "core/UserError.h"
namespace tav::data {
class Databases;
}

namespace tav::common {

namespace Clipper {

// Error raised by the routines that can fail; carries a Spanish text to show as it stands.
class Error : public core::UserError {
 public:
  using UserError::UserError;
};

// A character that is not a whole number where one was expected.
class ConvertError : public Error {
 public:
  using Error::Error;
};

// Trimming, filling and cutting.
QString LTrim(const QString& S);
QString RTrim(const QString& S);
QString AllTrim(const QString& S);
QString StripSpaces(const QString& S);
QString Space(int N);
QString Replicate(QChar C, int N);
QString Blanks(int N);
// Right-aligns S (without its trailing blanks) in N characters. When N is 0 or smaller
// than S, the width is the length of S as given. Never cuts.
QString PadL(const QString& S, int N);
// Left-aligns S (without its leading blanks), width as for PadL. Never cuts.
QString PadR(const QString& S, int N);
// S without trailing blanks, with "0" in front up to N characters. Never cuts.
QString StrZero(const QString& S, int N);
// AllTrim(S) filled with C up to N characters: in front when Lado is "I"/"i", else behind.
QString PadSide(const QString& S, const QString& Lado, int N, QChar C);
// Exactly N characters: S cut, or S filled with C behind. Empty when N is 0 or negative.
QString FitWidth(const QString& S, int N, QChar C);
// The first/last N characters of S; S itself when N is not below its length, empty when
// N is 0 or negative.
QString Left(const QString& S, int N);
QString Right(const QString& S, int N);

// Dates, numbers and names.
QString MonthName(int M);     // "Enero" .. "Diciembre" for 1..12, else empty
QString DayShortName(int D);  // "Dom" .. "Sáb" for 1..7 (1 is Sunday), else empty
// Days of month Mes of year Ano; throws Error("¿Que mes?") for a month outside 1..12.
int DaysInMonth(int Mes, int Ano);
// Age as "<years>a <months>m", counting whole calendar months (days are ignored).
// Empty for a null date or one on or before 30/12/1899, the zero of stored dates.
QString AgeText(const QDate& FechaNacimiento, const QDate& Hoy = QDate::currentDate());
// X rounded to two decimals, halves away from zero, on the stored binary value of X.
double Redondea2(double X);
// X rounded to the nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4): how
// hours become whole hours, where Redondea2's halves away from zero would not do.
double RedondeaPar(double X);
// Whether a window of the application, or a form docked in one, has this exact object name.
bool FormIsOpen(const QString& Nombre);

// Scans.
// Decimal digest of the trimmed text, in wrapping signed 32-bit arithmetic.
QString NumericDigest(const QString& S);
// The trimmed comma-separated items sorted in Spanish order without regard to case,
// joined with single commas; empty items are dropped. S without a comma comes back as is.
QString SortCommaList(const QString& S);
// "0" followed by the digits after the first Inicio and before the first Fin; any other
// character in between is skipped.
QString DigitsBetween(const QString& S, QChar Inicio, QChar Fin);
// The text before / after the first occurrence of Sep.
QString TextBefore(const QString& S, const QString& Sep);
QString TextAfter(const QString& S, const QString& Sep);
// AllTrim(S) with a blank inserted after every N characters of a word longer than N.
QString BreakLongWords(const QString& S, int N);

// Evaluations of a level (EVALUACI of DatabaseName, a named database or a folder, opened
// read-only). The code (trailing blanks removed) of the level's first evaluation, in the order
// of the tag NIVEL, whose type is exactly Tipo ("O" the final ordinary one, "E" the final
// extraordinary one, ...); empty when there is none. The engine's error of opening the table
// reaches the caller.
QString EvalKeyByType(const tav::data::Databases& Bases, const QString& DatabaseName,
                      const QString& Nivel, const QString& Tipo);
// The same among the evaluations of that type that have a date row for course Curso in
// EVALDATE (key PadR(NIVELCLAVE, 8) followed by Curso).
QString EvalKeyByTypeForCourse(const tav::data::Databases& Bases, const QString& DatabaseName,
                               const QString& Nivel, const QString& Tipo, const QString& Curso);

}  // namespace Clipper

}  // namespace tav::common
