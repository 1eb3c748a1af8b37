// Passes and fails by teacher on the small school: the rows of the teacher's load pairs, the
// first non-blank grade of a pupil, an unknown grade as a fail, the views and their colours, two
// teachers of one name, the messages that stop a count, and both templates printed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "AprobadosFixture.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva6Form.h"
#include "ui/DbGrid.h"

namespace {

using namespace aprobadostest;
using tav::statistics::TEstEva6Form;

class EstEva6 : public EscuelaAprobados {
 protected:
  std::unique_ptr<TEstEva6Form> formulario(const QString& profesor) {
    auto f = formtest::mostrar(new TEstEva6Form(p));
    f->ComboBoxProfes->setCurrentIndex(f->ComboBoxProfes->findText(profesor));
    elige(*f, "ESO", "Primera Evaluación");
    return f;
  }
  QStringList titulos(const TEstEva6Form& f) const {
    QStringList t;
    for (const auto& c : f.RecuentosDBGrid->columns()) t << c.field;
    return t;
  }
};

TEST_F(EstEva6, CountsTheFirstGradeOfEachPupilOfTheTeachersGroups) {
  auto f = formulario("ALONSO RUIZ, JUAN");
  EXPECT_TRUE(f->Panel1->isHidden());
  EXPECT_FALSE(f->BotonImprimir->isEnabled());
  f->BotonContar->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  // The BACH pair of the teacher is another level's.
  ASSERT_EQ(f->ParesCarga().size(), 2);
  EXPECT_EQ(f->ParesCarga()[0].tncg, "DESO  1  A ");
  // 1 A: 101 S (boy), 102 I (repeating girl), 103 B then I (repeating, SEXO empty: a girl; the
  // first grade counts), 104 blank (not counted), 105 withdrawn. 1 B: 106 X, no code: a fail.
  EXPECT_EQ(filas("TempEst6"),
            (QStringList{"DESO  1  A MAT|3 2 1 1 1 . 2 1 1 2 . . . 2 1 1|"
                         "66.7 33.3 33.3 100.0 . 66.7 50.0 50.0 66.7 . . . 100.0 50.0 50.0",
                         "DESO  1  B MAT|1 . 1 1 . 1 . . . . . . . . . .|"
                         ". 100.0 100.0 . 100.0 . . . . . . . . . ."}));

  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_TRUE(f->BotonCommutar->isEnabled());
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
  EXPECT_EQ(f->GrupoLabel->text(), "nº de Suspensos por asignaturas y grupos");
  EXPECT_EQ(f->wwEstad1Tabla()->recordCount(), 2);
  const QStringList numeros = titulos(*f);
  ASSERT_EQ(numeros.size(), 17);
  EXPECT_EQ(numeros.first(), "CODIGO");
  EXPECT_EQ(numeros[1], "TOTALES");
  EXPECT_EQ(numeros.last(), "MR_Susp");
  EXPECT_EQ(f->RecuentosDBGrid->fixedColumns(), 1);
  EXPECT_EQ(f->RecuentosDBGrid->columns()[0].title, "Turno-Nivel-~Curso-Asig");
  foto(f.get(), "TEstEva6Form_numeros");

  f->BotonCommutar->click();
  EXPECT_TRUE(f->Porcentajes());
  EXPECT_EQ(f->BotonCommutar->text(), "Números");
  const QStringList porcentajes = titulos(*f);
  ASSERT_EQ(porcentajes.size(), 16);
  EXPECT_EQ(porcentajes[1], "pAprob");
  EXPECT_EQ(porcentajes.last(), "pMR_Susp");
  foto(f.get(), "TEstEva6Form_porcentajes");

  // Printing in the percentages view: the header row and the percentages template.
  // The header is that of the count: an evaluation chosen since does not reach it.
  f->ComboBoxEvaluaciones->setCurrentText("Segunda Evaluación");
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"EstEva6p.TSE"});
  const auto cabecera = rows("TempEs6a", FolderKind::Workstation);
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("PROFE").toString(), "ALONSO RUIZ, JUAN");
  EXPECT_EQ(cabecera[0].value("EVAL").toString(), "Primera Evaluación");
  // The captions' fields hold 15 characters: the first is cut to them, without a word.
  EXPECT_EQ(cabecera[0].value("C0").toString(), "Turno-Nivel-Cur");
  EXPECT_EQ(cabecera[0].value("C21").toString(), "%  Aprob.");
  EXPECT_EQ(cabecera[0].value("C35").toString(), "% M.Rep. Susp.");

  // Counting again: back to numbers, and the numbers template.
  f->BotonContar->click();
  EXPECT_FALSE(f->Porcentajes());
  EXPECT_EQ(f->BotonCommutar->text(), "&Porcentajes");
  EXPECT_EQ(titulos(*f), numeros);
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes.last(), "EstEva6.TSE");
  // The second evaluation: only 101's MAT I.
  EXPECT_EQ(filas("TempEst6"),
            (QStringList{"DESO  1  A MAT|1 . 1 1 . 1 . . . . . . . . . .|"
                         ". 100.0 100.0 . 100.0 . . . . . . . . . ."}));
}

TEST_F(EstEva6, TheGridPaintsTheBoysAndTheGirlsColumns) {
  auto f = formulario("ALONSO RUIZ, JUAN");
  f->BotonContar->click();
  auto fondo = [&](const QString& campo) {
    const int c = f->RecuentosDBGrid->columnOf(campo);
    return f->RecuentosDBGrid->model()->index(0, c).data(Qt::BackgroundRole).value<QColor>();
  };
  EXPECT_EQ(fondo("H_Aprob"), QColor(255, 248, 223));
  EXPECT_EQ(fondo("MR_Susp"), QColor(230, 254, 255));
  EXPECT_FALSE(fondo("TOTALES").isValid());
  f->BotonCommutar->click();
  EXPECT_EQ(fondo("pHR_Aprob"), QColor(255, 248, 223));
  EXPECT_EQ(fondo("pM_TOTALES"), QColor(230, 254, 255));
  EXPECT_FALSE(fondo("pREPITEN").isValid());
}

TEST_F(EstEva6, TwoTeachersOfOneNameAreToldApartByCode) {
  auto f = formtest::mostrar(new TEstEva6Form(p));
  QStringList items;
  for (int i = 0; i < f->ComboBoxProfes->count(); ++i) items << f->ComboBoxProfes->itemText(i);
  // Names in NOMBRE order, the two of one name as stored.
  EXPECT_EQ(items, (QStringList{"ALONSO RUIZ, JUAN", "GARCÍA LÓPEZ, ANA (P3)",
                                "GARCÍA LÓPEZ, ANA (P2)", "SIN CARGA"}));
  for (const auto& [item, esperado] :
       {std::pair{"GARCÍA LÓPEZ, ANA (P2)",
                  // LEN of 1 A: 101 I (boy), 102 S (repeating girl), 104 X (repeating boy).
                  "DESO  1  A LEN|3 1 2 2 . 2 1 1 . 2 1 . 1 1 1 .|"
                  "33.3 66.7 66.7 . 100.0 33.3 100.0 . 66.7 50.0 . 100.0 50.0 100.0 ."},
        std::pair{"GARCÍA LÓPEZ, ANA (P3)",
                  // ING of 2 A: 107 I, SEXO "h" is not "H"; 108 has no shift, another group.
                  "DESO  2  A ING|1 . 1 . . . 1 . 1 . . . . . . .|"
                  ". 100.0 . . . 100.0 . 100.0 . . . . . . ."}}) {
    f->ComboBoxProfes->setCurrentText(QString::fromUtf8(item));
    elige(*f, "ESO", "Primera Evaluación");
    f->BotonContar->click();
    EXPECT_EQ(filas("TempEst6"), QStringList{esperado}) << item;
  }
  f->BotonImprimir->click();
  EXPECT_EQ(rows("TempEs6a", FolderKind::Workstation)[0].value("PROFE").toString(),
            "GARCÍA LÓPEZ, ANA (P3)");
}

TEST_F(EstEva6, MessagesThatStopACount) {
  auto f = formulario("ALONSO RUIZ, JUAN");
  f->BotonContar->click();
  ASSERT_FALSE(f->Panel1->isHidden());

  // A teacher without load at the level: the previous result stays on show.
  f->ComboBoxProfes->setCurrentText("SIN CARGA");
  f->BotonContar->click();
  EXPECT_EQ(messages(), QStringList{"SIN CARGAno tiene Asignaturas asignadas"});
  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
  EXPECT_EQ(filas("TempEst6").size(), 2);

  // A level without evaluations says so and then finds the evaluation missing.
  sink->messages.clear();
  elige(*f, "CFGM", "");
  EXPECT_EQ(f->ComboBoxEvaluaciones->count(), 0);
  f->BotonContar->click();
  EXPECT_EQ(messages(), (QStringList{"ERROR: La Evaluación no está definida para el Nivel",
                                     "Datos incompletos"}));

  sink->messages.clear();
  f->ComboBoxProfes->setCurrentIndex(-1);
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  EXPECT_EQ(messages(), QStringList{"Datos incompletos"});
}

TEST_F(EstEva6, BothTemplatesPrintTheHeaderAndTheRows) {
  auto f = formulario("ALONSO RUIZ, JUAN");
  f->BotonContar->click();
  f->BotonImprimir->click();
  QString texto = pdf("EstEva6.TSE");  // pdftotext shows a run of blanks as one
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES RIBERA DEL TAJO", "Aprobados y Suspensos por Profesores",
              "Profesor/a: ALONSO RUIZ, JUAN", "Evaluación: Primera Evaluación", "Turno-Nivel-Curso-Asig",
              "total Alum.", "M.Rep. Susp.", "DESO 1 A MAT", "3", "2", "1", "DESO 1 B MAT",
              "Totales", "4", "2", "2"}));
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  texto = pdf("EstEva6p.TSE");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"% de Aprobados y Suspensos por Profesores", "Turno-Nivel-Curso-Asig", "Aprob.",
              "% M.Rep.", "DESO 1 A MAT", "66.7", "33.3", "33.3", "100.0", "DESO 1 B MAT",
              "100.0"}));
}

}  // namespace
