#pragma once
// The arithmetic of the staff's reports, apart from any form so that it is tested on its own:
// the grouping of the days of a month, the school year's month order, the day equivalent of a
// non-teaching absence, the whole hours of a teacher's absence by kind, the weekday's planned
// teaching hours, full dedication and the key lines of the category-by-department printout.
#include <QString>
#include <QStringList>
#include <array>

namespace tav::staff {

// A list of day numbers separated by "," (blanks around the whole list ignored) written in
// ascending order, each run of consecutive numbers as its first and last joined by "-", the
// items separated by "," without blanks: "3,4,5,10,12,13" gives "3-5,10,12-13". The numbers are
// sorted as two-digit texts, so up to 99 they sort by value; a number listed twice stays twice
// ("3,3,4" gives "3,3-4"). An empty list gives an empty text.
QString AgrupaNumeros(const QString& numeros);

// The month in school-year order: September 1 .. December 4, January 5 .. August 12.
int MesEscolar(int mes);
// The calendar month at school-year position `orden` (1 .. 12): 1 is September, 12 August.
int MesDeOrden(int orden);

// What a row of FALTASND counts in days: 1 for a whole day, else its hours over 7 rounded to two
// decimals, halves away from zero (Redondea2): 3.5 hours are 0.5 days, 1 hour 0.14.
double DiasEquivalentes(bool diaEntero, double horas);

// The kinds of hours of the monthly evolution, by the number its list stores.
enum class TipoHoras { Lectivas = 1, LectivasCargos = 2, Complementarias = 3, Todas = 4 };
// The whole hours one absence adds for a kind: each field first rounded to a whole number with
// halves to the even one, then added (2.5 teaching and 1.5 office hours are 2 + 2 = 4).
int HorasDeFalta(TipoHoras tipo, double lectivas, double cargos, double complementarias);

// Planned direct-teaching hours of a weekday (Qt's 1 = Monday .. 7 = Sunday) from the six
// weekday totals Monday .. Saturday. No hours are planned on a Sunday, even when the year
// makes Sundays school days.
double HorasLectivasDia(int diaSemana, const std::array<double, 6>& horasSemana);

// Full dedication: 15 or more weekly lective periods.
bool DedicacionCompleta(double periodosLectivos);

// The key memo of the category-by-department printout: "CLAVES:" then the pieces
// "<code>: <name>, " of every department appended one after another; a line is closed and a new
// one begun as soon as the line being built exceeds 230 characters; the unfinished last line
// (empty when the last piece closed a line) ends the list.
QStringList LineasClaves(const QStringList& codigos, const QStringList& nombres);

}  // namespace tav::staff
