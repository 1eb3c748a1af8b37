// The five absence and discipline statistics: on a small school, the counting units, the
// "Incluir Bajas" box doing what its caption says, the stepping and the footer of the rows shown,
// the names of subjects and teachers and what an empty count says; on the demonstration school,
// each statistic's totals against a count made here from the raw tables; the templates printed
// and pictures of the five forms.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "TablasFaltasFixture.h"
#include "absences/Absences.h"
#include "absences/TEstFalForm.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace {

using tav::absences::MiembroEstFalDe;
using tav::absences::TEstFalForm;

// A drop-down list set to `texto` (offered when the list lacks it); nothing chosen for "".
void elige(QComboBox* lista, const QString& texto) {
  // Index -1 is how a QComboBox holds no choice, which the tests of incomplete data rely on.
  if (texto.isEmpty()) {
    lista->setCurrentIndex(-1);
    return;
  }
  // A list that isn't editable ignores `setCurrentText` for a text it lacks, so the text is added
  // first. That lets a test ask for a level the school doesn't have, such as "BACH".
  if (lista->findText(texto) < 0) lista->addItem(texto);
  lista->setCurrentText(texto);
}

// Builds statistic `n` (1 to 5) with its boxes filled in but doesn't count: the caller sets what
// else it needs, such as the withdrawn box or the kind, and then calls `Contar`. A form may lack
// some of these controls, so each pointer is tested before use; `HastaEdit` is taken to exist
// whenever `EntreEdit` does.
std::unique_ptr<TEstFalForm> formulario(tav::common::ContextoPrincipal& p, int n,
                                        const QString& nivel, const QString& curso,
                                        const QDate& desde, const QDate& hasta) {
  auto f = std::make_unique<TEstFalForm>(p, MiembroEstFalDe(n));
  if (f->TurnoEdit) f->TurnoEdit->setText("D");
  if (f->ComboBoxNiveles) elige(f->ComboBoxNiveles, nivel);
  if (f->CursoBoxEdit) elige(f->CursoBoxEdit, curso);
  if (f->EntreEdit) {
    f->EntreEdit->setDate(desde);
    f->HastaEdit->setDate(hasta);
  }
  return f;
}

// ---- the small school ----

// The absence fixture's school (ESO 2: D B with 101-104, D C with 201, B without shift with 105;
// October 2026) with a withdrawn pupil 106 of D B (3 periods on 2/10), reprimands and subjects:
//   101: 3/10 MAT-T01 "1", 4/10 MAT-T01 "2", 12/10 LEN-T02 "3", 30/9 ING-T01 "4" (outside)
//   104: 15/10 FIS-T03 "", 16/10 FIS-T03 "5" with a disciplinary file, 20/10 without subject
//        nor teacher; 11/10 an absence in MUS (not in ASIGNOM)
class EstadisticasFaltas : public cartastest::EscuelaFaltas {
 protected:
  // The base `SetUp` comes first because the rows below also go into tables that aren't created
  // here, such as ALUMNOS. The two tables created here start with no rows; ALUMASG stays empty
  // until the monthly test fills it.
  void SetUp() override {
    EscuelaFaltas::SetUp();
    create("DISCIPLI");
    create("ALUMASG");
    // A non-empty BAJA is what marks the pupil as withdrawn. TNCG joins shift, level, course and
    // group: "D" + "ESO" + "2" + "B" gives "DESO2B", and has to agree with the four separate
    // fields.
    row("ALUMNOS", {{"EXPED", "106"}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                    {"GRUPO", "B"}, {"APELLIDO1", "BAJA"}, {"APELLIDO2", "RETIRADA"},
                    {"NOMBRE", "LUZ"}, {"BAJA", "TRASL"}, {"TNCG", "DESO2B"}});
    falta("106", {2026, 10, 2}, "MAT", 3);
    falta("104", {2026, 10, 11}, "MUS", 2);
    amonestacion("101", {2026, 10, 3}, "MAT", "T01", "1");
    amonestacion("101", {2026, 10, 4}, "MAT", "T01", "2");
    amonestacion("101", {2026, 10, 12}, "LEN", "T02", "3");
    // One day before the October period: statistics 2, 3 and 4 must leave it out, while the
    // monthly one, which takes the whole year, shows it under M9.
    amonestacion("101", {2026, 9, 30}, "ING", "T01", "4");
    // An empty severity counts as mild, so this row adds 1 to AM_LEVE.
    amonestacion("104", {2026, 10, 15}, "FIS", "T03", "");
    // Severity "5" is neither mild nor serious: the row adds to EXPEDIEN and leaves AM_LEVE,
    // AM_GRAVE and AM_TOTAL as they were.
    amonestacion("104", {2026, 10, 16}, "FIS", "T03", "5", true);
    amonestacion("104", {2026, 10, 20}, "", "", "1");
  }
  // Adds one DISCIPLI row. `expediente` is independent of `gravedad`, so a test can combine a file
  // with whatever severity it needs.
  void amonestacion(const QString& exped, const QDate& dia, const QString& asig,
                    const QString& prof, const QString& gravedad, bool expediente = false) {
    row("DISCIPLI", {{"EXPED", exped},
                     {"FECHA", dia},
                     {"ASIGNATUR", asig},
                     {"PROFESOR", prof},
                     {"GRAVEDAD", gravedad},
                     {"EXPEDIENTE", expediente}});
  }
  // Statistic `n` for level ESO over the fixture's period, not yet counted. The course matters
  // just to the forms that have that box.
  std::unique_ptr<TEstFalForm> estadistica(int n, const QString& curso = "2") {
    return formulario(p, n, "ESO", curso, cartastest::kDesde, cartastest::kHasta);
  }
  // The footer totals as "FIELD=value" in the order asked for, so that a failed comparison names
  // the field. They describe the rows shown at the moment of the call, so it must follow `Contar`
  // and be repeated after stepping to another entry.
  static QStringList pie(const TEstFalForm& f, const QStringList& campos) {
    QStringList out;
    for (const QString& c : campos) out << c + '=' + QString::number(f.Totales().value(c));
    return out;
  }
};

// The temporary table holds the whole level, whereas the grid and the footer hold the chosen
// course and shift, so both are checked. FALT_ALUM is a whole-number quotient: D B has 14 periods
// over 4 pupils, 3.5, kept as 3. INJUSTIF is the total less the justified: 14 - 3 = 11.
TEST_F(EstadisticasFaltas, GroupsOfTheLevelCountPupilsAbsencesAndReprimandsInTheirUnits) {
  const QStringList campos = {"TNCG",     "ALUMNOS",  "F_TOTALES", "FALT_ALUM", "JUSTIFIC",
                              "INJUSTIF", "RETRASOS", "EXPULSIO",  "AM_LEVE",   "AM_GRAVE",
                              "EXPEDIEN"};
  auto f = estadistica(2);
  f->Contar();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // D B: 101 (7: 3 justified, 1 late, 1 expelled), 103 (two rows of 0 periods, late and
  // expelled, count nothing), 104 (7), 102 nothing in October: 14 over 4 pupils. Reprimands: mild
  // 1, 2 and empty, serious 3; "5" only a file.
  EXPECT_EQ(lineas("TempEFa2", campos),
            (QStringList{
                "TNCG=DESO2B|ALUMNOS=4|F_TOTALES=14|FALT_ALUM=3|JUSTIFIC=3|INJUSTIF=11|"
                "RETRASOS=1|EXPULSIO=1|AM_LEVE=4|AM_GRAVE=1|EXPEDIEN=1",
                "TNCG=DESO2C|ALUMNOS=1|F_TOTALES=4|FALT_ALUM=4|JUSTIFIC=0|INJUSTIF=4|"
                "RETRASOS=0|EXPULSIO=0|AM_LEVE=0|AM_GRAVE=0|EXPEDIEN=0",
                "TNCG=ESO2B|ALUMNOS=1|F_TOTALES=2|FALT_ALUM=2|JUSTIFIC=0|INJUSTIF=2|"
                "RETRASOS=0|EXPULSIO=0|AM_LEVE=0|AM_GRAVE=0|EXPEDIEN=0"}));
  // Course 2 of shift D shows its two groups (not the row without shift), with their footer.
  EXPECT_EQ(f->Entradas(), QStringList{"2"});
  EXPECT_EQ(f->GrupoLabel->text(), "ESO 2");
  EXPECT_EQ(f->Resultado()->recordCount(), 2);
  // Sums of the two rows shown: 4 + 1 pupils and 14 + 4 periods; the 2 periods of the group
  // without shift stay out. FALT_ALUM isn't a sum, which would give 3 + 4 = 7, but is worked out
  // again from the totals: 18 / 5 = 3.
  EXPECT_EQ(pie(*f, {"ALUMNOS", "F_TOTALES", "FALT_ALUM", "INJUSTIF", "AM_LEVE"}),
            (QStringList{"ALUMNOS=5", "F_TOTALES=18", "FALT_ALUM=3", "INJUSTIF=15", "AM_LEVE=4"}));
  // The column is looked up by its field, so the check doesn't depend on the order of the columns.
  // The text drawn in the grid has to agree with `Totales`.
  const int columna = f->RecuentosDBGrid->columnOf("F_TOTALES");
  EXPECT_EQ(f->RecuentosDBGrid->footerText(columna), "18");
  f->BotonSiguiente->click();  // the only course: nothing moves
  EXPECT_EQ(f->Posicion(), 0);
}

// Pupil 106 makes the whole difference: one more pupil (4 to 5) and 3 more periods (14 to 17) in D
// B. Each pass uses a new form, so the second count owes nothing to the first form's state.
TEST_F(EstadisticasFaltas, TickingIncluirBajasCountsTheWithdrawnPupils) {
  for (const bool incluir : {false, true}) {
    SCOPED_TRACE(incluir);
    auto f = estadistica(2);
    // The field is named for excluding, but ticked means the withdrawn pupils are counted;
    // unticked is the starting state.
    EXPECT_EQ(f->ExcluirBajas->text(), "Incluir Bajas");
    EXPECT_FALSE(f->ExcluirBajas->isChecked());
    f->ExcluirBajas->setChecked(incluir);
    f->Contar();
    EXPECT_EQ(lineas("TempEFa2", {"TNCG", "ALUMNOS", "F_TOTALES"}).first(),
              incluir ? "TNCG=DESO2B|ALUMNOS=5|F_TOTALES=17" : "TNCG=DESO2B|ALUMNOS=4|F_TOTALES=14");
  }
}

TEST_F(EstadisticasFaltas, SubjectsAndTeachersAreNamedOrMarkedUnknown) {
  auto f3 = estadistica(3);
  f3->Contar();
  EXPECT_EQ(f3->Entradas(), (QStringList{"B", "C"}));
  EXPECT_EQ(f3->GrupoLabel->text(), "2 ESO B");
  EXPECT_EQ(lineas("TempEFa3", {"TNCGASIG", "NOM_ASIG", "F_TOTALES", "AM_LEVE", "AM_GRAVE"}),
            (QStringList{"TNCGASIG=DESO2B???|NOM_ASIG=Otras (J.Estudios,...)|F_TOTALES=0|AM_LEVE=1|AM_GRAVE=0",
                         "TNCGASIG=DESO2BFIS|NOM_ASIG=Física y Química|F_TOTALES=5|AM_LEVE=1|AM_GRAVE=0",
                         "TNCGASIG=DESO2BING|NOM_ASIG=Inglés|F_TOTALES=1|AM_LEVE=0|AM_GRAVE=0",
                         "TNCGASIG=DESO2BLEN|NOM_ASIG=Lengua Castellana y Literatura|F_TOTALES=3|AM_LEVE=0|AM_GRAVE=1",
                         "TNCGASIG=DESO2BMAT|NOM_ASIG=Matemáticas|F_TOTALES=3|AM_LEVE=2|AM_GRAVE=0",
                         "TNCGASIG=DESO2BMUS|NOM_ASIG=Asig. Desconocida|F_TOTALES=2|AM_LEVE=0|AM_GRAVE=0",
                         "TNCGASIG=DESO2CMAT|NOM_ASIG=Matemáticas|F_TOTALES=4|AM_LEVE=0|AM_GRAVE=0",
                         "TNCGASIG=ESO2BMAT|NOM_ASIG=Matemáticas|F_TOTALES=2|AM_LEVE=0|AM_GRAVE=0"}));
  // Group B shows the rows of every shift with that letter.
  EXPECT_EQ(f3->Resultado()->recordCount(), 7);
  // The seven rows of letter B add up to 0 + 5 + 1 + 3 + 3 + 2 + 2 = 16 periods: the 14 of D B and
  // the 2 of the group without shift. Mild reprimands are 1 + 1 + 2 = 4.
  EXPECT_EQ(pie(*f3, {"F_TOTALES", "AM_LEVE"}), (QStringList{"F_TOTALES=16", "AM_LEVE=4"}));
  // Here there are two entries, so the button does move, and the footer must be worked out again
  // for group C alone.
  f3->BotonSiguiente->click();
  EXPECT_EQ(f3->GrupoLabel->text(), "2 ESO C");
  EXPECT_EQ(pie(*f3, {"F_TOTALES"}), QStringList{"F_TOTALES=4"});

  // AM_TOTAL is mild plus serious. T01 has 2 because the reprimand of 30/9 is outside the period,
  // and T03 has 1 because the "5" counts just as a file.
  auto f4 = estadistica(4);
  f4->Contar();
  EXPECT_EQ(lineas("TempEFa4", {"PROF", "NOM_PROF", "AM_TOTAL", "EXPEDIEN"}),
            (QStringList{"PROF=???|NOM_PROF=??? (J.Estudios, ...)|AM_TOTAL=1|EXPEDIEN=0",
                         "PROF=T01|NOM_PROF=PEDRO SALINAS ORTEGA|AM_TOTAL=2|EXPEDIEN=0",
                         "PROF=T02|NOM_PROF=Prof. Desconocido|AM_TOTAL=1|EXPEDIEN=0",
                         "PROF=T03|NOM_PROF=Prof. Desconocido|AM_TOTAL=1|EXPEDIEN=1"}));
  EXPECT_EQ(pie(*f4, {"AM_TOTAL", "AM_LEVE", "AM_GRAVE", "EXPEDIEN"}),
            (QStringList{"AM_TOTAL=5", "AM_LEVE=4", "AM_GRAVE=1", "EXPEDIEN=1"}));
}

// Statistic 5 takes its pupils from ALUMASG, which explains ALUMNOS=4 for MAT and 0 for the
// subjects nobody is enrolled in. The dates of the form don't limit it: ING shows 2 unjustified
// periods in September. The 3 justified LEN periods of October are missing from "Faltas
// Injustificadas", leaving M10=0 and the 1 of November.
TEST_F(EstadisticasFaltas, TheMonthlyEvolutionSpreadsTheChosenKindOverTheMonths) {
  for (const char* e : {"101", "102", "103", "104"}) row("ALUMASG", {{"EXPED", e}, {"ASIG", "MAT"}});
  struct Caso {
    const char* tipo;
    QStringList filas;  // some rows of TempEFa5, by key
  };
  // Every dated row of the year counts, whatever the period. D B MAT: 101 on 5/10, 7/10 (late)
  // and 31/10 (expelled, unjustified), 103 on 5/10 (late, 0 periods: none), 102 on 2/11.
  const Caso casos[] = {
      {"Faltas Injustificadas",
       {"TNCGASIG=DESO2BMAT|ALUMNOS=4|F_TOTALES=5|M9=0|M10=3|M11=2",
        "TNCGASIG=DESO2BLEN|ALUMNOS=0|F_TOTALES=1|M9=0|M10=0|M11=1",
        "TNCGASIG=DESO2BING|ALUMNOS=0|F_TOTALES=3|M9=2|M10=1|M11=0"}},
      {"Retrasos", {"TNCGASIG=DESO2BMAT|ALUMNOS=4|F_TOTALES=1|M9=0|M10=1|M11=0",
                    "TNCGASIG=DESO2BLEN|ALUMNOS=0|F_TOTALES=0|M9=0|M10=0|M11=0"}},
      // A subject with no row of the kind still has its line, of zeros.
      {"Amonestaciones Graves",
       {"TNCGASIG=DESO2BLEN|ALUMNOS=0|F_TOTALES=1|M9=0|M10=1|M11=0",
        "TNCGASIG=DESO2BING|ALUMNOS=0|F_TOTALES=1|M9=1|M10=0|M11=0",
        "TNCGASIG=DESO2BMAT|ALUMNOS=4|F_TOTALES=0|M9=0|M10=0|M11=0"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    auto f = estadistica(5);
    // The kind must be chosen before `Contar`; without it the count stops with "Datos
    // incompletos".
    elige(f->wwTipoDBComboBox, c.tipo);
    f->Contar();
    ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    const QStringList filas =
        lineas("TempEFa5", {"TNCGASIG", "ALUMNOS", "F_TOTALES", "M9", "M10", "M11"});
    // Looks for the listed rows among all those of the table, so rows a case doesn't mention
    // neither fail nor get checked. On a failure the whole table is printed.
    for (const QString& esperada : c.filas)
      EXPECT_TRUE(filas.contains(esperada)) << esperada.toStdString() << "\n"
                                            << filas.join('\n').toStdString();
  }
  // Group B: the months in school-year order, from September.
  auto f = estadistica(5);
  elige(f->wwTipoDBComboBox, "Faltas Totales");
  f->Contar();
  QStringList titulos;
  for (const auto& col : f->RecuentosDBGrid->columns()) titulos << col.title;
  // The first three columns come before the months, hence the offset of 3.
  EXPECT_EQ(titulos.mid(3, 5), (QStringList{"Sep.", "Oct.", "Nov.", "Dic.", "Ene."}));
  // The fixture's absences for this group fall between September and November, so these three
  // months must add up to the year's total.
  EXPECT_EQ(f->Totales().value("M10") + f->Totales().value("M11") + f->Totales().value("M9"),
            f->Totales().value("F_TOTALES"));
}

// The cases follow the order in which a count can stop: a missing choice, then no pupils, then
// pupils but no rows in the period. Statistic 4 needs no level or course, and its message speaks
// of reprimands alone.
TEST_F(EstadisticasFaltas, AnIncompleteOrEmptyCountSaysSoAndShowsNothing) {
  struct Caso {
    int miembro;
    const char *nivel, *curso;
    QDate desde;
    QString mensaje;
  };
  // Later than the closing date `kHasta`, so the period is reversed and no row can fall in it; the
  // message still gives both dates as entered.
  const QDate vacio(2027, 6, 1);
  const Caso casos[] = {
      {2, "", "", cartastest::kDesde, "Datos incompletos"},
      {3, "ESO", "", cartastest::kDesde, "Datos incompletos"},
      {5, "ESO", "2", cartastest::kDesde, "Datos incompletos"},  // no kind chosen
      {2, "BACH", "", cartastest::kDesde, "No existen alumnos con tales condiciones"},
      {3, "ESO", "1", cartastest::kDesde, "No existen alumnos con tales condiciones"},
      {3, "ESO", "2", vacio, "No hay faltas ni amonestaciones entre el 01/06/2027 y el 31/10/2026"},
      {4, "", "", vacio, "No hay amonestaciones entre el 01/06/2027 y el 31/10/2026"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje.toStdString());
    auto f = formulario(p, c.miembro, c.nivel, c.curso, c.desde, cartastest::kHasta);
    // The sink keeps the messages of earlier cases, so it is emptied just before counting; the
    // comparison below then demands exactly one message.
    sink->messages.clear();
    f->Contar();
    EXPECT_EQ(messages(), QStringList{c.mensaje});
    // The form is never shown here, so `isVisible` would be false whatever the count did;
    // `isHidden` tells whether the panel itself was hidden.
    EXPECT_TRUE(f->Panel1->isHidden());
    EXPECT_FALSE(f->BotonImprimir->isEnabled());
  }
}

// ---- the demonstration school ----

using Filas = QList<QVariantMap>;

class EstadisticasDemo : public tavtest::EscuelaDemoTest {};

// The totals of a count, made here from the raw rows.
struct Totales {
  int alumnos = 0, total = 0, just = 0, ret = 0, exp = 0, leve = 0, grave = 0, expedien = 0;
  // Indexed by calendar month, 1 to 12, so slot 0 stays unused.
  int mes[13] = {};
};

// Counts each case twice, once here from the raw rows and once by the form, and compares the sums
// of the form's whole temporary table. Sums don't depend on how a statistic groups its rows, so
// one count by hand serves all five.
TEST_F(EstadisticasDemo, EachStatisticsTotalsMatchACountOfTheRawRows) {
  const Filas alumnos = tabla("ALUMNOS"), faltas = tabla("FALTASA"), discipli = tabla("DISCIPLI");
  const QDate desde(tav::demo::kAno, 10, 1), hasta(tav::demo::kAno, 11, 30);
  struct Caso {
    int miembro;
    QString nivel, curso;
    bool incluirBajas;
  };
  const Caso casos[] = {{1, "", "", false}, {1, "", "", true},   {2, "ESO", "", false},
                        {2, "BACH", "", true}, {3, "ESO", "1", false}, {4, "", "", false},
                        {5, "ESO", "2", false}};
  auto p = contexto();
  int conDatos = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("EstFal%1 %2 %3 %4")
                     .arg(c.miembro).arg(c.nivel, c.curso).arg(c.incluirBajas).toStdString());
    // Which pupils the statistic takes, and which of their rows.
    QSet<QString> tomados;
    Totales esperado;
    // An empty level or course in the case means no restriction, and withdrawn pupils are skipped
    // unless the case includes them.
    for (const QVariantMap& a : alumnos) {
      if (!a.value("BAJA").toString().isEmpty() && !c.incluirBajas) continue;
      if (!c.nivel.isEmpty() && a.value("NIVEL").toString() != c.nivel) continue;
      if (!c.curso.isEmpty() && a.value("CURSO").toString() != c.curso) continue;
      tomados << a.value("EXPED").toString();
      ++esperado.alumnos;
    }
    // Statistic 5 covers the year, so for it a valid date is enough; the others take both ends of
    // the period as inside.
    const bool periodo = c.miembro != 5;
    auto dentro = [&](const QDate& d) { return periodo ? d >= desde && d <= hasta : d.isValid(); };
    for (const QVariantMap& r : faltas) {
      if (!tomados.contains(r.value("EXPED").toString()) || !dentro(r.value("DIA").toDate()))
        continue;
      // The unit is the period, not the row: a late arrival of 0 periods adds nothing to the late
      // ones, and a negative number is taken as 0.
      const int n = std::max(0, r.value("FALTA").toInt());
      esperado.total += n;
      esperado.just += r.value("JUSTIFICAD").toBool() ? n : 0;
      esperado.ret += r.value("RETRASO").toBool() ? n : 0;
      esperado.exp += r.value("EXPULSION").toBool() ? n : 0;
      esperado.mes[r.value("DIA").toDate().month()] += n;
    }
    // Statistic 4 is about teachers, so reprimands count there whoever the pupil is, withdrawn or
    // not. For the others the pupil must be among those taken.
    for (const QVariantMap& r : discipli) {
      if ((c.miembro != 4 && !tomados.contains(r.value("EXPED").toString())) ||
          !dentro(r.value("FECHA").toDate()))
        continue;
      const QString g = r.value("GRAVEDAD").toString();
      // Each condition adds 1 or 0. A severity such as "5" adds to neither sum, while a "3" with a
      // file adds to both `grave` and `expedien`.
      esperado.leve += g.isEmpty() || g == "1" || g == "2";
      esperado.grave += g == "3" || g == "4";
      esperado.expedien += r.value("EXPEDIENTE").toBool();
    }

    auto f = formulario(*p, c.miembro, c.nivel, c.curso, desde, hasta);
    if (f->ExcluirBajas) f->ExcluirBajas->setChecked(c.incluirBajas);
    // With this kind, F_TOTALES and the months of statistic 5 can be compared with the periods
    // counted above.
    if (f->wwTipoDBComboBox) elige(f->wwTipoDBComboBox, "Faltas Totales");
    f->Contar();
    ASSERT_TRUE(sink.messages.isEmpty());
    // Reads the table the count left in the workstation folder rather than `Resultado`, which
    // holds just the entry on screen.
    const auto& m = MiembroEstFalDe(c.miembro);
    Totales contado;
    for (const QVariantMap& r :
         tavtest::rowsOf(QDir(p->PathTerminal).filePath(m.tabla + QStringLiteral(".DBF")))) {
      contado.alumnos += r.value("ALUMNOS").toInt();
      contado.total += r.value("F_TOTALES").toInt();
      contado.just += r.value("JUSTIFIC").toInt();
      contado.ret += r.value("RETRASOS").toInt();
      contado.exp += r.value("EXPULSIO").toInt();
      contado.leve += r.value("AM_LEVE").toInt();
      contado.grave += r.value("AM_GRAVE").toInt();
      contado.expedien += r.value("EXPEDIEN").toInt();
      // A field the table lacks reads as 0 through `QVariantMap::value`, so the same loop serves
      // the five tables; the switch below decides which sums mean something for each.
      for (int i = 1; i <= 12; ++i) contado.mes[i] += r.value(QStringLiteral("M%1").arg(i)).toInt();
      if (c.miembro <= 3) {
        EXPECT_EQ(r.value("INJUSTIF").toInt(),
                  r.value("F_TOTALES").toInt() - r.value("JUSTIFIC").toInt());
      }
    }
    // Falls through from the fullest statistic to the narrowest: 1 and 2 check pupils, absences
    // and reprimands, 3 drops the pupils, and 4 checks reprimands alone. Statistic 5 checks its
    // total and each month.
    switch (c.miembro) {
      case 1:
      case 2:
        EXPECT_EQ(contado.alumnos, esperado.alumnos);
        [[fallthrough]];
      case 3:
        EXPECT_EQ(contado.total, esperado.total);
        EXPECT_EQ(contado.just, esperado.just);
        EXPECT_EQ(contado.ret, esperado.ret);
        EXPECT_EQ(contado.exp, esperado.exp);
        [[fallthrough]];
      case 4:
        EXPECT_EQ(contado.leve, esperado.leve);
        EXPECT_EQ(contado.grave, esperado.grave);
        EXPECT_EQ(contado.expedien, esperado.expedien);
        break;
      default:
        EXPECT_EQ(contado.total, esperado.total);
        for (int i = 1; i <= 12; ++i) EXPECT_EQ(contado.mes[i], esperado.mes[i]) << i;
    }
    // Guards against a comparison of zeros with zeros: a case counts here if its raw rows hold
    // both absences and reprimands.
    conDatos += esperado.total > 0 && esperado.leve + esperado.grave > 0;
  }
  // The demonstration school has absences and reprimands in the period for most of them.
  EXPECT_GE(conDatos, 3);
}

TEST_F(EstadisticasDemo, TheFiveTemplatesPrintAndTheFormsArePictured) {
  auto p = contexto();
  for (int n = 1; n <= 5; ++n) {
    const QString t = MiembroEstFalDe(n).plantilla;
    // `QFile::copy` doesn't overwrite and returns false if the target exists, so an earlier copy
    // must go first.
    QFile::remove(p->PathPrograma + t);
    ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + '/' + t, p->PathPrograma + t));
  }
  const QDate desde(tav::demo::kAno, 10, 1), hasta(tav::demo::kAno, 11, 30);
  struct Caso {
    int miembro;
    QString nivel, curso;
    // Texts the PDF must contain in this order, so "Subtotal" has to come between the two courses.
    // The dates are written out and match `desde` and `hasta` as long as `kAno` is 2026.
    QStringList textos;
  };
  const Caso casos[] = {
      {1, "", "", {"Disciplina por niveles", "Del 01/10/2026 al 30/11/2026", "BACH", "ESO", "Totales"}},
      {2, "ESO", "", {"Faltas por Cursos y Grupos", "Nivel: ESO", "Curso ESO 1", "Subtotal", "Curso ESO 2", "Totales"}},
      {3, "ESO", "1", {"Faltas de Alumnos por Materias", "Curso: 1", "Grupo 1 ESO A", "Subtotal", "Totales"}},
      {4, "", "", {"Amonestaciones por Profesores", "Del 01/10/2026 al 30/11/2026", "Totales"}},
      {5, "ESO", "1", {"Faltas de Alumnos. Evolución temporal", "Faltas Totales", "Sep.", "Dic.", "Grupo 1 ESO A", "Totales"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.miembro);
    auto f = formulario(*p, c.miembro, c.nivel, c.curso, desde, hasta);
    if (f->wwTipoDBComboBox) elige(f->wwTipoDBComboBox, "Faltas Totales");
    f->Contar();
    ASSERT_TRUE(sink.messages.isEmpty());
    f->BotonImprimir->click();
    const QString plantilla = MiembroEstFalDe(c.miembro).plantilla;
    // The document checked is generated here from the context and the template; the click above
    // just exercises the button.
    const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + plantilla);
    const QString dir = tavtest::binaryDir() + "/screenshots";
    QDir().mkpath(dir);
    tav::report::exportPdf(doc, dir + '/' + QFileInfo(plantilla).completeBaseName() + ".pdf");
    // `EXPECT` rather than `ASSERT`, so a wrong text still leaves the picture of this form and
    // lets the remaining ones run.
    EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc), c.textos));
    f->show();
    uitest::saveScreenshot(f.get(), f->objectName());
  }
}

}  // namespace
