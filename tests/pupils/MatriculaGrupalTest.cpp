// Mass enrolment of last year's group through its form: the group listed from the previous
// year's folder (withdrawn pupils left out, pupils enrolled already marked), the subjects of the
// option, the warning about pupils enrolled already before the question, the pupils with grades or
// absences refused, the counts; and a run killed at random moments, finished or undone at the
// next start-up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <random>
#include <thread>

#include "FormTestSupport.h"
#include "MatriculaDatos.h"
#include "common/TrabajoPendiente.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "pupils/matricula/TMatriculacionGrupalForm.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using namespace tav::pupils;
using matriculatest::Alumno;
using tav::common::FolderKind;

namespace {

// Year 2024 of centre A (its folder C:\TAV\A2024) beside the current year 2025: group D ESO 1 A
// of last year with four pupils, who are this year's pupils too (as a new year copies them).
struct Grupal : matriculatest::Curso {
  Grupal() {
    anterior = p.Raiz.hostPath("C:\\TAV\\A2024", tav::core::InstallRoot::Parents::Create);
    matriculatest::creaCurso(anterior);
    registrarCurso(2024, "A", "C:\\TAV\\A2024");
    const Alumno grupo[] = {
        {.exped = "11", .ap1 = "ALONSO", .ap2 = "GIL", .nombre = "PABLO", .ano = 2024},
        {.exped = "12", .ap1 = "BLANCO", .ap2 = "CANO", .nombre = "SARA", .ano = 2024},
        {.exped = "13", .ap1 = "CASTRO", .ap2 = "DÍAZ", .nombre = "HUGO", .ano = 2024},
        {.exped = "14",
         .ap1 = "DELGADO",
         .ap2 = "ORTIZ",
         .nombre = "ALBA",
         .ano = 2024,
         .baja = "X"}};
    for (Alumno a : grupo) {
      matriculatest::escribeAlumno(anterior, a);
      // This year: copied without enrolment, except Sara, enrolled already in ESO 2 B.
      a.ano = 2024;
      a.nivel = a.curso = a.grupo = a.opcion = "";
      a.baja = "";
      if (a.exped == "12") {
        a = {.exped = "12",
             .ap1 = "BLANCO",
             .ap2 = "CANO",
             .nombre = "SARA",
             .curso = "2",
             .grupo = "B"};
        asignaturas("12", {"LCL"});
      }
      alumno(a);
    }
    nota("13", "MAT", "1", "4");  // Hugo has a grade this year
  }
  QString anterior;
};

TEST(MatriculacionGrupal, EnrolsTheGroupWarnsAboutThoseEnrolledAlreadyAndReportsTheCounts) {
  Grupal k;
  auto f = formtest::mostrar(new TMatriculacionGrupalForm(k.p));
  EXPECT_EQ(f->AnoOldEdit->text(), "2024");
  f->TurnoOldEdit->setText("D");
  f->NivelOldComboBox->setCurrentText("ESO");
  f->CursoOldComboBox->setCurrentText("1");
  EXPECT_EQ(f->GrupoOldComboBox->findText("A"), 1);
  f->GrupoOldComboBox->setCurrentText("A");
  f->BotonSeleccionarClick();
  ASSERT_TRUE(f->TempMaMa);
  QStringList listados;
  f->TempMaMa->forEachRow([&] {
    listados << QStringLiteral("%1|%2|%3|%4")
                    .arg(f->TempMaMa->field("NOMBRE")->asString().trimmed(),
                         f->TempMaMa->field("EXPED")->asString().trimmed())
                    .arg(f->TempMaMa->field("MATRI")->asBoolean())
                    .arg(f->TempMaMa->field("COMUN")->asString().trimmed());
    return true;
  });
  // Alba, withdrawn last year, is not listed; Sara is enrolled already, with one common subject.
  EXPECT_EQ(listados, (QStringList{"ALONSO GIL, PABLO|11|0|", "BLANCO CANO, SARA|12|1|1",
                                   "CASTRO DÍAZ, HUGO|13|0|"}));

  f->TurnoEdit->setText("D");
  f->CheckBoxGrupo->setChecked(true);  // groups among this year's pupils
  f->NivelBoxEdit->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("2");
  EXPECT_EQ(f->GrupoBoxEdit->findText("B"), 1);
  f->GrupoBoxEdit->setCurrentText("B");
  f->wwOpcionDBLookupCombo->setCurrentText("A");
  ASSERT_TRUE(f->TempMaM2);
  EXPECT_EQ(f->ModalidadLabel->text(), "GENERAL. ORDINARIA");
  EXPECT_TRUE(f->BotonMatricular->isEnabled());
  QStringList plan;
  f->TempMaM2->forEachRow([&] {
    plan << f->TempMaM2->field("CODASG")->asString().trimmed() + "|" +
                f->TempMaM2->field("TIPO")->asString().trimmed() + "|" +
                (f->TempMaM2->field("OK")->asBoolean() ? "1" : "0");
    return true;
  });
  EXPECT_EQ(plan, (QStringList{"LCL|C|1", "MAT|C|1", "ING|C|1", "FR|O|1", "TEC|C|1", "REL|O|0",
                               "LAT|E|0"}));
  uitest::saveScreenshot(f.get(), "TMatriculacionGrupalForm");

  k.sink->answers = {tav::ui::Button::Ok, tav::ui::Button::Ok};
  f->BotonMatricularClick();
  ASSERT_EQ(k.sink->messages.size(), 2);
  const QString pregunta = k.sink->messages[0].text;
  EXPECT_TRUE(pregunta.contains("1 de los alumnos marcados ya están matriculados"));
  // That enrolment is replaced, its subjects' grades with it: Enter does not.
  EXPECT_EQ(k.sink->messages[0].defaultButton, tav::ui::Button::Cancel);
  EXPECT_TRUE(pregunta.contains("BLANCO CANO, SARA"));
  EXPECT_TRUE(
      pregunta.endsWith("¿Está seguro de realizar la Matrícula con las condiciones establecidas?"));
  const QString informe = k.sink->messages[1].text;
  EXPECT_TRUE(
      informe.contains("ATENCION: CASTRO DÍAZ, HUGO tiene Notas y/o Faltas en el curso "
                       "actual.\nLos cambios deben realizarse desde la Ficha del alumno"));
  EXPECT_TRUE(informe.contains("Alumnos matriculados: 2 (ya matriculados antes: 1)."));
  EXPECT_TRUE(informe.contains("Alumnos no matriculados por tener notas y/o faltas: 1."));
  EXPECT_TRUE(informe.contains("Asignaturas añadidas: 9."));  // 5 for Pablo, 4 for Sara

  for (const char* e : {"11", "12"}) {
    const QVariantMap a = k.alumnoDe(e);
    EXPECT_EQ(a["NIVEL"].toString() + a["CURSO"].toString() + a["GRUPO"].toString() +
                  a["OPCION"].toString(),
              "ESO2BA");
    EXPECT_EQ(a["ANO"].toInt(), 2025);
    const auto claves =
        tav::common::ClavesAlumno::De({"D", "ESO", "2", "B", a["APELLIDO1"].toString(),
                                       a["APELLIDO2"].toString(), a["NOMBRE"].toString()});
    EXPECT_EQ(a["TNCGAAN"].toString(), claves.TNCGAAN);
  }
  EXPECT_EQ(k.filas("ALUMASG", "11", {"ASIG", "TIPO", "DIV"}),
            (QStringList{"FR|O|", "ING|C|#", "LCL|C|#", "MAT|C|#", "TEC|C|#"}));
  // Sara's LCL is not given twice and keeps its row.
  EXPECT_EQ(k.filas("ALUMASG", "12", {"ASIG"}), (QStringList{"FR", "ING", "LCL", "MAT", "TEC"}));
  EXPECT_TRUE(k.alumnoDe("13")["NIVEL"].toString().isEmpty());
  EXPECT_TRUE(k.filas("ALUMASG", "13", {"ASIG"}).isEmpty());
}

TEST(MatriculacionGrupal, WithoutAPreviousYearTheFormOffersNothing) {
  matriculatest::Curso k;
  auto f = formtest::mostrar(new TMatriculacionGrupalForm(k.p));
  ASSERT_EQ(k.messages(), QStringList{"No existe un año anterior en su configuración"});
  f->BotonSeleccionarClick();
  EXPECT_EQ(k.messages().last(), "Datos incompletos");
  EXPECT_FALSE(f->TempMaMa);
}

// ---------------------------------------------------------------- a kill in the middle

// Many pupils, so that the run lasts long enough to be cut at different points.
struct Muchos : matriculatest::Curso {
  static constexpr int kAlumnos = 400;
  Muchos() {
    for (int i = 1; i <= kAlumnos; ++i) {
      alumno({.exped = QString::number(i),
              .ap1 = "APELLIDO",
              .ap2 = QString::number(i),
              .nombre = "ALUMNO",
              .curso = "",
              .grupo = "",
              .opcion = ""});
      alumnos.append({QString::number(i), QString::number(i)});
    }
    asignaturas("7", {"MAT"});  // one pupil has one of the subjects already
  }
  // Every pupil old (not enrolled, no new subjects) or every pupil new; 0 old, 1 new, -1 mixed.
  int estado() const {
    int nuevos = 0, viejos = 0;
    std::map<QString, QStringList> asg;
    for (const auto& r : rows("ALUMASG")) asg[r["EXPED"].toString()] << r["ASIG"].toString();
    for (const auto& r : rows("ALUMNOS")) {
      const QString e = r["EXPED"].toString();
      QStringList s = asg[e];
      s.sort();
      const bool nuevo = r["GRUPO"].toString() == "C" && r["TNCG"].toString() == "DESO1C" &&
                         s == QStringList{"ING", "LCL", "MAT"};
      const bool viejo =
          r["GRUPO"].toString().isEmpty() && s == (e == "7" ? QStringList{"MAT"} : QStringList{});
      nuevos += nuevo;
      viejos += viejo;
    }
    if (nuevos == kAlumnos) return 1;
    if (viejos == kAlumnos) return 0;
    return -1;
  }
  void matricula() {
    MatriculaGrupal(p, alumnos, {"D", "ESO", "1", "C", "A"},
                    {{"LCL", "C"}, {"MAT", "C"}, {"ING", "C"}});
  }
  QVector<AlumnoAMatricular> alumnos;
};

// A kill inside an index write leaves that index marked stale, and the engine refuses the table
// until its indexes are rebuilt (the program's "rebuild indexes"); done here as it does it, from
// the table's definition. Returns whether it was needed.
bool reindexaSiHaceFalta(const QString& carpeta, const QString& tabla) {
  const QString ruta = QDir(carpeta).filePath(tabla + ".DBF");
  try {
    tav::dbf::Table::open(ruta, {tav::dbf::OpenMode::Exclusive});
    return false;
  } catch (const tav::dbf::DbfError& e) {
    if (e.kind() != tav::dbf::ErrorKind::StaleIndex && e.kind() != tav::dbf::ErrorKind::Corrupt)
      throw;
  }
  static const auto tablas = tav::common::loadTableSchemas();
  auto t =
      tav::dbf::Table::open(ruta, {.mode = tav::dbf::OpenMode::Exclusive, .withoutIndex = true});
  t->dropIndex();
  for (const auto& tag : tav::common::findTable(tablas, tabla, FolderKind::Data)->def.tags)
    t->addTag(tag);
  return true;
}

TEST(MatriculacionGrupal, AKillAtAnyMomentIsFinishedOrUndoneAtTheNextStart) {
  // How long a whole run takes here, to spread the kills over it.
  qint64 duracion = 0;
  {
    Muchos k;
    QElapsedTimer t;
    t.start();
    k.matricula();
    duracion = std::max<qint64>(t.nsecsElapsed() / 1000, 1000);
    ASSERT_EQ(k.estado(), 1);
  }
  std::mt19937 azar(20250901);
  int acabadas = 0, deshechas = 0, reindexados = 0;
  for (int vuelta = 0; vuelta < 8; ++vuelta) {
    Muchos k;
    const auto espera =
        std::chrono::microseconds(std::uniform_int_distribution<qint64>(0, duracion * 3 / 2)(azar));
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      try {
        k.matricula();
      } catch (...) {
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(espera);
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    // The next start-up, after the indexes a kill may have left stale are rebuilt.
    for (const char* tabla : {"ALUMNOS", "ALUMASG"})
      reindexados += reindexaSiHaceFalta(k.p.PathDatos, tabla);
    registrarTrabajosMatricula(k.p.Formularios);
    EXPECT_EQ(tav::common::CompletaTrabajosPendientes(k.p), QStringList());
    const int estado = k.estado();
    EXPECT_NE(estado, -1) << "vuelta " << vuelta << ", muerto a los " << espera.count() << " µs";
    (estado == 1 ? acabadas : deshechas)++;
    EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
  }
  // The kills fell both before the work was recorded and after.
  RecordProperty("acabadas", acabadas);
  RecordProperty("deshechas", deshechas);
  RecordProperty("reindexados", reindexados);
}

}  // namespace
