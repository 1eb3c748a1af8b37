/*
 * Checks the arithmetic that turns a teacher's timetable cells into load rows and hour totals, and
 * the operations that rewrite timetables in the tables. The arithmetic is tested on cells built in
 * memory, with the expected rows and totals next to them. The table tests start from the
 * timetables of the Horarios fixture, run one operation and read CLASPROF back as a map from key
 * to subject. That key, made of teacher, day and hour, is what the operations rewrite, so most
 * checks ask which subject now stands under which key. Refused operations are checked by comparing
 * the whole map before and after.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "Instalacion.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/HorarioProfesor.h"
#include "staff/Staff.h"

namespace {

using tav::staff::CalculaCarga;
using tav::staff::CeldaHorario;
using tav::staff::ClaveDH;
using tav::staff::Dimensiones;
using tav::staff::FilaCarga;
using tav::staff::OpcionesCalculo;
using tav::staff::ResultadoHora;

// Builds one timetable cell with level ESO and course 1 fixed, so that cases differ only in what
// they pass. The key is derived from the same teacher, day and hour, and an empty subject makes
// the cell a free one.
CeldaHorario celda(const QString& clave, int dia, int hora, const QString& asig,
                   const QString& grupos, double ses, const QString& tipo, const QString& doc) {
  CeldaHorario c;
  c.CLAVE = clave;
  c.CLAVEDH = ClaveDH(clave, dia, hora);
  c.ASIGNATURA = asig;
  c.NIVEL = QStringLiteral("ESO");
  c.CURSO = QStringLiteral("1");
  c.GRUPOS = grupos;
  c.SESIONES = ses;
  c.TIPO = tipo;
  c.GRUPODOC = doc;
  return c;
}

// The expected counterpart of celda: same level and course, and always teacher AB, the one the
// cases calculate.
FilaCarga carga(const QString& asig, const QString& grupo, double horas, const QString& ses) {
  FilaCarga f;
  f.ASIGNATURA = asig;
  f.NIVEL = QStringLiteral("ESO");
  f.CURSO = QStringLiteral("1");
  f.GRUPO = grupo;
  f.HORAS = horas;
  f.SESIONES = ses;
  f.CLAVE = QStringLiteral("AB");
  return f;
}

// Blanks after the code are dropped before day and hour are added, each right-aligned in two
// characters: day 5, hour 12 gives "AB 512". Reading a key back needs the length of the code,
// since the digits alone do not show where it ends.
TEST(ClaveHorario, KeyIsTheBareCodeWithDayAndHourInTwoCharactersEach) {
  EXPECT_EQ(ClaveDH("AB", 1, 1), "AB 1 1");
  EXPECT_EQ(ClaveDH("AB  ", 5, 12), "AB 512");
  const auto dh = tav::staff::DiaHoraDeClave("ABCD 720", 4);
  EXPECT_EQ(dh.Dia, 7);
  EXPECT_EQ(dh.Hora, 20);
}

// Each case: the cells of teacher AB, the options, the load rows expected, and the totals that
// must be non-zero (every other one must be 0).
struct CasoCarga {
  const char* nombre;
  QVector<CeldaHorario> celdas;
  OpcionesCalculo opciones;
  // Compared as a list, so the order counts too: rows stand in the order in which their subjects
  // first appear among the cells.
  QVector<FilaCarga> esperada;
  QMap<QString, double> totales;  // "CL1" (day 1), "TOTALL", "La", ...
};

// Keeps only the totals that are not zero, under their names, so that a case lists just what it
// expects and an unexpected total still makes the maps differ.
QMap<QString, double> noCeros(const tav::staff::TotalesHoras& t) {
  QMap<QString, double> m;
  // Day totals exist for six days only, index 0 being day 1, which is why a class on day 7 can
  // reach a bucket but no day total.
  for (int d = 0; d < 6; ++d) {
    if (t.CL[d]) m[QStringLiteral("CL%1").arg(d + 1)] = t.CL[d];
    if (t.CC[d]) m[QStringLiteral("CC%1").arg(d + 1)] = t.CC[d];
    if (t.OC[d]) m[QStringLiteral("OC%1").arg(d + 1)] = t.OC[d];
  }
  if (t.TOTALL) m["TOTALL"] = t.TOTALL;
  if (t.TOTALC) m["TOTALC"] = t.TOTALC;
  if (t.TOTALO) m["TOTALO"] = t.TOTALO;
  for (int b = 0; b < tav::staff::kCubetas; ++b)
    if (t.Cubetas[b]) m[tav::staff::kCamposCubetas[b]] = t.Cubetas[b];
  return m;
}

TEST(CalculaCarga, TimetablesGiveTheLoadRowsAndTotals) {
  const OpcionesCalculo ficha = OpcionesCalculo::Ficha(), imp = OpcionesCalculo::Importacion();
  // In the half-hour case MAT has cells of 1 and 0.5 on day 1: the load row reads 1.5 and CL1 is
  // 1.5. LEN adds one hour on each of days 2, 3 and 4, so TOTALL and La reach 4.5. With two
  // groups, the 2 hours appear in a row for A and another for B but enter the totals once. The
  // last two cases put the codes GG and DIR through both option sets: the import gives them to Ca
  // and Lg, the record gives GG to Lg and leaves DIR, of type O, without any total.
  const QVector<CasoCarga> casos = {
      {"two groups: load per group, totals once",
       {celda("AB", 1, 1, "MAT", "A,B", 2, "L", "DD")},
       ficha,
       {carga("MAT", "A", 2, "2"), carga("MAT", "B", 2, "2")},
       {{"CL1", 2}, {"TOTALL", 2}, {"La", 2}}},
      {"JD and B (not inside LAB: whole codes) are reductions, DD and LAB direct",
       {celda("AB", 1, 1, "JEF", "", 1, "L", "JD"), celda("AB", 2, 1, "MAT", "A", 1, "L", "DD"),
        celda("AB", 3, 1, "BIB", "", 1, "L", "B"), celda("AB", 4, 1, "LAB", "", 1, "L", "LAB")},
       ficha,
       {carga("JEF", "", 1, "1"), carga("MAT", "A", 1, "1"), carga("BIB", "", 1, "1"),
        carga("LAB", "", 1, "1")},
       {{"OC1", 1},
        {"OC3", 1},
        {"TOTALO", 2},
        {"Lc", 1},
        {"Le", 1},
        {"CL2", 1},
        {"CL4", 1},
        {"TOTALL", 2},
        {"La", 1},
        {"Cb", 1}}},
      {"a complementary guard",
       {celda("AB", 2, 3, "GUA", "", 1, "C", "G")},
       ficha,
       {carga("GUA", "", 1, "1")},
       {{"CC2", 1}, {"TOTALC", 1}, {"Ca", 1}}},
      {"Sunday feeds load and bucket, no day total",
       {celda("AB", 7, 1, "MAT", "A", 1, "L", "DD")},
       ficha,
       {carga("MAT", "A", 1, "1")},
       {{"La", 1}}},
      {"a free cell counts for nothing", {celda("AB", 1, 1, "", "A", 1, "L", "DD")}, ficha, {}, {}},
      {"half hours add 0.5 and mark the sign; three hours read 111",
       {celda("AB", 1, 1, "MAT", "A", 1, "L", "DD"), celda("AB", 1, 2, "MAT", "A", 0.5, "L", "DD"),
        celda("AB", 2, 1, "LEN", "A", 1, "L", "DD"), celda("AB", 3, 1, "LEN", "A", 1, "L", "DD"),
        celda("AB", 4, 1, "LEN", "A", 1, "L", "DD")},
       ficha,
       {carga("MAT", "A", 1.5, "10,5½"), carga("LEN", "A", 3, "111")},
       {{"CL1", 1.5}, {"CL2", 1}, {"CL3", 1}, {"CL4", 1}, {"TOTALL", 4.5}, {"La", 4.5}}},
      {"import: day totals by type alone, its own bucket codes",
       {celda("AB", 1, 1, "JEF", "", 1, "L", "JD"), celda("AB", 1, 2, "CAR", "", 1, "O", "DIR"),
        celda("AB", 2, 1, "GUA", "", 1, "C", "GG"), celda("AB", 2, 2, "GUB", "", 1, "C", "G"),
        celda("AB", 3, 1, "TUT", "", 1, "C", "TTA"), celda("AB", 3, 2, "REU", "", 1, "C", "RD")},
       imp,
       {carga("JEF", "", 1, "1"), carga("CAR", "", 1, "1"), carga("GUA", "", 1, "1"),
        carga("GUB", "", 1, "1"), carga("TUT", "", 1, "1"), carga("REU", "", 1, "1")},
       {{"CL1", 1},
        {"OC1", 1},
        {"CC2", 2},
        {"CC3", 2},
        {"TOTALL", 1},
        {"TOTALO", 1},
        {"TOTALC", 4},
        {"Lc", 1},
        {"Lg", 1},
        {"Ca", 1},
        {"Ce", 1},
        {"Cc", 1}}},
      {"the record's codes ignore the import's and a type O",
       {celda("AB", 1, 1, "GUA", "", 1, "C", "GG"), celda("AB", 1, 2, "CAR", "", 1, "O", "DIR")},
       ficha,
       {carga("GUA", "", 1, "1"), carga("CAR", "", 1, "1")},
       {{"CC1", 1}, {"TOTALC", 1}, {"Lg", 1}}},
  };
  for (const CasoCarga& c : casos) {
    // Adds the name of the case to a failure message; the assertions are the same for every case
    // and would not tell which one broke.
    SCOPED_TRACE(c.nombre);
    const auto r = CalculaCarga("AB", c.celdas, c.opciones);
    EXPECT_EQ(r.Carga, c.esperada);
    EXPECT_EQ(noCeros(r.Totales), c.totales);
  }
}

// One free cell already counts as a timetable, even though it yields no load. The difference
// matters to the recalculation of all teachers, where a teacher without timetable can keep his old
// totals.
TEST(CalculaCarga, ATimetableWithoutRowsIsToldApartFromAnEmptyOne) {
  EXPECT_TRUE(CalculaCarga("AB", {}).SinHorario);
  EXPECT_FALSE(CalculaCarga("AB", {celda("AB", 1, 1, "", "", 0, "", "")}).SinHorario);
}

// Three teachers on CLASPROF: AB and CD with 2 days × 3 hours, EF longer (2 × 5); each cell's
// subject names its teacher, day and hour so that a move shows.
class Horarios : public tavtest::Instalacion {
 protected:
  // Writes 6 rows for AB, 6 for CD and 10 for EF, 22 in all; the sizes expected in the tests are
  // built from these numbers. The subject is day followed by hour, "23" for day 2 and hour 3, and
  // the teacher shows only in the key.
  void SetUp() override {
    for (const char* t : {"CLASPROF", "PROFASIG", "PROFESOR"}) create(t);
    for (const auto& [c, horas] : {std::pair{"AB", 3}, {"CD", 3}, {"EF", 5}}) {
      row("PROFESOR", {{"CLAVE", c}, {"NOMBRE", QStringLiteral("PROF ") + c}});
      for (int d = 1; d <= 2; ++d)
        for (int h = 1; h <= horas; ++h) celdaFila(c, d, h, QStringLiteral("%1%2").arg(d).arg(h));
    }
  }
  // Writes one cell, free with 0 sessions when the subject is empty and of one session otherwise.
  // Values in mas replace the defaults, since they are inserted last.
  void celdaFila(const QString& c, int d, int h, const QString& asig, const QVariantMap& mas = {}) {
    QVariantMap m{{"CLAVE", c},
                  {"CLAVEDH", ClaveDH(c, d, h)},
                  {"ASIGNATURA", asig},
                  {"SESIONES", asig.isEmpty() ? 0.0 : 1.0}};
    m.insert(mas);
    row("CLASPROF", m);
  }
  // Key → subject of every row; fails on a repeated key.
  QMap<QString, QString> horario() {
    // A map would hide a duplicated key by overwriting it, so each key is checked before it is
    // stored. Shifting hours in the wrong order would show up here.
    QMap<QString, QString> m;
    for (const auto& r : rows("CLASPROF")) {
      EXPECT_FALSE(m.contains(r["CLAVEDH"].toString())) << r["CLAVEDH"].toString().toStdString();
      m[r["CLAVEDH"].toString()] = r["ASIGNATURA"].toString();
    }
    return m;
  }
  const QStringList todos{"AB", "CD", "EF"};
};

// The hour comes after the longest timetable, whoever is shown: every timetable then has the
// same hours, with none missing in the shorter ones.
TEST_F(Horarios, AddingAnHourGoesAfterTheLongestTimetableAndLeavesNoGaps) {
  // The size of the timetable on show, 2 days by 3 hours. The operation updates it in place, and
  // it jumps to 6 because EF already has 5 hours.
  Dimensiones d{2, 3};
  const auto antes = horario();
  EXPECT_EQ(tav::staff::AnadeHora(p.PathDatos, "AB", todos, d), ResultadoHora::Hecho);
  EXPECT_EQ(d.Horas, 6);
  EXPECT_EQ(d.Dias, 2);
  const auto despues = horario();
  EXPECT_EQ(despues.size(), antes.size() + 6 + 6 + 2);  // AB and CD get hours 4 to 6, EF hour 6
  for (const QString c : {"AB", "CD", "EF"})
    for (int dia = 1; dia <= 2; ++dia)
      for (int hora = 1; hora <= 6; ++hora) EXPECT_TRUE(despues.contains(ClaveDH(c, dia, hora)));
  // The added cells exist but are free, while EF keeps the subject it had at the same hour.
  EXPECT_EQ(despues.value("AB 1 4"), "");
  EXPECT_EQ(despues.value("EF 2 4"), "24");
}

// Starts with a teacher who has no cells at all, then adds an hour for that teacher together with
// AB, whose timetable has another shape.
TEST_F(Horarios, WithoutAnyRowsTheHourGoesOnFiveDays) {
  row("PROFESOR", {{"CLAVE", "GH"}});
  Dimensiones d{0, 0};
  tav::staff::AnadeHora(p.PathDatos, "GH", {"GH"}, d);
  EXPECT_EQ(d.Dias, 5);
  EXPECT_EQ(d.Horas, 1);
  const auto h = horario();
  for (int dia = 1; dia <= 5; ++dia) EXPECT_TRUE(h.contains(ClaveDH("GH", dia, 1)));
  // A teacher without rows beside others takes their shape.
  Dimensiones e{0, 0};
  // GH now has 5 days of 1 hour and AB 2 days of 3. The result takes the larger of each, 5 days
  // and 3 hours, and the new hour becomes the fourth. Both teachers are filled out to that shape.
  tav::staff::AnadeHora(p.PathDatos, "GH", {"GH", "AB"}, e);
  EXPECT_EQ(e.Dias, 5);
  EXPECT_EQ(e.Horas, 4);
  const auto g = horario();
  EXPECT_TRUE(g.contains("GH 3 4"));
  EXPECT_TRUE(g.contains("AB 5 4"));
  EXPECT_EQ(g.value("AB 1 1"), "11");  // the existing hours are untouched
}

// Opens a free hour 2 in all three timetables: hour 1 stays, and the old hours 2 and 3 become 3
// and 4.
TEST_F(Horarios, InsertingShiftsEveryTimetableWholeEvenALongerOne) {
  Dimensiones d{2, 3};
  EXPECT_EQ(tav::staff::InsertaHora(p.PathDatos, "AB", todos, 2, d), ResultadoHora::Hecho);
  // Reports the size for the teacher shown, 3 + 1, although EF now reaches hour 6.
  EXPECT_EQ(d.Horas, 4);
  const auto h = horario();
  for (const QString c : {"AB", "CD"}) {
    EXPECT_EQ(h.value(ClaveDH(c, 1, 1)), "11");
    EXPECT_EQ(h.value(ClaveDH(c, 1, 2)), "");
    EXPECT_EQ(h.value(ClaveDH(c, 1, 3)), "12");
    EXPECT_EQ(h.value(ClaveDH(c, 2, 4)), "23");
  }
  // EF's hours 2 … 5 move to 3 … 6: none is lost or doubled on the way.
  EXPECT_EQ(h.value("EF 1 2"), "");
  EXPECT_EQ(h.value("EF 1 6"), "15");
  EXPECT_EQ(h.value("EF 2 3"), "22");
  // The 22 original cells plus one free cell for each of 3 teachers on each of 2 days.
  EXPECT_EQ(h.size(), 6 + 6 + 10 + 6);
}

TEST_F(Horarios, RemovingAnHourDeletesItEverywhereAndRenumbersTheRest) {
  Dimensiones d{2, 5};
  // Takes no list of teachers: the hour goes from every timetable in the table. Old hour 3 becomes
  // 2, and each teacher loses one cell per day, which leaves 4, 4 and 8.
  tav::staff::EliminaHora(p.PathDatos, 2, d);
  EXPECT_EQ(d.Horas, 4);
  const auto h = horario();
  EXPECT_EQ(h.value("AB 1 2"), "13");
  EXPECT_FALSE(h.contains("AB 1 3"));
  EXPECT_EQ(h.value("EF 2 4"), "25");
  EXPECT_FALSE(h.contains("EF 2 5"));
  EXPECT_EQ(h.size(), 4 + 4 + 8);
}

TEST_F(Horarios, AtTheLimitOrWhenAnotherTimetableWouldOverflowNothingChanges) {
  // Brings EF to 20 hours on day 1 with free cells, which count towards the limit as much as
  // taught ones.
  for (int h = 6; h <= 20; ++h) celdaFila("EF", 1, h, "");
  const auto antes = horario();
  Dimensiones d{2, 3};
  // AB has only 3 hours and room to spare, but the insertion would push EF's hour 20 to 21. The
  // whole operation is refused and not just EF's part, and d stays as it was.
  EXPECT_EQ(tav::staff::InsertaHora(p.PathDatos, "AB", todos, 1, d), ResultadoHora::Desborde);
  EXPECT_EQ(d.Horas, 3);
  Dimensiones e{2, 20};
  // Here the timetable on show is itself at 20, which is reported with a different result from the
  // overflow of another teacher's.
  EXPECT_EQ(tav::staff::AnadeHora(p.PathDatos, "EF", todos, e), ResultadoHora::Limite);
  EXPECT_EQ(e.Horas, 20);
  EXPECT_EQ(horario(), antes);
}

TEST_F(Horarios, AnHourOperationOnATableInUseElsewhereChangesNothing) {
  const auto antes = horario();
  // Another handle, even a shared one, is enough to stop the operation, which needs the table to
  // itself. It throws before moving any row.
  auto otro = tav::dbf::Table::open(path("CLASPROF"), {tav::dbf::OpenMode::Shared});
  Dimensiones d{2, 3};
  EXPECT_THROW(tav::staff::EliminaHora(p.PathDatos, 1, d), tav::dbf::DbfError);
  otro.reset();
  EXPECT_EQ(horario(), antes);
}

TEST_F(Horarios, TheFormSizesFromTheFirstTeacherInKeyOrderWithItsLongClasses) {
  // AA sorts before AB and so decides the size. Its only class starts at hour 5 and lasts two
  // sessions, so it ends in hour 6, and with day 1 alone in use the form gets 1 day by 6 hours.
  celdaFila("AA", 1, 5, "X", {{"SESIONES", 2.0}});
  const Dimensiones d = tav::staff::DimensionesIniciales(p.PathDatos);
  EXPECT_EQ(d.Dias, 1);
  EXPECT_EQ(d.Horas, 6);
}

TEST_F(Horarios, TheSubstituteTakesTheTimetableCellByCellAndTheLoad) {
  // AB replaces EF: AB's cells at EF's day and hour take EF's, free ones included.
  celdaFila("EF", 1, 6, "", {{"TIPO", "L"}});
  // EF's load has two rows, and one of them has the same subject and group as the row AB already
  // holds with 1 hour.
  row("PROFASIG", {{"CLAVE", "EF"},
                   {"ASIGNATURA", "MAT"},
                   {"GRUPO", "A"},
                   {"HORAS", 4.0},
                   {"SESIONES", "1111"}});
  row("PROFASIG", {{"CLAVE", "EF"}, {"ASIGNATURA", "LEN"}, {"GRUPO", "B"}, {"HORAS", 2.0}});
  row("PROFASIG", {{"CLAVE", "AB"}, {"ASIGNATURA", "MAT"}, {"GRUPO", "A"}, {"HORAS", 1.0}});
  // The one who receives comes first and the one replaced second; swapping them would overwrite
  // the wrong timetable.
  tav::staff::CopiaHorarioSustituto(p.PathDatos, "AB", "EF");
  const auto h = horario();
  EXPECT_EQ(h.value("AB 1 1"), "11");
  EXPECT_EQ(h.value("AB 2 5"), "25");
  EXPECT_EQ(h.value("AB 1 6"), "");
  // CD keeps 6 cells, AB ends with 5 on day 2 and 6 on day 1, and EF still has its own 11: the
  // timetable is copied, not moved.
  EXPECT_EQ(h.size(), 6 + 5 + 6 + 11);  // AB gains EF's hours 4 to 6
  QStringList cargaAB;
  for (const auto& r : rows("PROFASIG"))
    if (r["CLAVE"] == "AB")
      cargaAB << r["ASIGNATURA"].toString() + r["GRUPO"].toString() + "=" +
                     QString::number(r["HORAS"].toDouble());
  // AB's former load is replaced, not added to: MAT for group A reads 4, neither 5 nor two
  // separate rows.
  EXPECT_EQ(cargaAB, QStringList({"MATA=4", "LENB=2"}));
  // The copy leaves no pending job behind once it has finished, so the next start has nothing to
  // repeat.
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(Horarios, DeletingATeacherTakesHisLoadAndTimetableOnly) {
  row("PROFASIG", {{"CLAVE", "AB"}, {"ASIGNATURA", "MAT"}});
  row("PROFASIG", {{"CLAVE", "CD"}, {"ASIGNATURA", "MAT"}});
  tav::staff::BorraHorarioYCarga(p.PathDatos, "AB");
  EXPECT_EQ(column("PROFASIG", "CLAVE"), QStringList{"CD"});
  EXPECT_FALSE(column("CLASPROF", "CLAVE").contains("AB"));
  // The 6 cells of CD and the 10 of EF.
  EXPECT_EQ(column("CLASPROF", "CLAVE").size(), 16);
}

// Recalculates a single teacher, the one the dataset stands on, and checks that another teacher's
// load survives.
TEST_F(Horarios, RecalculatingWritesTheLoadAndTheTeacherRow) {
  celdaFila("AB", 3, 1, "GUA", {{"TIPO", "C"}, {"GRUPODOC", "G"}});
  row("PROFASIG", {{"CLAVE", "AB"}, {"ASIGNATURA", "OLD"}});
  row("PROFASIG", {{"CLAVE", "CD"}, {"ASIGNATURA", "KEEP"}});
  tav::data::TableDataset profesor(&p.Bases);
  profesor.setDatabaseName("TavDatos");
  profesor.setTableName("PROFESOR");
  profesor.setTagName("CLAVE");
  profesor.open();
  // The calculation works on the current record, so the dataset must be on AB first; the search
  // uses the CLAVE index chosen above.
  ASSERT_TRUE(profesor.findKey("AB"));
  tav::staff::CalcularHoras(p, profesor);
  // OLD is gone and AB has one row per subject, since the load is rebuilt from the timetable and
  // not amended. KEEP belongs to CD.
  EXPECT_EQ(column("PROFASIG", "ASIGNATURA"),
            QStringList({"KEEP", "11", "12", "13", "21", "22", "23", "GUA"}));
  const auto ab = rows("PROFESOR").at(0);
  // The guard is on day 3 with type C, so its hour goes to Wednesday's complementary column, to
  // the complementary total and to Ca.
  EXPECT_DOUBLE_EQ(ab["MIERCOLCC"].toDouble(), 1);
  EXPECT_DOUBLE_EQ(ab["TOTALC"].toDouble(), 1);
  EXPECT_DOUBLE_EQ(ab["Ca"].toDouble(), 1);
  EXPECT_DOUBLE_EQ(ab["TOTALL"].toDouble(), 0);  // the other cells have no type
}

TEST_F(Horarios, RecalculatingOnAReadOnlyRecordFailsBeforeAnyChange) {
  row("PROFASIG", {{"CLAVE", "AB"}, {"ASIGNATURA", "OLD"}});
  tav::data::TableDataset profesor(&p.Bases);
  profesor.setDatabaseName("TavDatos");
  profesor.setTableName("PROFESOR");
  // A recalculation writes both the load and the teacher's record. With the record locked, the
  // load must not be replaced either, or the two would disagree.
  profesor.setReadOnly(true);
  profesor.open();
  EXPECT_ANY_THROW(tav::staff::CalcularHoras(p, profesor));
  EXPECT_EQ(column("PROFASIG", "ASIGNATURA"), QStringList{"OLD"});
}

// GH has a total of 7 but no cells. The import options leave such a teacher alone, while the
// record's options write the result of an empty timetable, 0.
TEST_F(Horarios, EveryTeacherRecalculatedTheImportWayKeepsTheTotalsOfOneWithoutTimetable) {
  row("PROFESOR", {{"CLAVE", "GH"}, {"TOTALL", 7.0}});
  tav::staff::CalcularHorasTodos(p.PathDatos, OpcionesCalculo::Importacion());
  EXPECT_DOUBLE_EQ(rows("PROFESOR").at(3)["TOTALL"].toDouble(), 7);
  tav::staff::CalcularHorasTodos(p.PathDatos, OpcionesCalculo::Ficha());
  EXPECT_DOUBLE_EQ(rows("PROFESOR").at(3)["TOTALL"].toDouble(), 0);
  // Still 22 after two runs in a row: each run replaces the load of the one before instead of
  // adding to it.
  EXPECT_EQ(rows("PROFASIG").size(), 6 + 6 + 10);  // one row per subject code in the fixture
}

TEST_F(Horarios, EmptyTimetableIsMadeOnceForANewTeacher) {
  tav::data::TableDataset clases(&p.Bases);
  clases.setDatabaseName("TavDatos");
  clases.setTableName("CLASPROF");
  clases.open();
  // Returns how many cells it wrote, 2 × 3 = 6. A second call finds the timetable there and writes
  // none, and an empty code creates nothing.
  EXPECT_EQ(tav::staff::CreaHorarioVacio(clases, "GH", {2, 3}), 6);
  EXPECT_EQ(tav::staff::CreaHorarioVacio(clases, "GH", {2, 3}), 0);
  EXPECT_EQ(tav::staff::CreaHorarioVacio(clases, "", {2, 3}), 0);
  EXPECT_TRUE(horario().contains("GH 2 3"));
}

TEST_F(Horarios, AnInterruptedSubstituteCopyIsFinishedAtTheNextStart) {
  // Comes before the pending work is resumed, because the job is stored only by name and arguments
  // and something must be registered that knows how to carry it out.
  tav::staff::registrarFormularios(p.Formularios);
  {
    // Leaves the trace of a copy that was announced and never done. The arguments are in the order
    // of the real call, the receiving teacher first.
    tav::common::TrabajoPendiente cortado(p.PathDatos, "CopiaHorarioSustituto", {"AB", "EF"});
  }  // no Terminado: a kill before the copy
  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  // AB's own timetable stops at hour 3, so a subject at hour 5 can only have come from EF through
  // the resumed copy.
  EXPECT_EQ(horario().value("AB 2 5"), "25");
}

}  // namespace
