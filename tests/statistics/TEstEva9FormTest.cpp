// Results by subject and level: on the small school, the table of a level with both final
// evaluations row by row, a level without an extraordinary one, the messages, the order chosen
// by the column titles, and the template in print.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "InformeTestSupport.h"
#include "TEstEva8y9Escuela.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva9Form.h"
#include "ui/DbGrid.h"

namespace {

using finalestest::EscuelaFinales;
using tav::statistics::TEstEva9Form;

const QStringList kCampos = {"TNCASIG",   "COD_ASIG",   "ASIGNATUR",  "NIVEL",
                             "TURNO",     "CURSO",      "TOTALUM1",   "ALUMEVALU",
                             "APROB_JUN1", "APROB_SEP1", "SUSP_SEP1"};

class ResultadosPorAsignaturas : public EscuelaFinales {
 protected:
  std::unique_ptr<TEstEva9Form> cuenta(const QString& nivel) {
    auto f = std::make_unique<TEstEva9Form>(p);
    f->ComboBoxNiveles->setCurrentText(nivel);
    f->BotonContarClick();
    return f;
  }
  // The rows in the order the grid shows them, as TNCASIG keys.
  static QStringList orden(const TEstEva9Form& f) {
    QStringList out;
    f.wwEstad1Tabla()->forEachRow([&] {
      out << f.wwEstad1Tabla()->field("TNCASIG")->asString().trimmed();
      return true;
    });
    return out;
  }
};

TEST_F(ResultadosPorAsignaturas, EachSubjectCountsJuneRowsAndTheSeptemberGradesOfWhoFailed) {
  auto f = cuenta("BCNS");
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // b01 passed all: nothing in September. b03 failed MAT and LEN: his September LEN pass
  // counts. b05/b06 are graded in September in subjects they had no June row of; QUI is
  // not in ASIGNOM. b08's blank June grades count in TOTALUM1 only and send him to September,
  // where his blank is passed over. b10 passed all ("a" is "A"): his September fail is not
  // counted. b11 left. b02 studies in shift N.
  QStringList filas = lineas("TempEst9", kCampos);
  filas.sort();
  EXPECT_EQ(filas,
            (QStringList{
                "TNCASIG=DBCNS1FIS|COD_ASIG=FIS|ASIGNATUR=Física|NIVEL=BCNS|TURNO=D|CURSO=1|"
                "TOTALUM1=1|ALUMEVALU=1|APROB_SEP1=1|SUSP_SEP1=2",
                "TNCASIG=DBCNS1LEN|COD_ASIG=LEN|ASIGNATUR=Lengua|NIVEL=BCNS|TURNO=D|CURSO=1|"
                "TOTALUM1=4|ALUMEVALU=3|APROB_JUN1=1|APROB_SEP1=1|SUSP_SEP1=3",
                "TNCASIG=DBCNS1MAT|COD_ASIG=MAT|ASIGNATUR=Matemáticas|NIVEL=BCNS|TURNO=D|CURSO=1|"
                "TOTALUM1=7|ALUMEVALU=6|APROB_JUN1=1|SUSP_SEP1=4",
                "TNCASIG=DBCNS1QUI|COD_ASIG=QUI|ASIGNATUR=QUI ???|NIVEL=BCNS|TURNO=D|CURSO=1|"
                "SUSP_SEP1=1",
                "TNCASIG=DBCNS2LEN|COD_ASIG=LEN|ASIGNATUR=Lengua|NIVEL=BCNS|TURNO=D|CURSO=2|"
                "TOTALUM1=2|ALUMEVALU=2|APROB_JUN1=2",
                "TNCASIG=DBCNS2MAT|COD_ASIG=MAT|ASIGNATUR=Matemáticas|NIVEL=BCNS|TURNO=D|CURSO=2|"
                "TOTALUM1=2|ALUMEVALU=2|APROB_JUN1=1|APROB_SEP1=1",
                "TNCASIG=NBCNS1LEN|COD_ASIG=LEN|ASIGNATUR=Lengua|NIVEL=BCNS|TURNO=N|CURSO=1|"
                "TOTALUM1=1|ALUMEVALU=1|APROB_JUN1=1",
                "TNCASIG=NBCNS1MAT|COD_ASIG=MAT|ASIGNATUR=Matemáticas|NIVEL=BCNS|TURNO=N|CURSO=1|"
                "TOTALUM1=1|ALUMEVALU=1|APROB_SEP1=1"}));
  EXPECT_EQ(f->GrupoLabel->text(), "Resultados Académicos Finales por Asignaturas");
  EXPECT_TRUE(f->TipoLabel->text().isEmpty());
  EXPECT_TRUE(f->Panel1->isVisibleTo(f.get()));
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
}

TEST_F(ResultadosPorAsignaturas, ALevelWithoutAnExtraordinaryEvaluationCountsJuneOnly) {
  cuenta("ESO");
  ASSERT_TRUE(messages().isEmpty());
  // Course 1 MAT: e01..e08 (e09 has only the earlier "O", e10 left); e08's "Z" is evaluated
  // but fails; e02's stray "E" row is not read.
  QStringList filas = lineas("TempEst9", {"TNCASIG", "TOTALUM1", "ALUMEVALU", "APROB_JUN1",
                                          "APROB_SEP1", "SUSP_SEP1"});
  filas.sort();
  EXPECT_EQ(filas, (QStringList{"TNCASIG=DESO1FIS|TOTALUM1=2|ALUMEVALU=2",
                                "TNCASIG=DESO1HIS|TOTALUM1=1|ALUMEVALU=1|APROB_JUN1=1",
                                "TNCASIG=DESO1ING|TOTALUM1=1|ALUMEVALU=1",
                                "TNCASIG=DESO1LEN|TOTALUM1=6|ALUMEVALU=5|APROB_JUN1=2",
                                "TNCASIG=DESO1MAT|TOTALUM1=8|ALUMEVALU=8|APROB_JUN1=2",
                                "TNCASIG=DESO2FIS|TOTALUM1=2|ALUMEVALU=2|APROB_JUN1=1",
                                "TNCASIG=DESO2LEN|TOTALUM1=2|ALUMEVALU=2",
                                "TNCASIG=DESO2MAT|TOTALUM1=3|ALUMEVALU=3"}));
}

TEST_F(ResultadosPorAsignaturas, MessagesOfTheLevelAndOfTheCount) {
  const struct {
    QString nivel;
    QStringList mensajes;
  } casos[] = {
      {"", {"Datos incompletos"}},
      {"NOEV",
       {"ERROR: El Nivel no tiene definidas Evaluaciones", "Evaluaciones mal definidas en el Nivel"}},
      {"SINO", {"Evaluaciones mal definidas en el Nivel"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nivel.toStdString());
    sink->messages.clear();
    auto f = cuenta(c.nivel);
    EXPECT_EQ(messages(), c.mensajes);
    EXPECT_FALSE(f->Panel1->isVisibleTo(f.get()));
    EXPECT_FALSE(f->BotonImprimir->isEnabled());
  }
}

TEST_F(ResultadosPorAsignaturas, ColumnTitlesOrderTheGrid) {
  auto f = cuenta("BCNS");
  f->show();
  const auto pulsa = [&](const char* campo) {
    f->RecuentosDbGrid1->horizontalHeader()->sectionClicked(f->RecuentosDbGrid1->columnOf(campo));
  };
  pulsa("ASIGNATUR");
  EXPECT_EQ(f->wwEstad1Tabla()->tagName(), "ASIGNATUR");
  EXPECT_EQ(orden(*f).first(), "DBCNS1FIS");  // Física, Lengua, Matemáticas, QUI ???
  EXPECT_EQ(orden(*f).last(), "DBCNS1QUI");
  pulsa("COD_ASIG");
  EXPECT_EQ(f->wwEstad1Tabla()->tagName(), "COD_ASIG");
  pulsa("TOTALUM1");
  EXPECT_EQ(f->wwEstad1Tabla()->tagName(), "TNCASIG");
  EXPECT_EQ(orden(*f).first(), "DBCNS1FIS");
  EXPECT_EQ(orden(*f).last(), "NBCNS1MAT");
  uitest::saveScreenshot(f.get(), "TEstEva9Form");
}

TEST_F(ResultadosPorAsignaturas, PrintingWritesTheLevelAndRunsTheTemplate) {
  copiaPlantilla("EstEva9.TSE");
  auto f = cuenta("BCNS");
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"EstEva9.TSE"});
  EXPECT_EQ(column("TempEs9a", "NIVEL", FolderKind::Workstation), QStringList{"BCNS"});
  const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + "EstEva9.TSE");
  finalestest::guardaPdf(doc, "EstEva9.TSE");
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(doc),
      {"Resultados Académicos Finales por Asignaturas", "Nivel: BCNS", "Curso BCNS 1 (turno D)",
       "FIS", "Física", "LEN", "Lengua", "MAT", "Matemáticas", "QUI", "QUI ???", "Subtotal", "12",
       "Curso BCNS 2", "Curso BCNS 1 (turno N)"}));
}

}  // namespace

namespace {

using finalestest::Cuentas;
using finalestest::DemoFinales;
using finalestest::Filas;

// Both levels of the demonstration school, each subject row counted here from the raw rows.
TEST_F(DemoFinales, EachSubjectRowMatchesACountOfTheRawRows) {
  auto p = contexto();
  const QStringList campos = {"TOTALUM1", "ALUMEVALU", "APROB_JUN1", "APROB_SEP1", "SUSP_SEP1"};
  for (const QString nivel : {"ESO", "BACH"}) {
    SCOPED_TRACE(nivel.toStdString());
    const Crudo c = crudo(nivel);
    // Only a demonstration with the year's final grades has something to count.
    if (c.ordinaria.isEmpty()) GTEST_SKIP() << "la demostración no tiene evaluación final";
    Cuentas esperado;
    const auto aprueba = [&](const QString& nota) {
      return c.porClave.value(nota.toUpper(), false);
    };
    for (const QVariantMap& a : c.alumnos) {
      const QString tnc = a["TURNO"].toString() + nivel + a["CURSO"].toString();
      bool suspende = false;
      for (const QVariantMap& n : c.notas.value(clave(a, c.ordinaria))) {
        auto& fila = esperado[tnc + n["ASIG"].toString()];
        const QString nota = n["NOT1"].toString();
        ++fila["TOTALUM1"];
        suspende = suspende || !aprueba(nota);
        if (nota.isEmpty()) continue;
        ++fila["ALUMEVALU"];
        if (aprueba(nota)) ++fila["APROB_JUN1"];
      }
      if (!suspende || c.extraordinaria.isEmpty()) continue;
      for (const QVariantMap& n : c.notas.value(clave(a, c.extraordinaria)))
        if (!n["NOT1"].toString().isEmpty())
          ++esperado[tnc + n["ASIG"].toString()]
                    [aprueba(n["NOT1"].toString()) ? "APROB_SEP1" : "SUSP_SEP1"];
    }
    ASSERT_FALSE(esperado.isEmpty());
    int septiembre = 0;
    for (const auto& fila : esperado) septiembre += fila.value("APROB_SEP1") + fila.value("SUSP_SEP1");
    if (nivel == "BACH") {
      EXPECT_GT(septiembre, 0);
    }

    tav::statistics::TEstEva9Form f(*p);
    f.ComboBoxNiveles->setCurrentText(nivel);
    f.BotonContarClick();
    ASSERT_TRUE(sink.messages.isEmpty());
    EXPECT_EQ(cuentasDe(*p, "TempEst9", "TNCASIG", campos), esperado);
  }
}

}  // namespace
