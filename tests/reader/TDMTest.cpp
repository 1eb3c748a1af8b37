/*
 * Tests TDM, which loads the subjects of a course and the pupils of a selection for the grade
 * sheets. The fixture writes rows into five tables, and each test sets Seleccion, calls the Load
 * methods and looks at the lists they fill. A pupil's Asignaturas are positions in
 * AsignaturasCurso, so LoadCourseSubjects goes before LoadGroupPupils wherever they are checked.
 * CollectGroupSubjects then gathers those positions for a group.
 */
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "reader/TDM.h"

using namespace tav::reader;

namespace {

class TDMTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ASIGCUR", "ALUMNOT", "NOTAS"})
      create(QString::fromLatin1(t));
  }
  // NIV_CUR is level and course joined without padding, such as ESO1, unlike the padded TNCG of a
  // pupil.
  void asignatura(const QString& nivCur, const QString& codigo) {
    row(QStringLiteral("ASIGCUR"), {{"NIV_CUR", nivCur}, {"CODASIG", codigo}});
  }
  void alumno(const QString& exped, const QString& nivel, const QString& curso,
              const QString& grupo, const QString& ap1, const QString& ap2 = {},
              const QString& nombre = QStringLiteral("ANA"), const QString& turno = "D") {
    // Fixed widths keep the parts of the key apart: shift D, level ESO, course 1 and group A give
    // "DESO  1  A ". TNCGAAN adds the surnames and the name, unpadded, after it.
    const QString tncg =
        turno + nivel.leftJustified(5) + curso.leftJustified(3) + grupo.leftJustified(2);
    row(QStringLiteral("ALUMNOS"), {{"EXPED", exped},
                                    {"TURNO", turno},
                                    {"NIVEL", nivel},
                                    {"CURSO", curso},
                                    {"GRUPO", grupo},
                                    {"APELLIDO1", ap1},
                                    {"APELLIDO2", ap2},
                                    {"NOMBRE", nombre},
                                    {"TNCG", tncg},
                                    {"TNCGAAN", tncg + ap1 + ap2 + nombre}});
  }
  void asignaturasDe(const QString& exped, const QStringList& codigos) {
    for (const QString& c : codigos)
      row(QStringLiteral("ALUMASG"), {{"EXPED", exped}, {"ASIG", c}});
  }
  // The record number is padded to six places before the evaluation, so pupil 3 in evaluation 1
  // has the key "3     1". Calling this twice for one pupil and evaluation adds a second row with
  // the same key.
  void nota(const QString& exped, const QString& eval, const QString& n1, const QString& n2 = {}) {
    row(QStringLiteral("ALUMNOT"), {{"EXPEDEVAL", exped.leftJustified(6) + eval},
                                    {"EXPED", exped},
                                    {"NOT1", n1},
                                    {"NOT2", n2}});
  }
  void codigo(const QString& nivel, QChar tipo, QChar clave, bool aprobada) {
    row(QStringLiteral("NOTAS"), {{"NIVEL", nivel},
                                  {"TIPO", QString(tipo)},
                                  {"CLAVE", QString(clave)},
                                  {"NIVTIP", nivel + tipo},
                                  {"NIVTIPCLAV", nivel + tipo + clave},
                                  {"APROBADA", aprobada}});
  }
  QStringList expedientes(const TDM& dm) const {
    QStringList out;
    for (const PupilEntry& e : dm.Alumnos) out << e.Expediente;
    return out;
  }
};

}  // namespace

TEST_F(TDMTest, LasAsignaturasDelCursoSinTopeYLosCursosSinAsignaturas) {
  asignatura(QStringLiteral("ESO1"), QStringLiteral("MAT"));
  // Stored with a trailing space and expected back as LEN; the padded level "ESO  " below must
  // likewise still find ESO1.
  asignatura(QStringLiteral("ESO1"), QStringLiteral("LEN "));
  asignatura(QStringLiteral("ESO2"), QStringLiteral("FIS"));
  for (int i = 0; i < 60; ++i) asignatura(QStringLiteral("BACH2"), QStringLiteral("A%1").arg(i));
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = QStringLiteral("ESO  ");
  dm.Seleccion.Curso = QStringLiteral("1");
  ASSERT_TRUE(dm.LoadCourseSubjects());
  EXPECT_EQ(dm.AsignaturasCurso, (std::vector<QString>{"MAT", "LEN"}));
  EXPECT_EQ(dm.FindCourseSubject(QStringLiteral("LEN")), 1);
  // The search respects case, and both an unknown and an empty code give -1.
  EXPECT_EQ(dm.FindCourseSubject(QStringLiteral("len")), -1);
  EXPECT_EQ(dm.FindCourseSubject(QString()), -1);

  // More subjects than any sheet of old carried: all of them, the sheet decides what it prints.
  dm.Seleccion.Nivel = QStringLiteral("BACH");
  dm.Seleccion.Curso = QStringLiteral("2");
  ASSERT_TRUE(dm.LoadCourseSubjects());
  EXPECT_EQ(dm.AsignaturasCurso.size(), 60u);
  EXPECT_EQ(dm.FindCourseSubject(QStringLiteral("A55")), 55);

  dm.Seleccion.Curso = QStringLiteral("9");
  // No subject row exists for BACH9, so the load fails and tells the user once.
  EXPECT_FALSE(dm.LoadCourseSubjects());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("El curso no existe.")});
}

TEST_F(TDMTest, LosAlumnosDeLaSeleccionConSusAsignaturas) {
  asignatura(QStringLiteral("ESO1"), QStringLiteral("MAT"));
  asignatura(QStringLiteral("ESO1"), QStringLiteral("LEN"));
  asignatura(QStringLiteral("ESO1"), QStringLiteral("ING"));
  alumno("2", "ESO", "1", "B", "ZAPATA", "", "LUIS");
  alumno("1", "ESO", "1", "A", "PEREZ", "GIL", "ANA");
  alumno("3", "ESO", "1", "A", "ABAD", "RUIZ", "EVA", "N");
  alumno("4", "ESO", "2", "A", "MORA");
  alumno("5", "BACH", "1", "A", "SANZ");
  // The codes become positions in the course list MAT, LEN, ING in the pupil's own row order: LEN
  // is 1, the unknown XXX is -1 and MAT is 0.
  asignaturasDe("1", {"LEN", "XXX", "MAT"});  // XXX: not a subject of the course
  QStringList muchas;
  // Alternates MAT and ING over 25 rows, so the same subjects repeat; the pupil keeps all 25
  // entries.
  for (int i = 0; i < 25; ++i) muchas << (i % 2 ? "ING" : "MAT");
  asignaturasDe("2", muchas);

  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = "ESO";
  dm.Seleccion.Curso = "1";
  ASSERT_TRUE(dm.LoadCourseSubjects());
  ASSERT_TRUE(dm.LoadGroupPupils(true));
  // Every shift and group of the course, in shift, group and name order.
  EXPECT_EQ(expedientes(dm), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(dm.Alumnos[0].Nombre, QStringLiteral("PEREZ GIL, ANA"));
  // An empty second surname leaves no stray space before the comma.
  EXPECT_EQ(dm.Alumnos[1].Nombre, QStringLiteral("ZAPATA, LUIS"));
  EXPECT_EQ(dm.Alumnos[0].Grupo, QStringLiteral("A"));
  EXPECT_EQ(dm.Alumnos[0].Asignaturas, (std::vector<int>{1, -1, 0}));
  EXPECT_EQ(dm.Alumnos[1].Asignaturas.size(), 25u);  // no cap on a pupil's subjects
  EXPECT_TRUE(dm.Alumnos[2].Asignaturas.empty());

  dm.CollectGroupSubjects(0);  // group A: pupils 1 and 3
  // Positions come out in ascending order, without the -1 of XXX.
  EXPECT_EQ(dm.AsignaturasGrupo, (std::vector<int>{0, 1}));
  dm.CollectGroupSubjects(1);  // group B
  // The 25 entries of pupil 2 shrink to MAT and ING, one position each.
  EXPECT_EQ(dm.AsignaturasGrupo, (std::vector<int>{0, 2}));

  struct Caso {
    QString turno, grupo;
    QStringList esperados;
  };
  // An empty shift or group means all of them. A selection nobody matches, such as group C, still
  // loads successfully and leaves an empty list, and each load replaces the pupils of the one
  // before.
  for (const Caso& c : QList<Caso>{
           {"D", "", {"1", "2"}}, {"", "A", {"1", "3"}}, {"N", "A", {"3"}}, {"D", "C", {}}}) {
    dm.Seleccion.Turno = c.turno;
    dm.Seleccion.Grupo = c.grupo;
    ASSERT_TRUE(dm.LoadGroupPupils(false));
    EXPECT_EQ(expedientes(dm), c.esperados) << c.turno.toStdString() << c.grupo.toStdString();
  }
}

TEST_F(TDMTest, NoHayTopeDeAlumnos) {
  // The numbers 1000 to 1229 all have four digits, so sorting the surnames as text keeps them in
  // numeric order and 1229 comes last.
  for (int i = 0; i < 230; ++i)
    alumno(QString::number(1000 + i), "ESO", "1", "A", QStringLiteral("AP%1").arg(1000 + i));
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = "ESO";
  dm.Seleccion.Curso = "1";
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  ASSERT_EQ(dm.Alumnos.size(), 230u);
  EXPECT_EQ(dm.Alumnos.back().Expediente, QStringLiteral("1229"));
}

// A quote in a typed level, course or group is part of the value, never of a filter.
TEST_F(TDMTest, UnaComillaEnLaSeleccionEsParteDelValor) {
  alumno("1", "E'SO", "1", "A", "PEREZ");
  alumno("2", "E", "1", "A", "GIL");
  alumno("3", "ESO", "1", "A", "RUIZ");
  asignatura(QStringLiteral("E'SO1"), QStringLiteral("MAT"));
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = "E'SO";
  dm.Seleccion.Curso = "1";
  ASSERT_TRUE(dm.LoadCourseSubjects());
  EXPECT_EQ(dm.AsignaturasCurso, std::vector<QString>{"MAT"});
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  EXPECT_EQ(expedientes(dm), QStringList{"1"});
  // Pasted between quotes in a filter, this text would read NIVEL='E' or NIVEL='ESO' and bring in
  // pupils 2 and 3. Taken as one value it matches no level.
  dm.Seleccion.Nivel = "E' or NIVEL='ESO";
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  EXPECT_TRUE(dm.Alumnos.empty());
}

TEST_F(TDMTest, ConEvaluacionAnteriorSoloQuienTieneAlgoPendiente) {
  // Passes are looked up per kind: 5 is a pass in the first grade column and S in the second. 3 is
  // known but not a pass, while 7 and N have no row at all.
  codigo("ESO", '1', '5', true);
  codigo("ESO", '1', '3', false);
  codigo("ESO", '2', 'S', true);
  alumno("1", "ESO", "1", "A", "A1");  // no grade row in the evaluation: out
  alumno("2", "ESO", "1", "A", "A2");  // every chosen grade a pass: out
  alumno("3", "ESO", "1", "A", "A3");  // a failed grade: in
  alumno("4", "ESO", "1", "A", "A4");  // a code NOTAS does not know: in
  alumno("5", "ESO", "1", "A", "A5");  // a failed grade only in a column not chosen: out
  // This fail belongs to evaluation 2, so it does not count when evaluation 1 is asked for.
  nota("1", "2", "3");
  nota("2", "1", "5", "S");
  nota("2", "1", "5", "S");
  nota("3", "1", "5", "S");
  // One fail among several rows is enough to bring the pupil in, even beside the pass above.
  nota("3", "1", "3", "S");
  nota("4", "1", "7", "S");
  // N is unknown to NOTAS, which counts as pending just like a fail, but it sits in the second
  // column.
  nota("5", "1", "5", "N");
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = "ESO";
  dm.Seleccion.Curso = "1";
  // Setting this turns the filter on; the other tests leave it unset and get every pupil of the
  // selection.
  dm.Seleccion.EvaluacionAnterior = "1";
  dm.ColumnasNota = {true, false, false};
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  EXPECT_EQ(expedientes(dm), (QStringList{"3", "4"}));
  // With the second column chosen too, the N of pupil 5 counts, while pupil 2 stays out because S
  // is a pass.
  dm.ColumnasNota = {true, true, false};
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  EXPECT_EQ(expedientes(dm), (QStringList{"3", "4", "5"}));
  // With no column chosen nothing can be pending, so nobody is loaded.
  dm.ColumnasNota = {false, false, false};
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  EXPECT_TRUE(dm.Alumnos.empty());
}

// A table missing halfway: the error goes to the caller, and no table stays open behind it.
TEST_F(TDMTest, UnaTablaQueFaltaNoDejaOtrasAbiertas) {
  alumno("1", "ESO", "1", "A", "PEREZ");
  tav::dbf::Table::remove(path(QStringLiteral("ALUMNOT")));
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = "ESO";
  dm.Seleccion.Curso = "1";
  // The grades table is needed even though no previous evaluation is selected.
  EXPECT_THROW(dm.LoadGroupPupils(false), tav::core::UserError);
  EXPECT_FALSE(dm.TAlumnos->isActive());
  create(QStringLiteral("ALUMNOT"));
  // The same TDM must work again once the table is back, so the failed load may leave nothing
  // behind that blocks it.
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  EXPECT_EQ(expedientes(dm), QStringList{"1"});

  tav::dbf::Table::remove(path(QStringLiteral("ASIGCUR")));
  // Here the failure is not thrown: the method returns false and shows the message itself, unlike
  // LoadGroupPupils above.
  EXPECT_FALSE(dm.LoadCourseSubjects());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("No se pueden abrir las asignaturas de los cursos.")});
}
