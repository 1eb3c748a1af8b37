// Manual group assignment through its form: only this year's pupils of the level and course are
// shown, a new group rewrites the keys through the key routine, and a pupil with grades or with
// absences keeps his group and keys.
#include <gtest/gtest.h>

#include <QComboBox>

#include "FormTestSupport.h"
#include "MatriculaDatos.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "pupils/matricula/TAsignarGrupoForm.h"
#include "ui/DbGrid.h"

using namespace tav::pupils;

namespace {

struct Asignar : matriculatest::Curso {
  Asignar() {
    alumno({.exped = "1", .ap1 = "ARIAS", .ap2 = "BUENO", .nombre = "ANA"});
    alumno({.exped = "2", .ap1 = "CANO", .ap2 = "DÍEZ", .nombre = "BEA"});
    alumno({.exped = "3", .ap1 = "ESTEBAN", .ap2 = "FLORES", .nombre = "CARLOS"});
    alumno({.exped = "4", .ap1 = "GÓMEZ", .ap2 = "HOYOS", .nombre = "DAVID", .ano = 2024});
    alumno({.exped = "5", .ap1 = "IBÁÑEZ", .ap2 = "JUÁREZ", .nombre = "ELENA", .curso = "2"});
    asignaturas("1", {"LCL", "MAT"});
    falta("2", "MAT", QDate(2025, 10, 6), 1);  // absences, no grades
    nota("3", "MAT", "1", "5");                // grades, no absences
  }
  std::unique_ptr<TAsignarGrupoForm> mostrado() {
    auto f = formtest::mostrar(new TAsignarGrupoForm(p));
    f->NivelBox->setCurrentText("ESO");
    f->CursoBox->setCurrentText("1");
    f->BitBtn2Click();
    return f;
  }
  // Types a group for the pupil and saves the row; the refusal's text, if any.
  static QString ponGrupo(TAsignarGrupoForm& f, const QString& exped, const QString& grupo) {
    auto& t = *f.wwAlumnosTable;
    EXPECT_TRUE(t.locate("EXPED", exped));
    t.edit();
    t.field("GRUPO")->setValue(grupo);
    return formtest::rechazo([&] { f.BotonGuardarClick(); });
  }
};

TEST(AsignarGrupo, ShowsThisYearsPupilsOfTheLevelAndCourseWithTheirSubjects) {
  Asignar k;
  auto f = k.mostrado();
  QStringList filas;
  f->wwAlumnosTable->forEachRow([&] {
    filas << f->wwAlumnosTable->field("nombrecompleto")->asString() + " | " +
                 f->wwAlumnosTable->field("AlumAsig")->asString().trimmed();
    return true;
  });
  EXPECT_EQ(filas, (QStringList{"ARIAS BUENO, ANA | LCL, MAT,", "CANO DÍEZ, BEA | ???",
                                "ESTEBAN FLORES, CARLOS | ???"}));
  uitest::saveScreenshot(f.get(), "TAsignarGrupoForm");
}

TEST(AsignarGrupo, ANewGroupRewritesTheKeysUnlessThePupilHasGradesOrAbsences) {
  Asignar k;
  auto f = k.mostrado();
  EXPECT_EQ(Asignar::ponGrupo(*f, "1", "B"), "");
  const QVariantMap ana = k.alumnoDe("1");
  const auto claves =
      tav::common::ClavesAlumno::De({"D", "ESO", "1", "B", "ARIAS", "BUENO", "ANA"});
  EXPECT_EQ(ana["GRUPO"].toString(), "B");
  EXPECT_EQ(ana["TNCG"].toString(), claves.TNCG);
  EXPECT_EQ(ana["TNCGAAN"].toString(), claves.TNCGAAN);
  EXPECT_EQ(ana["AAN"].toString(), "ARIAS BUENO ANA");
  for (const char* exped : {"2", "3"}) {
    SCOPED_TRACE(exped);
    const QVariantMap antes = k.alumnoDe(exped);
    EXPECT_EQ(Asignar::ponGrupo(*f, exped, "C"),
              "Alumnos con Notas y/o Faltas. Use la Opción Cambio de Grupo");
    EXPECT_FALSE(f->wwAlumnosTable->isEditing());
    EXPECT_EQ(k.alumnoDe(exped), antes);
  }
}

TEST(AsignarGrupo, MostrarWithOnlyTheLevelLeavesTheGridAsItWas) {
  Asignar k;
  auto f = k.mostrado();
  const int antes = f->wwAlumnosTable->recordCount();
  f->CursoBox->setCurrentIndex(0);
  f->BitBtn2Click();
  EXPECT_EQ(f->wwAlumnosTable->recordCount(), antes);
}

}  // namespace
