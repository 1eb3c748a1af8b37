// The checks of absences, observations and discipline, each on a few rows holding exactly the
// faults it must find.
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "exchange/Chequeos.h"

namespace {

using tav::common::FolderKind;
using namespace tav::exchange;

class ChequeosFaltas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "FALTASA", "ALUMOBS", "DISCIPLI", "EXPEDIEN", "NOLECT"})
      create(QString::fromLatin1(t));
    r.Bases = &p.Bases;
    r.IdCentro = QStringLiteral("A");
    r.Ano = 2025;
  }
  void alumno(const QString& exped) {
    row(QStringLiteral("ALUMNOS"), {{"EXPED", exped}, {"NOMBRE", "N" + exped}, {"APELLIDO1", "A" + exped}});
  }
  // An absence; `clave` empty builds EXPEDDIA from the pupil and the day.
  void falta(const QString& exped, const QDate& dia, const QString& asig, const QString& clave = {}) {
    row(QStringLiteral("FALTASA"),
        {{"EXPED", exped},
         {"DIA", dia},
         {"ASIG", asig},
         {"EXPEDDIA", clave.isEmpty() ? exped.leftJustified(6) + dia.toString("yyyyMMdd") : clave}});
  }
  QList<QVariantMap> errores(int n) const { return rows(NombreTablaError(n), FolderKind::Workstation); }
  Revision r;
};

const QDate kLunes(2025, 10, 6);
const QDate kSabado(2025, 10, 11);
const QDate kDomingo(2025, 10, 12);

// A key that names another pupil, another day or no date at all is a fault; the last does not
// stop the check. Rows of one key fall on one error row.
TEST_F(ChequeosFaltas, AbsenceKeysDisagreeingAreMoved) {
  alumno("1");
  alumno("2");
  falta("1", kLunes, "MAT");                                // sound
  falta("1", kLunes, "LEN", "2     20251006");              // another pupil
  falta("1", kLunes, "ING", "2     20251006");              // the same key again
  falta("1", kLunes.addDays(1), "MAT", "1     20251006");   // another day
  falta("1", kLunes, "FIS", "1     20251399");              // no date in the key
  falta("2", kLunes, "MAT");                                // sound, after the broken key

  const auto res = ArreglaError9(r);
  EXPECT_EQ(res.Faltas, 4);
  const auto e = errores(9);
  ASSERT_EQ(e.size(), 3);
  EXPECT_EQ(e[0]["EXPEDDIA"], "2     20251006");
  EXPECT_EQ(e[0]["EXPED"], "1");
  EXPECT_EQ(e[0]["NOMBRE"], "N2");
  EXPECT_EQ(e[0]["ASIG"], "LEN,ING");
  EXPECT_EQ(e[1]["DIA"].toDate(), kLunes.addDays(1));
  EXPECT_EQ(e[2]["EXPEDDIA"], "1     20251399");
  EXPECT_EQ(column("FALTASA", "ASIG"), (QStringList{"MAT", "MAT"}));
}

TEST_F(ChequeosFaltas, AbsencesOfMissingPupilsAreGatheredOnOneRow) {
  alumno("1");
  falta("1", kLunes, "MAT");
  falta("7", kLunes, "MAT");
  falta("7", kLunes.addDays(1), "");
  falta("7", kLunes.addDays(2), "LEN");

  EXPECT_EQ(ArreglaError10(r).Faltas, 3);
  const auto e = errores(10);
  ASSERT_EQ(e.size(), 1);
  EXPECT_EQ(e[0]["ASIG"], "MAT,?,LEN");
  EXPECT_EQ(e[0]["DIA"].toDate(), kLunes);
  EXPECT_EQ(e[0]["APELLIDO1"], "Alumno inexistente");
  EXPECT_EQ(column("FALTASA", "EXPED"), QStringList{"1"});
}

// An absence in a subject not taken goes; a pupil with no subject rows at all keeps his absences
// and they are listed.
TEST_F(ChequeosFaltas, AbsencesInSubjectsNotTakenUnlessThePupilHasNone) {
  alumno("1");
  alumno("2");
  row("ALUMASG", {{"EXPED", "1"}, {"ASIG", "MAT"}});
  falta("1", kLunes, "MAT");
  falta("1", kLunes, "LEN");
  falta("1", kLunes, "");
  falta("2", kLunes, "MAT");

  const auto res = ArreglaError11(r);
  EXPECT_EQ(res.Faltas, 3);
  EXPECT_EQ(res.Corregidas, 2);
  EXPECT_EQ(res.Conservadas, 1);
  const auto e = errores(11);
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0]["ASIG"], "LEN,?");
  EXPECT_EQ(e[1]["EXPED"], "2");
  EXPECT_EQ(e[1]["ACCION"], "LISTADA");
  EXPECT_EQ(column("FALTASA", "EXPED"), (QStringList{"1", "2"}));
}

// A subject is the pupil's when his own row names it: neither the record number and code run
// together ("1" + "2MAT" against "12" + "MAT") nor letters beyond ASCII read alike make a match.
TEST_F(ChequeosFaltas, SubjectsTakenAreTheirPupilsOwn) {
  for (const char* exped : {"1", "12"}) alumno(QString::fromLatin1(exped));
  row("ALUMASG", {{"EXPED", "1"}, {"ASIG", "2MAT"}});
  row("ALUMASG", {{"EXPED", "1"}, {"ASIG", QString::fromUtf8("MÚS")}});
  row("ALUMASG", {{"EXPED", "12"}, {"ASIG", "LEN"}});
  struct Caso {
    const char* exped;
    const char* asig;
    bool queda;
  };
  const Caso casos[] = {
      {"1", "2MAT", true}, {"1", "MÚS", true},   {"1", "MUS", false}, {"1", "LEN", false},
      {"12", "MAT", false}, {"12", "LEN", true}, {"12", "2MAT", false},
  };
  QStringList quedan;
  for (const Caso& c : casos) {
    falta(QString::fromLatin1(c.exped), kLunes, QString::fromUtf8(c.asig));
    if (c.queda) quedan << QString::fromUtf8(c.asig);
  }

  const auto res = ArreglaError11(r);
  EXPECT_EQ(res.Corregidas, 4);
  EXPECT_EQ(res.Conservadas, 0);
  EXPECT_EQ(column("FALTASA", "ASIG"), quedan);
  const auto e = errores(11);
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0]["ASIG"], "MUS,LEN");
  EXPECT_EQ(e[1]["ASIG"], "MAT,2MAT");
}

// Without the year's settings the check does not run: weekend absences are not guessed at.
TEST_F(ChequeosFaltas, HolidaysNeedTheYearsSettings) {
  alumno("1");
  registrarCurso(2025, "B", kRutaDatos);  // another centre
  falta("1", kSabado, "MAT");

  const auto res = ArreglaError12(r);
  EXPECT_FALSE(res.Aviso.isEmpty());
  EXPECT_EQ(rows("FALTASA").size(), 1);
  EXPECT_FALSE(tav::dbf::Table::exists(path(NombreTablaError(12), FolderKind::Workstation)));
}

TEST_F(ChequeosFaltas, AbsencesOnNonSchoolDaysAreMoved) {
  alumno("1");
  registrarCurso(2025, "A", kRutaDatos, true, {{"SABADOLECT", false}, {"DOMINGOLEC", true}});
  const QDate fiesta = kLunes.addDays(2);
  row("NOLECT", {{"DESDENL", fiesta}, {"HASTANL", fiesta}});
  falta("1", kLunes, "MAT");
  falta("1", kSabado, "MAT");
  falta("1", kDomingo, "LEN");
  falta("1", fiesta, "ING");
  falta("1", kLunes, "FIS");
  falta("1", fiesta, "FIS");   // a day already judged, judged alike

  const auto res = ArreglaError12(r);
  EXPECT_TRUE(res.Aviso.isEmpty());
  EXPECT_EQ(res.Faltas, 3);
  ASSERT_EQ(errores(12).size(), 1);
  EXPECT_EQ(errores(12)[0]["ASIG"], "MAT,ING,FIS");
  EXPECT_EQ(column("FALTASA", "ASIG"), (QStringList{"MAT", "LEN", "FIS"}));
}

TEST_F(ChequeosFaltas, ObservationsAreCorrectedOrDeleted) {
  alumno("1");
  row("ALUMOBS", {{"EXPEDEVAL", "1     2EV"}, {"EXPED", "3"}, {"FECHA", kLunes}});
  row("ALUMOBS", {{"EXPEDEVAL", "8     1EV"}, {"EXPED", "8"}});
  row("ALUMOBS", {{"EXPEDEVAL", "1     1EV"}, {"EXPED", "1"}});

  EXPECT_EQ(ArreglaError13(r).Faltas, 2);
  const auto e = errores(13);
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0]["EXPED"], "3");
  EXPECT_EQ(e[0]["EVAL"], "2EV");
  EXPECT_EQ(e[0]["FECHA"].toDate(), kLunes);
  EXPECT_EQ(e[0]["ACCION"], "CORREGIDA");
  EXPECT_EQ(e[1]["APELLIDO1"], "Alumno inexistente");
  EXPECT_FALSE(e[1]["FECHA"].toDate().isValid());
  EXPECT_EQ(column("ALUMOBS", "EXPED"), (QStringList{"1", "1"}));
}

TEST_F(ChequeosFaltas, DisciplineOfMissingPupilsIsMoved) {
  alumno("1");
  row("DISCIPLI", {{"EXPED", "5"}, {"PROFESOR", "P01"}, {"FECHA", kLunes}});
  row("DISCIPLI", {{"EXPED", "1"}, {"PROFESOR", "P01"}});
  row("EXPEDIEN", {{"EXPED", "6"}, {"INSTRUCTOR", "GARCÍA LÓPEZ, MARÍA"}, {"FECHA_INI", kLunes}});

  EXPECT_EQ(ArreglaError14(r).Faltas, 2);
  const auto e = errores(14);
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0]["ASIGNATUR"], "?");
  EXPECT_EQ(e[0]["TIPO"], "AMONESTACIÓN");
  EXPECT_EQ(e[1]["TIPO"], "EXP.DISCIPL.");
  EXPECT_EQ(e[1]["PROFESOR"], "GARCÍA LÓPEZ, MARÍA");
  EXPECT_EQ(e[1]["FECHA"].toDate(), kLunes);
  EXPECT_EQ(column("DISCIPLI", "EXPED"), QStringList{"1"});
  EXPECT_TRUE(rows("EXPEDIEN").isEmpty());
}

}  // namespace
