// Evaluation minutes: the choice of the evaluation (its period and the earlier evaluations), the
// scratch tables of one group (counts, percentages, grades, earlier grades, pending subjects,
// reprimands and absences), the form's print of one group or of every group of a course, and
// both templates.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "EscuelaDemo.h"

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "evaluation/Actas.h"
#include "evaluation/TActillaInformeEvaluacionForm.h"

using namespace tav::evaluation;
using tav::common::FolderKind;

namespace {

// ESO 1, groups A (five attending pupils and one withdrawn) and B (one pupil). Study plan in
// ORDEN: LEN MAT ING FRA EF REL GH BIO, FRA taken by nobody. Evaluations 1 (15/12/2025),
// 2 (20/03/2026), F ordinary (20/06/2026), E extraordinary (28/06/2026). Scale: 1 fails, 5 6 9
// pass.
class Actas : public tavtest::Instalacion {
 protected:
  // Builds the whole school anew for each test, so a test may add rows or leave scratch tables
  // behind without touching the next one. The expected values further down are worked out from
  // these rows; a changed grade or date here moves several of them.
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ASIGCUR", "NOTAS",
                          "OBSERVAC", "EVALUACI", "EVALDATE", "DISCIPLI", "FALTASA", "PROFESOR",
                          "NIVELES", "NIVCUR", "CENTRO"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    row("PROFESOR", {{"CLAVE", "T01"}, {"NOMBRE", "PEDRO SALINAS"}, {"TNCG", "DESO1A"}});
    // The stored keys are fixed-width: the level takes five places and the evaluation key three,
    // followed by the course. Evaluation 1 of ESO is "ESO  1" in NIVEVAL and "ESO  1  1" in
    // NIVEVALCUR.
    for (const auto& [clave, desc, tipo, fecha] :
         {std::tuple{"1", "Primera", "", QDate(2025, 12, 15)},
          {"2", "Segunda", "", QDate(2026, 3, 20)},
          {"F", "Final Ordinaria", "O", QDate(2026, 6, 20)},
          {"E", "Extraordinaria", "E", QDate(2026, 6, 28)}}) {
      row("EVALUACI", {{"NIVEL", "ESO"}, {"CLAVE", clave}, {"DESCRIPCIO", desc}, {"TIPO", tipo},
                       {"NIVELCLAVE", QStringLiteral("ESO  ") + clave}});
      row("EVALDATE", {{"NIVEVAL", QStringLiteral("ESO  ") + clave},
                       {"NIVEVALCUR", QStringLiteral("ESO  %1  1").arg(clave)},
                       {"CURSO", "1"}, {"FECHA", fecha}});
    }
    // Only these four codes belong to the scale. APROBADA alone separates pass from fail, and
    // ABREVNOTA is the text the minute shows, so "6" is printed as BIEN.
    for (const auto& [clave, abrev, aprueba] :
         {std::tuple{"1", "INS", false}, {"5", "SUF", true}, {"6", "BIEN", true},
          {"9", "SOB", true}})
      row("NOTAS", {{"NIVEL", "ESO"}, {"TIPO", "1"}, {"CLAVE", clave}, {"ABREVNOTA", abrev},
                    {"APROBADA", aprueba}});
    // ORDEN runs from 1 to 8 in the order of the list. FRA takes 4 and EF 5, which leaves a gap in
    // the sequence once FRA is dropped from the minute.
    int orden = 0;
    for (const char* a : {"LEN", "MAT", "ING", "FRA", "EF", "REL", "GH", "BIO"})
      row("ASIGCUR", {{"CODASIG", a}, {"NIV_CUR", "ESO1"}, {"ORDEN", ++orden},
                      {"NIVCURASIG", QStringLiteral("ESO1") + a}});

    // The plan without FRA: the subject stays defined in ASIGCUR but has no ALUMASG row, which is
    // the case of a subject nobody takes.
    const QStringList plan = {"LEN", "MAT", "ING", "EF", "REL", "GH", "BIO"};
    alumno("101", "A", "ALBA", plan);
    alumno("102", "A", "BLASCO", plan);
    alumno("103", "A", "CANO", plan);
    alumno("104", "A", "DÍAZ", plan);
    alumno("105", "A", "ESTEBAN", plan);
    // The sixth pupil carries a BAJA code and so must stay out of every count, though enrolled in
    // the same group and the same seven subjects.
    alumno("106", "A", "FUENTES", plan, "TRAS");
    alumno("201", "B", "GIL", plan);
    // The second evaluation: 101 fails five, 102 all seven, 103 none, 104 has no grades, 105
    // fails MAT and has a code outside the scale in ING.
    notas("101", "2", {"1", "1", "1", "1", "1", "5", "6"});
    // No call is made for 104, who therefore has no ALUMNOT row in any evaluation, which differs
    // from having rows with a blank grade.
    notas("102", "2", {"1", "1", "1", "1", "1", "1", "1"});
    notas("103", "2", {"5", "9", "6", "5", "5", "5", "5"});
    // X has no row in NOTAS, so it is neither a pass nor a fail. It takes 105 out of the base of
    // ING without hiding the text itself.
    notas("105", "2", {"5", "1", "X", "6", "5", "5", "5"});
    // Grades that must not be counted: with 106 included, LEN would show 3 failures instead of 2.
    // The passes of 201, in group B, would likewise raise the passes of LEN from 2 to 3 if the
    // groups were mixed.
    notas("106", "2", {"1", "1", "1", "1", "1", "1", "1"});
    notas("201", "2", {"5", "5", "5", "5", "5", "5", "5"});
    nota("101", "1", "MAT", "5");
    // notas() skips this one pair of pupil and subject, so this call writes its only row, with
    // NOT6 filled as well as NOT1.
    nota("101", "2", "LEN", "1", "5");  // recovered in the second evaluation
    // One pass and one fail in the ordinary final, so that the extraordinary minute has something
    // to list (LEN) and something to leave out (MAT).
    nota("103", "F", "LEN", "5");
    nota("103", "F", "MAT", "1");
    // Pending subjects are stored MAT first and LEN second, against both the alphabet and ORDEN.
    // The minute is expected to keep this order: "MAT-6, LEN-6".
    for (const auto& [asig, curso] : {std::pair{"MAT", "6"}, {"LEN", "6"}})
      row("ALUMASGP", {{"EXPED", "102"}, {"ASIG", asig}, {"CURSO", curso}});
    // One date before the first evaluation, one between the first and the second, and one after
    // the second. For the second evaluation this gives 2 in the year's total and 1 in the period.
    for (const QDate& d : {QDate(2025, 10, 10), QDate(2026, 1, 10), QDate(2026, 4, 1)})
      row("DISCIPLI", {{"EXPED", "101"}, {"FECHA", d}});
    // FALTA is added up rather than rows counted: up to 20/03 the sum is 2 + 3 + 0 = 5, and after
    // 15/12 it is 3 + 0 = 3. The 4 of May lies beyond the evaluation's date.
    for (const auto& [d, n] : {std::pair{QDate(2025, 11, 1), 2}, {QDate(2026, 2, 1), 3},
                               {QDate(2026, 2, 2), 0}, {QDate(2026, 5, 1), 4}})
      row("FALTASA", {{"EXPED", "101"}, {"DIA", d}, {"ASIG", "MAT"}, {"FALTA", n}});
  }

  // Second surname and first name are the same for everyone, so only the first surname tells
  // pupils apart in the prints. Pupil 102 is the one marked as repeating, and an empty baja means
  // attending.
  void alumno(const QString& exped, const QString& grupo, const QString& apellido,
              const QStringList& asignaturas, const QString& baja = {}) {
    row("ALUMNOS", {{"EXPED", exped}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                    {"GRUPO", grupo}, {"APELLIDO1", apellido}, {"APELLIDO2", "RUIZ"},
                    {"NOMBRE", "ANA"}, {"BAJA", baja}, {"TNCG", "DESO1" + grupo},
                    {"REPITE", exped == "102"}});
    for (const QString& a : asignaturas) row("ALUMASG", {{"EXPED", exped}, {"ASIG", a}});
  }
  // EXPEDEVAL is built with the module's own ClaveExpedEval, so the rows carry the key format the
  // module defines. NOT6 stays blank unless it is given.
  void nota(const QString& exped, const QString& eval, const QString& asig, const QString& not1,
            const QString& not6 = {}) {
    row("ALUMNOT", {{"EXPEDEVAL", ClaveExpedEval(exped, eval)}, {"EXPED", exped}, {"ASIG", asig},
                    {"NOT1", not1}, {"NOT6", not6}});
  }
  // Grades are matched to subjects by position, so not1 needs one entry for each of the seven
  // subjects, in the order of plan. LEN of pupil 101 in the second evaluation is skipped, since
  // SetUp writes that row separately with its NOT6.
  void notas(const QString& exped, const QString& eval, const QStringList& not1) {
    const QStringList plan = {"LEN", "MAT", "ING", "EF", "REL", "GH", "BIO"};
    for (int i = 0; i < plan.size(); ++i)
      if (!(exped == "101" && eval == "2" && plan[i] == "LEN")) nota(exped, eval, plan[i], not1[i]);
  }

  // The evaluation has to be resolved before GeneraActa runs, because the selection carries its
  // dates, keys and earlier evaluations in eval. Shift, level and course are fixed to D, ESO and
  // 1.
  SeleccionActa seleccion(const QString& grupo, const QString& eval) {
    SeleccionActa s{"D", "ESO", "1", grupo, eval, {}};
    s.eval = EligeEvaluacionActa(p.Bases, "ESO", "1", eval, p.Ano);
    return s;
  }
  // TemActi0 holds one row for the group. With no row the result is an empty map, whose fields
  // read as null.
  QVariantMap acta0() const { return rows(kTemActi0, FolderKind::Workstation).value(0); }
  // TemActi1 holds one row per pupil, looked up by EXPED. An unknown pupil gives an empty map, so
  // a check for null says something only about a pupil known to have a row.
  QVariantMap alumnoActa(const QString& exped) const {
    for (const auto& f : rows(kTemActi1, FolderKind::Workstation))
      if (f["EXPED"] == exped) return f;
    return {};
  }
  // Prints whatever the scratch tables hold at that moment, so GeneraActa has to run first. The
  // PDF is also kept in the screenshots folder to be looked at, while the returned text is what
  // the tests check.
  QString imprimir(const QString& plantilla) const {
    // QFile::copy does not overwrite, so a template already in the program folder would make the
    // next line fail.
    QFile::remove(p.PathPrograma + plantilla);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + '/' + plantilla, p.PathPrograma + plantilla));
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + plantilla);
    QDir().mkpath(tavtest::binaryDir() + "/screenshots");
    tav::report::exportPdf(doc, tavtest::binaryDir() + "/screenshots/" + plantilla + ".pdf");
    return informetest::textoPdf(doc);
  }
};

// The period opens on the date of the last evaluation held before the chosen one: Segunda
// (20/03/2026) starts at Primera's 15/12/2025. Primera has none before it and falls back to 1
// September of the school year passed in, here 2025.
TEST_F(Actas, TheEvaluationsPeriodStartsAtTheLatestEarlierEvaluation) {
  struct Caso {
    const char* eval;
    QDate fecha, desde;
    QStringList anteriores;
  };
  const Caso casos[] = {
      {"Primera", {2025, 12, 15}, {2025, 9, 1}, {}},
      {"Segunda", {2026, 3, 20}, {2025, 12, 15}, {"1"}},
      {"Final Ordinaria", {2026, 6, 20}, {2026, 3, 20}, {"1", "2"}},
      // F comes after E in key order but its date still rises: it is an earlier one of E.
      {"Extraordinaria", {2026, 6, 28}, {2026, 6, 20}, {"1", "2", "F"}},
  };
  for (const Caso& c : casos) {
    const EvaluacionActa e = EligeEvaluacionActa(p.Bases, "ESO", "1", c.eval, 2025);
    EXPECT_EQ(e.fechaEval, c.fecha) << c.eval;
    EXPECT_EQ(e.fechaDesde, c.desde) << c.eval;
    EXPECT_EQ(e.evalsAnteriores, c.anteriores) << c.eval;
    EXPECT_EQ(e.claves.ClaveEvalOrdinaria, "F");
    EXPECT_EQ(e.claves.ClaveEvalExtraordinaria, "E");
  }
  // The list is not in key order, which would put Extraordinaria (E) before Final Ordinaria (F).
  EXPECT_EQ(EvaluacionesActa(p.Bases, "ESO", "1"),
            (QStringList{"Primera", "Segunda", "Final Ordinaria", "Extraordinaria"}));
  EXPECT_EQ(GruposActa(p.Bases, "D", "ESO", "1"), (QStringList{"A", "B"}));
  // No table of the fixture has a BACH row: an unknown level is reported through the flag of the
  // returned value.
  EXPECT_FALSE(EligeEvaluacionActa(p.Bases, "BACH", "1", "Primera", 2025).nivelDefinido);
}

// Generates the minute of group A for the second evaluation and reads both scratch tables back:
// first the totals of the group, then the rows of single pupils, chosen for their edge cases.
TEST_F(Actas, TheMinuteCountsFailuresPerSubjectAndPupilsPerNumberOfFailures) {
  const ResultadoActa r = GeneraActa(p, seleccion("A", "Segunda"));
  ASSERT_TRUE(r.hecho()) << r.mensajes.join(';').toStdString();
  // FRA, taken by nobody, is left out and EF moves up.
  EXPECT_EQ(r.asignaturas, (QStringList{"LEN", "MAT", "ING", "EF", "REL", "GH", "BIO"}));
  EXPECT_EQ(r.alumnos, 5);  // 106 withdrawn

  // The counts worked out from the grades above, subject by subject.
  const QVariantMap a = acta0();  // names as stored: upper case in TemActi0, not in TemActi1
  EXPECT_EQ(a["TUTOR"], "PEDRO SALINAS");
  EXPECT_EQ(a["FECHA"].toDate(), QDate(2026, 3, 20));
  EXPECT_EQ(a["EVAL"], "Segunda");
  struct Asig {
    const char* cod;
    int suspensos, aprobados;
    double porcentaje;
  };
  // MAT is failed by 101, 102 and 105 and passed by 103, so 3 of 4 gives 75. In ING the X of 105
  // drops out, leaving 2 of 3, or 66.67. Pupil 104, without grades, enters no base.
  const Asig esperadas[] = {{"LEN", 2, 2, 50}, {"MAT", 3, 1, 75},   {"ING", 2, 1, 66.67},
                            {"EF", 2, 2, 50},     {"REL", 2, 2, 50},   {"GH", 1, 3, 25},
                            {"BIO", 1, 3, 25}};
  // The number in the column name is the place of the subject in the minute, and the same number
  // ties together its code (A), failures (SA), passes (AA) and percentage of failures (PA).
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(esperadas[i].cod);
    const QString n = QString::number(i);
    EXPECT_EQ(a["A" + n], esperadas[i].cod);
    EXPECT_EQ(a["SA" + n].toInt(), esperadas[i].suspensos);
    EXPECT_EQ(a["AA" + n].toInt(), esperadas[i].aprobados);
    EXPECT_NEAR(a["PA" + n].toDouble(), esperadas[i].porcentaje, 0.01);
  }
  // Seven subjects fill places 0 to 6, so place 7 is the first unused one. Its code is blank and
  // its percentage null, not 0.
  EXPECT_EQ(a["A7"].toString(), "");
  EXPECT_TRUE(a["PA7"].isNull());  // no base, no percentage
  // 103 and 104 (no grades at all) fail none, 105 one, 101 five and 102 seven: "five or more".
  const int porSuspensas[] = {2, 1, 0, 0, 0, 2};
  // These percentages are taken over the 5 attending pupils, graded or not: 2 of 5 without
  // failures is 40. The percentages by subject above use only the pupils with a grade of the
  // scale.
  for (int k = 0; k <= 5; ++k) {
    EXPECT_EQ(a["NS" + QString::number(k)].toInt(), porSuspensas[k]) << k;
    EXPECT_NEAR(a["PS" + QString::number(k)].toDouble(), porSuspensas[k] * 100.0 / 5, 0.01) << k;
  }

  const QVariantMap alba = alumnoActa("101");
  EXPECT_EQ(alba["NOMBRE"], "ALBA RUIZ, ANA");
  // The _C column holds the abbreviation, while _S does not hold the grade: the failed MAT gives 1
  // and BIO, passed with a 6, gives 9.
  EXPECT_EQ(alba["A1_C"], "INS");
  EXPECT_EQ(alba["A1_S"].toInt(), 1);
  EXPECT_EQ(alba["A6_C"], "BIEN");
  EXPECT_EQ(alba["A6_S"].toInt(), 9);
  EXPECT_EQ(alba["nSUSP"].toInt(), 5);
  // Each earlier evaluation adds NOT1, a slash, NOT6 and a semicolon. A blank NOT6 still takes one
  // place, so an entry with a one-letter grade is four characters long.
  EXPECT_EQ(alba["EvsAntAsig1"], "5/ ;");  // MAT in the first evaluation
  EXPECT_EQ(alba["AMON_TOT"].toInt(), 2);    // 10/10 and 10/01, not 01/04
  EXPECT_EQ(alba["AMON_EVA"].toInt(), 1);    // after 15/12
  EXPECT_EQ(alba["FALT_TOT"].toInt(), 5);    // periods up to 20/03
  EXPECT_EQ(alba["FALT_EVA"].toInt(), 3);    // periods after 15/12
  // Stays blank because the second evaluation is not the extraordinary one.
  EXPECT_EQ(alba["ASIGAPROB"].toString(), "");
  EXPECT_EQ(alumnoActa("102")["PTES"], "MAT-6, LEN-6");
  EXPECT_TRUE(alumnoActa("102")["REPITE"].toBool());
  const QVariantMap diaz = alumnoActa("104");
  // Without any grade the number of failures is null rather than 0, although the group's totals
  // count this pupil among those failing none. Reprimands and absences are null too when there are
  // none.
  EXPECT_TRUE(diaz["nSUSP"].isNull());
  EXPECT_TRUE(diaz["A0_S"].isNull());
  EXPECT_TRUE(diaz["AMON_TOT"].isNull());
  EXPECT_TRUE(diaz["FALT_TOT"].isNull());
  const QVariantMap esteban = alumnoActa("105");
  EXPECT_EQ(esteban["A2_C"], "X");  // shown as typed, counted neither way
  EXPECT_TRUE(esteban["A2_S"].isNull());
}

// The final minute has two earlier evaluations to show, and the extraordinary one adds the
// subjects passed in the ordinary final. Both runs write the same scratch tables, so the checks of
// the first must come before the second run.
TEST_F(Actas, TheFinalEvaluationShowsBothEarlierOnesAndTheExtraordinaryWhatWasPassed) {
  ASSERT_TRUE(GeneraActa(p, seleccion("A", "Final Ordinaria")).hecho());
  // Pupil 101 has no LEN row in the first evaluation, and the missing one leaves no empty entry
  // behind. The second shows NOT1 1 and NOT6 5.
  EXPECT_EQ(alumnoActa("101")["EvsAntAsig0"], "1/5;");      // LEN: 2nd only
  EXPECT_EQ(alumnoActa("101")["EvsAntAsig1"], "5/ ;1/ ;");  // MAT: 1st and 2nd
  // Pupil 103 did pass LEN in the final, but the minute of the final itself does not list it.
  EXPECT_EQ(alumnoActa("103")["ASIGAPROB"].toString(), "");

  ASSERT_TRUE(GeneraActa(p, seleccion("A", "Extraordinaria")).hecho());
  // MAT, failed with a 1 in the ordinary final, is left out of the list.
  EXPECT_EQ(alumnoActa("103")["ASIGAPROB"], "LEN");
  // Pupil 101 has no grade in the ordinary final, so nothing was passed there.
  EXPECT_EQ(alumnoActa("101")["ASIGAPROB"].toString(), "");
}

TEST_F(Actas, AnEarlierEvaluationWithALongerKeyShowsItsGrades) {
  // A recovery evaluation keyed "R1", dated between the first and the second.
  row("EVALUACI", {{"NIVEL", "ESO"}, {"CLAVE", "R1"}, {"DESCRIPCIO", "Recuperación"},
                   {"TIPO", ""}, {"NIVELCLAVE", "ESO  R1"}});
  // A key of two characters leaves one space of padding before the course, where a key of one
  // character leaves two. The whole field keeps its width.
  row("EVALDATE", {{"NIVEVAL", "ESO  R1"}, {"NIVEVALCUR", "ESO  R1 1"}, {"CURSO", "1"},
                   {"FECHA", QDate(2026, 1, 20)}});
  nota("101", "R1", "MAT", "6");
  EXPECT_EQ(EligeEvaluacionActa(p.Bases, "ESO", "1", "Segunda", 2025).evalsAnteriores,
            (QStringList{"1", "R1"}));
  ASSERT_TRUE(GeneraActa(p, seleccion("A", "Segunda")).hecho());
  EXPECT_EQ(alumnoActa("101")["EvsAntAsig1"], "5/ ;6/ ;");
}

// The minute has 47 places, A0 to A46. The first run fills them exactly and the second needs one
// more.
TEST_F(Actas, APupilTakingMoreSubjectsThanTheTablesHoldStopsTheGroupWithAMessage) {
  // Group B's one pupil takes the seven subjects of the plan and `extra` more, added to the plan.
  int anadidas = 0;
  // The argument is the total of added subjects, not an increment: anadidas remembers how many
  // exist, so calling with 40 and then with 41 adds a single row the second time.
  const auto cursa = [&](int extra) {
    for (; anadidas < extra; ++anadidas) {
      // Two digits with a leading zero, X01 to X41. The subjects get no grades, yet they take a
      // place because the pupil is enrolled in them.
      const QString asig = QStringLiteral("X%1").arg(anadidas + 1, 2, 10, QLatin1Char('0'));
      row("ASIGCUR", {{"CODASIG", asig}, {"NIV_CUR", "ESO1"}, {"ORDEN", 9 + anadidas},
                      {"NIVCURASIG", "ESO1" + asig}});
      row("ALUMASG", {{"EXPED", "201"}, {"ASIG", asig}});
    }
    return GeneraActa(p, seleccion("B", "Segunda"));
  };
  // 47 - 7 = 40 added subjects, which with the seven of the plan fill the last place, A46, with
  // X40.
  const ResultadoActa lleno = cursa(kHuecosActa - 7);
  ASSERT_TRUE(lleno.hecho()) << lleno.mensajes.join(';').toStdString();
  EXPECT_EQ(lleno.asignaturas.size(), kHuecosActa);
  EXPECT_EQ(acta0()["A46"], "X40");

  // One subject more, 48 in all, and the group is refused with its name and both figures in the
  // message.
  const ResultadoActa demasiadas = cursa(kHuecosActa - 6);
  EXPECT_FALSE(demasiadas.hecho());
  EXPECT_EQ(demasiadas.mensajes,
            QStringList{"Los alumnos del grupo B cursan 48 asignaturas y el acta admite como "
                        "máximo 47: no se ha generado el acta del grupo"});
  EXPECT_EQ(acta0()["A46"], "X40");  // the tables of the run before are left as they were
}

// The history of a subject is one text of limited width. The test first checks that six earlier
// evaluations fit, then that thirteen do not, and that this produces a warning and not a refusal.
TEST_F(Actas, EveryEarlierEvaluationIsShownAndAHistoryThatDoesNotFitSaysSo) {
  // Earlier evaluations 3 .. 9 and G .. J between the second and the final one, each with MAT
  // passed (5) by pupil 101, who has 5 in the first and 1 in the second.
  const QStringList claves = {"3", "4", "5", "6", "7", "8", "9", "G", "H", "I", "J"};
  int anadidas = 0;
  const auto anade = [&](int hasta) {
    // The loop variable is a reference to anadidas, so progress survives between calls: anade(4)
    // adds 3 to 6 and the later call goes on with 7.
    for (int& i = anadidas; i < hasta; ++i) {
      const QString clave = claves[i];
      row("EVALUACI", {{"NIVEL", "ESO"}, {"CLAVE", clave}, {"DESCRIPCIO", "Parcial " + clave},
                       {"TIPO", ""}, {"NIVELCLAVE", "ESO  " + clave}});
      // One week apart from 21/03/2026; the eleventh falls on 30/05/2026, still before the final
      // of 20/06/2026. All of them therefore count as earlier evaluations, in the order of claves.
      row("EVALDATE", {{"NIVEVAL", "ESO  " + clave}, {"NIVEVALCUR", "ESO  " + clave + "  1"},
                       {"CURSO", "1"}, {"FECHA", QDate(2026, 3, 21).addDays(7 * i)}});
      nota("101", clave, "MAT", "5");
    }
  };
  anade(4);  // six earlier evaluations
  EXPECT_EQ(EligeEvaluacionActa(p.Bases, "ESO", "1", "Final Ordinaria", 2025).evalsAnteriores,
            (QStringList{"1", "2", "3", "4", "5", "6"}));
  ResultadoActa r = GeneraActa(p, seleccion("A", "Final Ordinaria"));
  ASSERT_TRUE(r.hecho());
  EXPECT_TRUE(r.mensajes.isEmpty());
  // Six entries of four characters take 24 of the 50 places, so no message is due.
  EXPECT_EQ(alumnoActa("101")["EvsAntAsig1"].toString(), "5/ ;1/ ;5/ ;5/ ;5/ ;5/ ;");

  anade(int(claves.size()));  // thirteen: 52 characters for a field of 50
  r = GeneraActa(p, seleccion("A", "Final Ordinaria"));
  // The minute is still generated; the message only tells that the history is shortened.
  ASSERT_TRUE(r.hecho());
  EXPECT_EQ(r.mensajes, QStringList{"Las notas de las evaluaciones anteriores de alguna asignatura "
                                    "no caben en el acta del grupo A: se muestran solo las primeras"});
  // Twelve entries take 48 characters, so a text as long as the field is filled up to its last
  // place.
  EXPECT_EQ(alumnoActa("101")["EvsAntAsig1"].toString().size(), kAnchoEvalsAnteriores);
  EXPECT_EQ(alumnoActa("102")["EvsAntAsig1"].toString(), "1/ ;");  // what fits is whole
}

// Two ways of having nothing to print: a group with no pupils, and a course that has a pupil but
// no subjects.
TEST_F(Actas, AGroupWithoutPupilsOrSubjectsSaysSo) {
  EXPECT_EQ(GeneraActa(p, seleccion("Z", "Segunda")).mensajes,
            QStringList{"El Curso indicado no existe o no tiene alumnos"});
  // The course and a pupil in it are both added, so that the run gets past the check for pupils
  // and meets the missing ASIGCUR rows.
  row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}});
  row("ALUMNOS", {{"EXPED", "301"}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                  {"GRUPO", "A"}, {"TNCG", "DESO2A"}});
  // The evaluation is resolved for course 1 and only then is the course changed, since EVALDATE
  // has no dates for course 2.
  SeleccionActa s = seleccion("A", "Segunda");
  s.curso = "2";
  EXPECT_EQ(GeneraActa(p, s).mensajes,
            (QStringList{"El Nivel/Curso indicado no existe",
                         "No se han definido Asignaturas para este Nivel/Curso"}));
}

// Drives the form as a user would, with one group, with every group and with a group that is not
// permitted. The fixture's services record the outcome: informes the templates opened in the
// listings window, documentos the documents printed directly.
TEST_F(Actas, TheFormPrintsOneGroupInTheListingsWindowAndSeveralStraightAway) {
  TActillaInformeEvaluacionForm f(p);
  EXPECT_EQ(f.windowTitle(), "Actillas e Informes para la Evaluación ");
  f.BotonBuscar->click();
  EXPECT_EQ(messages(),
            QStringList{"Datos incompletos\nAl menos de introducir Nivel, Curso y Evaluación"});

  // The test calls the change handlers itself after setting each box, going from level to course
  // to evaluation. The evaluations are expected in their box once the course has been handled.
  f.TurnoEdit->setText("D");
  f.ComboBoxNiveles->setCurrentIndex(0);
  f.ComboBoxNivelesChange();
  f.CursoBoxEdit->setCurrentIndex(0);
  f.CursoBoxEditChange();
  ASSERT_EQ(f.ComboBoxEvaluaciones->count(), 4);
  f.ComboBoxEvaluaciones->setCurrentIndex(1);
  f.ComboBoxEvaluacionesChange();
  // The form keeps the resolved evaluation as soon as it is chosen, before any search: Segunda
  // starts on the date of Primera.
  EXPECT_EQ(f.Evaluacion.fechaDesde, QDate(2025, 12, 15));

  f.GrupoBoxEdit->setCurrentIndex(f.GrupoBoxEdit->findText("A"));
  f.BotonBuscar->click();
  EXPECT_EQ(servicios.informes, QStringList{"Actilla.TSE"});
  EXPECT_EQ(acta0()["GRUPO"], "A");

  // Every group of the course, one printed document each, the tables left with the last.
  QFile::copy(tavtest::kProgramaConstruido + "/Informe.TSE", p.PathPrograma + "Informe.TSE");
  // Index -1 means no group chosen, which the form takes as all groups of the course, here A and
  // B.
  f.GrupoBoxEdit->setCurrentIndex(-1);
  f.QueHacer->button(1)->click();
  f.BotonBuscar->click();
  // Still the single entry of the earlier search: the listings window is not opened for several
  // groups.
  EXPECT_EQ(servicios.informes.size(), 1);
  ASSERT_EQ(servicios.documentos.size(), 2);
  EXPECT_EQ(acta0()["GRUPO"], "B");
  EXPECT_TRUE(f.BotonBuscar->isEnabled());

  // A user kept to other groups is stopped at the first one.
  p.Grupos = "G(D,ESO,1,B)";
  // Drops the message of the first, incomplete search, so that the comparison below sees only the
  // new one.
  sink->messages.clear();
  f.BotonBuscar->click();
  EXPECT_EQ(messages(), QStringList{"El usuario actual no tiene permitido el acceso a este grupo"});
  // No document was added: A comes first and is refused, and B, which the user may see, is not
  // printed either.
  EXPECT_EQ(servicios.documentos.size(), 2);

  f.show();
  uitest::saveScreenshot(&f, "TActillaInformeEvaluacionForm");
}

// One run of GeneraActa serves both templates, since they print from the same scratch tables.
// enOrden checks the texts in the sequence given, which also covers the layout from the heading to
// the totals.
TEST_F(Actas, BothTemplatesPrintTheGroup) {
  ASSERT_TRUE(GeneraActa(p, seleccion("A", "Segunda")).hecho());
  const QString actilla = imprimir("Actilla.TSE");
  EXPECT_TRUE(informetest::enOrden(
      actilla, {"IES RIBERA DEL TAJO", "Acta de la Sesión de Evaluación", "Grupo: D ESO 1 A",
                "Evaluación: Segunda", "Fecha: 20/03/2026", "Tutor/a: PEDRO SALINAS", "LEN",
                "MAT", "BIO", "ALBA RUIZ, ANA", "INS", "BIEN", "5", "BLASCO RUIZ, ANA",
                "ESTEBAN RUIZ, ANA", "X", "Resultados por materia", "Suspensos", "1", "3",
                "% Suspensos", "50,00", "75,00", "Alumnos por número de materias suspensas",
                "5 o más", "40,00", "20,00"}));
  // The withdrawn pupil and the subject nobody takes must be missing from the paper too, not only
  // from the counts.
  EXPECT_FALSE(actilla.contains("FUENTES"));
  EXPECT_FALSE(actilla.contains("FRA"));

  // The figures come from the same rows checked earlier: 5 failures, 3 absences and 1 reprimand
  // within the period, and MAT with its earlier 5 in brackets.
  const QString informe = imprimir("Informe.TSE");
  EXPECT_TRUE(informetest::enOrden(
      informe, {"Informe de la Sesión de Evaluación", "Grupo: D ESO 1 A", "ALBA RUIZ, ANA",
                "Suspensas: 5", "Faltas: 3 en la evaluación", "Amonestaciones: 1",
                "MAT: INS (5/ ;)", "BLASCO RUIZ, ANA", "Repite curso", "Pendientes: MAT-6, LEN-6",
                "Resultados por materia"}));
}

}  // namespace

// ---- the demonstration school ----

namespace {

// The minute of a group of the demonstration against a count made here from the stored rows.
TEST(ActasDemo, TheCountsOfAGroupMatchItsStoredGrades) {
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir dir;
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const tav::core::InstallRoot raiz(dir.path());
  const QString datos = tavtest::instalarDemo(raiz, opciones).carpetaDatos;
  tav::common::ContextoPrincipal p(raiz);
  p.PathPrograma = p.Raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = p.Raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathDatos = datos;
  p.Ano = 2025;
  p.ApuntarBases();

  const QString nivel = "ESO", curso = "1";
  const QStringList evaluaciones = EvaluacionesActa(p.Bases, nivel, curso);
  ASSERT_FALSE(evaluaciones.isEmpty());
  // The demonstration grades the first evaluation of the year.
  QString descripcion, clave;
  // Picks the lowest key among the evaluations offered for this level, whatever the order of the
  // stored rows.
  for (const auto& e : tavtest::rowsOf(datos + "/EVALUACI.DBF"))
    if (e["NIVEL"] == nivel && evaluaciones.contains(e["DESCRIPCIO"].toString()) &&
        (clave.isEmpty() || e["CLAVE"].toString() < clave)) {
      clave = e["CLAVE"].toString();
      descripcion = e["DESCRIPCIO"].toString();
    }
  QString turno;
  // The shift is read from the pupils of the course rather than assumed; with several, the last
  // row read decides.
  for (const auto& a : tavtest::rowsOf(datos + "/ALUMNOS.DBF"))
    if (a["NIVEL"] == nivel && a["CURSO"] == curso) turno = a["TURNO"].toString();
  const QStringList grupos = GruposActa(p.Bases, turno, nivel, curso);
  ASSERT_FALSE(grupos.isEmpty());
  SeleccionActa s{turno, nivel, curso, grupos.first(), descripcion, {}};
  s.eval = EligeEvaluacionActa(p.Bases, nivel, curso, descripcion, p.Ano);
  const ResultadoActa r = GeneraActa(p, s);
  ASSERT_TRUE(r.hecho()) << r.mensajes.join(';').toStdString();

  // The count: attending pupils of the group, their grades of the evaluation, the scale's flags.
  QHash<QString, bool> aprueba;
  // Only the scale of TIPO 1 is used, the one NOT1 is checked against below.
  for (const auto& n : tavtest::rowsOf(datos + "/NOTAS.DBF"))
    if (n["NIVEL"] == nivel && n["TIPO"] == "1") aprueba[n["CLAVE"].toString()] = n["APROBADA"].toBool();
  QSet<QString> alumnos;
  for (const auto& a : tavtest::rowsOf(datos + "/ALUMNOS.DBF"))
    if (a["TURNO"] == turno && a["NIVEL"] == nivel && a["CURSO"] == curso &&
        a["GRUPO"] == s.grupo && a["BAJA"].toString().isEmpty())
      alumnos << a["EXPED"].toString();
  QHash<QString, int> suspensos, aprobados, suspensasDe;
  // Counts again without the module's tables: grades of other pupils, of other evaluations or
  // outside the scale are skipped, so blank grades count neither way.
  for (const auto& n : tavtest::rowsOf(datos + "/ALUMNOT.DBF")) {
    const QString exped = n["EXPED"].toString(), not1 = n["NOT1"].toString();
    if (!alumnos.contains(exped) || n["EXPEDEVAL"] != ClaveExpedEval(exped, clave) ||
        !aprueba.contains(not1))
      continue;
    if (aprueba[not1]) {
      ++aprobados[n["ASIG"].toString()];
    } else {
      ++suspensos[n["ASIG"].toString()];
      ++suspensasDe[exped];
    }
  }
  // Guards against a comparison of zeros with zeros, and ensures at least one pupil for the
  // division further down.
  ASSERT_FALSE(aprobados.isEmpty());
  EXPECT_EQ(r.alumnos, alumnos.size());
  const QVariantMap acta = tavtest::rowsOf(p.PathTerminal + "/TemActi0.DBF").value(0);
  for (int i = 0; i < r.asignaturas.size(); ++i) {
    const QString asig = r.asignaturas[i], n = QString::number(i);
    SCOPED_TRACE(asig.toStdString());
    EXPECT_EQ(acta["A" + n], asig);
    EXPECT_EQ(acta["SA" + n].toInt(), suspensos.value(asig));
    EXPECT_EQ(acta["AA" + n].toInt(), aprobados.value(asig));
    const int base = suspensos.value(asig) + aprobados.value(asig);
    // A subject without grades has no base, so there is no percentage to compare.
    if (base > 0) {
      EXPECT_NEAR(acta["PA" + n].toDouble(), 100.0 * suspensos.value(asig) / base, 0.01);
    }
  }
  int porSuspensas[6] = {};
  // value() gives 0 for a pupil without failures, who lands in the first place. Five or more share
  // the last one: seven failures count in place 5.
  for (const QString& e : alumnos) ++porSuspensas[std::min(suspensasDe.value(e), 5)];
  for (int k = 0; k <= 5; ++k) {
    EXPECT_EQ(acta["NS" + QString::number(k)].toInt(), porSuspensas[k]) << k;
    EXPECT_NEAR(acta["PS" + QString::number(k)].toDouble(), 100.0 * porSuspensas[k] / alumnos.size(),
                0.01);
  }
}

}  // namespace
