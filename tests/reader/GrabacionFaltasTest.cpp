/*
 * Checks how the marks read from an absence sheet become rows of FALTASA. Each test builds a page
 * with hoja() and marcas(), gives it to SaveAbsenceRows together with the school year's calendar,
 * and compares the stored rows, as text from faltas(), and the summary of what was kept out. The
 * calendar is made from the data folder, so its holidays must be in place before curso() is
 * called. The sheet carries no group of its own: it is found through the pupils on its rows, and
 * the subject column is then counted among that group's subjects.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "Instalacion.h"
#include "reader/GrabacionFaltas.h"
#include "reader/TDM.h"

using namespace tav::reader;
using tav::common::CalendarioLectivo;

namespace {

// The school year 2027-28: ESO 1 lists MAT, ING, LEN and HIS; group A takes MAT, LEN and HIS, so
// its sheet's subject columns are MAT (0), LEN (1) and HIS (2); group B takes ING.
class GrabacionFaltas : public tavtest::Instalacion {
 protected:
  // The order of the ASIGCUR rows is the order of the sheet's columns. A subject has a column if
  // some pupil of the group takes it, so HIS is in group A just because of 1002, and taking it
  // from him would shift what column 2 means.
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ASIGCUR", "ALUMNOT", "NOTAS", "NOLECT", "FALTASA"})
      create(QString::fromLatin1(t));
    for (const char* a : {"MAT", "ING", "LEN", "HIS"})
      row(QStringLiteral("ASIGCUR"), {{"NIV_CUR", "ESO1"}, {"CODASIG", a}});
    alumno("42", "A", "PEREZ", {"MAT", "LEN"});
    alumno("1002", "A", "ROJO", {"MAT", "LEN", "HIS"});
    alumno("1003", "A", "SANZ", {"MAT"});
    alumno("2001", "B", "ALBA", {"MAT", "ING", "LEN"});
    // Christmas holidays
    row(QStringLiteral("NOLECT"),
        {{"DESDENL", QDate(2027, 12, 23)}, {"HASTANL", QDate(2028, 1, 7)}, {"TEXTONL", "Navidad"}});
  }
  // The group code is padded inside TNCG, giving "DESO  1  A " for group A, and TNCGAAN puts the
  // surname and name after it. One ALUMASG row per subject says what the pupil takes.
  void alumno(const QString& exped, const QString& grupo, const QString& apellido,
              const QStringList& asignaturas) {
    const QString tncg = QStringLiteral("DESO  1  ") + grupo.leftJustified(2);
    row(QStringLiteral("ALUMNOS"), {{"EXPED", exped},
                                    {"TURNO", "D"},
                                    {"NIVEL", "ESO"},
                                    {"CURSO", "1"},
                                    {"GRUPO", grupo},
                                    {"APELLIDO1", apellido},
                                    {"NOMBRE", "ANA"},
                                    {"TNCG", tncg},
                                    {"TNCGAAN", tncg + apellido + "ANA"}});
    for (const QString& a : asignaturas)
      row(QStringLiteral("ALUMASG"), {{"EXPED", exped}, {"ASIG", a}});
  }
  // Defaults to the year that starts in 2027, with no teaching at weekends. The result is built on
  // each call, so a test that changes the holidays has to call this afterwards.
  CursoFaltas curso(int ano = 2027, bool sabado = false, bool domingo = false) const {
    return CursoDeFaltas(ano, sabado, domingo, p.PathDatos);
  }
  // An existing FALTASA row.
  void falta(const QString& exped, const QDate& dia, const QString& asig, int n,
             bool justificada = false) {
    // EXPEDDIA is the record number padded to six places plus the date, "42    20271004". It must
    // match what the saving code builds, or the stored row would not be found and a second one
    // would be added.
    row(QStringLiteral("FALTASA"), {{"EXPED", exped},
                                    {"DIA", dia},
                                    {"EXPEDDIA", exped.leftJustified(6) + dia.toString("yyyyMMdd")},
                                    {"ASIG", asig},
                                    {"FALTA", n},
                                    {"JUSTIFICAD", justificada}});
  }
  // The rows of FALTASA, sorted, each as "EXPEDDIA ASIG F<FALTA> <R><E><J><D>" with a dash for a
  // false mark; EXPED and DIA are checked against the key.
  QStringList faltas() const {
    QStringList out;
    for (const QVariantMap& f : rows(QStringLiteral("FALTASA"))) {
      const QString clave = f.value("EXPEDDIA").toString();
      EXPECT_EQ(f.value("EXPED").toString(), clave.left(6).trimmed()) << clave.toStdString();
      EXPECT_EQ(f.value("DIA").toDate().toString("yyyyMMdd"), clave.mid(6)) << clave.toStdString();
      const auto marca = [&](const char* campo, char letra) {
        return f.value(campo).toBool() ? QChar::fromLatin1(letra) : QLatin1Char('-');
      };
      out << QStringLiteral("%1 %2 F%3 %4%5%6%7")
                 .arg(clave, f.value("ASIG").toString(), f.value("FALTA").toString())
                 .arg(marca("RETRASO", 'R'), marca("EXPULSION", 'E'), marca("JUSTIFICAD", 'J'),
                      marca("DOCUMENTO", 'D'));
    }
    // Sorted so that the tests depend on which rows exist and not on the order in which they were
    // added.
    out.sort();
    return out;
  }
};

// A row's marks: "1" at each position given.
QString marcas(std::initializer_list<int> posiciones) {
  // Positions count from zero and must be below kMarcasFaltas, the length of a row's marks; the
  // rest stay blank.
  QString m(kMarcasFaltas, QLatin1Char(' '));
  for (int p : posiciones) m[p] = QLatin1Char('1');
  return m;
}

// The fourth argument means the type of mark on a monthly sheet and the fortnight on the other two
// models. The column defaults to 1, which is LEN for group A. Lines are numbered from 1 in the
// order given, and the summaries name rows by that number.
HojaFaltasLeida hoja(ModeloFaltas modelo, int mes, int tipoOQuincena,
                     std::vector<std::pair<int, QString>> filas, int columna = 1) {
  HojaFaltasLeida h;
  h.Mes = mes;
  h.Modelo = modelo;
  (modelo == ModeloFaltas::Mensual ? h.Tipo : h.Quincena) = tipoOQuincena;
  h.ColumnaAsignatura = columna;
  for (auto& [exped, m] : filas) {
    AbsencePageRow f;
    f.Linea = int(h.Filas.size()) + 1;
    f.Expediente = exped;
    f.Marcas = m;
    h.Filas.push_back(f);
  }
  return h;
}

}  // namespace

// Runs each kind of sheet over a table with known rows and compares the whole table afterwards, so
// a row changed by mistake fails as well as one that is missing.
TEST_F(GrabacionFaltas, CadaMarcaDaSuFilaDeFaltas) {
  using M = ModeloFaltas;
  struct Caso {
    const char* que;
    HojaFaltasLeida hoja;
    // Each entry is a row of pupil 42: day, subject, FALTA and whether it is justified.
    std::vector<std::tuple<QDate, QString, int, bool>> antes;  // rows already stored
    QStringList despues;
  };
  // On a monthly sheet position n is day n + 1, and types 0 to 3 are F, R, E and J. The other
  // models have three cells a day: position 10 is cell 1 of day 10 / 3 + 1 = 4, and in the second
  // fortnight 45 is cell 0 of day 16 + 15 = 31. With letters the cells are absence, lateness and
  // expulsion; in the numeric model they weigh 1, 2 and 4, so 9 and 11 give day 4 a value of 5.
  const Caso casos[] = {
      {"monthly F: days 4 and 5 of October of the school year's first year",
       hoja(M::Mensual, 10, 0, {{42, marcas({3, 4})}}),
       {},
       {"42    20271004 LEN F1 ----", "42    20271005 LEN F1 ----"}},
      {"monthly J: an existing absence keeps its FALTA, a new day records one",
       hoja(M::Mensual, 10, 3, {{42, marcas({3, 4})}}),
       {{QDate(2027, 10, 4), "LEN", 2, false}},
       {"42    20271004 LEN F2 --J-", "42    20271005 LEN F1 --J-"}},
      {"monthly F over a justified absence: FALTA 1 whatever it was",
       hoja(M::Mensual, 10, 0, {{42, marcas({3})}}),
       {{QDate(2027, 10, 4), "LEN", 3, true}},
       {"42    20271004 LEN F1 --J-"}},
      {"monthly R and E add rows without absence",
       hoja(M::Mensual, 10, 1, {{42, marcas({3})}}),
       {},
       {"42    20271004 LEN F0 R---"}},
      {"monthly E",
       hoja(M::Mensual, 10, 2, {{42, marcas({3})}}),
       {},
       {"42    20271004 LEN F0 -E--"}},
      {"another subject's row and a row without subject are left alone",
       hoja(M::Mensual, 10, 0, {{42, marcas({3})}}),
       {{QDate(2027, 10, 4), "", 4, false}, {QDate(2027, 10, 4), "MAT", 2, false}},
       {"42    20271004  F4 ----", "42    20271004 LEN F1 ----", "42    20271004 MAT F2 ----"}},
      {"June is of the school year's second year, September of its first",
       hoja(M::Mensual, 6, 0, {{42, marcas({4})}}),
       {},
       {"42    20280605 LEN F1 ----"}},
      {"September",
       hoja(M::Mensual, 9, 0, {{42, marcas({5})}}),
       {},
       {"42    20270906 LEN F1 ----"}},
      {"letters: absence and lateness of one day make one row; expulsion the next day",
       hoja(M::Letras, 10, 0, {{42, marcas({9, 10, 14})}}),
       {},
       {"42    20271004 LEN F1 R---", "42    20271005 LEN F0 -E--"}},
      {"letters, second fortnight: the first column is day 16, the last day 31",
       hoja(M::Letras, 3, 1, {{42, marcas({0, 45})}}),
       {},
       {"42    20280316 LEN F1 ----", "42    20280331 LEN F1 ----"}},
      {"numeric: weights 1 and 4 give 5, all three 7, a lone 2 replaces the old value",
       hoja(M::Numerico, 10, 0, {{42, marcas({9, 11, 12, 13, 14, 19})}}),
       {{QDate(2027, 10, 7), "LEN", 5, false}},
       {"42    20271004 LEN F5 ----", "42    20271005 LEN F7 ----", "42    20271007 LEN F2 ----"}},
      {"numeric, second fortnight: a day left blank keeps its stored value",
       hoja(M::Numerico, 3, 1, {{42, marcas({0})}}),
       {{QDate(2028, 3, 17), "LEN", 3, false}},
       {"42    20280316 LEN F1 ----", "42    20280317 LEN F3 ----"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // The table is made again for each case, before the TDM that will work on it.
    tav::dbf::Table::remove(path(QStringLiteral("FALTASA")));
    create(QStringLiteral("FALTASA"));
    for (const auto& [dia, asig, n, j] : c.antes) falta(QStringLiteral("42"), dia, asig, n, j);
    TDM dm(&p.Bases);
    const ResumenFaltas r = SaveAbsenceRows(dm, c.hoja, curso());
    EXPECT_EQ(faltas(), c.despues);
    // This counts rows of the sheet, not rows of FALTASA: one pupil with two days marked still
    // gives 1. With nothing refused the summary is empty, so there is nothing to tell the user.
    EXPECT_EQ(r.FilasGrabadas, 1);
    EXPECT_TRUE(r.Rechazadas.empty());
    EXPECT_TRUE(TextoResumenFaltas(r).isEmpty()) << TextoResumenFaltas(r).toStdString();
  }
}

// Reading a sheet again must find the rows already there by pupil, day and subject and write over
// them. Pupil 42 gives two rows, days 4 and 5, and 1002 one; the second time the counters are the
// same, as they count what was written and not what was new.
TEST_F(GrabacionFaltas, UnaHojaLeidaDosVecesDejaLasMismasFilas) {
  TDM dm(&p.Bases);
  const HojaFaltasLeida letras =
      hoja(ModeloFaltas::Letras, 10, 0, {{42, marcas({9, 10, 14})}, {1002, marcas({12})}});
  SaveAbsenceRows(dm, letras, curso());
  const QStringList primera = faltas();
  ASSERT_EQ(primera.size(), 3);
  const ResumenFaltas r = SaveAbsenceRows(dm, letras, curso());
  EXPECT_EQ(faltas(), primera);
  EXPECT_EQ(r.DiasGrabados, 3);
  EXPECT_EQ(r.FilasGrabadas, 2);
}

TEST_F(GrabacionFaltas, SoloSeGrabanLosDiasQueExistenYSonLectivos) {
  struct Caso {
    int ano, mes, dia;
    bool sabado, domingo;
    DiaFalta esperado;
  };
  // The first number is the year in which the school year starts, so January to April fall in the
  // next one: 2027 with month 2 is February 2028. Existence is decided apart from teaching: 31
  // November is refused as nonexistent even with both weekend days taught.
  const Caso casos[] = {
      {2027, 10, 4, false, false, DiaFalta::Lectivo},      // a Monday
      {2027, 10, 2, false, false, DiaFalta::NoLectivo},    // a Saturday
      {2027, 10, 2, true, false, DiaFalta::Lectivo},       // Saturdays taught
      {2027, 10, 3, true, false, DiaFalta::NoLectivo},     // a Sunday
      {2027, 10, 3, false, true, DiaFalta::Lectivo},       // Sundays taught
      {2027, 12, 23, false, false, DiaFalta::NoLectivo},   // first day of the holidays
      {2027, 1, 7, false, false, DiaFalta::NoLectivo},     // their last day, in 2028
      {2027, 1, 10, false, false, DiaFalta::Lectivo},      // the Monday after
      {2027, 2, 29, false, false, DiaFalta::Lectivo},      // 2028 is a leap year
      {2099, 2, 29, false, false, DiaFalta::Inexistente},  // 2100 is not
      {2027, 4, 31, false, false, DiaFalta::Inexistente},  // April has 30 days
      {2027, 11, 31, true, true, DiaFalta::Inexistente},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1/%2 of %3").arg(c.dia).arg(c.mes).arg(c.ano).toStdString());
    EXPECT_EQ(IsValidAbsenceDate(curso(c.ano, c.sabado, c.domingo), c.mes, c.dia), c.esperado);
  }

  // On a sheet: the days refused are named at the end of the page and get no row.
  TDM dm(&p.Bases);
  // Positions 2, 3, 29 and 30 are days 3, 4, 30 and 31. The two bad days go to separate lists,
  // since the user is told a different reason for each, and they do not stop the good days of the
  // same row.
  ResumenFaltas r =
      SaveAbsenceRows(dm, hoja(ModeloFaltas::Mensual, 4, 0, {{42, marcas({2, 3, 29, 30})}}),
                      curso());  // April 2028: 3 Monday, 4 Tuesday, 30 Sunday, 31
  EXPECT_EQ(faltas(), (QStringList{"42    20280403 LEN F1 ----", "42    20280404 LEN F1 ----"}));
  EXPECT_EQ(r.DiasGrabados, 2);
  EXPECT_EQ(r.DiasNoLectivos, (std::set<int>{30}));
  EXPECT_EQ(r.DiasInexistentes, (std::set<int>{31}));
  const QString texto = TextoResumenFaltas(r);
  EXPECT_TRUE(texto.contains(QStringLiteral("días no lectivos: 30."))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("días que no tiene el mes: 31.")))
      << texto.toStdString();
}

// A school that never entered its holidays has no NOLECT table: its year has no holidays, and
// its sheets are read and written like any other.
TEST_F(GrabacionFaltas, SinTablaDeDiasNoLectivosElCursoNoTieneVacaciones) {
  // Removed before curso() reads the holidays. Weekends do not depend on this table, so Saturday
  // the 25th is still refused.
  ASSERT_TRUE(QFile::remove(path(QStringLiteral("NOLECT"))));
  const CursoFaltas c = curso();
  EXPECT_EQ(IsValidAbsenceDate(c, 12, 23), DiaFalta::Lectivo);    // a Thursday
  EXPECT_EQ(IsValidAbsenceDate(c, 12, 25), DiaFalta::NoLectivo);  // still a Saturday
  TDM dm(&p.Bases);
  const ResumenFaltas r =
      SaveAbsenceRows(dm, hoja(ModeloFaltas::Mensual, 12, 0, {{42, marcas({22})}}), c);
  EXPECT_EQ(r.DiasGrabados, 1);
  EXPECT_EQ(faltas(), QStringList{"42    20271223 LEN F1 ----"});
}

// Each refused row fails for a different reason, and the rows around it are still written. The
// sheet's group is A, taken from 1002, because 999 is no pupil.
TEST_F(GrabacionFaltas, LasFilasQueNoSonDelGrupoONoSeLeenQuedanFuera) {
  // The first row's pupil has left: the group is that of the next pupil found.
  const HojaFaltasLeida h = hoja(ModeloFaltas::Mensual, 10, 0,
                                 {{999, marcas({3})},
                                  {1002, marcas({3})},
                                  {2001, marcas({3})},  // group B
                                  {-1, marcas({3})},    // a digit not read
                                  {1003, marcas({3})},  // does not take LEN
                                  {42, marcas({4})}});
  TDM dm(&p.Bases);
  ResumenFaltas r = SaveAbsenceRows(dm, h, curso());
  EXPECT_EQ(faltas(), (QStringList{"1002  20271004 LEN F1 ----", "42    20271005 LEN F1 ----"}));
  EXPECT_EQ(r.FilasGrabadas, 2);
  EXPECT_EQ(r.DiasGrabados, 2);
  std::vector<std::pair<int, int>> fuera;  // line, record number
  for (const LineaRechazada& l : r.Rechazadas) fuera.emplace_back(l.Linea, l.Expediente);
  // The refusals keep the order of the sheet and the number as read, with -1 for one that could
  // not be read; the text then says "ilegible" instead of a number.
  EXPECT_EQ(fuera, (std::vector<std::pair<int, int>>{{1, 999}, {3, 2001}, {4, -1}, {5, 1003}}));
  const QString texto = TextoResumenFaltas(r);
  for (const char* linea :
       {"Línea 1, expediente 999: no hay ningún alumno con ese expediente.",
        "Línea 3, expediente 2001: el alumno no es del grupo de la hoja.",
        "Línea 4, expediente ilegible: el número de expediente no se lee con seguridad.",
        "Línea 5, expediente 1003: el alumno no cursa LEN."})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(linea))) << texto.toStdString();

  // A column beyond the group's three subjects names none: nothing is written.
  r = SaveAbsenceRows(dm, hoja(ModeloFaltas::Mensual, 10, 0, {{42, marcas({7})}}, 3), curso());
  ASSERT_EQ(r.Rechazadas.size(), 1u);
  EXPECT_EQ(
      r.Rechazadas[0].Motivo,
      QStringLiteral("la columna de asignatura marcada no es de ninguna asignatura del grupo"));
  // No row names a pupil of the school.
  r = SaveAbsenceRows(dm, hoja(ModeloFaltas::Mensual, 10, 0, {{7, marcas({7})}, {8, marcas({7})}}),
                      curso());
  EXPECT_EQ(r.Rechazadas.size(), 2u);
  // Still the two rows of the first page: neither of the later ones wrote anything.
  EXPECT_EQ(faltas().size(), 2);
}

// The rights are two optional functions, one for the group and one for the subject. One left empty
// sets no limit, which is why the last save, with no rights given, goes through.
TEST_F(GrabacionFaltas, SeAplicanLosDerechosDelUsuario) {
  const HojaFaltasLeida h =
      hoja(ModeloFaltas::Mensual, 10, 0, {{42, marcas({3})}, {1002, marcas({3})}}, 2);  // HIS
  DerechosNotas derechos;
  derechos.grupo = [](const QString& t, const QString& n, const QString& c, const QString& g) {
    // Returns false for group A of ESO 1, so both rows of the sheet are refused for the same
    // reason, before it matters that 42 does not take HIS.
    return !(t == "D" && n == "ESO" && c == "1" && g == "A");
  };
  TDM dm(&p.Bases);
  ResumenFaltas r = SaveAbsenceRows(dm, h, curso(), derechos);
  EXPECT_TRUE(faltas().isEmpty());
  ASSERT_EQ(r.Rechazadas.size(), 2u);
  EXPECT_EQ(r.Rechazadas[1].Motivo,
            QStringLiteral("no está autorizado a modificar faltas de este grupo"));

  // Clearing the group's function leaves the subject's as the only limit, so the reasons checked
  // next can come from nowhere else.
  derechos.grupo = nullptr;
  derechos.asignatura = [](const QString&, const QString&, const QString&, const QString&,
                           const QString& a) { return a != "HIS"; };
  r = SaveAbsenceRows(dm, h, curso(), derechos);
  EXPECT_TRUE(faltas().isEmpty());
  ASSERT_EQ(r.Rechazadas.size(), 2u);
  // 42 does not take HIS; 1002 does, but may not be handled by this user.
  EXPECT_EQ(r.Rechazadas[0].Motivo, QStringLiteral("el alumno no cursa HIS"));
  EXPECT_EQ(r.Rechazadas[1].Motivo, QStringLiteral("no está autorizado a modificar faltas de HIS"));

  // Even without limits there is one row: 42 is left out because he does not take the subject.
  r = SaveAbsenceRows(dm, h, curso());
  EXPECT_EQ(faltas(), (QStringList{"1002  20271004 HIS F1 ----"}));
}

// A cell read with a doubt keeps its whole day out (on a fortnightly sheet the day's three cells
// make one entry); the other days of the row are written, and the days kept out are named.
TEST_F(GrabacionFaltas, LosDiasLeidosConDudaNoSeGraban) {
  using M = ModeloFaltas;
  struct Caso {
    const char* que;
    HojaFaltasLeida hoja;
    std::vector<int> dudosas;
    QStringList despues;
    std::set<int> fuera;
  };
  // The doubtful cells are positions like the marks. With letters, 9 and 10 are marked and 11 is
  // in doubt: all three belong to day 4, which is dropped whole, while 12 is day 5 and is written.
  // In the last case position 1 is 2 October, a Saturday, where nothing would be written anyway.
  const Caso casos[] = {
      {"monthly: day 5 in doubt, day 4 marked",
       hoja(M::Mensual, 10, 0, {{42, marcas({3})}}),
       {4},
       {"42    20271004 LEN F1 ----"},
       {5}},
      {"letters: absence and lateness marked, expulsion in doubt: nothing of that day",
       hoja(M::Letras, 10, 0, {{42, marcas({9, 10, 12})}}),
       {11},
       {"42    20271005 LEN F1 ----"},
       {4}},
      {"numeric, second fortnight: weight 4 of day 17 in doubt, its weight 1 not written",
       hoja(M::Numerico, 3, 1, {{42, marcas({0, 3})}}),
       {5},
       {"42    20280316 LEN F1 ----"},
       {17}},
      {"a doubt on a Saturday is no school day: nothing to tell",
       hoja(M::Mensual, 10, 0, {{42, marcas({3})}}),
       {1},
       {"42    20271004 LEN F1 ----"},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    tav::dbf::Table::remove(path(QStringLiteral("FALTASA")));
    create(QStringLiteral("FALTASA"));
    HojaFaltasLeida h = c.hoja;
    // The cases are const, so the doubts go into a copy of the page. Each of these pages has a
    // single row, hence the index 0.
    h.Filas[0].Dudosas = c.dudosas;
    TDM dm(&p.Bases);
    const ResumenFaltas r = SaveAbsenceRows(dm, h, curso());
    EXPECT_EQ(faltas(), c.despues);
    // A row with a day kept out still counts as written, because its other day was stored.
    EXPECT_EQ(r.FilasGrabadas, 1);
    if (c.fuera.empty()) {
      EXPECT_TRUE(r.Dudosos.empty());
      EXPECT_TRUE(TextoResumenFaltas(r).isEmpty()) << TextoResumenFaltas(r).toStdString();
      continue;
    }
    ASSERT_EQ(r.Dudosos.size(), 1u);
    EXPECT_EQ(r.Dudosos[0].Linea, 1);
    EXPECT_EQ(r.Dudosos[0].Expediente, 42);
    // These are days of the month, not positions: in the numeric case the doubt at position 5 is
    // reported as day 17.
    EXPECT_EQ(r.Dudosos[0].Dias, c.fuera);
    const QString texto = TextoResumenFaltas(r);
    EXPECT_TRUE(
        texto.contains(QStringLiteral("Línea 1, expediente 42: día %1.").arg(*c.fuera.begin())))
        << texto.toStdString();
  }
}

// A row with nothing marked has nothing to lose: whoever its pupil is (of another group, not
// taking the subject, unknown, unreadable) it is not listed among the rows kept out.
TEST_F(GrabacionFaltas, UnaFilaSinMarcasNoSeDaPorPerdida) {
  // As long as a real row of marks, but blank throughout, so what differs from a marked row is the
  // content and not the length.
  const QString nada(kMarcasFaltas, QLatin1Char(' '));
  const HojaFaltasLeida h = hoja(ModeloFaltas::Mensual, 10, 0,
                                 {{1003, nada},
                                  {2001, nada},
                                  {999, nada},
                                  {-1, nada},
                                  {42, marcas({3})},
                                  {1003, marcas({4})}});
  TDM dm(&p.Bases);
  const ResumenFaltas r = SaveAbsenceRows(dm, h, curso());
  EXPECT_EQ(faltas(), (QStringList{"42    20271004 LEN F1 ----"}));
  ASSERT_EQ(r.Rechazadas.size(), 1u);
  EXPECT_EQ(r.Rechazadas[0].Linea, 6);
}
