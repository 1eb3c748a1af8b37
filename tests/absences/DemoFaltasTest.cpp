// The demonstration school's absences, and "Faltas por Grupo" on it: the holidays, the teachers'
// timetable that "Día completo" reads, and a term of absences as the group grid writes them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

#include "EscuelaDemo.h"
#include "FormTestSupport.h"
#include "Instalacion.h"
#include "UiTestSupport.h"
#include "absences/NucleoFaltas.h"
#include "absences/TFaltasPorGrupoForm.h"
#include "common/ContextoPrincipal.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

using namespace tav::absences;

namespace {

using Filas = QList<QVariantMap>;

// Checks the demonstration school's absence tables against one another, and then the group form
// against those tables. The first test holds every absence to the calendar, to the pupil's
// subjects and to the codes of the grid; the second holds the teachers' timetable to the subjects
// they teach. The last one finds the group's busiest day straight from the rows, searches for it
// in the form and expects the same number of marks.
class DemoFaltas : public tavtest::EscuelaDemoTest {
 protected:
  static QString terminal() { return p().PathTerminal; }
};

TEST_F(DemoFaltas, ATermOfAbsencesOnTeachingDaysOfSubjectsThePupilsTake) {
  const CalendarioLectivo calendario(terminal(), carpetaDatos(), 2026, "A");
  EXPECT_FALSE(calendario.esDiaLectivo(QDate(2026, 10, 12)));  // the holidays are there
  EXPECT_FALSE(calendario.esDiaLectivo(QDate(2026, 12, 28)));

  // Keys are "pupil/subject"; the slash keeps pupil 1 with subject 23 apart from pupil 12 with
  // subject 3.
  QSet<QString> matriculas;
  for (const auto& r : tabla("ALUMASG"))
    matriculas << r["EXPED"].toString() + "/" + r["ASIG"].toString();
  const Filas faltas = tabla("FALTASA");
  ASSERT_GT(faltas.size(), 1000);
  QMap<QString, int> cuenta;           // per code
  QMap<QString, int> injustificadas;   // periods per pupil
  for (const auto& r : faltas) {
    const QString exped = r["EXPED"].toString();
    const QDate dia = r["DIA"].toDate();
    // Names the pupil and the day in a failure of any check in this pass.
    SCOPED_TRACE((exped + " " + dia.toString("dd/MM/yyyy")).toStdString());
    ASSERT_EQ(r["EXPEDDIA"].toString(), ClaveExpedDia(exped, dia).trimmed());
    ASSERT_TRUE(calendario.esDiaLectivo(dia));
    // The end is exclusive: the last day allowed is 22 December.
    ASSERT_TRUE(dia >= QDate(2026, 9, 8) && dia < QDate(2026, 12, 23));
    ASSERT_TRUE(matriculas.contains(exped + "/" + r["ASIG"].toString()));
    // The four columns are folded into the one code the grid would show for them.
    const QString codigo = CodigoGrupo({r["FALTA"].toInt(), r["RETRASO"].toBool(),
                                        r["EXPULSION"].toBool(), r["JUSTIFICAD"].toBool()});
    ASSERT_TRUE(EsCodigoFalta(codigo)) << codigo.toStdString();
    // All numeric codes share the key "n". Rows coded "1" and "3" add 2 to that count, but 4
    // periods to the pupil's total on the next line.
    ++cuenta[codigo.at(0).isDigit() ? QStringLiteral("n") : codigo];
    if (codigo.at(0).isDigit()) injustificadas[exped] += codigo.toInt();
  }
  EXPECT_GT(cuenta["J"], 100);
  EXPECT_GT(cuenta["R"], 50);
  EXPECT_GT(cuenta["E"], 2);
  EXPECT_GT(cuenta["n"], cuenta["J"] / 2);
  int muchas = 0;
  // The comparison adds 0 or 1, so this counts pupils with 15 periods or more, not periods.
  for (int n : injustificadas) muchas += n >= 15;
  EXPECT_GE(muchas, 5);
  EXPECT_LT(muchas, 60);
}

TEST_F(DemoFaltas, TheTimetableNeverPutsATeacherInTwoPlacesAndFollowsHisSubjects) {
  QSet<QString> docencia;
  for (const auto& r : tabla("PROFASIG"))
    docencia << r["CLAVE"].toString() + r["ASIGNATURA"].toString() + r["NIVEL"].toString() +
                    r["CURSO"].toString() + r["GRUPO"].toString();
  QSet<QString> huecos;
  const Filas horario = tabla("CLASPROF");
  ASSERT_GT(horario.size(), 400);
  for (const auto& r : horario) {
    const QString clave = r["CLAVEDH"].toString();
    // Free hours are checked and stored too, since the skip comes only afterwards.
    EXPECT_FALSE(huecos.contains(clave)) << clave.toStdString();
    huecos << clave;
    if (r["ASIGNATURA"].toString().isEmpty()) continue;  // a free hour of the week's grid
    // The timetable calls the column GRUPOS and PROFASIG calls it GRUPO; the keys meet only when
    // both hold the same text.
    EXPECT_TRUE(docencia.contains(r["CLAVE"].toString() + r["ASIGNATURA"].toString() +
                                  r["NIVEL"].toString() + r["CURSO"].toString() +
                                  r["GRUPOS"].toString()));
  }
}

TEST_F(DemoFaltas, TheGroupFormShowsADayOfTheDemoAndFillsAWholeDay) {
  // Declared before the form, so that the context is destroyed after the form built on it. The
  // reference p hides the fixture's p() for the rest of the test.
  const auto propio = contexto();
  tav::common::ContextoPrincipal& p = *propio;
  p.IdCentro = "A";
  // The day of ESO 1 A with most absences.
  QSet<QString> grupo;
  for (const auto& r : tabla("ALUMNOS"))
    if (r["TNCG"].toString() == "DESO1A") grupo << r["EXPED"].toString();
  QMap<QDate, int> porDia;
  for (const auto& r : tabla("FALTASA"))
    if (grupo.contains(r["EXPED"].toString())) ++porDia[r["DIA"].toDate()];
  ASSERT_FALSE(porDia.isEmpty());
  QDate dia = porDia.firstKey();
  // The strict comparison keeps the earliest day when two tie. The day looked up is already a key,
  // so nothing is inserted during the loop.
  for (auto it = porDia.begin(); it != porDia.end(); ++it)
    if (it.value() > porDia[dia]) dia = it.key();

  auto f = formtest::mostrar(new TFaltasPorGrupoForm(p));
  f->resize(1100, 640);
  f->TurnoEdit->setText("D");
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("1");
  f->GrupoBoxEdit->setCurrentText("A");
  f->EditDate1->setDate(dia);
  f->BotonBuscar->click();
  // The table is still null if the search was refused; the failure then prints the messages the
  // form gave.
  ASSERT_NE(f->wwTable1, nullptr) << QStringList([&] {
    QStringList m;
    for (const auto& x : sink.messages) m << x.text;
    return m;
  }()).join("|").toStdString();
  EXPECT_EQ(f->wwTable1->recordCount(), grupo.size());
  int celdas = 0;
  f->wwTable1->forEachRow([&] {
    for (const QString& a : f->Asignaturas())
      celdas += !f->wwTable1->field(f->CampoDeAsignatura(a))->asString().trimmed().isEmpty();
    return true;
  });
  // Each absence row of that day must fill one cell of its own; a subject without a column would
  // leave the count short.
  EXPECT_EQ(celdas, porDia[dia]);
  uitest::saveScreenshot(f.get(), "TFaltasPorGrupoForm_demo");

  // A pupil with no absence that day: "Día completo" marks the lessons of his timetable.
  for (int fila = 0; fila < f->wwTable1->recordCount(); ++fila) {
    // field() reads the current row, so the table is moved before the cells are looked at and the
    // button is pressed.
    f->wwTable1->moveToRow(fila);
    bool vacio = true;
    for (const QString& a : f->Asignaturas())
      vacio &= f->wwTable1->field(f->CampoDeAsignatura(a))->asString().trimmed().isEmpty();
    if (!vacio) continue;
    f->BotonDiaCompleto->click();
    int marcadas = 0;
    for (const QString& a : f->Asignaturas())
      marcadas += f->wwTable1->field(f->CampoDeAsignatura(a))->asString() == "1";
    EXPECT_GE(marcadas, 3);
    EXPECT_LE(marcadas, 8);
    // One pupil is enough; the rest of the grid stays as it was for the picture.
    break;
  }
  uitest::saveScreenshot(f.get(), "TFaltasPorGrupoForm_demo_dia_completo");
}

}  // namespace
