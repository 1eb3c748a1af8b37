// "Nº de asignaturas suspensas por grupos": on a small school (TEstEva45Escuela.h) one row per
// group key with the index worked out by hand, a group without graded pupils kept with empty
// counts, the percentages, the selection, the ways a count stops and printing; on the
// demonstration school, every row of every course and evaluation against a count made here.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "TEstEva45Escuela.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva5Form.h"
#include "ui/DbGrid.h"

namespace {

using namespace tav::statistics;
using estevatest::lineas;
using estevatest::porcentajeEntero;
using tav::common::FolderKind;

// A text the list lacks is added first, so a test can choose what the form would not offer, such
// as course "4" of ESO. Empty text is not added: where the list has no blank item, findText gives
// -1 and setCurrentIndex(-1) leaves nothing selected.
void elige(QComboBox* lista, const QString& texto) {
  if (lista->findText(texto) < 0 && !texto.isEmpty()) lista->addItem(texto);
  lista->setCurrentIndex(lista->findText(texto));
}

// The key of each row the grid shows, in its order.
QStringList clavesMostradas(const MarcoEstadistica& f) {
  QStringList out;
  // TablaMostrada follows BotonCommutar, so the same helper reads the counts or the percentages.
  // Keys are compared instead of captions because shifts D and T both show "ESO 2-A".
  const auto* t = f.TablaMostrada();
  for (int i = 0; i < t->rowCount(); ++i)
    out << t->valueAt(i, t->field("TNCGASIG")->index()).toString().trimmed();
  return out;
}

// Each test builds its own form over the school made in SetUp. The grid gives the order shown to
// the user, while tabla reads the stored work tables, whose order can differ.
class EstEva5 : public estevatest::EscuelaSuspensos {
 protected:
  std::unique_ptr<TEstEva5Form> forma(const QString& eval, const QString& sexo = "Todos",
                                      const QString& curso = "2", const QString& nivel = "ESO") {
    auto f = formtest::mostrar(new TEstEva5Form(p));
    // The level goes first because the courses and evaluations on offer belong to it; choosing it
    // last could undo the other choices. Nothing is counted here: the caller sets the shift if it
    // needs one and then calls Contar.
    elige(f->ComboBoxNiveles, nivel);
    elige(f->CursoBoxEdit, curso);
    elige(f->ComboBoxEvaluaciones, eval);
    elige(f->SexoComboBox, sexo);
    return f;
  }
  static bool resultadoOculto(const TEstEva5Form& f) {
    // The stepping buttons are left out because this form has none: both pointers are null and
    // reading them would crash.
    return f.Panel1->isHidden() && !f.BotonCommutar->isEnabled() && !f.BotonImprimir->isEnabled();
  }
  // Rows come in stored order and linea drops zero counts, so a group without graded pupils is
  // just its key and caption, as in "DESO2C|ESO 2-C".
  QStringList tabla(const char* nombre) { return lineas(rows(nombre, FolderKind::Workstation)); }
};

TEST_F(EstEva5, StartsWithOnlyTheCountAndHasNoGroupStepping) {
  auto f = forma("");
  EXPECT_EQ(f->windowTitle(), "Nº de asignaturas suspensas por grupos");
  EXPECT_EQ(f->BotonSiguiente, nullptr);
  EXPECT_EQ(f->BotonAnterior, nullptr);
  // All three evaluations defined for ESO are offered, SEGUNDA included, although no pupil has a
  // grade in it.
  EXPECT_EQ(f->ComboBoxEvaluaciones->count(), 3);
  EXPECT_TRUE(resultadoOculto(*f));
}

TEST_F(EstEva5, OneRowPerGroupKeyWithItsDistributionClassesAndIndex) {
  auto f = forma("FINAL");
  f->Contar();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // D ESO 2 A in FINAL: 2001 failed 0, 2002 failed 3 (MAT, "i" in LCL, GH), 2003 failed 5.
  // "Éxito" 1, "Fracaso" 2, "T.Alum" 3: I.Rend = (1 − 2) × 100 / (2 × 3) + 50 = −16.67 + 50
  // = 33.33 → 33. B: 2010 failed 1 → 100. Nobody of T ESO 2 A (2030) nor of C (2020) has a FINAL
  // grade: their rows are kept, empty, after the counted ones.
  EXPECT_EQ(tabla("TempEst1"),
            (QStringList{"DESO2A|ESO 2-A|NOT1=1|NOT4=1|NOT6=1|NOT23=1|NOT24=2|NOT25=3|TOTAL=33",
                         "DESO2B|ESO 2-B|NOT2=1|NOT23=1|NOT25=1|TOTAL=100", "TESO2A|ESO 2-A",
                         "DESO2C|ESO 2-C"}));
  // Every group at once, in key order; the label names the first group only.
  EXPECT_EQ(clavesMostradas(*f), (QStringList{"DESO2A", "DESO2B", "DESO2C", "TESO2A"}));
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo A");
  QStringList titulos;
  for (const auto& c : f->RecuentosDBGrid->columns()) titulos << c.title;
  // NOTn counts the pupils with n − 1 failed subjects, so the five failed by 2003 fill NOT6 and
  // make "5 s." the last of these columns.
  EXPECT_EQ(titulos, (QStringList{"Grupos", "0 s.", "1 s.", "2 s.", "3 s.", "4 s.", "5 s.",
                                  "Éxito", "Fracaso", "T.Alum", "I.Rend"}));
  EXPECT_TRUE(f->Label2->isVisible());
  EXPECT_TRUE(f->Label7->isVisible());

  // Percentages of the pupils of each row: thirds, 100, and empty rows without an index.
  f->BotonCommutar->click();
  EXPECT_EQ(f->TablaMostrada(), f->TablaPorcentajes());
  EXPECT_EQ(clavesMostradas(*f), (QStringList{"DESO2A", "DESO2B", "DESO2C", "TESO2A"}));
  // TempEst2 is stored in key order, unlike TempEst1, where the empty rows came last. NOT25 stays
  // a number of pupils, and the index keeps a decimal: (33.3 − 66.7) / 2 + 50 = 33.3, against 33
  // in the table of counts.
  EXPECT_EQ(
      tabla("TempEst2"),
      (QStringList{"DESO2A|ESO 2-A|NOT1=33.3|NOT4=33.3|NOT6=33.3|NOT23=33.3|NOT24=66.7|NOT25=3|TOTAL=33.3",
                   "DESO2B|ESO 2-B|NOT2=100|NOT23=100|NOT25=1|TOTAL=100", "DESO2C|ESO 2-C",
                   "TESO2A|ESO 2-A"}));
}

TEST_F(EstEva5, TheSelectionNarrowsThePupilsCounted) {
  struct Caso {
    const char *eval, *turno, *sexo;
    QStringList filas;
  };
  // A row needs at least one selected pupil, graded or not. With everybody, 2020 keeps C as an
  // empty row; with "Mujeres" both C and shift T disappear, since 2020 and 2030 are boys. In D ESO
  // 2 A, PRIMERA counts 2001 (3 failed) and 2002 (1 failed) but not 2003, who has no rows in it: 1
  // of 2 gives 50. The last case leaves the sex unselected, and 2030 is still counted.
  const Caso casos[] = {
      // Two shifts share group A: two rows of the same caption.
      {"PRIMERA", "", "Todos",
       {"DESO2A|ESO 2-A|NOT2=1|NOT4=1|NOT23=1|NOT24=1|NOT25=2|TOTAL=50",
        "TESO2A|ESO 2-A|NOT1=1|NOT23=1|NOT25=1|TOTAL=100",
        "DESO2B|ESO 2-B|NOT1=1|NOT5=1|NOT23=1|NOT24=1|NOT25=2|TOTAL=50", "DESO2C|ESO 2-C"}},
      // 2011 alone in B failed 4: an index of 0 is an empty cell, its pupil still counted.
      {"PRIMERA", "", "Mujeres",
       {"DESO2A|ESO 2-A|NOT2=1|NOT23=1|NOT25=1|TOTAL=100", "DESO2B|ESO 2-B|NOT5=1|NOT24=1|NOT25=1"}},
      {"PRIMERA", "T", "", {"TESO2A|ESO 2-A|NOT1=1|NOT23=1|NOT25=1|TOTAL=100"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.eval, c.turno, c.sexo).toStdString());
    auto f = forma(c.eval, c.sexo);
    f->TurnoEdit->setText(c.turno);
    f->Contar();
    EXPECT_EQ(tabla("TempEst1"), c.filas);
  }
}

TEST_F(EstEva5, ACountThatStopsShowsWhyAndLeavesTheResultHidden) {
  // Each added level lacks one thing. BACH has a course, a scored subject and an evaluation but no
  // grade codes, so only the message about failing grades is expected; FP has a course but no
  // evaluation.
  fila("NIVELES", {{"NIVELES", "BACH"}});
  fila("NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", "1"}});
  fila("ASIGCUR", {{"CODASIG", "MAT"}, {"NIV_CUR", "BACH1"}, {"PUNTUA", true}});
  fila("NIVELES", {{"NIVELES", "FP"}});
  fila("NIVCUR", {{"NIVEL", "FP"}, {"CURSO", "1"}});
  fila("EVALUACI", {{"NIVEL", "BACH"}, {"CLAVE", "1"}, {"DESCRIPCIO", "PRIMERA"}});
  struct Caso {
    const char *nivel, *curso, *eval, *turno;
    QStringList mensajes;
  };
  const Caso casos[] = {
      {"ESO", "2", "", "", {"Datos incompletos"}},
      // The key is looked for first: a level without evaluations says so, then stops.
      {"FP", "1", "", "", {"ERROR: La Evaluación no está definida para el Nivel", "Datos incompletos"}},
      {"ESO", "4", "PRIMERA", "", {"El Nivel/Curso indicado no existe",
                                   "No se han definido Asignaturas para este Nivel/Curso"}},
      {"BACH", "1", "PRIMERA", "", {"No existen Notas definidas como \"No Aprobadas\" en el Nivel"}},
      {"ESO", "2", "PRIMERA", "X", {"No existen alumnos con tales condiciones"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensajes.join('|').toStdString());
    auto f = forma(c.eval, "Todos", c.curso, c.nivel);
    f->TurnoEdit->setText(c.turno);
    // Messages raised while the form was being filled in are dropped, so the comparison below
    // covers those of Contar alone, in their exact order.
    sink->messages.clear();
    f->Contar();
    EXPECT_EQ(messages(), c.mensajes);
    EXPECT_TRUE(resultadoOculto(*f));
  }
}

TEST_F(EstEva5, PrintingWritesTheHeaderAndRunsTheTemplateOfTheTableOnShow) {
  create("CENTRO");
  fila("CENTRO", {{"NOMBRE", "IES LA VEGA"}});
  auto f = forma("FINAL", "Todos");
  f->Contar();
  f->BotonImprimir->click();
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, (QStringList{"ESTEVA5.TSE", "ESTEVA5P.TSE"}));
  const auto cabecera = rows("TempEst0", FolderKind::Workstation);
  // Two printings leave a single header row: it is replaced, not appended to.
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("TITULO").toString(), "");
  EXPECT_EQ(cabecera[0].value("EVAL").toString(), "FINAL");
  EXPECT_EQ(cabecera[0].value("C1").toString(), "0 s.");
  // The header's captions run on to "12 s." although the grid stops at "5 s.", the most failed
  // subjects met in this count.
  EXPECT_EQ(cabecera[0].value("C13").toString(), "12 s.");

  const auto pdf = [this](const QString& nombre) {
    // QFile::copy does not overwrite an existing file and would return false, so an earlier
    // template of that name has to go first.
    QFile::remove(p.PathPrograma + nombre);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
    return informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + nombre));
  };
  const QString numeros = pdf("ESTEVA5.TSE");
  // The second "ESO 2-A", after "ESO 2-C", is the row of shift T: its key TESO2A sorts last.
  EXPECT_TRUE(informetest::enOrden(
      numeros, {"IES LA VEGA", "Nº de asignaturas suspensas por grupos", "Nivel: ESO", "Curso: 2",
                "Evaluación: FINAL", "Alumnos/as: Todos", "Grupos", "0 s.", "I.Rend", "ESO 2-A",
                "1", "1", "1", "1", "2", "3", "33", "ESO 2-B", "1", "1", "1", "100", "ESO 2-C",
                "ESO 2-A", "Índice de Rendimiento"}))
      << numeros.toStdString();
  const QString porcentajes = pdf("ESTEVA5P.TSE");
  // The report prints a decimal comma, "33,3", where the table's value reads 33.3.
  EXPECT_TRUE(informetest::enOrden(
      porcentajes, {"Nº de asignaturas suspensas por grupos (porcentajes)", "ESO 2-A", "33,3",
                    "66,7", "3", "33,3", "ESO 2-B", "100", "100", "1", "100"}))
      << porcentajes.toStdString();
}

// ---- the demonstration school ----

class EstEva5Demo : public tavtest::EscuelaDemoTest {};

TEST_F(EstEva5Demo, EveryRowOfEveryCourseAndEvaluationAgreesWithACountOfTheRawRows) {
  const auto alumnos = tabla("ALUMNOS"), alumnot = tabla("ALUMNOT"), asigcur = tabla("ASIGCUR"),
             notas = tabla("NOTAS");
  // The form's row key is rebuilt here from the raw pupil fields, so that both counts can be
  // matched row by row.
  QMap<QString, QString> claveDe;  // EXPED -> TURNO + NIVEL + CURSO + GRUPO
  for (const QVariantMap& a : alumnos)
    claveDe[a.value("EXPED").toString()] =
        (a.value("TURNO").toString() + a.value("NIVEL").toString() + a.value("CURSO").toString() +
         a.value("GRUPO").toString()).left(11);
  auto f = formtest::mostrar(new TEstEva5Form(p()));
  int contados = 0;
  for (const QString nivel : {"ESO", "BACH"}) {
    f->ComboBoxNiveles->setCurrentText(nivel);
    for (const Evaluacion& e : EvaluacionesDeNivel(p().Bases, nivel))
      for (int c = 0; c < f->CursoBoxEdit->count(); ++c) {
        const QString curso = f->CursoBoxEdit->itemText(c);
        SCOPED_TRACE((nivel + " " + curso + " " + e.descripcion).toStdString());
        f->CursoBoxEdit->setCurrentIndex(c);
        f->ComboBoxEvaluaciones->setCurrentText(e.descripcion);
        // suspensasDe does not look at the sex of the pupils, so the form must count everyone too
        // for the two results to agree.
        f->SexoComboBox->setCurrentIndex(0);
        f->Contar();
        QMap<QString, QMap<QString, int>> esperado;
        const QMap<QString, int> porAlumno =
            estevatest::suspensasDe(alumnos, alumnot, asigcur, notas, nivel, curso, e.clave);
        if (porAlumno.isEmpty()) continue;  // nobody graded: no rows to compare
        for (auto it = porAlumno.begin(); it != porAlumno.end(); ++it) {
          auto& fila = esperado[claveDe.value(it.key())];
          // Columns NOT1 to NOT22 hold 0 to 21 failed subjects. Without the limit, 22 would fall
          // into NOT23, which is the "Éxito" total; such a pupil still counts in NOT24 and NOT25.
          if (it.value() <= 21) ++fila[QStringLiteral("NOT%1").arg(it.value() + 1)];
          ++fila[it.value() <= 2 ? "NOT23" : "NOT24"];
          ++fila["NOT25"];
        }
        QMap<QString, QMap<QString, int>> obtenido;
        for (const QVariantMap& r :
             tavtest::rowsOf(QDir(p().PathTerminal).filePath("TempEst1.DBF"))) {
          QMap<QString, int> fila;
          // Zero counts are left out because esperado holds just the columns it has incremented; a
          // stored 0 would make equal rows compare as different.
          for (int n = 1; n <= 25; ++n)
            if (const int v = r.value(QStringLiteral("NOT%1").arg(n)).toInt(); v > 0)
              fila[QStringLiteral("NOT%1").arg(n)] = v;
          if (fila.isEmpty()) continue;  // a group without grades in the evaluation
          // Rows with no counts were skipped above, which also keeps porcentajeEntero from
          // dividing by zero. The form's index equals the share of "Éxito": 1 of 3 gives 33, and a
          // half goes to the even number, so 1 of 8 (12.5) gives 12 and 3 of 8 (37.5) gives 38.
          EXPECT_EQ(r.value("TOTAL").toInt(), porcentajeEntero(fila.value("NOT23"), fila.value("NOT25")));
          contados += fila.value("NOT25");
          obtenido[r.value("TNCGASIG").toString()] = fila;
        }
        // Comparing whole maps catches a missing or an extra group as well as a wrong count.
        EXPECT_EQ(obtenido, esperado);
      }
  }
  // Guards against passing with nothing compared, as would happen if the lists were empty or every
  // combination were skipped.
  EXPECT_GT(contados, 100);
}

TEST_F(EstEva5Demo, PicturesOfNumbersAndPercentages) {
  auto f = formtest::mostrar(new TEstEva5Form(p()));
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentIndex(0);
  f->ComboBoxEvaluaciones->setCurrentIndex(0);
  f->SexoComboBox->setCurrentText("Todos");
  f->resize(900, 420);
  f->Contar();
  // A stopped count leaves the panel hidden, so the test ends here instead of saving pictures
  // without a result.
  ASSERT_FALSE(f->Panel1->isHidden());
  EXPECT_GT(f->TablaMostrada()->rowCount(), 0);
  uitest::saveScreenshot(f.get(), "TEstEva5Form_numeros");
  f->BotonCommutar->click();
  uitest::saveScreenshot(f.get(), "TEstEva5Form_porcentajes");
}

}  // namespace
