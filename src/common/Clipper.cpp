#include "Clipper.h"

#include <QApplication>
#include <QCollator>
#include <QDialog>
#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/CodePage.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace tav::common {

namespace Clipper {

namespace {

constexpr QChar kBlank = u' ';

}  // namespace

QString LTrim(const QString& S) {
  qsizetype i = 0;
  while (i < S.size() && S.at(i) == kBlank) ++i;
  return S.mid(i);
}

QString RTrim(const QString& S) { return tav::core::trimRight(S); }

QString AllTrim(const QString& S) { return LTrim(RTrim(S)); }

QString StripSpaces(const QString& S) { return AllTrim(S); }

QString Replicate(QChar C, int N) { return N > 0 ? QString(N, C) : QString(); }

QString Space(int N) { return Replicate(kBlank, N); }

QString Blanks(int N) { return Replicate(kBlank, N); }

namespace {

// Target width of PadL/PadR: the width asked for, or the length of S as given when none
// (0) is asked or S is already wider. Taken before trimming, so blanks that are moved from
// one side to the other keep the width.
qsizetype padWidth(const QString& S, int N) { return (N == 0 || N < S.size()) ? S.size() : N; }

}  // namespace

QString PadL(const QString& S, int N) {
  const qsizetype width = padWidth(S, N);
  const QString t = RTrim(S);
  return Space(int(width - t.size())) + t;
}

QString PadR(const QString& S, int N) {
  const qsizetype width = padWidth(S, N);
  const QString t = LTrim(S);
  return t + Space(int(width - t.size()));
}

QString StrZero(const QString& S, int N) {
  const QString t = RTrim(S);
  if (N == 0) return t;
  return Replicate(u'0', int(N - t.size())) + t;
}

QString PadSide(const QString& S, const QString& Lado, int N, QChar C) {
  const QString t = AllTrim(S);
  const QString fill = Replicate(C, int(N - t.size()));
  return Lado.toUpper() == QLatin1String("I") ? fill + t : t + fill;
}

QString FitWidth(const QString& S, int N, QChar C) {
  if (N <= 0) return {};
  if (S.size() >= N) return S.left(N);
  return S + Replicate(C, int(N - S.size()));
}

// QString::left/right give the whole string for a negative count; here a count of 0 or
// less means no characters at all.
QString Left(const QString& S, int N) {
  if (N <= 0) return {};
  return N < S.size() ? S.left(N) : S;
}

QString Right(const QString& S, int N) {
  if (N <= 0) return {};
  return N < S.size() ? S.right(N) : S;
}

QString MonthName(int M) { return tav::core::monthName(M); }

// Clipper counts the week from Sunday, the platform from Monday.
QString DayShortName(int D) {
  if (D < 1 || D > 7) return {};
  return tav::core::dayShortName(D == 1 ? 7 : D - 1);
}

int DaysInMonth(int Mes, int Ano) {
  if (Mes < 1 || Mes > 12) throw Error(QStringLiteral("¿Que mes?"));
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Mes == 2) {
    const bool leap = (Ano % 4 == 0 && Ano % 100 != 0) || Ano % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[Mes - 1];
}

QString AgeText(const QDate& FechaNacimiento, const QDate& Hoy) {
  // Stored dates count days from 30/12/1899; that day and earlier mean "no date".
  const QDate kZeroDate(1899, 12, 30);
  if (!FechaNacimiento.isValid() || FechaNacimiento <= kZeroDate) return {};
  const int months =
      (Hoy.year() * 12 + Hoy.month()) - (FechaNacimiento.year() * 12 + FechaNacimiento.month());
  const int years = months / 12;  // C++ division truncates towards zero
  return QStringLiteral("%1a %2m").arg(years).arg(months - years * 12);
}

double Redondea2(double X) {
  // Extended precision on the stored value: a value stored a hair below the half (2.675)
  // stays below it, while exact halves such as 2.125 go away from zero.
  const long double x = X;
  long double r;
  if (x > 0)
    r = std::trunc(x * 100.0L + 0.5L) / 100.0L;
  else
    r = -std::trunc(-x * 100.0L + 0.5L) / 100.0L;
  // Small negatives round to zero; give plain 0 rather than -0 so it never shows as "-0".
  if (r == 0) return 0.0;
  return static_cast<double>(r);
}

double RedondeaPar(double X) {
  const double abajo = std::floor(X);
  const double resto = X - abajo;
  double r = abajo;
  if (resto > 0.5 || (resto == 0.5 && std::fmod(abajo, 2.0) != 0)) r = abajo + 1;
  return r == 0 ? 0.0 : r;
}

bool FormIsOpen(const QString& Nombre) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  // A form that exists is open for this purpose even while hidden, and so is one docked inside
  // another window (a dialog turned into a plain widget): callers ask in order not to create a
  // second one.
  const QWidgetList widgets = QApplication::allWidgets();
  return std::any_of(widgets.cbegin(), widgets.cend(), [&](const QWidget* w) {
    return w->objectName() == Nombre && (w->isWindow() || qobject_cast<const QDialog*>(w));
  });
}

QString NumericDigest(const QString& S) {
  // Character codes are those of the stored 8-bit text, so digests already handed out
  // (parents' web access codes) stay the same. The arithmetic wraps like 32-bit integers.
  const QByteArray bytes = tav::core::encode(tav::core::CodePage::Cp1252, StripSpaces(S));
  std::uint32_t sum = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i)
    sum += std::uint32_t(i + 1) * static_cast<unsigned char>(bytes.at(i));
  sum *= std::uint32_t(bytes.size());
  return QString::number(static_cast<std::int32_t>(sum));
}

namespace {

// Spanish order without regard to case, whatever the machine's locale. Without ICU,
// QCollator falls back to the C library, which ignores the locale asked for; a plain
// case-insensitive comparison is then more predictable.
bool lessSpanish(const QCollator& collator, bool useCollator, const QString& a, const QString& b) {
  if (useCollator) return collator.compare(a, b) < 0;
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

bool collatorIsSpanish(const QCollator& collator) {
  return collator.compare(QStringLiteral("é"), QStringLiteral("f")) < 0 &&
         collator.compare(QStringLiteral("ñ"), QStringLiteral("o")) < 0 &&
         collator.compare(QStringLiteral("n"), QStringLiteral("ñ")) < 0 &&
         collator.compare(QStringLiteral("a"), QStringLiteral("B")) < 0;
}

}  // namespace

QString SortCommaList(const QString& S) {
  if (!S.contains(u',')) return S;
  QStringList items;
  for (const QString& part : S.split(u',')) {
    const QString item = AllTrim(part);
    if (!item.isEmpty()) items.append(item);
  }
  QCollator collator(QLocale(QLocale::Spanish, QLocale::Spain));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const bool useCollator = collatorIsSpanish(collator);
  std::stable_sort(items.begin(), items.end(), [&](const QString& a, const QString& b) {
    return lessSpanish(collator, useCollator, a, b);
  });
  return items.join(u',');
}

QString DigitsBetween(const QString& S, QChar Inicio, QChar Fin) {
  QString result = QStringLiteral("0");
  bool started = false;
  for (const QChar c : S) {
    if (c == Fin) break;
    if (!started) {
      started = c == Inicio;
      continue;
    }
    // Only the digits count: a stray letter or blank in a hand-typed value ("F(3h)") must not
    // stop the job that reads it.
    if (c >= u'0' && c <= u'9') result += c;
  }
  return result;
}

QString TextBefore(const QString& S, const QString& Sep) {
  if (Sep.isEmpty()) return S;
  const qsizetype at = S.indexOf(Sep);
  // Without the separator the whole value is the text part: a grade written as text only
  // ("APTO") must come back as that text, not as nothing.
  return at < 0 ? S : S.left(at);
}

QString TextAfter(const QString& S, const QString& Sep) {
  if (Sep.isEmpty()) return {};
  const qsizetype at = S.indexOf(Sep);
  return at < 0 ? QString() : S.mid(at + Sep.size());
}

QString BreakLongWords(const QString& S, int N) {
  const QString t = AllTrim(S);
  // A width below 1 cannot be met; leave the words whole rather than loop or cut to nothing.
  if (N < 1) return t;
  QString result;
  result.reserve(t.size() + t.size() / N);
  int run = 0;  // characters of the current piece of a word
  for (const QChar c : t) {
    if (c == kBlank) {
      run = 0;
    } else {
      if (run == N) {
        result += kBlank;
        run = 0;
      }
      ++run;
    }
    result += c;
  }
  return result;
}

namespace {

QString TextOf(const tav::dbf::Cursor& c, int field) {
  return tav::core::trimRight(c.record().value(field).toString());
}

// Walks the evaluations of level Nivel in the order of the tag NIVEL and returns the code of
// the first one of type Tipo that `accept` takes (given its NIVELCLAVE).
QString FirstEvaluation(const tav::data::Databases& Bases, const QString& DatabaseName,
                        const QString& Nivel, const QString& Tipo,
                        const std::function<bool(const QString&)>& accept) {
  auto evaluaciones =
      tav::dbf::Table::open(Bases.tablePath(DatabaseName, QStringLiteral("EVALUACI.DBF")),
                            {tav::dbf::OpenMode::ReadOnly});
  const int nivel = evaluaciones->fieldIndex(QStringLiteral("NIVEL"));
  const int tipo = evaluaciones->fieldIndex(QStringLiteral("TIPO"));
  const int clave = evaluaciones->fieldIndex(QStringLiteral("CLAVE"));
  const int nivelClave = evaluaciones->fieldIndex(QStringLiteral("NIVELCLAVE"));
  const QString buscado = tav::core::trimRight(Nivel);
  const QString tipoBuscado = tav::core::trimRight(Tipo);
  tav::dbf::Cursor c(*evaluaciones, QStringLiteral("NIVEL"));
  // A text key finds by prefix: the rows from there on are the level's while NIVEL is the level.
  c.findNearest(buscado);
  for (; !c.eof() && c.recno() != 0 && TextOf(c, nivel) == buscado; c.next()) {
    if (TextOf(c, tipo) != tipoBuscado) continue;
    if (!accept || accept(c.record().value(nivelClave).toString())) return TextOf(c, clave);
  }
  return QString();
}

}  // namespace

QString EvalKeyByType(const tav::data::Databases& Bases, const QString& DatabaseName,
                      const QString& Nivel, const QString& Tipo) {
  return FirstEvaluation(Bases, DatabaseName, Nivel, Tipo, {});
}

QString EvalKeyByTypeForCourse(const tav::data::Databases& Bases, const QString& DatabaseName,
                               const QString& Nivel, const QString& Tipo, const QString& Curso) {
  const auto fechas = data::openTable(Bases, DatabaseName, QStringLiteral("EVALDATE"));
  return FirstEvaluation(Bases, DatabaseName, Nivel, Tipo, [&](const QString& nivelClave) {
    const QString clave = tav::core::trimRight(PadR(nivelClave, 8) + Curso);
    return fechas->findSavedRow({QStringLiteral("NIVEVALCUR")}, {clave}) != 0;
  });
}

}  // namespace Clipper

}  // namespace tav::common
