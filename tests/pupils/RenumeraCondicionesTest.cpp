// The conditions of the bulk replacement and deletion of pupils: a table of conditions over text,
// number and date fields (strict "Mayor que"/"Menor que", partial match only one way, numbers as
// numbers, dates as dates), the refusals, the replacement recomputing the stored keys, whole or
// not at all, and the deletion cascading through every per-pupil table.
#include <gtest/gtest.h>

#include <QDate>

#include "Instalacion.h"
#include "RenumeraFixture.h"
#include "common/ClavesAlumno.h"
#include "core/UserError.h"
#include "pupils/ficha/AltaBajaAlumno.h"
#include "pupils/matricula/CondicionesAlumnos.h"

using namespace tav::pupils;

namespace {

// Four pupils picked so that each way of comparing gives its own answer. NUM1 holds 9, 10 and 100,
// which sort differently as text and as numbers, and pupil 4 has a blank name, group and birth
// date for the cases on blanks. The tests expect exact record numbers, so changing a row here
// means working out their lists again.
class CondicionesTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("ALUMNOS");
    const struct {
      const char *exped, *ap1, *nombre, *curso, *grupo;
      double num1;
      QDate fenac;
    } alumnos[] = {
        {"1", "A", "MARIA", "1", "A", 10, {2012, 5, 1}},
        {"2", "B", "MARTA", "1", "B", 9, {2013, 1, 1}},
        {"3", "BA", "MA", "2", "A", 100, {2011, 12, 31}},
        {"4", "C", "", "2", "", 0, {}},
    };
    for (const auto& a : alumnos) {
      QVariantMap v{{"EXPED", a.exped}, {"DNI", QString("D") + a.exped}, {"APELLIDO1", a.ap1},
                    {"APELLIDO2", "ROS"},  {"NOMBRE", a.nombre},           {"TURNO", "M"},
                    {"NIVEL", "ESO"},      {"CURSO", a.curso},             {"GRUPO", a.grupo},
                    {"NUM1", a.num1}};
      if (a.fenac.isValid()) v["FENAC"] = a.fenac;
      // The keys come from the same values as the row, so every pupil starts consistent and a key
      // found stale later was left so by the replacement under test.
      const auto k = tav::common::ClavesAlumno::De(
          {"M", "ESO", a.curso, a.grupo, a.ap1, "ROS", a.nombre});
      v["TNCG"] = k.TNCG;
      v["AAN"] = k.AAN;
      v["TNCGAAN"] = k.TNCGAAN;
      row("ALUMNOS", v);
    }
  }
  QStringList borrarian(const QVector<TextoCampo>& c) {
    // Selecting deletes nothing, so many conditions can be tried on the same rows. The result is
    // sorted because only the set of pupils matters.
    QStringList e = AlumnosParaBorrar(p, c);
    e.sort();
    return e;
  }
  // Every pupil's keys as the one key routine makes them from the row.
  void clavesAlDia() {
    // Reads the rows as they now stand, so it can follow any replacement. It proves only that keys
    // and fields agree; whether the fields hold the right values must be checked apart.
    for (const auto& r : rows("ALUMNOS")) {
      const auto k = tav::common::ClavesAlumno::De(
          {r["TURNO"].toString(), r["NIVEL"].toString(), r["CURSO"].toString(),
           r["GRUPO"].toString(), r["APELLIDO1"].toString(), r["APELLIDO2"].toString(),
           r["NOMBRE"].toString()});
      EXPECT_EQ(r["TNCG"].toString(), k.TNCG.trimmed()) << r["EXPED"].toString().toStdString();
      EXPECT_EQ(r["AAN"].toString(), k.AAN.trimmed());
      EXPECT_EQ(r["TNCGAAN"].toString(), k.TNCGAAN.trimmed());
    }
  }
};

// NUM1 ">9" shows why the type matters: as text "10" and "100" come before "9" and nobody would be
// chosen, while as numbers pupils 1 and 3 are. Blank cells beside a filled one are skipped, as the
// last case shows.
TEST_F(CondicionesTest, EachSignSelectsByTheFieldsType) {
  const struct {
    QVector<TextoCampo> condiciones;
    QStringList esperados;
  } casos[] = {
      {{{"APELLIDO1", ">B"}}, {"3", "4"}},            // strictly after B
      {{{"APELLIDO1", "<B"}}, {"1"}},                 // strictly before B
      {{{"APELLIDO1", "=B"}}, {"2"}},
      {{{"APELLIDO1", "#B"}}, {"1", "3", "4"}},
      {{{"NOMBRE", "MAR"}}, {"1", "2"}},              // MA is inside MAR, but MAR not in MA
      {{{"NOMBRE", "  MAR  "}}, {"1", "2"}},          // the cell is trimmed
      {{{"NOMBRE", "mar"}}, {}},                      // case-sensitive
      {{{"GRUPO", "="}}, {"4"}},                      // the sign alone: blank
      {{{"GRUPO", "#"}}, {"1", "2", "3"}},            // not blank
      {{{"NUM1", ">9"}}, {"1", "3"}},                 // as numbers: 10 and 100, not 9
      {{{"NUM1", "<10"}}, {"2", "4"}},
      {{{"NUM1", "=9,0"}}, {"2"}},
      {{{"FENAC", "<01/01/2013"}}, {"1", "3"}},       // as dates; a blank date is no date
      {{{"FENAC", ">31/12/2011"}}, {"1", "2"}},
      {{{"CURSO", "=1"}, {"GRUPO", "#A"}}, {"2"}},    // every condition holds
      {{{"CURSO", ""}, {"NOMBRE", "  "}, {"APELLIDO2", "ROS"}}, {"1", "2", "3", "4"}},
  };
  for (const auto& c : casos) {
    QString d;
    for (const auto& t : c.condiciones) d += t.Campo + "[" + t.Texto + "] ";
    SCOPED_TRACE(d.toStdString());
    EXPECT_EQ(borrarian(c.condiciones), c.esperados);
  }
}

// Cells with only blanks count as no condition, and with none left the selection is refused
// instead of taking everybody. A value its field cannot hold, such as 31 February, is refused too,
// not treated as matching nobody.
TEST_F(CondicionesTest, AnEmptyGridAndAValueThatDoesNotFitItsFieldAreRefused) {
  const struct {
    QVector<TextoCampo> condiciones;
    QString mensaje;
  } casos[] = {
      {{}, "No se ha indicado ninguna condición: se borrarían todos los alumnos"},
      {{{"NOMBRE", "   "}, {"GRUPO", ""}},
       "No se ha indicado ninguna condición: se borrarían todos los alumnos"},
      {{{"NUM1", ">diez"}}, "El filtro del campo NUM1 no es válido"},
      {{{"FENAC", "=31/02/2012"}}, "El filtro del campo FENAC no es válido"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensaje.toStdString());
    try {
      AlumnosParaBorrar(p, c.condiciones);
      ADD_FAILURE() << "not refused";
    } catch (const tav::core::UserError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), c.mensaje);
    }
  }
}

TEST_F(CondicionesTest, ReplacingGroupOrNamesRecomputesTheThreeKeys) {
  // CURSO "=1" picks pupils 1 and 2, hence the count of 2. The empty text for NOMBRE leaves the
  // names alone: they are still there for the next replacement.
  EXPECT_EQ(SustituyeDatosAlumnos(p, {{"CURSO", "=1"}}, {{"GRUPO", "C"}, {"NOMBRE", ""}}), 2);
  EXPECT_EQ(column("ALUMNOS", "GRUPO"), (QStringList{"C", "C", "A", ""}));
  clavesAlDia();
  EXPECT_EQ(rows("ALUMNOS")[0]["TNCG"].toString(), "MESO1C");

  // Three names contain an A and pupil 4's is blank, hence 3. Only the first A of each name
  // changes: MARIA becomes MÁRIA, not MÁRIÁ.
  EXPECT_EQ(SustituyeTextoAlumnos(p, "NOMBRE", "A", "Á"), 3);
  EXPECT_EQ(column("ALUMNOS", "NOMBRE"), (QStringList{"MÁRIA", "MÁRTA", "MÁ", ""}));
  clavesAlDia();
  EXPECT_EQ(rows("ALUMNOS")[2]["AAN"].toString(), "BA ROS MÁ");
}

// The date case reaches just pupil 3, whose 31/12/2011 would become 31/02/2011. Whole rows are
// compared after each refusal, so a key or a field changed halfway would show as well.
TEST_F(CondicionesTest, AReplacementThatCannotBeWholeChangesNothing) {
  const auto antes = rows("ALUMNOS");
  const struct {
    const char* caso;
    std::function<void()> sustituye;
  } casos[] = {
      {"a number field given text", [&] { SustituyeDatosAlumnos(p, {}, {{"NUM1", "mucho"}}); }},
      {"the record number", [&] { SustituyeDatosAlumnos(p, {}, {{"EXPED", "9"}}); }},
      {"a date made impossible", [&] { SustituyeTextoAlumnos(p, "FENAC", "31/12", "31/02"); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_ANY_THROW(c.sustituye());
    EXPECT_EQ(rows("ALUMNOS"), antes);
  }
}

TEST(BorradoSelectivo, DeletesEveryRowOfThePupilsInTheCurrentYearOnlyAndKeepsTheStockAndApplications) {
  renumeratest::TresAnos k;
  // The selection reads the current year and hands its numbers to the deletion, which goes through
  // the tables by their SeBorra mark.
  BorraAlumnos(k.p, AlumnosParaBorrar(k.p, {{"EXPED", "=20"}}));
  const auto filas = renumeratest::TresAnos::filas(k.carpetas[2], "20");
  for (const TablaDeAlumno& t : TablasDeAlumno())
    EXPECT_EQ(filas[t.Nombre].size(), t.SeBorra ? 0 : 1) << t.Nombre;
  // Neither "old" nor "new" fits a year where pupil 20 keeps rows in some tables and has lost them
  // in others.
  EXPECT_EQ(k.estado(2).left(6), "mixed:");  // what stays: stock and applications
  EXPECT_EQ(k.estado(0), "old");
  EXPECT_EQ(k.estado(1), "old");
  EXPECT_EQ(renumeratest::TresAnos::filas(k.carpetas[2], "21"),
            renumeratest::TresAnos::esperadas("21", 2025));
}

}  // namespace
