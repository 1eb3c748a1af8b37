// The averages calculation form and the stored-averages editor with its printout.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "EscuelaMedias.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "evaluation/TEditarNotasMediasForm.h"
#include "evaluation/TNotaMediaForm.h"
#include "report/Renderer.h"

namespace {

using namespace tav::evaluation;

class MediasForms : public mediastest::EscuelaMedias {
 protected:
  void SetUp() override {
    EscuelaMedias::SetUp();
    create("COLEGIOS");
    row("COLEGIOS", {{"NOMBRE", "IES Río Ebro"}});
    create("CENTRO");
    row("CENTRO", {{"NOMBRE", "COLEGIO SAN PRUEBA"}});
    // Group A: ALBA (6.75 once calculated), BRAVO (withdrawn), ESTÉVEZ from another school.
    // Group B1: HERRERO.
    alumno(2024, "0001", "1", "ALBA");
    notas(2024, "0001", {"MAT=7", "LEN=6", "HIS=9", "RE=5"});
    alumno(kActual, "0001", "2", "ALBA");
    alumno(kActual, "0002", "2", "BRAVO", {{"BAJA", "TR"}, {"NUM6", 5}, {"NUM7", 4}});
    alumno(kActual, "0005", "2", "ESTÉVEZ",
           {{"CENTROPROC", "IES Río Ebro"}, {"NUM6", 7}, {"NUM7", 3}, {"NUM8", 0}});
    alumno(kActual, "0008", "2", "HERRERO", {{"GRUPO", "B1"}, {"NUM6", 8.5}, {"NUM7", 2}});
  }
};

TEST_F(MediasForms, TheCalculationFormStoresTheLevelsAverages) {
  TNotaMediaForm f(p);
  EXPECT_FALSE(f.BotonCalcular->isEnabled());
  EXPECT_FALSE(f.ComboBoxCursosHoy->isEnabled());
  f.ComboBoxNiveles->setCurrentText("BACH");
  EXPECT_TRUE(f.ComboBoxCursosHoy->isEnabled());
  EXPECT_EQ(f.ComboBoxCursosHoy->count(), 2);
  f.ComboBoxCursosHoy->setCurrentText("2");
  EXPECT_FALSE(f.BotonCalcular->isEnabled());
  f.ComboBoxCursosAyer->setCurrentText("1");
  EXPECT_TRUE(f.BotonCalcular->isEnabled());
  f.NDecimales->setValue(2);
  f.show();
  uitest::saveScreenshot(&f, "NotaMediaForm");
  // BRAVO, ESTÉVEZ and HERRERO hold figures that go: the form asks first, then says how many
  // pupils changed.
  sink->answers << tav::ui::Button::Yes;
  f.BotonCalcular->click();
  EXPECT_EQ(messages(),
            (QStringList{"Cambiará la nota media de 4 alumno(s); 3 de ellos tiene(n) ya una nota "
                         "media guardada, que se sustituirá o se borrará.\n¿Desea continuar?",
                         "Se ha cambiado la nota media de 4 alumno(s)."}));
  QMap<QString, QVariantMap> filas;
  for (const auto& r : rows("ALUMNOS")) filas[r.value("EXPED").toString()] = r;
  EXPECT_DOUBLE_EQ(filas["0001"].value("NUM6").toDouble(), 6.75);
  EXPECT_EQ(filas["0001"].value("NUM7").toInt(), 4);
  EXPECT_DOUBLE_EQ(filas["0001"].value("NUM8").toDouble(), 5);
  EXPECT_TRUE(filas["0008"].value("NUM6").isNull());  // nothing of course 1 anywhere
  EXPECT_TRUE(f.Gauge1->isHidden());
}

TEST_F(MediasForms, TheEditorShowsGroupByGroupEditsAndPrints) {
  TEditarNotasMediasForm f(p);
  EXPECT_FALSE(f.BotonImprimir->isEnabled());
  f.Contar();
  EXPECT_EQ(messages().value(0), "Datos incompletos");
  f.ComboBoxNiveles->setCurrentText("BACH");
  f.CursoBoxEdit->setCurrentText("1");
  f.Contar();
  EXPECT_EQ(messages().value(1), "No existen alumnos con tales condiciones");
  EXPECT_FALSE(f.BotonImprimir->isEnabled());

  f.CursoBoxEdit->setCurrentText("2");
  f.Contar();
  ASSERT_EQ(f.Grupos(), QStringList({"A", "B1"}));
  EXPECT_EQ(f.GrupoLabel->text(), "Grupo A");
  EXPECT_EQ(f.Alumnos->recordCount(), 3);  // the withdrawn pupil is shown and editable
  f.show();
  uitest::saveScreenshot(&f, "EditarNotasMediasForm");

  // An average corrected by hand is stored.
  ASSERT_TRUE(f.Alumnos->locate("EXPED", "0001"));
  ASSERT_FALSE(f.Alumnos->isReadOnly());
  f.Alumnos->edit();
  ASSERT_TRUE(f.Alumnos->isEditing());
  f.Alumnos->field("NUM6")->setValue(6.25);
  f.Alumnos->field("NUM7")->setValue(4);
  f.Alumnos->post();

  // The printout leaves the withdrawn pupil out. It prints what was counted, even with the boxes
  // changed since.
  f.CursoBoxEdit->setCurrentText("1");
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList({"ListEva4.TLE"}));
  EXPECT_EQ(column("TempLEs4", "NOMBRE", FolderKind::Workstation),
            QStringList({"ALBA SOTO, ANA", "ESTÉVEZ SOTO, ANA"}));
  const QString texto = informetest::textoPdf(tav::common::GeneraInforme(
      p, tavtest::kProgramaConstruido + QStringLiteral("/ListEva4.TLE")));
  EXPECT_TRUE(informetest::enOrden(
      texto, {"COLEGIO SAN PRUEBA", "Nota Media del curso anterior", "Nivel: BACH", "Curso: 2",
              "ALBA SOTO, ANA", "6,25", "4", "ESTÉVEZ SOTO, ANA", "7,00", "3",
              "Total de alumnos: 2"}));
  EXPECT_FALSE(texto.contains("BRAVO"));

  // The next group: a two-letter group is kept whole in GRUPO and GRUPNOM.
  f.BotonSiguiente->click();
  EXPECT_EQ(f.GrupoLabel->text(), "Grupo B1");
  f.BotonSiguiente->click();  // the last group stays
  EXPECT_EQ(f.GrupoMostrado(), 1);
  f.BotonImprimir->click();
  const auto filas = rows("TempLEs4", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("GRUPO").toString(), "B1");
  EXPECT_EQ(filas[0].value("GRUPNOM").toString(), "B1HERRERO SOTO, ANA");
  EXPECT_DOUBLE_EQ(filas[0].value("NOTAMEDIA").toDouble(), 8.5);

  // With a school chosen only its pupils are listed.
  f.BotonAnterior->click();
  f.CursoBoxEdit->setCurrentText("2");
  f.ComboBoxColegios->setCurrentText("IES Río Ebro");
  EXPECT_TRUE(f.Label2->isVisible());
  f.Contar();
  EXPECT_EQ(f.Grupos(), QStringList({"A"}));
  EXPECT_EQ(f.Alumnos->recordCount(), 1);
  f.BotonImprimir->click();
  EXPECT_EQ(column("TempLE4a", "CENTROPROC", FolderKind::Workstation),
            QStringList({"IES Río Ebro"}));
}

}  // namespace
