// Final results by level: on the small school, each kind's work table row by row (ESO with its
// promotion decisions, Bachillerato with June and September and the modality names, the other
// levels with the COU rule), the kind taken from DOC.INI, the messages, the three sex views, the
// coloured columns, a corrected cell reaching the work table and the three templates in print.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "InformeTestSupport.h"
#include "TEstEva8y9Escuela.h"
#include "common/ControlesRecuento.h"
#include "common/DocIni.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva8Form.h"
#include "ui/DbGrid.h"

namespace {

using finalestest::EscuelaFinales;
using tav::statistics::TEstEva8Form;

// Each test builds a new form and checks the result on two sides: the stored work table through
// lineas(), with the rows of both sexes and of each one, and the grid's current view through
// vistas(), which holds just the rows the sex filter lets through.
class ResultadosPorNiveles : public EscuelaFinales {
 protected:
  // The count is started by calling the handler directly and the form comes back owned by the
  // caller but never shown. That is why the tests ask isVisibleTo(f.get()), which ignores that the
  // window itself is closed, where isVisible() would be false for any child.
  std::unique_ptr<TEstEva8Form> cuenta(const QString& nivel) {
    auto f = std::make_unique<TEstEva8Form>(p);
    f->ComboBoxNiveles->setCurrentText(nivel);
    f->BotonContarClick();
    return f;
  }
  // The rows the grid shows now, as lines of `campos`.
  static QStringList vistas(const TEstEva8Form& f, TEstEva8Form::Tipo tipo,
                            const QStringList& campos) {
    QStringList out;
    // The pointer is used without a check, so the caller must pass a kind whose table the form
    // holds. The rows come in the dataset's own order, under the filter of the view last chosen.
    const tav::data::TableDataset* t = f.TablaDe(tipo);
    t->forEachRow([&] {
      QVariantMap m;
      for (const QString& c : campos) m[c] = t->field(c)->asString().trimmed();
      out << finalestest::linea(m, campos);
      // Returning true keeps the walk going to the next row.
      return true;
    });
    return out;
  }
};

// The order of the names is the order of the fields in the expected lines, so moving one here
// changes the texts below. A column with nothing counted is left out of the line: ESO1H has no
// SUSP_1 because no promoting boy failed a single subject.
const QStringList kCamposESO = {"NIVCURSEX", "SEXO",     "MATRICUL", "SUSP_0",    "SUSP_1",
                                "SUSP_2",    "SUSP_3",   "SUSP_4MAS", "PROMOCIO", "REP_SIN_D",
                                "DIVERSIF",  "GSOCIAL",  "TOTAL"};
const QStringList kCamposBach = {"NIVOPCCURX", "DESCRIPC", "TURNO",  "SEXO",   "MATRICUL",
                                 "APROB_JUN",  "APROB_SEP", "APROB_TOT", "SUSP_1", "SUSP_2",
                                 "SUSP_3",     "SUSP_4MAS", "SUSP_TOT",  "PROMOCIO"};
// This kind groups failures from three up in SUSP_3MAS, while the other two kinds keep SUSP_3
// apart and group from four up.
const QStringList kCamposResto = {"NIVCUROPCX", "NIVEL",     "CURSO",  "OPCION",
                                  "TURNO",      "SEXO",      "MATRICUL", "APROB_JUN",
                                  "APROB_SEP",  "APROB_TOT", "SUSP_1", "SUSP_2",
                                  "SUSP_3MAS",  "SUSP_TOT",  "PROMOCIO"};

// PROMOCIO and TOTAL split MATRICUL: in ESO1A, 4 promote and 4 do not. The 4 of TOTAL are one
// REP_SIN_D, one DIVERSIF, one GSOCIAL and one pupil with no such decision. The SUSP_ columns
// describe only those who promote, so they add up to 3, the fourth being the pupil of ESO1V.
// MATRICUL of ESO1A is 4 + 3 + 1, the rows H, M and V together.
TEST_F(ResultadosPorNiveles, EsoCountsPromotingPupilsByFailedSubjectsAndTheOthersByDecision) {
  auto f = cuenta("ESO");
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // e09 (no final grades) and e10 (withdrawn) are in no row; e08 (sex "V", nothing in the
  // scale) promotes with no SUSP_ column, in a "mujeres" row of its own key; e07 has no card.
  EXPECT_EQ(lineas("TempE8E", kCamposESO),
            (QStringList{
                "NIVCURSEX=ESO1H|SEXO=hombres|MATRICUL=4|SUSP_0=1|SUSP_4MAS=1|PROMOCIO=2|"
                "DIVERSIF=1|TOTAL=2",
                "NIVCURSEX=ESO1A|SEXO=ambos|MATRICUL=8|SUSP_0=1|SUSP_1=1|SUSP_4MAS=1|PROMOCIO=4|"
                "REP_SIN_D=1|DIVERSIF=1|GSOCIAL=1|TOTAL=4",
                "NIVCURSEX=ESO1M|SEXO=mujeres|MATRICUL=3|SUSP_1=1|PROMOCIO=1|REP_SIN_D=1|"
                "GSOCIAL=1|TOTAL=2",
                "NIVCURSEX=ESO1V|SEXO=mujeres|MATRICUL=1|PROMOCIO=1",
                "NIVCURSEX=ESO2M|SEXO=mujeres|MATRICUL=2|SUSP_2=1|SUSP_3=1|PROMOCIO=2",
                "NIVCURSEX=ESO2A|SEXO=ambos|MATRICUL=3|SUSP_2=1|SUSP_3=1|PROMOCIO=2|TOTAL=1",
                "NIVCURSEX=ESO2H|SEXO=hombres|MATRICUL=1|TOTAL=1"}));
  // The first row is ESO1H; NIVCUR is its key without the sex letter, and DESCRIPC stays empty for
  // this kind, so it is missing from the line.
  EXPECT_EQ(lineas("TempE8E", {"VIRTUAL", "NIVEL", "CURSO", "NIVCUR", "DESCRIPC"}).first(),
            "VIRTUAL=LOGSE|NIVEL=ESO|CURSO=1|NIVCUR=ESO1");
  EXPECT_TRUE(f->RecuentosDbGrid1->isVisibleTo(f.get()));
  EXPECT_FALSE(f->RecuentosDbGrid2->isVisibleTo(f.get()));
}

// In 1AA the 2 passes and 2 failures make up MATRICUL 4, and all 4 promote because one or two
// failed subjects still allow it. In 1BA the failures are three or more, so there is no PROMOCIO,
// and SUSP_TOT 2 leaves two pupils who appear in MATRICUL alone. Option A of course 2 shows its
// own key as description.
TEST_F(ResultadosPorNiveles, BachilleratoCountsJuneAndSeptemberPerModality) {
  auto f = cuenta("BCNS");
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // b07 failed in June without September rows and b08 has only blank grades: MATRICUL only.
  // b09's unknown June code counts as failed, so September decides; b10's "a" passes.
  // The shift is the first counted pupil's: b02 (N) opens the row 1A of girls.
  EXPECT_EQ(lineas("TempE8B", kCamposBach),
            (QStringList{
                "NIVOPCCURX=BCNS1AH|DESCRIPC=Ciencias y Tecnología|TURNO=D|SEXO=hombres|"
                "MATRICUL=2|APROB_JUN=1|APROB_TOT=1|SUSP_1=1|SUSP_TOT=1|PROMOCIO=2",
                "NIVOPCCURX=BCNS1AA|DESCRIPC=Ciencias y Tecnología|TURNO=D|SEXO=ambos|"
                "MATRICUL=4|APROB_JUN=1|APROB_SEP=1|APROB_TOT=2|SUSP_1=1|SUSP_2=1|SUSP_TOT=2|"
                "PROMOCIO=4",
                "NIVOPCCURX=BCNS1AM|DESCRIPC=Ciencias y Tecnología|TURNO=N|SEXO=mujeres|"
                "MATRICUL=2|APROB_SEP=1|APROB_TOT=1|SUSP_2=1|SUSP_TOT=1|PROMOCIO=2",
                "NIVOPCCURX=BCNS1BH|DESCRIPC=HCS: Humanidades|TURNO=D|SEXO=hombres|MATRICUL=2|"
                "SUSP_3=1|SUSP_TOT=1",
                "NIVOPCCURX=BCNS1BA|DESCRIPC=HCS: Humanidades|TURNO=D|SEXO=ambos|MATRICUL=4|"
                "SUSP_3=1|SUSP_4MAS=1|SUSP_TOT=2",
                "NIVOPCCURX=BCNS1BM|DESCRIPC=HCS: Humanidades|TURNO=D|SEXO=mujeres|MATRICUL=2|"
                "SUSP_4MAS=1|SUSP_TOT=1",
                "NIVOPCCURX=BCNS2AH|DESCRIPC=BCNS2A|TURNO=D|SEXO=hombres|MATRICUL=1|APROB_SEP=1|"
                "APROB_TOT=1|PROMOCIO=1",
                "NIVOPCCURX=BCNS2AA|DESCRIPC=BCNS2A|TURNO=D|SEXO=ambos|MATRICUL=2|APROB_JUN=1|"
                "APROB_SEP=1|APROB_TOT=2|PROMOCIO=2",
                "NIVOPCCURX=BCNS2AM|DESCRIPC=BCNS2A|TURNO=D|SEXO=mujeres|MATRICUL=1|APROB_JUN=1|"
                "APROB_TOT=1|PROMOCIO=1"}));
  // NIVCUR is blank for this kind. NIVOPCCUR is level, course and option; NIVOPCCURX adds the sex
  // letter, so in BCNS1AA the first A is the option and the second means both sexes.
  EXPECT_EQ(lineas("TempE8B", {"NIVCUR", "NIVOPCCUR"}).first(), "NIVOPCCUR=BCNS1A");
  EXPECT_TRUE(f->RecuentosDbGrid2->isVisibleTo(f.get()));
}

// Both levels hold the same grades, so only PROMOCIO differs: FP promotes the pass and the pupils
// with one and two failures, 1 + 1 + 1 = 3, and COU only the pass, 1. SUSP_TOT is 1 + 1 + 2 = 4 in
// both. The June blank counts as failed, which sends that pupil to September and gives APROB_SEP
// instead of APROB_JUN.
TEST_F(ResultadosPorNiveles, OtherLevelsTakeBlankAndUnknownGradesAsFailedAndCouKeepsItsFailures) {
  // c1/f1 a blank in June, passed in September; 2 and 3 one and two failures; 4 and 5 three or
  // more (5 with a code the scale does not hold).
  const struct {
    QString nivel, ambos;
  } casos[] = {
      {"FP", "NIVCUROPCX=FP1A|NIVEL=FP|CURSO=1|TURNO=D|SEXO=ambos|MATRICUL=5|APROB_SEP=1|"
             "APROB_TOT=1|SUSP_1=1|SUSP_2=1|SUSP_3MAS=2|SUSP_TOT=4|PROMOCIO=3"},
      {"COU", "NIVCUROPCX=COU1A|NIVEL=COU|CURSO=1|TURNO=D|SEXO=ambos|MATRICUL=5|APROB_SEP=1|"
              "APROB_TOT=1|SUSP_1=1|SUSP_2=1|SUSP_3MAS=2|SUSP_TOT=4|PROMOCIO=1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nivel.toStdString());
    auto f = cuenta(c.nivel);
    ASSERT_TRUE(messages().isEmpty());
    const QStringList filas = lineas("TempE8R", kCamposResto);
    // One course without options gives three rows: boys, both sexes, girls. The row of both sexes
    // is the second because the first boy opens his own row and then the common one; the final A
    // of FP1A is therefore the sex mark, not an option.
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[1], c.ambos);
    EXPECT_TRUE(filas[0].startsWith("NIVCUROPCX=" + c.nivel + "1H|")) << filas[0].toStdString();
    EXPECT_TRUE(f->RecuentosDbGrid3->isVisibleTo(f.get()));
  }
}

TEST_F(ResultadosPorNiveles, TheKindOfALevelComesFromDocIni) {
  {
    // The file is rewritten before the form is built, and the block ends the writer's life first.
    // The values start from those read, so only the one entry changes.
    tav::common::DocIni doc(p.PathDatos);
    tav::common::DocIniValores v = doc.leer();
    v.estudios[std::size_t(tav::common::Estudio::BachCS)] = "FP";
    doc.escribir(v);
  }
  auto f = cuenta("FP");
  EXPECT_EQ(f->TipoDe("FP"), TEstEva8Form::Tipo::Bachillerato);
  EXPECT_EQ(f->TipoDe("BCNS"), TEstEva8Form::Tipo::Resto);  // the file replaces the default
  // FP now fills the Bachillerato table: one course without options, so again three rows, and
  // without an option the description is just level and course, FP1.
  EXPECT_EQ(rows("TempE8B", FolderKind::Workstation).size(), 3);
  EXPECT_EQ(lineas("TempE8B", {"NIVOPCCURX", "DESCRIPC"}).first(),
            "NIVOPCCURX=FP1H|DESCRIPC=FP1");
}

// The cases stop at different steps: no level chosen, a level without evaluations, which gives two
// messages in a row, and a level that has evaluations but lacks the ordinary final one.
TEST_F(ResultadosPorNiveles, MessagesStopTheCountWithTheResultHidden) {
  const struct {
    QString nivel;
    QStringList mensajes;
  } casos[] = {
      {"", {"Datos incompletos"}},
      {"NOEV",
       {"ERROR: El Nivel no tiene definidas Evaluaciones",
        "El Nivel no tiene definida la Evaluación Final Ordinaria"}},
      {"SINO", {"El Nivel no tiene definida la Evaluación Final Ordinaria"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nivel.toStdString());
    // The sink is shared by all the cases, so the messages of the one before must go first.
    sink->messages.clear();
    auto f = cuenta(c.nivel);
    EXPECT_EQ(messages(), c.mensajes);
    EXPECT_FALSE(f->Panel1->isVisibleTo(f.get()));
    EXPECT_FALSE(f->BotonImprimir->isEnabled());
    // The view of both sexes follows every count.
    EXPECT_EQ(f->GrupoLabel->text(), "Datos Globales");
    // A disabled view button marks the view in use, here that of both sexes.
    EXPECT_FALSE(f->BotonAmbos->isEnabled());
  }
}

TEST_F(ResultadosPorNiveles, TheViewsShowOneSexOrBothAndColourTheirColumns) {
  auto f = cuenta("ESO");
  const auto tipo = TEstEva8Form::Tipo::ESO;
  EXPECT_EQ(f->GrupoLabel->text(), "Datos Globales");
  EXPECT_EQ(vistas(*f, tipo, {"NIVCURSEX"}), (QStringList{"NIVCURSEX=ESO1A", "NIVCURSEX=ESO2A"}));
  EXPECT_FALSE(f->BotonAmbos->isEnabled());
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
  f->BotonHombres->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Datos del colectivo masculino");
  EXPECT_EQ(vistas(*f, tipo, {"NIVCURSEX"}), (QStringList{"NIVCURSEX=ESO1H", "NIVCURSEX=ESO2H"}));
  EXPECT_FALSE(f->BotonHombres->isEnabled());
  EXPECT_TRUE(f->BotonAmbos->isEnabled());
  f->BotonMujeres->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Datos del colectivo femenino");
  // The view selects by SEXO and not by the last letter of the key, so the row ESO1V, whose SEXO
  // is "mujeres", appears among the girls.
  EXPECT_EQ(vistas(*f, tipo, {"NIVCURSEX"}),
            (QStringList{"NIVCURSEX=ESO1M", "NIVCURSEX=ESO1V", "NIVCURSEX=ESO2M"}));

  // Reads the colour from the first row of the current view, so that view must have at least one
  // row. A column without a colour of its own gives an invalid QColor.
  const auto fondo = [](tav::ui::DbGrid* g, const char* campo) {
    return g->model()->index(0, g->columnOf(campo)).data(Qt::BackgroundRole).value<QColor>();
  };
  EXPECT_EQ(fondo(f->RecuentosDbGrid1, "PROMOCIO"), QColor(255, 248, 223));
  EXPECT_EQ(fondo(f->RecuentosDbGrid1, "TOTAL"), QColor(230, 254, 255));
  EXPECT_FALSE(fondo(f->RecuentosDbGrid1, "MATRICUL").isValid());
  f->show();
  uitest::saveScreenshot(f.get(), "TEstEva8Form_ESO");

  auto b = cuenta("BCNS");
  // The two colours belong to columns, not to good or bad results: here the first goes to the
  // failed total and the second to the passed total.
  EXPECT_EQ(fondo(b->RecuentosDbGrid2, "SUSP_TOT"), QColor(255, 248, 223));
  EXPECT_EQ(fondo(b->RecuentosDbGrid2, "APROB_TOT"), QColor(230, 254, 255));
  b->BotonHombres->click();
  b->show();
  uitest::saveScreenshot(b.get(), "TEstEva8Form_Bachillerato");

  // Another level chosen after the count: the view acts on that level's kind, whose table is
  // closed, so only the label and the buttons change.
  b->ComboBoxNiveles->setCurrentText("FP");
  b->BotonAmbos->click();
  EXPECT_EQ(b->GrupoLabel->text(), "Datos Globales");
  // The three rows are BCNS1AH, BCNS1BH and BCNS2AH: the boys' filter set before the level was
  // changed is still in force on this table.
  EXPECT_EQ(vistas(*b, TEstEva8Form::Tipo::Bachillerato, {"SEXO"}),
            (QStringList(3, "SEXO=hombres")));
}

// Row 0 of the grid is row 1 of the work table, because the view of both sexes hides the boys' row
// that comes first. MATRICUL goes from 5 to 7.
TEST_F(ResultadosPorNiveles, ACorrectedCellReachesTheWorkTable) {
  auto f = cuenta("FP");
  f->show();
  const int col = f->RecuentosDbGrid3->columnOf("MATRICUL");
  EXPECT_EQ(formtest::typeInCell(f->RecuentosDbGrid3, 0, col, "7"), "7");
  // The typed value stays in the edit buffer until it is posted; without this the work table read
  // next would still hold the old number.
  f->RecuentosDbGrid3->dataset()->post();
  EXPECT_EQ(lineas("TempE8R", {"NIVCUROPCX", "MATRICUL"})[1], "NIVCUROPCX=FP1A|MATRICUL=7");
  // The corrected cell is drawn marked, the others as they were.
  const auto fondo = [&](const char* campo) {
    return f->RecuentosDbGrid3->model()
        ->index(0, f->RecuentosDbGrid3->columnOf(campo))
        .data(Qt::BackgroundRole)
        .value<QColor>();
  };
  EXPECT_EQ(fondo("MATRICUL"), QColor(tav::common::kColorCorregida));
  EXPECT_FALSE(fondo("APROB_JUN").isValid());
  uitest::saveScreenshot(f.get(), "TEstEva8Form_Otros");
}

// In print the row of both sexes comes before those of boys and girls, unlike the order of the
// work table, and the texts must appear in the order listed.
TEST_F(ResultadosPorNiveles, EachKindPrintsItsTemplateWithTheLevelInTheHeader) {
  const struct {
    QString nivel, plantilla;
    QStringList textos;
  } casos[] = {
      {"ESO", "EstEva8E.TSE",
       {"Resultados Académicos Finales de E.S.O.", "Nivel: ESO", "Curso ESO 1", "ambos", "8",
        "hombres", "4", "mujeres", "Curso ESO 2", "ambos", "3"}},
      {"BCNS", "EstEva8B.TSE",
       {"Resultados Académicos Finales de Bachillerato", "Nivel: BCNS",
        "Curso 1: Ciencias y Tecnología", "ambos", "Curso 1: HCS: Humanidades",
        "Curso 2: BCNS2A"}},
      {"COU", "EstEva8R.TSE",
       {"Resultados Académicos Finales", "Nivel: COU", "Curso COU 1", "ambos", "hombres",
        "mujeres"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nivel.toStdString());
    copiaPlantilla(c.plantilla);
    auto f = cuenta(c.nivel);
    // The list of printed templates grows with each print, so it is emptied to compare it with
    // this case's template alone.
    servicios.informes.clear();
    f->BotonImprimir->click();
    EXPECT_EQ(servicios.informes, QStringList{c.plantilla});
    EXPECT_EQ(column("TempEs8a", "NIVEL", FolderKind::Workstation), QStringList{c.nivel});
    // Must follow the print click, which writes the header row in TempEs8a; the report is then
    // generated from the tables that the form has left.
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + c.plantilla);
    finalestest::guardaPdf(doc, c.plantilla);
    EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc), c.textos));
  }
}

}  // namespace

namespace {

using finalestest::Cuentas;
using finalestest::DemoFinales;
using finalestest::Filas;

// ESO by the decisions on the cards, Bachillerato by June and September, each row counted here
// from the raw rows of the demonstration school.
TEST_F(DemoFinales, EachKindsTableMatchesACountOfTheRawRows) {
  auto p = contexto();
  // These lists must hold all the column names added to suma below, since the maps are compared
  // whole.
  const QStringList eso = {"MATRICUL", "SUSP_0",   "SUSP_1",    "SUSP_2",   "SUSP_3", "SUSP_4MAS",
                           "PROMOCIO", "REP_SIN_D", "DIVERSIF", "GSOCIAL", "TOTAL"};
  const QStringList bach = {"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT", "SUSP_1",
                            "SUSP_2",   "SUSP_3",    "SUSP_4MAS", "SUSP_TOT",  "PROMOCIO"};
  for (const QString nivel : {"ESO", "BACH"}) {
    SCOPED_TRACE(nivel.toStdString());
    const Crudo c = crudo(nivel);
    // Only a demonstration with the year's final grades has something to count.
    if (c.ordinaria.isEmpty()) GTEST_SKIP() << "la demostración no tiene evaluación final";
    Cuentas esperado;
    int conSeptiembre = 0;
    for (const QVariantMap& a : c.alumnos) {
      const Filas junio = c.notas.value(clave(a, c.ordinaria));
      // A pupil without rows in the ordinary evaluation is not even enrolled in the count; one
      // with only blank grades has rows and does add to MATRICUL.
      if (junio.isEmpty()) continue;
      // Collects the columns in which this pupil adds one; they are applied at the end to both of
      // the pupil's rows.
      QStringList suma{"MATRICUL"};
      // Adds to the two counters it is given, so the same rule serves June and September. Blank
      // grades add to neither.
      const auto cuenta = [&](const Filas& notas, int& suspensas, int& aprobadas) {
        for (const QVariantMap& n : notas) {
          const QString nota = n["NOT1"].toString();
          if (nota.isEmpty()) continue;
          // ESO looks up level, "1" and grade together, so "s" becomes "ESO1S"; Bachillerato looks
          // up the grade alone. Upper case makes "a" and "A" the same code.
          const QString k = nivel == "ESO" ? nivel + "1" + nota.toUpper() : nota.toUpper();
          const auto& escala = nivel == "ESO" ? c.porNivTipClav : c.porClave;
          // A code the scale does not hold is ignored in ESO but is a failed subject in
          // Bachillerato.
          if (!escala.contains(k)) {
            if (nivel != "ESO") ++suspensas;
            continue;
          }
          ++(escala.value(k) ? aprobadas : suspensas);
        }
      };
      int n = 0, ok = 0;
      cuenta(junio, n, ok);
      if (nivel == "ESO") {
        // A pupil without a card gets an empty decision, which falls in the branch of those who do
        // not promote and adds to TOTAL alone.
        const QString promo = c.promo.value(clave(a, c.ordinaria));
        if (promo == "S" || promo == "L") {
          suma << "PROMOCIO";
          // With no failed and no passed subject, neither this line nor the next adds anything,
          // and the pupil promotes without a SUSP_ column.
          if (n == 0 && ok > 0) suma << "SUSP_0";
          if (n >= 1) suma << (n >= 4 ? QString("SUSP_4MAS") : "SUSP_" + QString::number(n));
        } else {
          suma << "TOTAL";
          if (promo == "N") suma << "REP_SIN_D";
          if (promo == "D") suma << "DIVERSIF";
          if (promo == "G") suma << "GSOCIAL";
        }
      } else {
        int sn = 0, sok = 0;
        // September is read only after a June failure and then replaces June: 3 failed in June and
        // 1 in September gives SUSP_1, SUSP_TOT and PROMOCIO. If September has no grades, both
        // counters stay at zero and only MATRICUL remains.
        if (n > 0) cuenta(c.notas.value(clave(a, c.extraordinaria)), sn, sok);
        if (n > 0 && sn + sok > 0) ++conSeptiembre;
        if (n == 0 && ok > 0)
          suma << "APROB_JUN" << "APROB_TOT" << "PROMOCIO";
        else if (sn == 0 && sok > 0)
          suma << "APROB_SEP" << "APROB_TOT" << "PROMOCIO";
        else if (sn > 0)
          suma << (sn >= 4 ? QString("SUSP_4MAS") : "SUSP_" + QString::number(sn)) << "SUSP_TOT"
               << (sn <= 2 ? QStringList{"PROMOCIO"} : QStringList{});
      }
      const QString base = nivel + a["CURSO"].toString() +
                           (nivel == "ESO" ? QString() : a["OPCION"].toString());
      // A boy of BACH, course 1, option A, adds to BACH1AH and BACH1AA. Entries appear on first
      // use, so the expected map holds no zeros.
      for (const QString& k : {base + a["SEXO"].toString(), base + "A"})
        for (const QString& f : suma) ++esperado[k][f];
    }
    ASSERT_FALSE(esperado.isEmpty());

    tav::statistics::TEstEva8Form f(*p);
    f.ComboBoxNiveles->setCurrentText(nivel);
    f.BotonContarClick();
    ASSERT_TRUE(sink.messages.isEmpty());
    if (nivel == "ESO") {
      EXPECT_EQ(f.TipoDe(nivel), TEstEva8Form::Tipo::ESO);
      EXPECT_EQ(cuentasDe(*p, "TempE8E", "NIVCURSEX", eso), esperado);
      // The demonstration year holds every kind of decision.
      int promocionan = 0, noPromocionan = 0;
      // Each pupil is in two rows and so is added twice, which does no harm because only being
      // above zero is checked.
      for (const auto& fila : esperado) {
        promocionan += fila.value("PROMOCIO");
        noPromocionan += fila.value("TOTAL");
      }
      EXPECT_GT(promocionan, 0);
      EXPECT_GT(noPromocionan, 0);
    } else {
      // The demonstration's DOC.INI names BACH for the four modalities.
      EXPECT_EQ(f.TipoDe(nivel), TEstEva8Form::Tipo::Bachillerato);
      EXPECT_EQ(cuentasDe(*p, "TempE8B", "NIVOPCCURX", bach), esperado);
      // Makes sure that September decided for some pupil; otherwise the tables could agree without
      // that branch ever being tried.
      EXPECT_GT(conSeptiembre, 0);
    }
  }
}

}  // namespace
