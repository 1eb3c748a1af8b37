// "Notas en Asignaturas por Cursos" and the frame it shares with the other statistics: the
// panel and the level change, the count on a small school where each row shows one rule, the
// percentages, the stepping through groups, the ways a count stops, printing and its two
// templates, and the count on the demonstration school against one done here from its rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <functional>

#include "EscuelaDemo.h"
#include "EscuelaEstadisticas.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "statistics/TEstEva1Form.h"
#include "ui/DbGrid.h"

namespace {

using namespace tav::statistics;
using estadtest::EscuelaEstadisticas;
using tav::common::Clipper::PadR;
using tav::common::FolderKind;

// The counting fields of a row as "TNCGASIG|NOT1|..|NOTn|TOTAL", empty cells empty.
QString fila(const QVariantMap& r, int columnas) {
  QStringList l{r.value("TNCGASIG").toString()};
  for (int i = 1; i <= columnas; ++i) l << r.value(QStringLiteral("NOT%1").arg(i)).toString();
  l << r.value("TOTAL").toString();
  return l.join('|');
}

// Chooses the item of that text, or none for an empty text.
void elige(QComboBox* lista, const QString& texto) {
  if (texto.isEmpty())
    lista->setCurrentIndex(-1);
  else
    lista->setCurrentText(texto);
}

// The rows the grid shows now, as the field ASIG.
QStringList asignaturasMostradas(const TEstEva1Form& f) {
  QStringList out;
  const auto* t = f.TablaMostrada();
  for (int i = 0; i < t->rowCount(); ++i)
    out << t->valueAt(i, t->field("ASIG")->index()).toString().trimmed();
  return out;
}

class EstEva1 : public EscuelaEstadisticas {
 protected:
  void SetUp() override {
    EscuelaEstadisticas::SetUp();
    create("CENTRO");
    row("CENTRO", {{"NOMBRE", "IES LA VEGA"}});
  }

  std::unique_ptr<TEstEva1Form> forma(const QString& nivel, const QString& curso,
                                      const QString& eval, const QString& sexo = {}) {
    auto f = formtest::mostrar(new TEstEva1Form(p));
    elige(f->ComboBoxNiveles, nivel);
    elige(f->CursoBoxEdit, curso);
    elige(f->ComboBoxEvaluaciones, eval);
    elige(f->SexoComboBox, sexo);
    return f;
  }

  bool resultadoOculto(const TEstEva1Form& f) const {
    return f.Panel1->isHidden() && !f.BotonCommutar->isEnabled() &&
           !f.BotonImprimir->isEnabled() && !f.BotonSiguiente->isEnabled() &&
           !f.BotonAnterior->isEnabled();
  }

  QString pdf(const char* plantilla) {
    const QString nombre = QString::fromLatin1(plantilla);
    QFile::remove(p.PathPrograma + nombre);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
    return informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + nombre));
  }
};

TEST_F(EstEva1, StartsWithOnlyTheCountAndTheLevelChangeFillsTheLists) {
  auto f = formtest::mostrar(new TEstEva1Form(p));
  EXPECT_EQ(f->windowTitle(), "Notas en Asignaturas por Cursos");
  EXPECT_EQ(f->ComboBoxNiveles->count(), 2);
  EXPECT_EQ(f->ComboBoxNiveles->itemText(0), "BACH");
  EXPECT_EQ(f->ComboBoxNiveles->currentIndex(), -1);
  EXPECT_EQ(f->SexoComboBox->currentIndex(), -1);
  EXPECT_TRUE(f->BotonContar->isEnabled());
  EXPECT_TRUE(resultadoOculto(*f));
  EXPECT_TRUE(f->GrupoLabel->isHidden());
  // Before any count the selection and the buttons sit at the top of the window, not floating in
  // the height the hidden results leave.
  QApplication::processEvents();
  const auto arriba = [&](QWidget* w) { return w->mapTo(f.get(), QPoint()).y(); };
  EXPECT_LT(arriba(f->TurnoEdit), 40);
  EXPECT_LT(arriba(f->BotonContar), arriba(f->TurnoEdit) + 80);
  uitest::saveScreenshot(f.get(), "TEstEva1Form-inicio");
  // F1: the help of the statistics, of which this installation has no file.
  auto* ayuda = f->findChild<QShortcut*>();
  ASSERT_NE(ayuda, nullptr);
  emit ayuda->activated();
  EXPECT_TRUE(messages().value(0).startsWith("No hay fichero de ayuda"))
      << messages().value(0).toStdString();

  f->ComboBoxNiveles->setCurrentText("ESO");
  QStringList cursos, evaluaciones;
  for (int i = 0; i < f->CursoBoxEdit->count(); ++i) cursos << f->CursoBoxEdit->itemText(i);
  for (int i = 0; i < f->ComboBoxEvaluaciones->count(); ++i)
    evaluaciones << f->ComboBoxEvaluaciones->itemText(i);
  EXPECT_EQ(cursos, (QStringList{"1", "3", "B", "c"}));
  EXPECT_EQ(evaluaciones, (QStringList{"Primera", "Segunda", "Final"}));

  // A course the next level also has stays chosen; one it lacks is cleared, as is the evaluation.
  f->CursoBoxEdit->setCurrentText("1");
  f->ComboBoxEvaluaciones->setCurrentText("Segunda");
  f->ComboBoxNiveles->setCurrentText("BACH");
  EXPECT_EQ(f->CursoBoxEdit->currentText(), "1");
  EXPECT_EQ(f->ComboBoxEvaluaciones->currentText(), "");
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("B");
  f->ComboBoxNiveles->setCurrentText("BACH");
  EXPECT_EQ(f->CursoBoxEdit->currentText(), "");
}

TEST_F(EstEva1, CountsGradesOfScoredSubjectsPerGroupAndSubject) {
  auto f = forma("ESO", "1", "Primera", "Todos");
  f->BotonContar->click();  // through the wait window
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Columns: the codes met in pass 1 in code order; V, which nobody got, has none; X, given only
  // in a subject that is not scored, has one, empty in every row.
  QStringList titulos;
  for (const auto& c : f->RecuentosDBGrid->columns()) titulos << c.title;
  EXPECT_EQ(titulos, (QStringList{"Asignatura", "Insuf", "Suf", "Bien", "Exento", "Total"}));
  // Rows: 0003 has left, 0005's blank and unknown grades and 0001's REL are not counted; TUT,
  // which nobody was graded in, has no row; 0006, of the other shift, has a row of his own.
  QStringList filas;
  for (const auto& r : rows(kTempEst1, FolderKind::Workstation)) filas << fila(r, 4);
  EXPECT_EQ(filas, (QStringList{"DESO1ALEN|1|1|||2", "DESO1AMAT|1|1|||2", "TESO1ALEN|||1||1"}));
  EXPECT_EQ(rows(kTempEst1, FolderKind::Workstation)[1].value("ASIG").toString(), "Matemáticas");
  QStringList pct;
  for (const auto& r : rows(kTempEst2, FolderKind::Workstation)) pct << fila(r, 4);
  EXPECT_EQ(pct, (QStringList{"DESO1ALEN|50|50|||100", "DESO1AMAT|50|50|||100",
                              "TESO1ALEN|||100||100"}));

  // Group A first; 0004 makes group B, which shows an empty grid; no wrap-around at either end.
  EXPECT_EQ(f->Grupos(), (QStringList{"A", "B"}));
  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo A");
  EXPECT_EQ(f->TipoLabel->text(), "números");
  EXPECT_EQ(f->BotonCommutar->text(), "Porcentajes");
  EXPECT_EQ(asignaturasMostradas(*f), (QStringList{"Lengua", "Matemáticas", "Lengua"}));
  f->BotonAnterior->click();
  EXPECT_EQ(f->GrupoActual(), 0);
  f->BotonSiguiente->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo B");
  EXPECT_TRUE(asignaturasMostradas(*f).isEmpty());
  f->BotonSiguiente->click();
  EXPECT_EQ(f->GrupoActual(), 1);

  // The switch keeps the group on show.
  f->BotonCommutar->click();
  EXPECT_TRUE(f->MuestraPorcentajes());
  EXPECT_EQ(f->BotonCommutar->text(), "Números");
  EXPECT_EQ(f->TipoLabel->text(), "porcentajes");
  EXPECT_EQ(f->RecuentosDBGrid->dataset(), f->TablaPorcentajes());
  EXPECT_TRUE(asignaturasMostradas(*f).isEmpty());
  f->BotonAnterior->click();
  EXPECT_EQ(asignaturasMostradas(*f).size(), 3);
  EXPECT_EQ(f->RecuentosDBGrid->columns().at(1).width, 6);

  // Printing the percentages runs their template after the header row.
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"ESTEVA1P.TSE"});
  const auto cab = rows(kTempEst0, FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0].value("NIVEL").toString(), "ESO");
  EXPECT_EQ(cab[0].value("EVAL").toString(), "Primera");
  EXPECT_EQ(cab[0].value("ALUMNOS").toString(), "Todos");
  EXPECT_EQ((QStringList{cab[0].value("C1").toString(), cab[0].value("C2").toString(),
                         cab[0].value("C3").toString(), cab[0].value("C4").toString(),
                         cab[0].value("C5").toString()}),
            (QStringList{"Insuf", "Suf", "Bien", "Exento", ""}));
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes.last(), "ESTEVA1.TSE");
}

TEST_F(EstEva1, SelectionNarrowsThePupilsAndPercentagesRoundToOneDecimal) {
  // Group C: 3 of 7 fail Lengua.
  for (int i = 0; i < 7; ++i) {
    const QString exped = QStringLiteral("01%1").arg(i);
    alumno(exped, "1", "C", "M");
    notas(exped, "1", {{"LEN", i < 3 ? "I" : "S"}});
  }
  struct Caso {
    const char* turno;
    const char* opcion;
    const char* sexo;
    QStringList grupos;
    QStringList filas;  // TNCGASIG|NOT1|NOT2|NOT3|TOTAL
  } casos[] = {
      {"", "", "Mujeres", {"A", "B", "C"}, {"DESO1ALEN|1||1", "DESO1AMAT||1|1", "DESO1CLEN|3|4|7"}},
      {"T", "", "", {"A"}, {"TESO1ALEN|1|1"}},
      {"", "2", "Hombres", {"A"}, {"TESO1ALEN|1|1"}},
  };
  for (const Caso& c : casos) {
    auto f = forma("ESO", "1", "Primera", c.sexo);
    f->TurnoEdit->setText(c.turno);
    f->OpcionEdit->setText(c.opcion);
    f->Contar();
    EXPECT_EQ(f->Grupos(), c.grupos) << c.sexo << c.turno;
    // Only the columns of the codes the selection met.
    const int columnas = int(f->Resultado().cabeceras.size());
    QStringList filas;
    for (const auto& r : rows(kTempEst1, FolderKind::Workstation)) filas << fila(r, columnas);
    filas.sort();
    EXPECT_EQ(filas, c.filas) << c.sexo << c.turno;
  }
  auto f = forma("ESO", "1", "Primera");
  f->Contar();
  for (const auto& r : rows(kTempEst2, FolderKind::Workstation))
    if (r.value("TNCGASIG") == "DESO1CLEN") {
      EXPECT_DOUBLE_EQ(r.value("NOT1").toDouble(), 42.9);
      EXPECT_DOUBLE_EQ(r.value("NOT2").toDouble(), 57.1);
      EXPECT_DOUBLE_EQ(r.value("TOTAL").toDouble(), 100);
      EXPECT_TRUE(r.value("NOT3").isNull());
    }
}

TEST_F(EstEva1, ACountThatStopsShowsWhyAndLeavesTheResultHidden) {
  evaluacion("BACH", "1", "Primera", "1");
  asignatura("BACH1", "FIL", true, "Filosofía");
  struct Caso {
    const char* nivel;
    const char* curso;
    const char* eval;
    QStringList mensajes;
  } casos[] = {
      {"ESO", "", "Primera", {kDatosIncompletos}},
      {"ESO", "1", "", {kDatosIncompletos}},
      {"ESO", "c", "Primera", {kNivelCursoNoExiste, kSinAsignaturas}},
      {"BACH", "1", "Primera", {kSinNotas}},
      {"ESO", "3", "Segunda", {}},  // 0007 has no grade in it, but is selected
  };
  for (const Caso& c : casos) {
    sink->messages.clear();
    auto f = forma("ESO", "1", "Primera");
    f->Contar();  // a result on show first
    ASSERT_FALSE(f->Panel1->isHidden());
    elige(f->ComboBoxNiveles, c.nivel);
    elige(f->CursoBoxEdit, c.curso);
    elige(f->ComboBoxEvaluaciones, c.eval);
    f->Contar();
    EXPECT_EQ(messages(), c.mensajes) << c.nivel << c.curso << c.eval;
    EXPECT_EQ(resultadoOculto(*f), !c.mensajes.isEmpty()) << c.nivel << c.curso << c.eval;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  nota("I", "Insuf", false, "BACH");
  sink->messages.clear();
  auto f = forma("BACH", "1", "Primera");
  f->Contar();
  EXPECT_EQ(messages(), QStringList{kSinAlumnos});
  EXPECT_TRUE(resultadoOculto(*f));
}

TEST_F(EstEva1, WithoutTheEvaluationsKeyTheCountStopsInsteadOfUsingTheOneBefore) {
  struct Caso {
    const char* que;
    std::function<void()> cambia;  // what happens to EVALUACI while the form is open
  } casos[] = {
      {"the level loses its evaluations", [&] {
         tav::dbf::Table::remove(path("EVALUACI"));
         create("EVALUACI");
       }},
      {"the description chosen is gone", [&] {
         tav::dbf::Table::remove(path("EVALUACI"));
         create("EVALUACI");
         evaluacion("ESO", "1", "Primera", "1");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    tav::dbf::Table::remove(path("EVALUACI"));  // the school's evaluations again
    create("EVALUACI");
    evaluacion("ESO", "1", "Primera", "1");
    evaluacion("ESO", "2", "Segunda", "1");
    auto f = forma("ESO", "1", "Segunda");
    f->Contar();
    EXPECT_EQ(f->ClaveEval(), "2  ");
    ASSERT_FALSE(f->Panel1->isHidden());
    c.cambia();
    sink->messages.clear();
    f->Contar();
    EXPECT_EQ(messages(), QStringList{kEvaluacionNoDefinida});
    EXPECT_EQ(f->ClaveEval(), "");
    EXPECT_TRUE(resultadoOculto(*f));
    EXPECT_TRUE(rows(kTempEst1, FolderKind::Workstation).isEmpty());
  }
}

TEST_F(EstEva1, ThePrintedHeaderIsThatOfTheCountNotOfThePanelChangedSince) {
  auto f = forma("ESO", "1", "Primera", "Todos");
  f->Contar();
  elige(f->CursoBoxEdit, "3");
  elige(f->ComboBoxEvaluaciones, "Segunda");
  elige(f->SexoComboBox, "Mujeres");
  f->TurnoEdit->setText("N");
  f->BotonImprimir->click();
  const auto cabecera = rows(kTempEst0, FolderKind::Workstation);
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("CURSO").toString(), "1");
  EXPECT_EQ(cabecera[0].value("EVAL").toString(), "Primera");
  EXPECT_EQ(cabecera[0].value("ALUMNOS").toString(), "Todos");
  EXPECT_EQ(cabecera[0].value("TURNO").toString(), "");
}

TEST_F(EstEva1, MoreGradeCodesThanColumnsAreToldAndTheCountGoesOn) {
  // 26 codes more, each given once: with S, I and B there are 29 for 25 columns.
  for (const char c : QByteArray("ACDEFGHJKLMNOPRTUWY0123456")) {
    const QByteArray codigo(1, c);
    nota(codigo.constData(), codigo.constData(), true);
    notas("0002", "1", {{"LEN", codigo.constData()}});
  }
  auto f = forma("ESO", "1", "Primera");
  sink->messages.clear();
  f->Contar();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("Hay más de 25 notas distintas")) << messages()[0].toStdString();
  EXPECT_FALSE(resultadoOculto(*f));
}

TEST_F(EstEva1, TemplatesPrintTheHeaderAndEveryGroup) {
  auto f = forma("ESO", "1", "Primera", "Todos");
  f->Contar();
  f->BotonImprimir->click();
  const QString numeros = pdf("ESTEVA1.TSE");
  EXPECT_TRUE(informetest::enOrden(
      numeros, {"IES LA VEGA", "Notas en Asignaturas por Cursos",
                "Nivel: ESO", "Curso: 1", "Evaluación: Primera", "Alumnos/as: Todos", "Asignatura",
                "Insuf", "Suf", "Bien", "Exento", "Total", "Grupo A", "Lengua", "1", "1", "2",
                "Matemáticas", "1", "1", "2", "Lengua", "1", "1"}));
  EXPECT_FALSE(numeros.contains("Grupo B"));  // no row to print

  f->BotonCommutar->click();
  f->BotonImprimir->click();
  const QString porcentajes = pdf("ESTEVA1P.TSE");
  EXPECT_TRUE(informetest::enOrden(
      porcentajes, {"Notas en Asignaturas por Cursos (porcentajes)", "Insuf", "Exento",
                    "Grupo A", "Lengua", "50", "50", "100"}));
}

// ---- the demonstration school ----

class EstEva1Demo : public tavtest::EscuelaDemoTest {
 protected:
  // The count done here from the rows themselves: per group key and subject, the grades of each
  // abbreviation, for the pupils of a course who have not left.
  static QMap<QString, QMap<QString, int>> cuentaPropia(const QString& nivel, const QString& curso,
                                                        const QString& clave) {
    QMap<QString, bool> puntua;  // the course's subjects
    for (const auto& r : tabla("ASIGCUR"))
      if (r.value("NIV_CUR").toString() == nivel + curso)
        puntua[r.value("CODASIG").toString()] = r.value("PUNTUA").toBool();
    QMap<QString, QString> abrev;  // the level's grade codes
    for (const auto& r : tabla("NOTAS"))
      if (r.value("NIVTIP").toString() == nivel + "1")
        abrev[r.value("CLAVE").toString()] = r.value("ABREVNOTA").toString();
    QMap<QString, QString> grupoDe;  // EXPEDEVAL -> group key
    for (const auto& r : tabla("ALUMNOS"))
      if (r.value("NIVEL").toString() == nivel && r.value("CURSO").toString() == curso &&
          r.value("BAJA").toString().isEmpty())
        grupoDe[(PadR(r.value("EXPED").toString(), 6) + clave).left(9)] =
            r.value("TURNO").toString() + nivel + curso + r.value("GRUPO").toString();
    QMap<QString, QMap<QString, int>> cuentas;
    for (const auto& r : tabla("ALUMNOT")) {
      const QString g = grupoDe.value(r.value("EXPEDEVAL").toString());
      const QString asig = r.value("ASIG").toString(), nota = r.value("NOT1").toString();
      if (g.isEmpty() || !puntua.value(asig) || !abrev.contains(nota)) continue;
      ++cuentas[g + asig][abrev.value(nota)];
    }
    return cuentas;
  }

};

TEST_F(EstEva1Demo, EveryCourseOfTheFirstLevelAgreesWithACountOfItsRows) {
  auto f = formtest::mostrar(new TEstEva1Form(p()));
  const QString nivel = f->ComboBoxNiveles->itemText(f->ComboBoxNiveles->findText("ESO"));
  ASSERT_EQ(nivel, "ESO");
  f->ComboBoxNiveles->setCurrentText(nivel);
  ASSERT_GT(f->CursoBoxEdit->count(), 0);
  const Evaluacion primera = EvaluacionesDeNivel(p().Bases, nivel).value(0);
  int contadas = 0;
  for (int c = 0; c < f->CursoBoxEdit->count(); ++c) {
    const QString curso = f->CursoBoxEdit->itemText(c);
    f->CursoBoxEdit->setCurrentIndex(c);
    f->ComboBoxEvaluaciones->setCurrentText(primera.descripcion);
    f->SexoComboBox->setCurrentIndex(0);
    f->Contar();
    const auto esperado = cuentaPropia(nivel, curso, primera.clave);
    QMap<QString, QMap<QString, int>> obtenido;
    const QStringList cab = f->Resultado().cabeceras;
    for (const auto& r : tavtest::rowsOf(QDir(p().PathTerminal).filePath("TempEst1.DBF"))) {
      int total = 0;
      for (int i = 0; i < cab.size(); ++i)
        if (const int n = r.value(QStringLiteral("NOT%1").arg(i + 1)).toInt(); n > 0) {
          obtenido[r.value("TNCGASIG").toString()][cab[i]] = n;
          total += n;
        }
      EXPECT_EQ(r.value("TOTAL").toInt(), total);
      contadas += total;
    }
    EXPECT_EQ(obtenido, esperado) << curso.toStdString();
  }
  EXPECT_GT(contadas, 100);  // the demonstration grades the first evaluation
}

TEST_F(EstEva1Demo, PicturesOfNumbersAndPercentages) {
  auto f = formtest::mostrar(new TEstEva1Form(p()));
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentIndex(0);
  f->ComboBoxEvaluaciones->setCurrentIndex(0);
  f->SexoComboBox->setCurrentText("Todos");
  f->resize(900, 560);
  f->Contar();
  ASSERT_FALSE(f->Panel1->isHidden());
  EXPECT_GT(f->TablaMostrada()->rowCount(), 0);
  uitest::saveScreenshot(f.get(), "TEstEva1Form_numeros");
  f->BotonCommutar->click();
  uitest::saveScreenshot(f.get(), "TEstEva1Form_porcentajes");
}

}  // namespace
