// Failed marks by subject and evaluation: on the small school, the failures and graded marks of
// each group and subject side by side per evaluation with their denominators at the far end,
// the percentages, the group stepping, the selection, the messages of an incomplete set-up and
// the printed templates; on the demonstration school, the whole table against a count made here
// from the raw rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "TEstEva2y3Escuela.h"
#include "TEstEva2y3Demo.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva2Form.h"
#include "ui/DbGrid.h"

namespace {

using tav::statistics::TEstEva2Form;
using suspensostest::elige;

const QStringList kCampos = {"GRUPO", "TNCGASIG", "ASIG", "NOT1",  "NOT2",
                             "NOT3",  "NOT23",    "NOT24", "NOT25", "TOTAL"};

// The template laid out over the scratch tables, kept as a PDF beside the pictures, as text.
QString textoPdf(const tav::common::ContextoPrincipal& p, const QString& plantilla) {
  const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + plantilla);
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  tav::report::exportPdf(doc, dir + '/' + QFileInfo(plantilla).completeBaseName() + ".pdf");
  return informetest::textoPdf(doc);
}

class EstEva2 : public suspensostest::EscuelaSuspensos {
 protected:
  std::unique_ptr<TEstEva2Form> contar(const QString& nivel, const QString& curso,
                                       const QString& sexo = {}) {
    auto f = std::make_unique<TEstEva2Form>(p);
    elige(f->ComboBoxNiveles, nivel);
    elige(f->CursoBoxEdit, curso);
    elige(f->SexoComboBox, sexo);
    sink->messages.clear();
    f->Contar();
    return f;
  }
  // The titles of the grid's columns shown.
  static QStringList titulos(const TEstEva2Form& f) {
    QStringList out;
    for (const auto& c : f.RecuentosDBGrid->columns()) out << c.title;
    return out;
  }
};

TEST_F(EstEva2, FailuresAndGradedMarksOfEachEvaluationSideBySide) {
  auto f = contar("ESO", "2");
  ASSERT_EQ(messages(), QStringList{});
  // PRIMERA and TERCERA have grades, SEGUNDA none: two columns, the denominators in NOT24 and
  // NOT25. A blank grade counts nothing; an unknown code and a failing code of another type are
  // graded marks that do not fail; the unscored TUT, the withdrawn pupil and course 1 count
  // nothing; FR, in which nobody was graded, has no row.
  EXPECT_EQ(lineas("TempEst1", kCampos),
            (QStringList{
                "GRUPO=A|TNCGASIG=DESO2AING|ASIG=Inglés|NOT24=2",
                "GRUPO=A|TNCGASIG=DESO2ALEN|ASIG=Lengua Castellana y Literatura|NOT1=2|NOT24=8",
                "GRUPO=A|TNCGASIG=DESO2AMAT|ASIG=Matemáticas|NOT1=3|NOT24=8|NOT25=8",
                "GRUPO=B|TNCGASIG=DESO2BING|ASIG=Inglés|NOT2=1|NOT25=3",
                "GRUPO=B|TNCGASIG=DESO2BLEN|ASIG=Lengua Castellana y Literatura|NOT2=2|NOT25=2",
                "GRUPO=B|TNCGASIG=DESO2BMAT|ASIG=Matemáticas|NOT1=1|NOT2=1|NOT24=7|NOT25=7",
                "GRUPO=C|TNCGASIG=DESO2CLEN|ASIG=Lengua Castellana y Literatura|NOT25=1",
                "GRUPO=C|TNCGASIG=DESO2CMAT|ASIG=Matemáticas|NOT25=1"}));
  // 2 of 8 is 25, 1 of 3 is 33.3, 2 of 2 is 100; no failure leaves the cell empty; the
  // denominators and TOTAL stay empty.
  EXPECT_EQ(lineas("TempEst2", kCampos),
            (QStringList{"GRUPO=A|TNCGASIG=DESO2AING|ASIG=Inglés",
                         "GRUPO=A|TNCGASIG=DESO2ALEN|ASIG=Lengua Castellana y Literatura|NOT1=25",
                         "GRUPO=A|TNCGASIG=DESO2AMAT|ASIG=Matemáticas|NOT1=37.5",
                         "GRUPO=B|TNCGASIG=DESO2BING|ASIG=Inglés|NOT2=33.3",
                         "GRUPO=B|TNCGASIG=DESO2BLEN|ASIG=Lengua Castellana y Literatura|NOT2=100",
                         "GRUPO=B|TNCGASIG=DESO2BMAT|ASIG=Matemáticas|NOT1=14.3|NOT2=14.3",
                         "GRUPO=C|TNCGASIG=DESO2CLEN|ASIG=Lengua Castellana y Literatura",
                         "GRUPO=C|TNCGASIG=DESO2CMAT|ASIG=Matemáticas"}));
  EXPECT_EQ(titulos(*f), (QStringList{"Asignatura", "Ev.1", "Ev.3"}));
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo A");
  EXPECT_EQ(f->TipoLabel->text(), "números");
  EXPECT_EQ(f->BotonCommutar->text(), "Porcentaje");
  EXPECT_EQ(f->RecuentosDBGrid->dataset()->recordCount(), 3);

  // Group D's only pupil was graded in TUT alone: it still takes its place, with an empty grid.
  struct Paso {
    QPushButton* boton;
    QString grupo;
    int filas;
  };
  for (const Paso& s : {Paso{f->BotonSiguiente, "B", 3}, {f->BotonSiguiente, "C", 2},
                        {f->BotonSiguiente, "D", 0}, {f->BotonSiguiente, "D", 0},
                        {f->BotonAnterior, "C", 2}}) {
    s.boton->click();
    EXPECT_EQ(f->GrupoLabel->text(), "Grupo " + s.grupo);
    EXPECT_EQ(f->RecuentosDBGrid->dataset()->recordCount(), s.filas) << s.grupo.toStdString();
  }
  // The switch keeps the group on show.
  f->BotonCommutar->click();
  EXPECT_EQ(f->BotonCommutar->text(), "Números");
  EXPECT_EQ(f->TipoLabel->text(), "porcentajes");
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo C");
  EXPECT_EQ(f->RecuentosDBGrid->dataset(), f->TablaPorcentajes());
  EXPECT_EQ(f->RecuentosDBGrid->dataset()->recordCount(), 2);
  f->BotonCommutar->click();
  EXPECT_EQ(f->BotonCommutar->text(), "Porcentaje");
}

TEST_F(EstEva2, TheSelectionDecidesPupilsAndColumns) {
  struct Caso {
    const char *curso, *sexo;
    QStringList filas;  // some rows of TempEst1
    QStringList titulos;
  };
  const Caso casos[] = {
      // Boys only (odd record numbers).
      {"2",
       "Hombres",
       {"GRUPO=A|TNCGASIG=DESO2AING|ASIG=Inglés|NOT24=1",
        "GRUPO=A|TNCGASIG=DESO2AMAT|ASIG=Matemáticas|NOT1=2|NOT24=4|NOT25=4",
        "GRUPO=B|TNCGASIG=DESO2BING|ASIG=Inglés|NOT2=1|NOT25=2"},
       {"Asignatura", "Ev.1", "Ev.3"}},
      {"2",
       "Todos",
       {"GRUPO=A|TNCGASIG=DESO2AMAT|ASIG=Matemáticas|NOT1=3|NOT24=8|NOT25=8"},
       {"Asignatura", "Ev.1", "Ev.3"}},
      // A single evaluation column: its denominators stand in NOT25.
      {"1", "", {"GRUPO=A|TNCGASIG=DESO1AMAT|ASIG=Matemáticas|NOT1=1|NOT25=1"}, {"Asignatura", "Ev.1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.curso, c.sexo).toStdString());
    auto f = contar("ESO", c.curso, c.sexo);
    EXPECT_EQ(messages(), QStringList{});
    const QStringList filas =
        lineas("TempEst1", {"GRUPO", "TNCGASIG", "ASIG", "NOT1", "NOT2", "NOT24", "NOT25"});
    for (const QString& esperada : c.filas)
      EXPECT_TRUE(filas.contains(esperada)) << esperada.toStdString() << "\n"
                                            << filas.join('\n').toStdString();
    EXPECT_EQ(titulos(*f), c.titulos);
  }
  EXPECT_EQ(lineas("TempEst2", {"TNCGASIG", "NOT1", "NOT25"}),
            QStringList{"TNCGASIG=DESO1AMAT|NOT1=100"});
}

TEST_F(EstEva2, AnIncompleteSetUpSaysWhatIsMissing) {
  fila("NIVELES", {{"NIVELES", "BACH"}});
  fila("NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", "1"}});
  fila("ASIGCUR", {{"CODASIG", "MAT"}, {"NIV_CUR", "ESO3"}, {"PUNTUA", true}});
  struct Caso {
    const char *nivel, *curso;
    QStringList mensajes;
  };
  const Caso casos[] = {
      {"ESO", "", {"Datos incompletos"}},
      {"ESO", "3", {"No existen alumnos con tales condiciones"}},
      // Every list builder runs before the count stops.
      {"BACH",
       "1",
       {"El Nivel/Curso indicado no existe",
        "No se han definido Asignaturas para este Nivel/Curso",
        "No existen Notas definidas como \"No Aprobadas\" en el Nivel ",
        "No se han definido Evaluaciones para el Nivel"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.nivel, c.curso).toStdString());
    auto f = contar(c.nivel, c.curso);
    EXPECT_EQ(messages(), c.mensajes);
    EXPECT_TRUE(f->Panel1->isHidden());
    EXPECT_FALSE(f->BotonImprimir->isEnabled());
    EXPECT_FALSE(f->BotonSiguiente->isEnabled());
  }
  // "Datos incompletos" leaves the previous result on show.
  auto f = contar("ESO", "2");
  elige(f->CursoBoxEdit, "");
  f->Contar();
  EXPECT_EQ(messages(), QStringList{"Datos incompletos"});
  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
}

TEST_F(EstEva2, MoreEvaluationsThanColumnsAreToldAndTheFirstOnesShown) {
  // Eleven evaluations more with grades: 13 with the first and the third, for 12 blocks.
  for (const char* clave : {"4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E"}) {
    fila("EVALUACI", {{"NIVEL", "ESO"}, {"CLAVE", clave}, {"DESCRIPCIO", QStringLiteral("EV") + clave},
                      {"NIVELCLAVE", QStringLiteral("ESO  ") + clave}});
    nota(2001, clave, "MAT", "I");
  }
  auto f = contar("ESO", "2");
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages()[0].startsWith("Hay más de 12 evaluaciones")) << messages()[0].toStdString();
  EXPECT_FALSE(f->Panel1->isHidden());
}

TEST_F(EstEva2, PrintingWritesTheHeaderAndRunsTheTemplateOfWhatIsShown) {
  for (const char* t : {"ESTEVA2.TSE", "ESTEVA2P.TSE"})
    QFile::copy(tavtest::kProgramaConstruido + '/' + t, p.PathPrograma + t);
  create("CENTRO");
  fila("CENTRO", {{"NOMBRE", "IES PRUEBA"}});
  auto f = contar("ESO", "2", "Mujeres");
  f->TurnoEdit->setText("D");
  f->Contar();  // the header printed is the selection of the count
  f->BotonImprimir->click();
  EXPECT_EQ(lineas("TempEst0", {"TITULO", "TURNO", "NIVEL", "CURSO", "EVAL", "ALUMNOS",
                                "CENTROPROC", "C1", "C2", "C3"}),
            QStringList{"TURNO=D|NIVEL=ESO|CURSO=2|ALUMNOS=Mujeres|C1=1|C2=3"});
  const QString numeros = textoPdf(p, "ESTEVA2.TSE");
  EXPECT_TRUE(informetest::enOrden(
      numeros, {"IES PRUEBA", "Suspensos por asignaturas y evaluaciones", "Turno: D",
                "Alumnos/as: Mujeres", "Número de suspensos", "Asignatura", "Ev. 1", "Ev. 3",
                "Grupo 2 ESO A", "Lengua Castellana y Literatura", "Matemáticas",
                "Total del grupo", "Grupo 2 ESO B"}));
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, (QStringList{"ESTEVA2.TSE", "ESTEVA2P.TSE"}));
  const QString porcentajes = textoPdf(p, "ESTEVA2P.TSE");
  // Girls of A: LEN 2002 fails of 4 (25), MAT 2002 of 4 (25).
  EXPECT_TRUE(informetest::enOrden(porcentajes, {"Porcentaje de suspensos", "Grupo 2 ESO A",
                                                 "Lengua Castellana y Literatura", "25",
                                                 "Matemáticas", "25"}));
  EXPECT_FALSE(porcentajes.contains("Total del grupo"));
}

// ---- the demonstration school ----

class EstEva2Demo : public suspensostest::DemoSuspensos {};

TEST_F(EstEva2Demo, EachGroupSubjectAndEvaluationMatchesACountOfTheRawRows) {
  struct Caso {
    const char *nivel, *curso, *sexo;
  };
  const Caso casos[] = {{"ESO", "1", ""}, {"ESO", "3", "Mujeres"}, {"BACH", "1", "Hombres"}};
  auto p = contexto();
  int fallos = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.nivel, c.curso, c.sexo).toStdString());
    const suspensostest::Recuento esperado = cuenta(c.nivel, c.curso, c.sexo, {});
    TEstEva2Form f(*p);
    elige(f.ComboBoxNiveles, c.nivel);
    elige(f.CursoBoxEdit, c.curso);
    elige(f.SexoComboBox, c.sexo);
    f.Contar();
    ASSERT_TRUE(sink.messages.isEmpty());
    // The evaluation columns: the evaluations with grades, in the level's order.
    const QStringList columnas = esperado.evaluacionesConNotas();
    const int k = columnas.size();
    ASSERT_GT(k, 0);
    QMap<QString, QString> contado;  // TNCGASIG/evaluation -> "failures/graded"
    for (const QVariantMap& r : filas(*p, "TempEst1"))
      for (int i = 1; i <= k; ++i) {
        const int s = r.value(QStringLiteral("NOT%1").arg(i)).toInt();
        const int d = r.value(QStringLiteral("NOT%1").arg(25 - k + i)).toInt();
        if (d > 0) contado[r.value("TNCGASIG").toString() + '/' + columnas[i - 1]] =
                       QStringLiteral("%1/%2").arg(s).arg(d);
      }
    QMap<QString, QString> esperadas;
    for (auto it = esperado.celdas.begin(); it != esperado.celdas.end(); ++it) {
      const QString& clave = it.key();  // group key + subject + "/" + evaluation
      esperadas[clave] = QStringLiteral("%1/%2").arg(it->suspensos).arg(it->notas);
      fallos += it->suspensos;
    }
    EXPECT_EQ(contado, esperadas);
    EXPECT_EQ(f.Grupos(), esperado.grupos);
  }
  EXPECT_GT(fallos, 0);  // the demonstration school has failures to count
}

TEST_F(EstEva2Demo, FormIsPicturedWithNumbersAndPercentages) {
  auto p = contexto();
  TEstEva2Form f(*p);
  elige(f.ComboBoxNiveles, "ESO");
  elige(f.CursoBoxEdit, "2");
  f.Contar();
  ASSERT_TRUE(sink.messages.isEmpty());
  f.show();
  uitest::saveScreenshot(&f, "EstEva2Form");
  f.BotonCommutar->click();
  uitest::saveScreenshot(&f, "EstEva2Form_porcentajes");
}

}  // namespace
