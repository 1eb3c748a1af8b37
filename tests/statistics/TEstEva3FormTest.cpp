// Academic results by subject and group: on the small school, one row per subject with the
// failures of each group in its own column and the subject's totals, the percentages of the
// row's graded marks, the school of origin and entry year, the evaluation checks and the printed
// templates; on the demonstration school, every subject and group against a count made here from
// the raw rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "TEstEva2y3Demo.h"
#include "TEstEva2y3Escuela.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva3Form.h"
#include "ui/DbGrid.h"

namespace {

using suspensostest::elige;
using tav::statistics::TEstEva3Form;

const QStringList kCampos = {"GRUPO", "TNCGASIG", "NOT1",  "NOT2",  "NOT3", "NOT4",
                             "NOT5",  "NOT24",    "NOT25", "TOTAL"};

// The template laid out over the scratch tables, kept as a PDF beside the pictures, as text.
QString textoPdf(const tav::common::ContextoPrincipal& p, const QString& plantilla) {
  const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + plantilla);
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  tav::report::exportPdf(doc, dir + '/' + QFileInfo(plantilla).completeBaseName() + ".pdf");
  return informetest::textoPdf(doc);
}

class EstEva3 : public suspensostest::EscuelaSuspensos {
 protected:
  std::unique_ptr<TEstEva3Form> formulario(const QString& nivel, const QString& curso,
                                           const QString& evaluacion) {
    auto f = std::make_unique<TEstEva3Form>(p);
    elige(f->ComboBoxNiveles, nivel);
    elige(f->CursoBoxEdit, curso);
    elige(f->ComboBoxEvaluaciones, evaluacion);
    sink->messages.clear();
    return f;
  }
  static QStringList titulos(const TEstEva3Form& f) {
    QStringList out;
    for (const auto& c : f.RecuentosDBGrid->columns()) out << c.title;
    return out;
  }
};

TEST_F(EstEva3, EachSubjectShowsTheFailuresOfEveryGroupAndItsTotals) {
  auto f = formulario("ESO", "2", "PRIMERA");
  f->Contar();
  ASSERT_EQ(messages(), QStringList{});
  // Groups A, B, C and D are columns 1 to 4; C and D have no failure and stay empty. MAT: 3 in
  // A, 1 in B and 11 passes; a blank grade, the unscored TUT, the withdrawn pupil and course 1
  // count nothing; an unknown code and a failing code of another type count as passes.
  EXPECT_EQ(lineas("TempEst1", kCampos),
            (QStringList{"TNCGASIG=ING|NOT25=2|TOTAL=2",
                         "TNCGASIG=LEN|NOT1=2|NOT24=2|NOT25=6|TOTAL=8",
                         "TNCGASIG=MAT|NOT1=3|NOT2=1|NOT24=4|NOT25=11|TOTAL=15"}));
  EXPECT_EQ(lineas("TempEst1", {"ASIG"}),
            (QStringList{"ASIG=Inglés", "ASIG=Lengua Castellana y Literatura",
                         "ASIG=Matemáticas"}));
  // Every cell as a share of the row's TOTAL: 3/15 = 20, 1/15 = 6.7, 4/15 = 26.7, 11/15 = 73.3.
  EXPECT_EQ(lineas("TempEst2", kCampos),
            (QStringList{"TNCGASIG=ING|NOT25=100|TOTAL=100",
                         "TNCGASIG=LEN|NOT1=25|NOT24=25|NOT25=75|TOTAL=100",
                         "TNCGASIG=MAT|NOT1=20|NOT2=6.7|NOT24=26.7|NOT25=73.3|TOTAL=100"}));
  EXPECT_EQ(titulos(*f), (QStringList{"Asignatura", "2-A", "2-B", "2-C", "2-D", "T.Susp.",
                                      "T.Aprob.", "T.Alum."}));
  EXPECT_EQ(f->GrupoLabel->text(), "nº de Suspensos por asignaturas y grupos");
  EXPECT_EQ(f->TipoLabel->text(), "");
  EXPECT_EQ(f->RecuentosDBGrid->dataset()->recordCount(), 3);  // no group filter
  EXPECT_FALSE(f->Panel1->isHidden());

  f->BotonCommutar->click();
  EXPECT_EQ(f->BotonCommutar->text(), "Números");
  EXPECT_EQ(f->GrupoLabel->text(), "% de Suspensos por asignaturas y grupos");
  EXPECT_EQ(f->RecuentosDBGrid->dataset(), f->TablaPorcentajes());
  // The percentage grid hides TOTAL (always 100).
  EXPECT_EQ(titulos(*f), (QStringList{"Asignatura", "2-A", "2-B", "2-C", "2-D", "T.Susp.",
                                      "T.Aprob."}));
  f->BotonCommutar->click();
  EXPECT_EQ(f->BotonCommutar->text(), "Porcentajes");
  EXPECT_EQ(f->GrupoLabel->text(), "nº de Suspensos por asignaturas y grupos");
}

TEST_F(EstEva3, TheSchoolOfOriginAndEntryYearNarrowThePupils) {
  struct Caso {
    QString colegio;
    int ingreso;
    QStringList filas, titulos;
  };
  const Caso casos[] = {
      // 2001-2003; the withdrawn 2009 and 1001 of course 1 came from there too.
      {"CEIP GOYA",
       2023,
       {"TNCGASIG=ING|NOT25=2|TOTAL=2", "TNCGASIG=LEN|NOT1=2|NOT24=2|NOT25=1|TOTAL=3",
        "TNCGASIG=MAT|NOT1=3|NOT24=3|TOTAL=3"},
       {"Asignatura", "2-A", "T.Susp.", "T.Aprob.", "T.Alum."}},
      // The same school, another entry year.
      {"CEIP GOYA",
       2024,
       {"TNCGASIG=LEN|NOT25=1|TOTAL=1", "TNCGASIG=MAT|NOT25=1|TOTAL=1"},
       {"Asignatura", "2-A", "T.Susp.", "T.Aprob.", "T.Alum."}},
      // The entry year starts at the school year.
      {"CEIP SOROLLA",
       0,
       {"TNCGASIG=LEN|NOT25=4|TOTAL=4", "TNCGASIG=MAT|NOT2=1|NOT24=1|NOT25=10|TOTAL=11"},
       {"Asignatura", "2-A", "2-B", "2-C", "2-D", "T.Susp.", "T.Aprob.", "T.Alum."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.colegio).arg(c.ingreso).toStdString());
    auto f = formulario("ESO", "2", "PRIMERA");
    EXPECT_TRUE(f->CursoIngresoEdit->isHidden());
    EXPECT_EQ(f->ComboBoxColegios->count(), 2);
    EXPECT_EQ(f->CursoIngresoEdit->value(), 2025);
    f->ComboBoxColegios->setCurrentText(c.colegio);
    EXPECT_FALSE(f->CursoIngresoEdit->isHidden());
    if (c.ingreso) f->CursoIngresoEdit->setValue(c.ingreso);
    f->Contar();
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(lineas("TempEst1", kCampos), c.filas);
    EXPECT_EQ(titulos(*f), c.titulos);
  }
}

TEST_F(EstEva3, TheEvaluationIsCheckedBeforeThePanel) {
  fila("ASIGCUR", {{"CODASIG", "MAT"}, {"NIV_CUR", "ESO3"}, {"PUNTUA", true}});
  const QString error = "ERROR: La Evaluación no está definida para el Nivel";
  struct Caso {
    const char *nivel, *curso, *evaluacion;
    QStringList mensajes;
    bool resultado;
  };
  const Caso casos[] = {
      // No date for SEGUNDA in course 2: said, and counted all the same (no grade: no row).
      {"ESO", "2", "SEGUNDA", {error}, true},
      {"", "2", "PRIMERA", {error, error, "Datos incompletos"}, false},
      {"ESO", "2", "", {error, "Datos incompletos"}, false},
      {"ESO", "3", "PRIMERA", {error, "No existen alumnos con tales condiciones"}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.nivel, c.curso, c.evaluacion).toStdString());
    auto f = formulario(c.nivel, c.curso, c.evaluacion);
    f->Contar();
    EXPECT_EQ(messages(), c.mensajes);
    EXPECT_EQ(f->Panel1->isHidden(), !c.resultado);
    EXPECT_EQ(f->BotonImprimir->isEnabled(), c.resultado);
    if (c.resultado) {
      EXPECT_EQ(f->RecuentosDBGrid->dataset()->recordCount(), 0);
    }
  }
  // "Datos incompletos" leaves the previous result on show.
  auto f = formulario("ESO", "2", "PRIMERA");
  f->Contar();
  elige(f->ComboBoxEvaluaciones, "");
  sink->messages.clear();
  f->Contar();
  EXPECT_EQ(messages().last(), "Datos incompletos");
  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_TRUE(f->BotonCommutar->isEnabled());
}

TEST_F(EstEva3, MoreGroupsThanColumnsAreToldAndTheTotalsCountThemAll) {
  // Twenty groups more, E to X, one failure each: 24 groups for 23 columns.
  int exped = 3000;
  for (char g = 'E'; g <= 'X'; ++g) {
    alumno(++exped, "2", QByteArray(1, g).constData(), "CEIP SOROLLA", 2025);
    nota(exped, "1", "MAT", "I");
  }
  auto f = formulario("ESO", "2", "PRIMERA");
  f->Contar();
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages()[0].startsWith("Hay más de 23 grupos")) << messages()[0].toStdString();
  EXPECT_FALSE(f->Panel1->isHidden());
  // MAT: 3 failures of group A, 1 of B and 20 of the new groups, all in the total.
  QStringList mat;
  for (const auto& r : rows("TempEst1", tav::common::FolderKind::Workstation))
    if (r.value("TNCGASIG").toString().contains("MAT")) mat << r.value("NOT24").toString();
  EXPECT_EQ(mat, QStringList{"24"});
}

TEST_F(EstEva3, PrintingWritesTheHeaderAndRunsTheTemplateOfWhatIsShown) {
  for (const char* t : {"ESTEVA3.TSE", "ESTEVA3P.TSE"})
    QFile::copy(tavtest::kProgramaConstruido + '/' + t, p.PathPrograma + t);
  create("CENTRO");
  fila("CENTRO", {{"NOMBRE", "IES PRUEBA"}});
  auto f = formulario("ESO", "2", "PRIMERA");
  f->ComboBoxColegios->setCurrentText("CEIP SOROLLA");
  f->Contar();
  f->BotonImprimir->click();
  EXPECT_EQ(lineas("TempEst0", {"TITULO", "TURNO", "NIVEL", "CURSO", "EVAL", "ALUMNOS",
                                "CENTROPROC", "ANNOINGRES", "C1", "C2", "C3", "C4", "C5"}),
            QStringList{"NIVEL=ESO|CURSO=2|EVAL=PRIMERA|CENTROPROC=CEIP SOROLLA|"
                        "ANNOINGRES=2025|C1=A|C2=B|C3=C|C4=D"});
  const QString numeros = textoPdf(p, "ESTEVA3.TSE");
  EXPECT_TRUE(informetest::enOrden(
      numeros, {"IES PRUEBA", "Resultados Académicos", "Nivel: ESO", "Evaluación: PRIMERA",
                "Centro de procedencia: CEIP SOROLLA", "Curso de ingreso: 2025",
                "nº de Suspensos por asignaturas y grupos", "Asignatura", "2-A", "2-B", "2-C",
                "2-D", "T.Susp.", "T.Aprob.", "T.Alum.", "Lengua Castellana y Literatura", "4",
                "4", "Matemáticas", "1", "1", "10", "11", "Totales"}));
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, (QStringList{"ESTEVA3.TSE", "ESTEVA3P.TSE"}));
  const QString porcentajes = textoPdf(p, "ESTEVA3P.TSE");
  // MAT: 1 of 11 fails (9.1), 10 pass (90.9).
  EXPECT_TRUE(informetest::enOrden(porcentajes, {"% de Suspensos por asignaturas y grupos",
                                                 "Matemáticas", "9,1", "9,1", "90,9"}));
  EXPECT_FALSE(porcentajes.contains("T.Alum."));

  // Without a school of origin the entry year is 0, not empty.
  f->ComboBoxColegios->setCurrentIndex(-1);
  f->Contar();
  f->BotonImprimir->click();
  EXPECT_EQ(lineas("TempEst0", {"NIVEL", "CENTROPROC", "ANNOINGRES"}),
            QStringList{"NIVEL=ESO|ANNOINGRES=0"});
}

// ---- the demonstration school ----

class EstEva3Demo : public suspensostest::DemoSuspensos {};

TEST_F(EstEva3Demo, EachSubjectAndGroupMatchesACountOfTheRawRows) {
  struct Caso {
    const char *nivel, *curso, *evaluacion, *clave, *sexo;
  };
  const Caso casos[] = {{"ESO", "2", "", "1", ""}, {"BACH", "2", "", "1", "Mujeres"}};
  auto p = contexto();
  const suspensostest::Filas evaluaciones = tabla("EVALUACI");
  int suspensos = 0;
  for (const Caso& c : casos) {
    QString descripcion;
    for (const QVariantMap& e : evaluaciones)
      if (e.value("NIVEL").toString() == c.nivel && e.value("CLAVE").toString() == c.clave)
        descripcion = e.value("DESCRIPCIO").toString();
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.nivel, c.curso, descripcion).toStdString());
    const suspensostest::Recuento esperado = cuenta(c.nivel, c.curso, c.sexo, c.clave);
    TEstEva3Form f(*p);
    elige(f.ComboBoxNiveles, c.nivel);
    elige(f.CursoBoxEdit, c.curso);
    elige(f.ComboBoxEvaluaciones, descripcion);
    elige(f.SexoComboBox, c.sexo);
    f.Contar();
    ASSERT_TRUE(sink.messages.isEmpty());
    // subject -> "group:failures ... S:failures A:passes T:graded"
    QMap<QString, QString> contado, esperadas;
    for (const QVariantMap& r : filas(*p, "TempEst1")) {
      QStringList partes;
      for (int g = 0; g < esperado.grupos.size(); ++g)
        partes << esperado.grupos[g] + ':' + r.value(QStringLiteral("NOT%1").arg(g + 1)).toString();
      partes << "S:" + r.value("NOT24").toString() << "A:" + r.value("NOT25").toString()
             << "T:" + r.value("TOTAL").toString();
      contado[r.value("TNCGASIG").toString()] = partes.join(' ');
    }
    for (auto it = esperado.porAsignatura.begin(); it != esperado.porAsignatura.end(); ++it) {
      QStringList partes;
      int s = 0, t = 0;
      for (const QString& g : esperado.grupos) {
        const suspensostest::Celda celda = it->value(g);
        partes << g + ':' + (celda.suspensos ? QString::number(celda.suspensos) : QString());
        s += celda.suspensos;
        t += celda.notas;
      }
      auto vacio = [](int n) { return n ? QString::number(n) : QString(); };
      partes << "S:" + vacio(s) << "A:" + vacio(t - s) << "T:" + vacio(t);
      esperadas[it.key()] = partes.join(' ');
      suspensos += s;
    }
    EXPECT_EQ(contado, esperadas);
  }
  EXPECT_GT(suspensos, 0);  // the demonstration school has failures to count
}

TEST_F(EstEva3Demo, FormsArePicturedWithNumbersAndPercentages) {
  auto p = contexto();
  // Failures by subject and group, ESO 1, first evaluation.
  QString primera;
  for (const QVariantMap& e : tabla("EVALUACI"))
    if (e.value("NIVEL").toString() == "ESO" && e.value("CLAVE").toString() == "1")
      primera = e.value("DESCRIPCIO").toString();
  TEstEva3Form f(*p);
  elige(f.ComboBoxNiveles, "ESO");
  elige(f.CursoBoxEdit, "1");
  elige(f.ComboBoxEvaluaciones, primera);
  f.Contar();
  ASSERT_TRUE(sink.messages.isEmpty());
  f.show();
  uitest::saveScreenshot(&f, "EstEva3Form");
  f.BotonCommutar->click();
  uitest::saveScreenshot(&f, "EstEva3Form_porcentajes");
}

}  // namespace
