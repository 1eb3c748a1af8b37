// "Comunicaciones de faltas": the pupils the recount keeps for the minimums (a pupil equal to a
// minimum stays), every pupil of the group with "todos", how the minimums, the box and the record
// number keep each other consistent, the letter table and the model run, the models' captions,
// an empty list said instead of printed, and a letter printed.
#include <gtest/gtest.h>

#include <QSpinBox>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "CapturaMensaje.h"
#include "InformeTestSupport.h"
#include "TablasFaltasFixture.h"
#include "absences/TCartFaltDlg.h"
#include "common/DocIni.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace {

using tav::absences::TCartFaltDlg;

class CartasFaltas : public cartastest::EscuelaFaltas {
 protected:
  std::unique_ptr<TCartFaltDlg> dialogo() {
    auto d = std::make_unique<TCartFaltDlg>(p);
    d->DesdeEditDate->setDate(cartastest::kDesde);
    d->HastaEditDate->setDate(cartastest::kHasta);
    return d;
  }
  static void grupoB(TCartFaltDlg& d) {
    d.TurnoEdit->setText("D");
    d.NivelCombo->setCurrentText("ESO");
    d.CursoEdit->setCurrentText("2");
    d.GrupoEdit->setCurrentText("B");
  }
  static void minimos(TCartFaltDlg& d, int faltas, int retrasos, int expulsiones) {
    d.MinFalt->setValue(faltas);
    d.MinRet->setValue(retrasos);
    d.MinExp->setValue(expulsiones);
  }
  // The list as the grid shows it: record number and ORDEN.
  static QStringList lista(const TCartFaltDlg& d) {
    QStringList out;
    d.TFalt1->forEachRow([&] {
      out << d.TFalt1->field("EXPED")->asString().trimmed() + ':' +
                 QString::number(d.TFalt1->field("ORDEN")->asInteger());
      return true;
    });
    return out;
  }
};

TEST_F(CartasFaltas, TheRecountKeepsThePupilsThatReachEveryMinimumInsideTheRange) {
  // In October: 101 has 7 periods, 1 late, 1 expelled; 104 has 5; 102 none (2 in November).
  struct Caso {
    int faltas, retrasos, expulsiones;
    QStringList quedan;
  };
  const Caso casos[] = {
      {0, 0, 0, {"101:1", "102:2", "104:3"}},  // at 0 also the pupil absent outside the range
      {2, 0, 0, {"101:1", "104:3"}},
      {5, 0, 0, {"101:1", "104:3"}},  // 104 has exactly 5: he stays
      {6, 0, 0, {"101:1"}},
      {7, 0, 0, {"101:1"}},
      {8, 0, 0, {}},
      {0, 1, 0, {"101:1"}},
      {0, 2, 0, {}},
      {0, 0, 1, {"101:1"}},
      {5, 1, 1, {"101:1"}},
      {0, 1, 2, {}},  // every minimum must be reached
  };
  auto d = dialogo();
  grupoB(*d);
  EXPECT_TRUE(d->DBGrid1->isHidden());
  for (const Caso& c : casos) {
    minimos(*d, c.faltas, c.retrasos, c.expulsiones);
    d->BRecuento->click();
    EXPECT_EQ(lista(*d), c.quedan) << c.faltas << "/" << c.retrasos << "/" << c.expulsiones;
  }
  EXPECT_FALSE(d->DBGrid1->isHidden());
  EXPECT_TRUE(messages().isEmpty());

  // One pupil: his own line, whatever the group boxes say.
  d->NExpEdit->setText("104");
  minimos(*d, 5, 0, 0);
  d->BRecuento->click();
  EXPECT_EQ(lista(*d), QStringList{"104:1"});
}

// A user with a group list prints letters of those groups only, however the list was typed, and
// of a single pupil only when his group is among them.
TEST_F(CartasFaltas, OnlyTheGroupsTheUserMayOpenGetLetters) {
  const struct {
    const char* grupos;
    const char* exped;
    bool permitido;
  } casos[] = {
      {"G(D,ESO,2,A)", "", false},    {"g(d,eso,2,b)", "", true},
      {"G(D,ESO,2,A)", "104", false},  // the pupil's own group counts, not the boxes
      {"G(D,ESO,2,B)", "104", true},  {"", "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.grupos) + " / " + c.exped);
    p.Grupos = QString::fromLatin1(c.grupos);
    sink->messages.clear();
    auto d = dialogo();
    grupoB(*d);
    minimos(*d, 0, 0, 0);
    d->NExpEdit->setText(QString::fromLatin1(c.exped));
    d->BRecuento->click();
    EXPECT_EQ(lista(*d).isEmpty(), !c.permitido) << lista(*d).join(' ').toStdString();
    EXPECT_EQ(messages(),
              c.permitido
                  ? QStringList()
                  : QStringList{"El usuario actual no tiene permitido el acceso a este grupo"});
  }
}

TEST_F(CartasFaltas, TodosAddsEveryPupilOfTheGroupOnceAfterThoseWithAbsences) {
  auto d = dialogo();
  grupoB(*d);
  minimos(*d, 6, 0, 0);
  d->CheckBoxTodos->click();
  EXPECT_EQ(d->MinFalt->value(), 0);
  d->MinFalt->setValue(6);  // typed after ticking: unticks the box again
  EXPECT_FALSE(d->CheckBoxTodos->isChecked());
  d->CheckBoxTodos->click();
  d->BRecuento->click();
  // 103 has no counted absences: numbered after the highest; from now on in record-number order.
  EXPECT_EQ(lista(*d), (QStringList{"101:1", "102:2", "103:4", "104:3"}));
  const QVariantMap eva = temporal("TEMPFA1").value(3);
  EXPECT_EQ(eva.value("NOMBRE"), "RUIZ SANZ, EVA");
  EXPECT_TRUE(eva.value("FALT").isNull());

  // A recount by minimums keeps the record-number order.
  d->CheckBoxTodos->click();
  minimos(*d, 1, 0, 0);
  d->BRecuento->click();
  EXPECT_EQ(lista(*d), (QStringList{"101:1", "104:3"}));
  EXPECT_EQ(d->TFalt1->tagName(), "EXPED");

  // A joined group key of eleven characters finds its pupils too.
  row("ALUMNOS", {{"EXPED", "301"}, {"TURNO", "D"}, {"NIVEL", "BACH"}, {"CURSO", "1"},
                  {"GRUPO", "AB"}, {"TNCG", "DBACH1AB"}});
  row("ALUMNOS", {{"EXPED", "302"}, {"TURNO", "D"}, {"NIVEL", "CFGMX"}, {"CURSO", "1RO"},
                  {"GRUPO", "AB"}, {"TNCG", "DCFGMX1ROAB"}});
  struct Caso {
    const char *nivel, *curso;
    QStringList quedan;
  };
  for (const Caso& c : {Caso{"BACH", "1", {"301:1"}}, Caso{"CFGMX", "1RO", {"302:1"}}}) {
    d->NivelCombo->setCurrentText(c.nivel);
    d->CursoEdit->addItem(c.curso);
    d->CursoEdit->setCurrentText(c.curso);
    d->GrupoEdit->addItem("AB");
    d->GrupoEdit->setCurrentText("AB");
    d->CheckBoxTodos->setChecked(true);
    d->BRecuento->click();
    EXPECT_EQ(lista(*d), c.quedan) << c.nivel;
  }
}

// A pupil of the group who has left gets no letter, by the minimums or with "todos"; typed by
// his record number, he is the one asked for.
TEST_F(CartasFaltas, APupilWhoHasLeftGetsNoLetterOfHisGroup) {
  alumno("100", "D", "B", "ALONSO", "BRAVO", "SARA", "PEDRO ALONSO", "TRASL");
  falta("100", {2026, 10, 2}, "MAT", 3);
  alumno("106", "D", "B", "VEGA", "ROS", "IRIS", "", "ABAND");  // left, without absences
  auto d = dialogo();
  grupoB(*d);
  minimos(*d, 0, 0, 0);
  d->BRecuento->click();
  EXPECT_EQ(lista(*d), (QStringList{"101:1", "102:2", "104:3"}));
  d->CheckBoxTodos->setChecked(true);
  d->BRecuento->click();
  EXPECT_EQ(lista(*d), (QStringList{"101:1", "102:2", "103:4", "104:3"}));
  d->CheckBoxTodos->setChecked(false);
  d->NExpEdit->setText("100");
  d->BRecuento->click();
  EXPECT_EQ(lista(*d), QStringList{"100:1"});
}

TEST_F(CartasFaltas, TheBoxTheMinimumsAndTheRecordNumberKeepEachOtherConsistent) {
  auto d = dialogo();
  EXPECT_EQ(d->windowTitle(), "Comunicaciones de faltas");
  for (QSpinBox* e : {d->MinFalt, d->MinRet, d->MinExp}) EXPECT_EQ(e->value(), 0);
  EXPECT_FALSE(d->CursoEdit->isEnabled());
  EXPECT_FALSE(d->GrupoEdit->isEnabled());
  d->NivelCombo->setCurrentText("ESO");
  EXPECT_TRUE(d->CursoEdit->isEnabled());
  d->CursoEdit->setCurrentText("2");
  EXPECT_TRUE(d->GrupoEdit->isEnabled());

  for (QSpinBox* e : {d->MinFalt, d->MinRet, d->MinExp}) {
    d->CheckBoxTodos->setChecked(true);
    e->setValue(3);
    EXPECT_FALSE(d->CheckBoxTodos->isChecked()) << e->objectName().toStdString();
    e->setValue(0);
  }
  d->CheckBoxTodos->setChecked(true);
  d->NExpEdit->setText("3");
  EXPECT_FALSE(d->CheckBoxTodos->isChecked());
  d->NExpEdit->setText("");

  // Incomplete selection. A minimum takes whole numbers only: letters are not taken.
  d->BRecuento->click();
  EXPECT_EQ(messages(), QStringList{"Datos incompletos"});
  sink->messages.clear();
  grupoB(*d);
  QString texto = "dos";
  int posicion = 0;
  EXPECT_EQ(static_cast<QAbstractSpinBox*>(d->MinFalt)->validate(texto, posicion),
            QValidator::Invalid);
  d->BRecuento->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(CartasFaltas, APrintCopiesThePupilsIntoTheLetterTableAndRunsTheModelChosen) {
  tav::common::DocIni doc(p.PathDatos);
  auto valores = doc.leer();
  valores.cartasFaltas[1] = "Retrasos reiterados";
  doc.escribir(valores);
  auto d = dialogo();
  QStringList modelos;
  for (QAbstractButton* b : d->RadioGroup1->buttons()) modelos << b->text();
  EXPECT_EQ(modelos,
            (QStringList{"Tipo 1", "Retrasos reiterados", "Tipo 3", "Tipo 4", "Tipo 5", "Tipo 6"}));
  EXPECT_EQ(d->RadioGroup1->checkedId(), 0);

  // Nothing chosen to count yet, then nobody reaching the minimums: said, and no letter.
  d->BImprimir->click();
  grupoB(*d);
  minimos(*d, 50, 0, 0);
  d->BRecuento->click();
  d->BImprimirTodas->click();
  const QString vacia =
      "No hay ningún alumno en la lista: no se imprime ninguna carta.\nEfectúe el recuento con "
      "las condiciones de selección deseadas.";
  EXPECT_EQ(messages(), (QStringList{"Datos incompletos", vacia}));
  EXPECT_TRUE(servicios.informes.isEmpty());

  minimos(*d, 0, 0, 0);
  d->BRecuento->click();
  d->RadioGroup1->button(1)->click();
  d->TFalt1->first();
  d->TFalt1->next();
  d->BImprimir->click();
  const QStringList campos = {"ORDEN", "EXPED", "NOMBRE", "FALT", "FALTT", "RET"};
  EXPECT_EQ(lineas("TEMPFA3", campos),
            QStringList{"ORDEN=2|EXPED=102|NOMBRE=O'BRIEN PÉREZ, JUAN|FALT=0|FALTT=2|RET=0"});
  d->RadioGroup1->button(5)->click();
  d->BImprimirTodas->click();
  EXPECT_EQ(lineas("TEMPFA3", {"EXPED", "FALT", "FALTJUST", "EXP"}),
            (QStringList{"EXPED=101|FALT=7|FALTJUST=3|EXP=1", "EXPED=102|FALT=0|FALTJUST=0|EXP=0",
                         "EXPED=104|FALT=5|FALTJUST=0|EXP=0"}));
  EXPECT_EQ(servicios.informes, (QStringList{"CARFAL2.TLF", "CARFAL6.TLF"}));
}

// The dialog's own order: 1 count, 2 set the minimums, 3 print. The letters follow the
// conditions on the screen, never the list of an earlier count: no family is told of fewer
// absences than the minimum asked for.
TEST_F(CartasFaltas, ConditionsChangedAfterTheRecountAreCountedAgainBeforePrinting) {
  const QStringList campos = {"EXPED", "FALT"};
  auto d = dialogo();
  grupoB(*d);
  d->BRecuento->click();  // minimums 0: 101 (7 in October), 102 (0: his 2 are in November), 104 (5)
  ASSERT_EQ(lista(*d), (QStringList{"101:1", "102:2", "104:3"}));

  d->MinFalt->setValue(2);
  d->BImprimirTodas->click();
  EXPECT_EQ(lineas("TEMPFA3", campos), (QStringList{"EXPED=101|FALT=7", "EXPED=104|FALT=5"}));
  EXPECT_EQ(lista(*d), (QStringList{"101:1", "104:3"}));  // the grid shows what was printed
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

  // One letter: the pupil chosen keeps it while he reaches the new minimum...
  d->TFalt1->last();  // 104
  d->MinFalt->setValue(5);
  d->BImprimir->click();
  EXPECT_EQ(lineas("TEMPFA3", campos), QStringList{"EXPED=104|FALT=5"});
  // ... and gets none once he does not.
  d->MinFalt->setValue(6);
  d->BImprimir->click();
  ASSERT_EQ(messages(),
            QStringList{"Las condiciones de selección habían cambiado desde el último recuento: "
                        "se ha efectuado de nuevo y TORRES VIDAL, LUIS ya no está en la lista.\n"
                        "No se imprime su carta."});
  uitest::saveMessageScreenshot(sink->messages.last(), "TCartFaltDlg-alumno-fuera");
  EXPECT_EQ(lista(*d), QStringList{"101:1"});
  EXPECT_EQ(lineas("TEMPFA3", campos), QStringList{"EXPED=104|FALT=5"});  // not printed again
  sink->messages.clear();

  // The days count as much as the minimums: up to November, 102's 2 periods are inside.
  d->MinFalt->setValue(2);
  d->HastaEditDate->setDate(QDate(2026, 11, 30));
  d->BImprimirTodas->click();
  EXPECT_EQ(lineas("TEMPFA3", campos),
            (QStringList{"EXPED=101|FALT=8", "EXPED=102|FALT=2", "EXPED=104|FALT=5"}));
  // Unchanged conditions print the list as it stands, without counting again.
  d->TFalt1->first();
  d->TFalt1->next();
  d->BImprimir->click();
  EXPECT_EQ(lineas("TEMPFA3", campos), QStringList{"EXPED=102|FALT=2"});
  EXPECT_EQ(servicios.informes.size(), 4);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

  // A first print without a count asks for the pupil once the list is there.
  d.reset();  // one dialog at a time on a workstation: TEMPFA1 is its own
  auto otro = dialogo();
  grupoB(*otro);
  otro->BImprimir->click();
  EXPECT_EQ(messages(), QStringList{"Se ha efectuado el recuento con las condiciones de selección "
                                    "actuales.\nElija el alumno en la lista y pulse otra vez "
                                    "«Alumno seleccionado»."});
  EXPECT_EQ(lista(*otro), (QStringList{"101:1", "102:2", "104:3"}));
  EXPECT_EQ(servicios.informes.size(), 4);
}

TEST_F(CartasFaltas, TheLetterIsHeadedWithTheSchoolAndTellsTheFamilyTheAbsences) {
  copiarPlantillas(
      {"CARFAL1.TLF", "CARFAL2.TLF", "CARFAL3.TLF", "CARFAL4.TLF", "CARFAL5.TLF", "CARFAL6.TLF"});
  auto d = dialogo();
  grupoB(*d);
  minimos(*d, 5, 0, 0);
  d->BRecuento->click();
  d->BImprimirTodas->click();
  // The text as read, and with its line breaks and runs of blanks made single blanks, so that a
  // phrase that wraps is still found whole.
  auto texto = [&](int modelo) { return imprimir(QStringLiteral("CARFAL%1.TLF").arg(modelo)); };
  const QString carta = texto(1);
  EXPECT_EQ(carta.count('\f'), 2);  // one page per letter
  EXPECT_TRUE(informetest::enOrden(
      carta.simplified(),
      {"IES RIBERA DEL TAJO", "AVENIDA DE EUROPA, 12", "45005 TOLEDO (TOLEDO)", "JOSÉ GARCÍA MORA",
       "CALLE MAYOR 7", "45001 TOLEDO", "TOLEDO, a", "Asunto: Comunicación de faltas de asistencia",
       "Alumno/a: ANA GARCÍA LÓPEZ", "Grupo: 2º ESO B", "Nº de expediente: 101",
       "Estimada familia:", "entre el 01/10/2026 y el 31/10/2026", "Periodos lectivos de ausencia",
       "7", "de ellos, justificados", "3", "Retrasos", "1", "Expulsiones de clase", "1",
       "Atentamente", "El/La Tutor/a", "Jefatura de Estudios", "PEDRO SALINAS ORTEGA",
       "MARTA IGLESIAS RUBIO", "RECIBÍ", "ANA GARCÍA LÓPEZ",
       // the second letter
       "ROSA VIDAL SOTO", "Alumno/a: LUIS TORRES VIDAL", "Periodos lectivos de ausencia", "5"}));
  // Every model prints both letters with the pupil's name and the school's.
  for (int modelo = 2; modelo <= 6; ++modelo) {
    const QString t = texto(modelo);
    EXPECT_EQ(t.count('\f'), 2) << modelo;
    EXPECT_TRUE(
        informetest::enOrden(t.simplified(), {"IES RIBERA DEL TAJO", "ANA GARCÍA LÓPEZ", "RECIBÍ",
                                              "IES RIBERA DEL TAJO", "LUIS TORRES VIDAL"}))
        << modelo;
  }
  EXPECT_TRUE(texto(5).simplified().contains(
      "acumula 4 periodos lectivos de ausencia sin justificar entre el 01/10/2026 y el "
      "31/10/2026, y 7 en lo que va de curso"));

  d->resize(d->sizeHint().expandedTo(QSize(760, 620)));
  d->show();
  uitest::saveScreenshot(d.get(), "TCartFaltDlg");
}

}  // namespace
