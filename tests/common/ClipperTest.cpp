// The text, date and number routines, and the evaluation of a level found by its type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <memory>
#include <ostream>

#include "Instalacion.h"
#include "UiTestSupport.h"
#include "common/Clipper.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"

using namespace tav::common;
using tav::data::TableDataset;

namespace {

// Lets QString show up readably in failure messages.
std::string show(const QString& s) { return "'" + s.toStdString() + "'"; }

using StrInt = QString (*)(const QString&, int);

struct StrIntCase {
  const char* name;
  StrInt fn;
  QString s;
  int n;
  QString expected;
};

TEST(Clipper, TrimmingTouchesOnlyBlanks) {
  struct Case {
    QString s, l, r, all;
  } cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},  // tabs are not blanks
      {" \ta ", "\ta ", " \ta", "\ta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s));
    EXPECT_EQ(Clipper::LTrim(c.s), c.l);
    EXPECT_EQ(Clipper::RTrim(c.s), c.r);
    EXPECT_EQ(Clipper::AllTrim(c.s), c.all);
    EXPECT_EQ(Clipper::StripSpaces(c.s), c.all);
  }
}

TEST(Clipper, RepeatedCharacters) {
  EXPECT_EQ(Clipper::Space(3), "   ");
  EXPECT_EQ(Clipper::Blanks(2), "  ");
  EXPECT_EQ(Clipper::Replicate(u'*', 4), "****");
  for (int n : {0, -1, -100}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Clipper::Space(n), "");
    EXPECT_EQ(Clipper::Blanks(n), "");
    EXPECT_EQ(Clipper::Replicate(u'*', n), "");
  }
}

TEST(Clipper, WidthRoutines) {
  const StrIntCase cases[] = {
      {"PadL", Clipper::PadL, "7", 3, "  7"},
      {"PadL", Clipper::PadL, "ab  ", 2, "  ab"},  // width of the untrimmed text
      {"PadL", Clipper::PadL, "abc", 2, "abc"},    // never cuts
      {"PadL", Clipper::PadL, "ab ", 0, " ab"},    // 0: keep the given width
      {"PadL", Clipper::PadL, " ab", 5, "   ab"},  // leading blanks stay
      {"PadL", Clipper::PadL, "ab", -3, "ab"},
      {"PadL", Clipper::PadL, "", 2, "  "},
      {"PadR", Clipper::PadR, "  ab", 0, "ab  "},
      {"PadR", Clipper::PadR, "ab", 4, "ab  "},
      {"PadR", Clipper::PadR, "  ab", 3, "ab  "},  // 3 is below the given length 4
      {"PadR", Clipper::PadR, "ab ", 5, "ab   "},  // trailing blanks stay
      {"PadR", Clipper::PadR, "abcdef", 3, "abcdef"},
      {"StrZero", Clipper::StrZero, "12 ", 5, "00012"},
      {"StrZero", Clipper::StrZero, "123456", 5, "123456"},
      {"StrZero", Clipper::StrZero, "12  ", 0, "12"},
      {"StrZero", Clipper::StrZero, " 7", 3, "0 7"},  // leading blanks are not removed
      {"StrZero", Clipper::StrZero, "", 2, "00"},
      {"StrZero", Clipper::StrZero, "5", -2, "5"},
      {"Left", Clipper::Left, "abcdef", 2, "ab"},
      {"Left", Clipper::Left, "abc", 3, "abc"},
      {"Left", Clipper::Left, "abc", 10, "abc"},
      {"Left", Clipper::Left, "abc", 0, ""},
      {"Left", Clipper::Left, "abc", -1, ""},
      {"Right", Clipper::Right, "abcdef", 2, "ef"},
      {"Right", Clipper::Right, "abc", 10, "abc"},
      {"Right", Clipper::Right, "abc", 0, ""},
      {"Right", Clipper::Right, "abc", -1, ""},
  };
  for (const StrIntCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + show(c.s) + ", " + std::to_string(c.n) + ")");
    EXPECT_EQ(c.fn(c.s, c.n), c.expected);
  }
}

TEST(Clipper, PadSideFillsEitherSideOfTheTrimmedText) {
  struct Case {
    QString s, lado;
    int n;
    QChar c;
    QString expected;
  } cases[] = {
      {" 7 ", "I", 3, u'0', "007"},     {" 7 ", "i", 3, u'0', "007"},
      {" 7 ", "D", 3, u'.', "7.."},     {"7", "", 3, u'.', "7.."},  // anything but "I" fills behind
      {"7", "Izq", 3, u'.', "7.."},      // the whole side text is compared
      {" abcd ", "I", 2, u'0', "abcd"},  // never cuts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s) + " " + show(c.lado));
    EXPECT_EQ(Clipper::PadSide(c.s, c.lado, c.n, c.c), c.expected);
  }
}

TEST(Clipper, FitWidthGivesExactlyNCharacters) {
  struct Case {
    QString s;
    int n;
    QString expected;
  } cases[] = {
      {"abcdef", 3, "abc"}, {"ab", 4, "abxx"}, {"abc", 3, "abc"},
      {" a ", 4, " a x"},  // no trimming
      {"", 2, "xx"},        {"abc", 0, ""},    {"abc", -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s) + " " + std::to_string(c.n));
    EXPECT_EQ(Clipper::FitWidth(c.s, c.n, u'x'), c.expected);
  }
}

TEST(Clipper, MonthAndDayNames) {
  EXPECT_EQ(Clipper::MonthName(1), "Enero");
  EXPECT_EQ(Clipper::MonthName(9), "Septiembre");
  EXPECT_EQ(Clipper::MonthName(12), "Diciembre");
  EXPECT_EQ(Clipper::DayShortName(1), "Dom");
  EXPECT_EQ(Clipper::DayShortName(4), QStringLiteral("Mié"));
  EXPECT_EQ(Clipper::DayShortName(7), QStringLiteral("Sáb"));
  for (int bad : {0, -1, 13, 100}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Clipper::MonthName(bad), "");
  }
  for (int bad : {0, -1, 8}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Clipper::DayShortName(bad), "");
  }
}

TEST(Clipper, DaysInMonth) {
  struct Case {
    int mes, ano, days;
  } cases[] = {
      {1, 2005, 31}, {2, 2004, 29},  {2, 2005, 28},  {2, 1900, 28},  {2, 2000, 29},
      {4, 2005, 30}, {11, 2005, 30}, {12, 2005, 31}, {12, 2004, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mes) + "/" + std::to_string(c.ano));
    EXPECT_EQ(Clipper::DaysInMonth(c.mes, c.ano), c.days);
  }
  for (int bad : {13, 0, -1}) {
    SCOPED_TRACE(bad);
    try {
      Clipper::DaysInMonth(bad, 2005);
      ADD_FAILURE() << "no error";
    } catch (const Clipper::Error& e) {
      EXPECT_EQ(e.message(), QStringLiteral("¿Que mes?"));
    }
  }
}

TEST(Clipper, AgeTextCountsCalendarMonths) {
  struct Case {
    QDate birth, today;
    QString expected;
  } cases[] = {
      {QDate(2010, 1, 31), QDate(2010, 2, 1), "0a 1m"},  // days are ignored
      {QDate(2010, 2, 28), QDate(2010, 2, 1), "0a 0m"},
      {QDate(1993, 7, 15), QDate(2005, 12, 1), "12a 5m"},
      {QDate(1993, 7, 15), QDate(2005, 7, 1), "12a 0m"},
      {QDate(1993, 12, 1), QDate(2005, 1, 31), "11a 1m"},
      {QDate(1900, 1, 1), QDate(2000, 1, 1), "100a 0m"},
      {QDate(), QDate(2005, 1, 1), ""},              // no date
      {QDate(1899, 12, 30), QDate(2005, 1, 1), ""},  // the zero of stored dates
      {QDate(1850, 5, 5), QDate(2005, 1, 1), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birth.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(Clipper::AgeText(c.birth, c.today), c.expected);
  }
}

TEST(Clipper, AgeTextDefaultsToToday) {
  const QDate birth = QDate::currentDate().addMonths(-14);
  EXPECT_EQ(Clipper::AgeText(birth), "1a 2m");
}

TEST(Clipper, Redondea2RoundsTheStoredValue) {
  struct Case {
    double x, expected;
  } cases[] = {
      {2.125, 2.13},
      {-2.125, -2.13},  // exact halves go away from zero
      {0.125, 0.13},
      {0.0, 0.0},
      {1.0, 1.0},
      {2.004, 2.0},
      {1234.5678, 1234.57},
      {-0.004, 0.0},
      {1e300, 1e300},
      // Stored just below the half: stays below. 0.015 * 100 rounded to double would be
      // exactly 1.5 and give 0.02; extended precision keeps it below.
      {2.675, 2.67},
      {2.005, 2.0},
      {0.015, 0.01},
      {-0.015, -0.01},
      // 2.345 is stored just above the half (2.34500000000000019...), so it goes up.
      {2.345, 2.35},
      {-2.345, -2.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(Clipper::Redondea2(c.x), c.expected);
  }
  // A negative that rounds to nothing must not come back as -0 (shown as "-0").
  EXPECT_FALSE(std::signbit(Clipper::Redondea2(-0.004)));
  EXPECT_FALSE(std::signbit(Clipper::Redondea2(0.0)));
}

TEST(Clipper, FormIsOpenLooksAtWindowsAndDockedFormsByExactName) {
  uitest::ensureApplication();
  EXPECT_FALSE(Clipper::FormIsOpen("FormAlumnos"));
  {
    auto main = std::make_unique<QWidget>();
    main->setObjectName("Principal");
    auto* child = new QWidget(main.get());  // a control, not a form
    child->setObjectName("PanelDatos");
    auto* dialog = new QDialog(main.get());  // a form owned by another form
    dialog->setObjectName("FormAlumnos");
    auto hidden = std::make_unique<QWidget>();  // never shown: still exists
    hidden->setObjectName("FormOculto");
    auto* docked = new QDialog(main.get());  // a form docked inside another, no window of its own
    docked->setWindowFlags(Qt::Widget);
    docked->setObjectName("FormAcoplado");
    main->show();

    EXPECT_TRUE(Clipper::FormIsOpen("Principal"));
    EXPECT_TRUE(Clipper::FormIsOpen("FormAlumnos"));
    EXPECT_TRUE(Clipper::FormIsOpen("FormOculto"));
    EXPECT_TRUE(Clipper::FormIsOpen("FormAcoplado"));
    EXPECT_FALSE(Clipper::FormIsOpen("formalumnos"));
    EXPECT_FALSE(Clipper::FormIsOpen("FormAlumno"));
    EXPECT_FALSE(Clipper::FormIsOpen("PanelDatos"));
    EXPECT_FALSE(Clipper::FormIsOpen(""));
  }
  EXPECT_FALSE(Clipper::FormIsOpen("Principal"));
  EXPECT_FALSE(Clipper::FormIsOpen("FormAlumnos"));
}

TEST(Clipper, NumericDigest) {
  struct Case {
    QString s, expected;
  } cases[] = {
      {"", "0"},
      {"   ", "0"},
      {"A", "65"},
      {"AB", "394"},                       // (1*65 + 2*66) * 2
      {"  AB ", "394"},                    // trimmed first
      {"BA", "392"},                       // order matters
      {QStringLiteral("Peña"), "5572"},    // ñ counts as its 8-bit code 241
      {QStringLiteral("€"), "128"},        // 8-bit code, not the Unicode one
      {QString(500, u'z'), "-949684592"},  // 7640250000 wrapped to 32 bits
      {QString(1000, u'z'), "931457856"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s.left(20)));
    EXPECT_EQ(Clipper::NumericDigest(c.s), c.expected);
  }
}

TEST(Clipper, SortCommaList) {
  struct Case {
    QString s, expected;
  } cases[] = {
      {"", ""},
      {"x", "x"},
      {" b a ", " b a "},  // no comma: unchanged, not even trimmed
      {"b, a,c", "a,b,c"},
      {"b,,a", "a,b"},
      {",,", ""},
      {"c,a,b,a", "a,a,b,c"},  // duplicates kept
      {"b,A,c,a", "A,a,b,c"},  // case ignored, order kept
      {"Zeta,alfa,Beta", "alfa,Beta,Zeta"},
      {QStringLiteral("o,ñ,n,Ñu"), QStringLiteral("n,ñ,Ñu,o")},  // ñ between n and o
      {QStringLiteral("f,Élite,ema"),
       QStringLiteral("Élite,ema,f")},  // accents do not push to the end
      {"10,9,1", "1,10,9"},             // text order, not numeric
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s));
    EXPECT_EQ(Clipper::SortCommaList(c.s), c.expected);
  }
}

TEST(Clipper, DigitsBetween) {
  struct Case {
    QString s;
    QChar inicio, fin;
    QString expected;
  } cases[] = {
      {"F(3)", u'(', u')', "03"},     {"F(12)", u'(', u')', "012"}, {"F", u'(', u')', "0"},
      {"F()", u'(', u')', "0"},       {"F(45", u'(', u')', "045"},  // no end marker: to the end
      {"F)(3)", u'(', u')', "0"},      // end marker before the start one
      {"F(3)x(4)", u'(', u')', "03"},  // only the first group
      {"", u'(', u')', "0"},          {"A[7]", u'[', u']', "07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s));
    EXPECT_EQ(Clipper::DigitsBetween(c.s, c.inicio, c.fin), c.expected);
  }
}

// A value typed by hand may hold other characters between the markers: they are skipped, the
// digits still count and nothing is raised.
TEST(Clipper, DigitsBetweenSkipsWhatIsNotADigit) {
  struct Case {
    QString s;
    QString expected;
  } cases[] = {
      {"F(3h)", "03"}, {"F( 3)", "03"}, {"F((3)", "03"}, {"F(-3)", "03"},
      {"F(1 2)", "012"}, {"F(xx)", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s));
    EXPECT_EQ(Clipper::DigitsBetween(c.s, u'(', u')'), c.expected);
  }
}

TEST(Clipper, TextBeforeAndAfter) {
  struct Case {
    QString s, sep, before, after;
  } cases[] = {
      {"BIEN-6", "-", "BIEN", "6"},
      {"a--b", "--", "a", "b"},
      {"a---b", "--", "a", "-b"},  // first occurrence
      {"a-b-c", "-", "a", "b-c"},
      {"-5", "-", "", "5"},
      {"abc-", "-", "abc", ""},
      {"abc", "-", "abc", ""},  // no separator: all of it is the text part
      {"abc", "", "abc", ""},
      {"", "-", "", ""},
      {"ab", "abc", "ab", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s) + " " + show(c.sep));
    EXPECT_EQ(Clipper::TextBefore(c.s, c.sep), c.before);
    EXPECT_EQ(Clipper::TextAfter(c.s, c.sep), c.after);
  }
}

TEST(Clipper, BreakLongWords) {
  struct Case {
    QString s;
    int n;
    QString expected;
  } cases[] = {
      {"abcd efghij", 3, "abc d efg hij"},
      {"abcd", 3, "abc d"},
      {"abc", 3, "abc"},
      {"abcdef", 3, "abc def"},          // no blank after the last piece
      {"  ab  abcd  ", 3, "ab  abc d"},  // trimmed; inner blanks untouched
      {"abc", 1, "a b c"},
      {"", 3, ""},
      {" abcd ", 0, "abcd"},  // a width below 1 leaves the words whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.s) + " " + std::to_string(c.n));
    EXPECT_EQ(Clipper::BreakLongWords(c.s, c.n), c.expected);
  }
}

// ---- the evaluation of a level by its type ----

// The evaluations of a year's data folder: EVALUACI with EVALDATE.
class EvalKey : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("EVALUACI");
    create("EVALDATE");
    // Stored order differs from the order of the tag NIVEL on purpose (levels interleaved).
    evaluacion("ESO", "1", "");
    evaluacion("BAC", "2F", "O");
    evaluacion("ESO", "F", "O");
    evaluacion("ESOA", "X", "O");  // a level that starts with another level's code
    evaluacion("ESO", "E", "E");
    evaluacion("ESO", "OF", "OFC");
    evaluacion("BAC", "1F", "O");
    evaluacion("ESO", "G", "O");
    fecha("ESO", "F", "12");  // "1" is a prefix of this course: it must not count for course 1
    fecha("ESO", "G", "1");
    fecha("ESO", "G", "2");
    fecha("BAC", "1F", "1");
    fecha("ESO", "OF", "1");
  }

  void evaluacion(const char* nivel, const char* clave, const char* tipo) {
    TableDataset t(&p.Bases);
    t.setDatabaseName(tav::data::kTavDatos);
    t.setTableName("EVALUACI");
    t.open();
    t.append();
    t.field("NIVEL")->setValue(nivel);
    t.field("CLAVE")->setValue(clave);
    t.field("TIPO")->setValue(tipo);
    t.field("NIVELCLAVE")->setValue(Clipper::PadR(nivel, 5) + clave);
    t.post();
  }

  void fecha(const char* nivel, const char* clave, const char* curso) {
    TableDataset t(&p.Bases);
    t.setDatabaseName(tav::data::kTavDatos);
    t.setTableName("EVALDATE");
    t.open();
    t.append();
    const QString nivelClave = Clipper::PadR(nivel, 5) + clave;
    t.field("CURSO")->setValue(curso);
    t.field("NIVEVAL")->setValue(nivelClave);
    t.field("NIVEVALCUR")->setValue(Clipper::PadR(nivelClave, 8) + curso);
    t.post();
  }

  const tav::data::Databases& bases = p.Bases;
};

TEST_F(EvalKey, FindsTheLevelsFirstEvaluationOfExactlyThatType) {
  struct Caso {
    const char* nivel;
    const char* tipo;
    const char* clave;
  } casos[] = {
      {"ESO", "O", "F"},  // "OF" is of type OFC, not O; "X" belongs to ESOA
      {"ESO", "E", "E"},  {"ESO", "OFC", "OF"},
      {"ESO", "", "1"},                     // the ordinary evaluations have an empty type
      {"BAC", "O", "2F"},                   // two of that type: the first in the tag's order
      {"ESOA", "O", "X"}, {"ES", "O", ""},  // a prefix of a level is no level
      {"PRI", "O", ""},                     // a level without evaluations
      {"BAC", "E", ""},                     // none of that type
      {"ESO", "o", ""},                     // types compare exactly
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nivel) + "/" + c.tipo);
    EXPECT_EQ(Clipper::EvalKeyByType(bases, tav::data::kTavDatos, c.nivel, c.tipo),
              QString::fromLatin1(c.clave));
  }
}

TEST_F(EvalKey, ForACourseSkipsTheEvaluationsThatAreNotDatedForIt) {
  struct Caso {
    const char* nivel;
    const char* tipo;
    const char* curso;
    const char* clave;
  } casos[] = {
      {"ESO", "O", "1", "G"},  // F is dated for course 12 only
      {"ESO", "O", "12", "F"},   {"ESO", "O", "2", "G"},
      {"ESO", "O", "3", ""},     {"BAC", "O", "1", "1F"},  // 2F comes first but has no dates
      {"ESO", "OFC", "1", "OF"}, {"ESO", "E", "1", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nivel) + "/" + c.tipo + "/" + c.curso);
    EXPECT_EQ(
        Clipper::EvalKeyByTypeForCourse(bases, tav::data::kTavDatos, c.nivel, c.tipo, c.curso),
        QString::fromLatin1(c.clave));
  }
}

TEST_F(EvalKey, TakesAFolderInPlaceOfANamedDatabaseAndLetsOpeningErrorsThrough) {
  EXPECT_EQ(Clipper::EvalKeyByType(bases, p.PathDatos, "ESO", "O"), "F");
  EXPECT_EQ(Clipper::EvalKeyByTypeForCourse(bases, p.PathDatos, "ESO", "O", "2"), "G");

  QTemporaryDir vacia(p.Raiz.root() + "/vacia-XXXXXX");  // inside the installation
  EXPECT_THROW(Clipper::EvalKeyByType(bases, vacia.path(), "ESO", "O"), tav::dbf::DbfError);
  tav::dbf::Table::create(QDir(vacia.path()).filePath("EVALUACI.DBF"),
                          findTable(loadTableSchemas(), "EVALUACI", FolderKind::Data)->def);
  EXPECT_EQ(Clipper::EvalKeyByType(bases, vacia.path(), "ESO", "O"), "");  // an empty table
  EXPECT_THROW(Clipper::EvalKeyByTypeForCourse(bases, vacia.path(), "ESO", "O", "1"),
               tav::dbf::DbfError);
}

}  // namespace
