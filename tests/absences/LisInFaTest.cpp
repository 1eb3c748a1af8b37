// The absence and reprimand listings of a course: who is listed for each kind and threshold with
// the breakdown per subject, the stepping between groups, the cross table of one group, what an
// incomplete or empty selection says, the three templates printed, and pictures of the forms.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "TablasFaltasFixture.h"
#include "absences/TListFalForm.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace {

using tav::absences::MiembrosListFal;
using tav::absences::TListFalForm;

// The school of the absence fixture (group D ESO 2 B and its neighbours, October 2026) with its
// reprimands and the pupils' subjects:
//   101 reprimands: 3/10 MAT-T01 gravity 1, 4/10 MAT-T01 2, 12/10 LEN-T02 3, 30/9 ING-T01 4
//       (outside); subjects MAT LEN ING
//   104 reprimands: 15/10 FIS-T03 empty, 16/10 FIS-T03 "5"; subjects FIS MAT; an absence in
//       MUS (a subject nobody takes) on 11/10
//   103 subjects MAT LEN; 102 MAT
class ListadosIncidencias : public cartastest::EscuelaFaltas {
 protected:
  void SetUp() override {
    EscuelaFaltas::SetUp();
    create("DISCIPLI");
    create("ALUMASG");
    amonestacion("101", {2026, 10, 3}, "MAT", "T01", "1");
    amonestacion("101", {2026, 10, 4}, "MAT", "T01", "2");
    amonestacion("101", {2026, 10, 12}, "LEN", "T02", "3");
    amonestacion("101", {2026, 9, 30}, "ING", "T01", "4");
    amonestacion("104", {2026, 10, 15}, "FIS", "T03", "");
    amonestacion("104", {2026, 10, 16}, "FIS", "T03", "5");
    falta("104", {2026, 10, 11}, "MUS", 2);
    for (const auto& [exped, asigs] :
         {std::pair{"101", QStringList{"MAT", "LEN", "ING"}},
          std::pair{"104", QStringList{"FIS", "MAT"}}, std::pair{"103", QStringList{"MAT", "LEN"}},
          std::pair{"102", QStringList{"MAT"}}})
      for (const QString& a : asigs) row("ALUMASG", {{"EXPED", exped}, {"ASIG", a}});
  }
  void amonestacion(const QString& exped, const QDate& dia, const QString& asig,
                    const QString& prof, const QString& gravedad) {
    row("DISCIPLI", {{"EXPED", exped},
                     {"FECHA", dia},
                     {"ASIGNATUR", asig},
                     {"PROFESOR", prof},
                     {"GRAVEDAD", gravedad}});
  }
  // The form of member n over October 2026, shift D, ESO 2.
  std::unique_ptr<TListFalForm> formulario(int n, const QString& grupo = {}) {
    auto f = std::make_unique<TListFalForm>(p, MiembrosListFal().at(n - 1));
    f->TurnoEdit->setText("D");
    elige(f->ComboBoxNiveles, "ESO");
    elige(f->CursoBoxEdit, "2");
    if (f->GrupoBoxEdit) elige(f->GrupoBoxEdit, grupo);
    f->EntreEdit->setDate(cartastest::kDesde);
    f->HastaEdit->setDate(cartastest::kHasta);
    return f;
  }
  // A drop-down list set to `texto` (offered when the list lacks it); nothing chosen for "".
  static void elige(QComboBox* lista, const QString& texto) {
    if (texto.isEmpty() && lista->findText(texto) < 0) {
      lista->setCurrentIndex(-1);
      return;
    }
    if (lista->findText(texto) < 0) lista->addItem(texto);
    lista->setCurrentText(texto);
  }
  // The listed pupils as "exped:count:breakdown", in the table's stored order.
  QStringList listados(const QString& tabla) const {
    QStringList out;
    for (const QVariantMap& r : temporal(tabla))
      out << r.value("EXPED").toString() + ':' + QString::number(r.value("NUM_FALTAS").toInt()) +
                 ':' + r.value("FALTAS").toString();
    return out;
  }
  // The names the grid shows.
  static QStringList visibles(TListFalForm& f) {
    QStringList out;
    f.Resultado()->forEachRow([&] {
      out << f.Resultado()->field("EXPED")->asString().trimmed();
      return true;
    });
    return out;
  }
};

TEST_F(ListadosIncidencias, EachKindOfAbsenceListsThePupilsAboveTheThresholdWithTheirSubjects) {
  struct Caso {
    const char* tipo;
    int umbral;
    QStringList filas;
  };
  // Pupils and their rows are walked in the order they were stored (101: MAT LEN ING MAT MAT).
  const Caso casos[] = {
      {"No Justificadas", 0, {"101:2:MAT(1) ING(1)", "201:4:MAT(4)", "104:7:FIS(5) MUS(2)", "105:2:MAT(2)"}},
      {"Justificadas", 0, {"101:3:LEN(3)"}},
      // A lateness or expulsion row of 0 periods counts nothing; 103 is not listed.
      {"Retrasos", 0, {"101:1:MAT(1)"}},
      {"Expulsiones", 0, {"101:1:MAT(1)"}},
      {"Todas las faltas", 0,
       {"101:7:MAT(3) LEN(3) ING(1)", "201:4:MAT(4)", "104:7:FIS(5) MUS(2)", "105:2:MAT(2)"}},
      // Strictly above: 201's four periods are not more than 4.
      {"Todas las faltas", 4, {"101:7:MAT(3) LEN(3) ING(1)", "104:7:FIS(5) MUS(2)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.umbral));
    auto f = formulario(2);
    f->ComboBoxTipoFalta->setCurrentText(c.tipo);
    f->wwDBNumFaltas->setValue(c.umbral);
    f->Contar();
    EXPECT_EQ(listados("TempLFa2"), c.filas);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  }
}

TEST_F(ListadosIncidencias, ReprimandsAreCountedPerSubjectAndTeacherByGravity) {
  struct Caso {
    const char* tipo;
    QStringList filas;
  };
  // The reprimand of gravity "5" is neither mild nor serious: it counts under "Todas" only.
  const Caso casos[] = {
      {"Todas", {"101:3:MAT-T01(2) LEN-T02(1)", "104:2:FIS-T03(2)"}},
      {"Leves", {"101:2:MAT-T01(2)", "104:1:FIS-T03(1)"}},
      {"Graves", {"101:1:LEN-T02(1)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    auto f = formulario(1);
    f->ComboBoxTipoFalta->setCurrentText(c.tipo);
    f->Contar();
    EXPECT_EQ(listados("TempLFa1"), c.filas);
  }
  // A kind typed that is none of the list's leaves the last one in force.
  auto f = formulario(1);
  f->ComboBoxTipoFalta->setCurrentText("Graves");
  f->Contar();
  f->ComboBoxTipoFalta->setCurrentText("Gordas");
  f->Contar();
  EXPECT_EQ(listados("TempLFa1"), QStringList{"101:1:LEN-T02(1)"});
}

TEST_F(ListadosIncidencias, TheResultIsShownOneGroupAtATimeAndStepsStopAtTheEnds) {
  auto f = formulario(2);
  EXPECT_FALSE(f->BotonImprimir->isEnabled());
  EXPECT_TRUE(f->Panel1->isHidden());
  f->BotonContar->click();  // through the wait window
  EXPECT_EQ(f->Grupos(), (QStringList{"B", "C"}));
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo B");
  EXPECT_EQ(visibles(*f), (QStringList{"101", "105", "104"}));
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
  f->BotonAnterior->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo B");
  f->BotonSiguiente->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo C");
  EXPECT_EQ(visibles(*f), QStringList{"201"});
  f->BotonSiguiente->click();
  EXPECT_EQ(f->Indice(), 1);
  f->BotonAnterior->click();
  EXPECT_EQ(visibles(*f), (QStringList{"101", "105", "104"}));
}

TEST_F(ListadosIncidencias, TwoCharacterGroupsKeepTheirOwnPupils) {
  alumno("301", "D", "BA", "PRADO", "GIL", "EVA", "PADRES PRADO");
  falta("301", {2026, 10, 5}, "MAT", 2);
  auto f = formulario(2);
  f->Contar();
  EXPECT_EQ(f->Grupos(), (QStringList{"B", "BA", "C"}));
  EXPECT_EQ(visibles(*f), (QStringList{"101", "105", "104"}));
  f->BotonSiguiente->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo BA");
  EXPECT_EQ(visibles(*f), QStringList{"301"});
}

TEST_F(ListadosIncidencias, TheCrossTableHoldsEachPupilsPeriodsPerSubjectOfTheGroup) {
  auto f = formulario(3, "B");
  f->Contar();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // Subjects sorted; MUS is taken by nobody, so 104's two periods in it count nowhere. 103's
  // rows of 0 periods give him a row; 102 was absent in November only. A subject without
  // absences of the pupil stays blank.
  const QStringList campos = {"EXPED", "TOTAL", "CAMPO0", "CAMPO1", "CAMPO2", "CAMPO3"};
  EXPECT_EQ(lineas("TempLFa3", campos),
            (QStringList{"EXPED=101|TOTAL=7|CAMPO0=|CAMPO1=1|CAMPO2=3|CAMPO3=3",
                         "EXPED=103|TOTAL=0|CAMPO0=|CAMPO1=|CAMPO2=0|CAMPO3=0",
                         "EXPED=104|TOTAL=5|CAMPO0=5|CAMPO1=|CAMPO2=|CAMPO3="}));
  QStringList titulos;
  for (const auto& c : f->RecuentosDBGrid->columns()) titulos << c.title;
  EXPECT_EQ(titulos, (QStringList{"Nombre", "Total", "FIS", "ING", "LEN", "MAT"}));
  EXPECT_EQ(f->Resultado()->recordCount(), 3);
}

TEST_F(ListadosIncidencias, AnIncompleteOrEmptySelectionSaysSoAndShowsNothing) {
  struct Caso {
    int miembro;
    const char *nivel, *grupo;
    int umbral;
    QString mensaje;
  };
  const Caso casos[] = {
      {2, "", "", 0, "Datos incompletos"},
      {3, "ESO", "", 0, "Datos incompletos"},
      {1, "BACH", "", 0, "No existen alumnos con tales condiciones"},
      {3, "ESO", "Z", 0, "No existen alumnos con tales condiciones"},
      // 201 of group C has no subjects.
      {3, "ESO", "C", 0, "Los alumnos no tienen Asignaturas definidas"},
      {2, "ESO", "", 50,
       "Ningún alumno del curso tiene más de 50 faltas entre el 01/10/2026 y el 31/10/2026"},
      {1, "ESO", "", 9,
       "Ningún alumno del curso tiene más de 9 amonestaciones entre el 01/10/2026 y el 31/10/2026"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje.toStdString());
    auto f = formulario(c.miembro, c.grupo);
    elige(f->ComboBoxNiveles, c.nivel);
    if (*c.nivel) elige(f->CursoBoxEdit, QStringLiteral("2"));
    if (f->GrupoBoxEdit) elige(f->GrupoBoxEdit, c.grupo);
    if (f->wwDBNumFaltas) f->wwDBNumFaltas->setValue(c.umbral);
    sink->messages.clear();
    f->Contar();
    EXPECT_EQ(messages(), QStringList{c.mensaje});
    EXPECT_TRUE(f->Panel1->isHidden());
    EXPECT_FALSE(f->BotonImprimir->isEnabled());
  }
}

TEST_F(ListadosIncidencias, TheThreeTemplatesPrintTheResult) {
  copiarPlantillas({"LisInFa1.TLF", "LisInFa2.TLF", "LisInFa3.TLF"});
  auto f1 = formulario(1);
  f1->Contar();
  f1->BotonImprimir->click();
  EXPECT_TRUE(informetest::enOrden(
      imprimir("LisInFa1.TLF"),
      {"IES RIBERA DEL TAJO", "Alumnos con Amonestaciones", "Curso: D ESO 2",
       "Del 01/10/2026 al 31/10/2026", "Amonestaciones: Todas, más de 0", "Grupo B", "101",
       "GARCÍA LÓPEZ, ANA", "3", "MAT-T01(2) LEN-T02(1)", "104", "TORRES VIDAL, LUIS", "2",
       "FIS-T03(2)", "Alumnos listados: 2", "Amonestaciones: 5"}));

  auto f2 = formulario(2);
  f2->ComboBoxTipoFalta->setCurrentText("Todas las faltas");
  f2->wwDBNumFaltas->setValue(3);
  f2->Contar();
  f2->BotonImprimir->click();
  // Every group of the course is printed, not only the one on show.
  EXPECT_TRUE(informetest::enOrden(
      imprimir("LisInFa2.TLF"),
      {"Alumnos con más de 'n' faltas", "Faltas: Todas las faltas, más de 3", "Grupo B",
       "GARCÍA LÓPEZ, ANA", "7", "MAT(3) LEN(3) ING(1)", "TORRES VIDAL, LUIS", "7",
       "FIS(5) MUS(2)", "Grupo C", "ABAD CANO, RAÚL", "4", "Alumnos listados: 3", "Faltas: 18"}));

  auto f3 = formulario(3, "B");
  f3->Contar();
  f3->BotonImprimir->click();
  EXPECT_TRUE(informetest::enOrden(
      imprimir("LisInFa3.TLF"),
      {"Alumnos y Faltas por Asignaturas", "Grupo: D ESO 2 B", "Total", "FIS", "ING", "LEN",
       "MAT", "GARCÍA LÓPEZ, ANA", "7", "1", "3", "3", "RUIZ SANZ, EVA", "0", "TORRES VIDAL, LUIS",
       "5", "5", "Totales (3 alumnos)", "12"}));
  EXPECT_EQ(servicios.informes, (QStringList{"LisInFa1.TLF", "LisInFa2.TLF", "LisInFa3.TLF"}));
  EXPECT_EQ(lineas("TempLF3a", {"GRUPO", "CAMPO0", "CAMPO3", "CAMPO4"}),
            QStringList{"GRUPO=B|CAMPO0=FIS|CAMPO3=MAT|CAMPO4="});

  for (auto* f : {f1.get(), f2.get(), f3.get()}) {
    f->show();
    uitest::saveScreenshot(f, f->objectName());
  }
}

}  // namespace
