// The absence core on a small data folder: the rows of a few pupils in FALTASA, the workstation's
// CONFIGUR and the data folder's NOLECT.
#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <optional>

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "absences/NucleoFaltas.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/Pupils.h"

using namespace tav::absences;
using formtest::rechazo;
using tav::data::TableDataset;

namespace {

// Checks the absence core from the bottom up: the pupil-and-day key, the attendance codes, how a
// stored row becomes a code and a typed code becomes a row again, and a whole grid's save with its
// closing sentence. The later tests cover the selector lists, a pupil's subject string and the
// school-day calendar. The table tests write rows straight into a fresh folder, run the function
// on a dataset and compare the rows left, so both the content and the stored order count. This
// Monday is the day most absence rows hang on.
const QDate kLunes(2026, 10, 5);

class NucleoFaltas : public tavtest::Instalacion {
 protected:
  void SetUp() override { create("FALTASA"); }

  // A row as the per-pupil grid or the mark-sheet reader may leave it; FALTA -1 leaves it empty.
  void falta(const char* exped, const QDate& dia, const char* asig, int n, bool r = false,
             bool e = false, bool j = false, bool documento = false) {
    // EXPEDDIA is built with the same function the searches rely on; a row whose key disagreed
    // with EXPED and DIA would not be found by day.
    QVariantMap v{{"EXPED", exped},   {"DIA", dia},       {"EXPEDDIA", ClaveExpedDia(exped, dia)},
                  {"ASIG", asig},     {"RETRASO", r},     {"EXPULSION", e},
                  {"JUSTIFICAD", j},  {"DOCUMENTO", documento}};
    // Left out of the map, FALTA is stored empty, which is a different case from a stored 0.
    if (n >= 0) v["FALTA"] = n;
    row("FALTASA", v);
  }

  // The live rows as "EXPED ASIG FALTA RETRASO EXPULSION JUSTIFICAD DOCUMENTO" (marks as 0/1).
  QStringList filas() const {
    // The day comes second in each line, after EXPED. Rows appear in stored order, so an edited
    // row keeps its place and an added one comes last.
    QStringList out;
    for (const auto& r : rows("FALTASA"))
      out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(r["EXPED"].toString(), r["DIA"].toDate().toString("yyyyMMdd"),
                      r["ASIG"].toString(), r["FALTA"].toString())
                 .arg(int(r["RETRASO"].toBool()))
                 .arg(int(r["EXPULSION"].toBool()))
                 .arg(int(r["JUSTIFICAD"].toBool()))
                 .arg(int(r["DOCUMENTO"].toBool()));
    return out;
  }
};

// The fixed width keeps pupils apart: "123" takes three blanks before the day, so its key cannot
// begin like that of "1234". An invalid date gives eight blanks, and the key keeps its length.
TEST(ClavesFaltas, ExpedPaddedToSixThenDayAsYyyymmdd) {
  EXPECT_EQ(ClaveExpedDia("123", QDate(2026, 9, 5)), "123   20260905");
  EXPECT_EQ(ClaveExpedDia("123456", QDate(2027, 12, 31)), "12345620271231");
  EXPECT_EQ(DiaClave(QDate()), "        ");
}

// Empty and a single blank both mean no absence and are accepted. The digits 1 to 5 and the
// capitals R, E and J are the only other codes; a refused value is still displayed, as its own
// text, so "r" shows "r".
TEST(CodigosFalta, DisplayValidationAndColour) {
  struct Caso {
    const char* valor;
    const char* texto;
    bool valido;
  };
  const Caso casos[] = {{"", "", true},       {" ", "", true},      {"1", "1 F", true},
                        {"5", "5 F", true},   {"R", "Ret", true},   {"E", "Exp", true},
                        {"J", "Jus", true},   {"6", "6", false},    {"0", "0", false},
                        {"r", "r", false},    {"X", "X", false},    {"12", "12", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(TextoCodigo(c.valor), QString::fromUtf8(c.texto));
    EXPECT_EQ(rechazo([&] { CompruebaCodigo(c.valor); }),
              c.valido ? QString() : kCodigoAsistenciaNoValido);
  }
  // The codes and their texts are parallel lists, so a code added to one needs its text in the
  // other.
  EXPECT_EQ(kCodigosFalta.size(), kTextosFalta.size());
  EXPECT_TRUE(CodigoEnRojo("E"));
  EXPECT_FALSE(CodigoEnRojo("R"));
}

// The two grids agree while FALTA is above 0 and differ when it is 0 or empty. There the group
// grid still takes the first mark in the order R, E, J, while the period grid takes the last: a
// row of 0 with R and J loads as "R" in one and "J" in the other.
TEST(CodigosFalta, LoadMappingsOfTheGroupAndPeriodGrids) {
  struct Caso {
    std::optional<int> falta;
    bool r, e, j;
    const char* grupo;
    const char* periodo;  // null: the period cell is left as it was
  };
  const Caso casos[] = {
      {3, false, false, false, "3", "3"},
      {1, true, false, false, "R", "R"},
      {1, false, true, false, "E", "E"},
      {1, false, false, true, "J", "J"},
      // With periods counted R wins, then E, then J, in both grids.
      {2, true, false, true, "R", "R"},
      {1, false, true, true, "E", "E"},
      // The reader's rows (FALTA 0): the period grid takes the last mark set.
      {0, true, false, true, "R", "J"},
      {0, true, true, false, "R", "E"},
      {std::nullopt, false, true, true, "E", "J"},
      {0, false, false, false, "", nullptr},
      {std::nullopt, false, false, false, "", nullptr},
      {-2, false, false, false, "", nullptr},
      // Beyond the codes: the number's text, which the cell test refuses.
      {7, false, false, false, "7", "7"},
  };
  for (const Caso& c : casos) {
    // An empty FALTA is traced as -99, which no case uses as a real value.
    SCOPED_TRACE(std::to_string(c.falta.value_or(-99)) + (c.r ? "R" : "") + (c.e ? "E" : "") +
                 (c.j ? "J" : ""));
    const FilaFalta fila{c.falta, c.r, c.e, c.j};
    EXPECT_EQ(CodigoGrupo(fila), c.grupo);
    const auto periodo = CodigoPeriodo(fila);
    if (c.periodo) {
      // The substitute text makes a missing code fail as a readable mismatch instead of reading an
      // empty optional.
      EXPECT_EQ(periodo.value_or("<ninguno>"), c.periodo);
    } else {
      EXPECT_FALSE(periodo.has_value());
    }
  }
}

// The rows are stored out of date order and mixed with another pupil's, so the expected lists hold
// only if the selection goes by key.
TEST_F(NucleoFaltas, RowsOfAPupilAndOfAPupilsDay) {
  falta("12", kLunes.addDays(1), "MAT", 1);
  falta("123", kLunes, "LEN", 2);  // "12" must not take "123"'s rows
  falta("12", kLunes, "ING", 1);
  falta("12", kLunes, "MAT", 2);
  falta("12", kLunes.addDays(-300), "FIS", 1);

  auto faltasa = AbreFaltasa(p.Bases, true);
  SeleccionaFaltasAlumno(*faltasa, "12");
  QStringList alumno;
  faltasa->forEachRow([&] {
    alumno << faltasa->field("ASIG")->asString().trimmed();
    return true;
  });
  EXPECT_EQ(alumno, QStringList({"FIS", "ING", "MAT", "MAT"}));  // in date order
  // Lifts the range on pupil 12 before the searches by day, so they start from the whole table.
  faltasa->cancelRange();

  QStringList dia;
  for (TableDataset& fila : FaltasDelDia(*faltasa, "12", kLunes))
    dia << fila.field("ASIG")->asString().trimmed();
  EXPECT_EQ(dia, QStringList({"ING", "MAT"}));

  // A successful search leaves the dataset on the row found, which is what the next line reads: 2
  // is Monday's MAT, while Tuesday's has 1.
  EXPECT_TRUE(BuscaFaltaAsignatura(*faltasa, "12", kLunes, "MAT"));
  EXPECT_EQ(LeeFilaFalta(*faltasa).falta, 2);
  // LEN exists that day, but for pupil 123. The line after tries "1", which is only the beginning
  // of "12" and must not match either.
  EXPECT_FALSE(BuscaFaltaAsignatura(*faltasa, "12", kLunes, "LEN"));
  EXPECT_FALSE(BuscaFaltaAsignatura(*faltasa, "1", kLunes, "ING"));
}

// A digit is stored in FALTA with all three marks cleared; a letter stores FALTA 1 and its own
// mark alone; an empty or blank code deletes the row, or does nothing if there is none. DOCUMENTO
// is left alone on an edit: pupil 3 goes from 2 periods justified to 1 with the expulsion mark,
// and his document stays.
TEST_F(NucleoFaltas, SaveMappingRewritesTheMarksAndKeepsTheDocument) {
  falta("1", kLunes, "MAT", 1, true, false, false, true);  // late, document handed in
  falta("2", kLunes, "MAT", 4);
  falta("3", kLunes, "MAT", 2, false, false, true, true);
  falta("4", kLunes, "MAT", 0);  // a reader's row without a mark: loads empty
  falta("5", kLunes, "MAT", 1);
  falta("9", kLunes, "MAT", 0, true);  // the reader's late arrival: rewritten with FALTA 1
  falta("A", kLunes, "MAT", 2);        // already what "2" says: left as it is

  auto faltasa = AbreFaltasa(p.Bases, false);
  struct Caso {
    const char* exped;
    const char* codigo;
    CambioFalta cambio;
  };
  const Caso casos[] = {{"1", "3", CambioFalta::Editada},  {"2", "R", CambioFalta::Editada},
                        {"3", "E", CambioFalta::Editada},  {"4", "", CambioFalta::Borrada},
                        {"5", " ", CambioFalta::Borrada},  {"6", "J", CambioFalta::Anadida},
                        {"7", "", CambioFalta::Ninguno},   {"8", " ", CambioFalta::Ninguno},
                        {"9", "R", CambioFalta::Editada},  {"A", "2", CambioFalta::Ninguno}};
  // The result tells what happened to the table, not whether the code was accepted: pupil 9
  // already loads as "R", yet counts as edited because his FALTA goes from 0 to 1.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exped);
    EXPECT_EQ(GuardaCodigo(*faltasa, c.exped, kLunes, "MAT", c.codigo), c.cambio);
  }
  // Pupils 4 and 5 are gone, 7 and 8 never got a row, and 6, the only one added, stands last.
  EXPECT_EQ(filas(), QStringList({"1 20261005 MAT 3 0 0 0 1", "2 20261005 MAT 1 1 0 0 0",
                                  "3 20261005 MAT 1 0 1 0 1", "9 20261005 MAT 1 1 0 0 0",
                                  "A 20261005 MAT 2 0 0 0 0", "6 20261005 MAT 1 0 0 1 0"}));
  // The added row must carry the padded key as well, or later searches by pupil and day would miss
  // it.
  EXPECT_EQ(rows("FALTASA").last()["EXPEDDIA"].toString(), "6     20261005");
}

// With two MAT rows on one day, each save reaches only the first. Typing "5" changes 1 to 5 and
// leaves the 2; emptying the cell then deletes the 5, and the 2 becomes the row that the next
// search finds.
TEST_F(NucleoFaltas, SaveMappingTouchesOnlyTheFirstRowOfThatSubject) {
  falta("1", kLunes, "ING", 2);
  falta("1", kLunes, "MAT", 1);
  falta("1", kLunes, "MAT", 2);  // a second row the per-pupil grid allowed
  falta("1", kLunes.addDays(1), "MAT", 3);

  auto faltasa = AbreFaltasa(p.Bases, false);
  GuardaCodigo(*faltasa, "1", kLunes, "MAT", "5");
  EXPECT_EQ(filas(), QStringList({"1 20261005 ING 2 0 0 0 0", "1 20261005 MAT 5 0 0 0 0",
                                  "1 20261005 MAT 2 0 0 0 0", "1 20261006 MAT 3 0 0 0 0"}));
  GuardaCodigo(*faltasa, "1", kLunes, "MAT", "");
  EXPECT_EQ(filas(), QStringList({"1 20261005 ING 2 0 0 0 0", "1 20261005 MAT 2 0 0 0 0",
                                  "1 20261006 MAT 3 0 0 0 0"}));

  // A value outside the codes is refused before anything is written.
  EXPECT_EQ(rechazo([&] { GuardaCodigo(*faltasa, "1", kLunes, "ING", "7"); }),
            kCodigoAsistenciaNoValido);
  EXPECT_EQ(filas().first(), "1 20261005 ING 2 0 0 0 0");
}

// A grid's save counts what it leaves in FALTASA as the user typed it: the cells written and
// those already so, apart from the cells emptied; a cell left as loaded is not counted.
TEST_F(NucleoFaltas, AGridsSaveCountsTheCellsAndPupilsItSaved) {
  falta("1", kLunes, "MAT", 2);
  falta("3", kLunes, "MAT", 1);
  falta("4", kLunes, "MAT", 2);  // saved meanwhile by another workstation as typed here
  // The last two arguments are the code the cell was loaded with and the code it now holds; a cell
  // where both are equal was not touched by the user.
  auto celda = [](const char* exped, const char* asig, const char* cargado, const char* nuevo) {
    return CeldaFalta{exped, QStringLiteral("ALUMNO ") + exped, kLunes, asig, cargado, nuevo};
  };
  // Traced cell by cell: 1 MAT is edited, 1 ING and 2 LEN are added, 3 MAT is removed, 2 FR is
  // unchanged and skipped, and 4 MAT already holds the typed 2. That makes four cells saved for
  // pupils 1, 2 and 4, and one removed.
  const std::optional<FaltasGuardadas> g = GuardaCeldas(
      p.Bases, nullptr,
      {celda("1", "MAT", "2", "E"), celda("1", "ING", "", "3"), celda("2", "LEN", "", "1"),
       celda("3", "MAT", "1", " "), celda("2", "FR", "", ""), celda("4", "MAT", "", "2")},
      RejillaFaltas::Grupo);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->anotadas, 4);
  EXPECT_EQ(g->alumnosAnotadas, 3);
  EXPECT_EQ(g->quitadas, 1);
  EXPECT_EQ(g->alumnosQuitadas, 1);
  // Pupil 4's row changed after loading, but to the very value typed, so it counts as saved and
  // not as a cell left to the other workstation.
  EXPECT_EQ(g->respetadas, 0);
  EXPECT_EQ(filas(), QStringList({"1 20261005 MAT 1 0 1 0 0", "4 20261005 MAT 2 0 0 0 0",
                                  "1 20261005 ING 3 0 0 0 0", "2 20261005 LEN 1 0 0 0 0"}));
}

// Each count chooses its own singular or plural, and a part whose count is zero is left out of the
// sentence.
TEST(TextoFaltasGuardadas, SaysWhatWasSavedInSpanishWithItsPlurals) {
  const QString donde = tav::pupils::TextoCurso("ESO", "1", "A") + ", 06/10/2025";
  EXPECT_EQ(donde, "1º ESO A, 06/10/2025");
  // Blanks around the level and course are trimmed, a course that is not a number goes without the
  // ordinal sign, and an empty group adds nothing.
  EXPECT_EQ(tav::pupils::TextoCurso("CFGM ", " ADM", ""), "ADM CFGM");
  // The fields run: cells saved, their pupils, cells removed, their pupils, cells left as another
  // workstation saved them. All zeros and only the last one set need different sentences, because
  // in the second case there was something to save.
  const struct {
    FaltasGuardadas g;
    const char* texto;
  } casos[] = {
      {{1, 1, 0, 0, 0}, "Se ha guardado 1 falta de 1 alumno (1º ESO A, 06/10/2025)."},
      {{5, 3, 0, 0, 0}, "Se han guardado 5 faltas de 3 alumnos (1º ESO A, 06/10/2025)."},
      {{0, 0, 2, 1, 0}, "Se han quitado 2 faltas de 1 alumno (1º ESO A, 06/10/2025)."},
      {{2, 2, 1, 1, 0},
       "Se han guardado 2 faltas de 2 alumnos y se ha quitado 1 falta de 1 alumno (1º ESO A, "
       "06/10/2025)."},
      {{0, 0, 0, 0, 0}, "No había ningún cambio que guardar (1º ESO A, 06/10/2025)."},
      {{1, 1, 0, 0, 1},
       "Se ha guardado 1 falta de 1 alumno (1º ESO A, 06/10/2025).\nSe ha dejado 1 celda como se "
       "guardó en otro puesto."},
      {{0, 0, 0, 0, 2},
       "No se ha guardado ninguna falta (1º ESO A, 06/10/2025).\nSe han dejado 2 celdas como se "
       "guardaron en otro puesto."},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TextoFaltasGuardadas(c.g, donde), QString::fromUtf8(c.texto));
}

TEST_F(NucleoFaltas, SelectorsListLevelsCoursesAndTheGroupsThatHavePupils) {
  create("NIVELES");
  create("NIVCUR");
  create("ALUMNOS");
  for (const char* n : {"ESO", "BACH"}) row("NIVELES", {{"NIVELES", n}});
  for (const auto& [n, c] : {std::pair{"ESO", "2"}, {"ESO", "1"}, {"BACH", "1"}})
    row("NIVCUR", {{"NIVEL", n}, {"CURSO", c}, {"NIVCURSO", QString(n) + c}});
  struct Alumno {
    const char *turno, *nivel, *curso, *grupo;
  };
  // Course "12" is here because its joined key, ESO12E, begins like those of course 1 (ESO1); its
  // group E must not appear in that course's list. Group B is stored twice and must be listed
  // once.
  for (const Alumno& a : {Alumno{"", "ESO", "1", "B"}, {"", "ESO", "1", "A"}, {"", "ESO", "1", "B"},
                          {"", "ESO", "2", "C"}, {"T", "ESO", "1", "D"}, {"", "ESO", "12", "E"}})
    row("ALUMNOS", {{"TURNO", a.turno}, {"NIVEL", a.nivel}, {"CURSO", a.curso}, {"GRUPO", a.grupo},
                    {"TNCG", QString(a.turno) + a.nivel + a.curso + a.grupo}});
  EXPECT_EQ(ListaNiveles(p.Bases), QStringList({"BACH", "ESO"}));
  EXPECT_EQ(CursosDeNivel(p.Bases, "ESO"), QStringList({"1", "2"}));
  // The list opens with an empty entry, so that no group can be chosen. Without a course, the last
  // check gets no entries at all, not even that one.
  EXPECT_EQ(GruposDeCurso(p.Bases, "", "ESO", "1"), QStringList({"", "A", "B"}));
  EXPECT_EQ(GruposDeCurso(p.Bases, "T", "ESO", "1"), QStringList({"", "D"}));
  EXPECT_TRUE(GruposDeCurso(p.Bases, "", "ESO", "").isEmpty());
}

// Each subject fills four characters, in stored order, so EF is followed by two blanks. A subject
// is taken only if it matches a whole cell: "MA" and "F" occur inside the string but are not
// subjects, and an empty code matches nothing.
TEST_F(NucleoFaltas, APupilsSubjectStringAndWhetherHeTakesASubject) {
  create("ALUMASG");
  for (const auto& [exped, asig] : {std::pair{"12", "MAT"}, {"123", "LEN"}, {"12", "EF"},
                                     {"12", "ING"}})
    row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}});
  std::unique_ptr<TableDataset> alumAsig(TableDataset::openOn(
      &p.Bases, nullptr, tav::data::kTavDatos, "ALUMASG", "EXPED", {.readOnly = true}));
  const QString cadena = CadenaAsignaturas(*alumAsig, "12");
  EXPECT_EQ(cadena, "MAT EF  ING ");
  struct Caso {
    const char* asig;
    bool toma;
  };
  for (const Caso& c : {Caso{"MAT", true}, {"EF", true}, {"EF  ", true}, {"ING", true},
                        {"MA", false}, {"F", false}, {"LEN", false}, {"", false}}) {
    SCOPED_TRACE(c.asig);
    EXPECT_EQ(TomaAsignatura(cadena, c.asig), c.toma);
  }
}

// ---- the school-day test ----

class DiasLectivos : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    // NOLECT gets its periods here, while the row of year 2026 and centre A is left to each test,
    // which sets its own weekend marks.
    create("NOLECT");
    // Another centre's and another year's rows must not count.
    registrarCurso(2026, "B", "C:\\TAV\\B2026", false, {{"SABADOLECT", true}});
    registrarCurso(2025, "A", "C:\\TAV\\A2025", false, {{"DOMINGOLEC", true}});
    periodo(QDate(2026, 12, 23), QDate(2027, 1, 7));  // Christmas
    periodo(QDate(2026, 11, 2), QDate(2026, 11, 2));  // one day
    periodo(QDate(2026, 10, 20), QDate(2026, 10, 15));  // ends before it starts
    periodo(QDate(2026, 10, 27), QDate());              // no end: covers nothing
    periodo(QDate(), QDate(2026, 9, 10));               // no start: every day up to its end
    // Year and centre choose the CONFIGUR row, so neither the Saturdays of centre B nor the
    // Sundays of 2025 apply.
    p.Ano = 2026;
    p.IdCentro = "A";
  }
  void periodo(const QDate& desde, const QDate& hasta) {
    // An invalid date leaves its field empty, which is how the periods without a start or an end
    // are made.
    QVariantMap v{{"TEXTONL", "periodo"}};
    if (desde.isValid()) v["DESDENL"] = desde;
    if (hasta.isValid()) v["HASTANL"] = hasta;
    row("NOLECT", v);
  }
};

TEST_F(DiasLectivos, WeekendsFollowTheYearsRowAndPeriodsIncludeBothEnds) {
  registrarCurso(2026, "A", "C:\\TAV\\A2026", true, {{"SABADOLECT", true}});
  // Built after the year's row is registered, because the object reads its tables when
  // constructed.
  const CalendarioLectivo cal(p);
  struct Caso {
    QDate fecha;
    bool lectivo;
  };
  // A day is taught if its weekday is allowed and no period covers it. Saturday 3 October passes
  // both tests; Saturday 26 December passes the first but falls within Christmas.
  const Caso casos[] = {
      {QDate(2026, 10, 5), true},    // Monday
      {QDate(2026, 10, 3), true},    // Saturday, Saturdays taught
      {QDate(2026, 10, 4), false},   // Sunday
      {QDate(2026, 12, 23), false},  // first day of Christmas
      {QDate(2027, 1, 7), false},    // last day
      {QDate(2027, 1, 8), true},     // the Friday after
      {QDate(2026, 12, 26), false},  // a Saturday inside the period
      {QDate(2026, 11, 2), false},   {QDate(2026, 11, 3), true},
      {QDate(2026, 10, 16), true},  // inside the inverted period
      {QDate(2026, 10, 27), true},  // a period without an end
      {QDate(2026, 9, 10), false},  {QDate(2025, 1, 1), false},  // no start: all before the end
      {QDate(2026, 9, 11), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fecha.toString("dd/MM/yyyy").toStdString());
    EXPECT_EQ(cal.esDiaLectivo(c.fecha), c.lectivo);
  }
}

TEST_F(DiasLectivos, WithoutTheYearsRowWeekendsAreNotTaught) {
  registrarCurso(2026, "A", "C:\\TAV\\A2026", true, {{"SABADOLECT", false}});
  EXPECT_FALSE(CalendarioLectivo(p).esDiaLectivo(QDate(2026, 10, 3)));
  // The year comes from the context and not from the date asked about, so days of October 2026 are
  // tested here against a year that has no row.
  p.Ano = 2027;  // no row for it: neither Saturday nor Sunday, and no message
  const CalendarioLectivo sinFila(p);
  EXPECT_FALSE(sinFila.sabadoLectivo() || sinFila.domingoLectivo());
  EXPECT_FALSE(sinFila.esDiaLectivo(QDate(2026, 10, 3)));
  EXPECT_TRUE(sinFila.esDiaLectivo(QDate(2026, 10, 2)));
  EXPECT_TRUE(messages().isEmpty());
}

// The object keeps what it read: a holiday stored after its construction does not change its
// answer. The plain function and a newly built object both see it, so a long-lived calendar must
// be rebuilt after NOLECT changes.
TEST_F(DiasLectivos, TablesAreReadOnceByTheObjectAndAtEveryCallOfThePlainTest) {
  registrarCurso(2026, "A", "C:\\TAV\\A2026", true);
  const CalendarioLectivo cal(p);
  const QDate dia(2026, 10, 12);
  periodo(dia, dia);
  EXPECT_TRUE(cal.esDiaLectivo(dia));
  EXPECT_FALSE(EsDiaLectivo(p, dia));
  EXPECT_FALSE(CalendarioLectivo(p.PathTerminal, p.PathDatos, 2026, "A").esDiaLectivo(dia));
}

// A missing row quietly means untaught weekends, but a missing table must raise an error;
// otherwise the weekend setting would be guessed without anyone noticing.
TEST_F(DiasLectivos, AMissingTableIsAnError) {
  tav::dbf::Table::remove(path("CONFIGUR", FolderKind::Workstation));
  EXPECT_FALSE(rechazo([&] { EsDiaLectivo(p, QDate(2026, 10, 5)); }).isEmpty());
}

}  // namespace
