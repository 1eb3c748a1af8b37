// "Nº de asignaturas suspensas por evaluaciones": on a small school (TEstEva45Escuela.h) the rows
// of every group and evaluation with the index worked out by hand, the percentages, the stepping
// through groups (a group without graded pupils included), the selection, the ways a count stops
// and printing; on the demonstration school, every row against a count made here from its rows.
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
#include "statistics/TEstEva4Form.h"
#include "ui/DbGrid.h"

namespace {

using namespace tav::statistics;
using estevatest::lineas;
using estevatest::porcentajeEntero;
using tav::common::FolderKind;

void elige(QComboBox* lista, const QString& texto) {
  if (lista->findText(texto) < 0 && !texto.isEmpty()) lista->addItem(texto);
  lista->setCurrentIndex(lista->findText(texto));
}

// The captions of the rows the grid shows now.
QStringList filasMostradas(const MarcoEstadistica& f) {
  QStringList out;
  const auto* t = f.TablaMostrada();
  for (int i = 0; i < t->rowCount(); ++i)
    out << t->valueAt(i, t->field("ASIG")->index()).toString().trimmed();
  return out;
}

QStringList titulos(const tav::ui::DbGrid* grid) {
  QStringList out;
  for (const auto& c : grid->columns()) out << c.title;
  return out;
}

class EstEva4 : public estevatest::EscuelaSuspensos {
 protected:
  std::unique_ptr<TEstEva4Form> forma(const QString& curso = "2", const QString& sexo = "Todos",
                                      const QString& nivel = "ESO") {
    auto f = formtest::mostrar(new TEstEva4Form(p));
    elige(f->ComboBoxNiveles, nivel);
    elige(f->CursoBoxEdit, curso);
    elige(f->SexoComboBox, sexo);
    return f;
  }
  static bool resultadoOculto(const TEstEva4Form& f) {
    return f.Panel1->isHidden() && !f.BotonCommutar->isEnabled() && !f.BotonImprimir->isEnabled() &&
           !f.BotonSiguiente->isEnabled() && !f.BotonAnterior->isEnabled();
  }
  QStringList tabla(const char* nombre) { return lineas(rows(nombre, FolderKind::Workstation)); }
};

TEST_F(EstEva4, StartsWithOnlyTheCountAndHasNoEvaluationList) {
  auto f = forma();
  EXPECT_EQ(f->windowTitle(), "Nº de asignaturas suspensas por evaluaciones");
  EXPECT_EQ(f->ComboBoxEvaluaciones, nullptr);
  EXPECT_EQ(f->CursoBoxEdit->count(), 2);  // the courses of ESO
  EXPECT_TRUE(resultadoOculto(*f));
  EXPECT_FALSE(f->Label2->isVisible());
  EXPECT_TRUE(f->BotonContar->isEnabled());
}

TEST_F(EstEva4, CountsPupilsByFailedSubjectsPerGroupAndEvaluation) {
  auto f = forma();
  f->Contar();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // Group A, first evaluation: 2001 failed 3 (MAT, LCL, GH), 2002 failed 1 (only MAT: TUT is not
  // scored, REL not of the course, EF blank, X not of type 1), 2030 of shift T failed 0. 2003 has
  // no grade rows in it and 2004 has left. So "Éxito" 2, "Fracaso" 1, "T.Alum" 3 and
  // I.Rend = (2 − 1) × 100 / (2 × 3) + 50 = 16.67 + 50 = 66.67 → 67.
  // SEGUNDA has no grades: FINAL is evaluation number 1. Group C has no graded pupil: its rows
  // are there, empty, neither dropped nor failed.
  EXPECT_EQ(tabla("TempEst1"),
            (QStringList{"A0|PRIMERA|NOT1=1|NOT2=1|NOT4=1|NOT23=2|NOT24=1|NOT25=3|TOTAL=67",
                         // 2001 0, 2002 3 (with "i"), 2003 5: (1 − 2) × 100 / 6 + 50 = 33.3 → 33
                         "A1|FINAL|NOT1=1|NOT4=1|NOT6=1|NOT23=1|NOT24=2|NOT25=3|TOTAL=33",
                         "B0|PRIMERA|NOT1=1|NOT5=1|NOT23=1|NOT24=1|NOT25=2|TOTAL=50",
                         "B1|FINAL|NOT2=1|NOT23=1|NOT25=1|TOTAL=100", "C0|PRIMERA", "C1|FINAL"}));
  ASSERT_EQ(f->ListaEvaluaciones().size(), 3);
  EXPECT_EQ(f->ListaEvaluaciones()[0].alumnos, 5);
  EXPECT_EQ(f->ListaEvaluaciones()[1].alumnos, 0);
  EXPECT_EQ(f->ListaEvaluaciones()[2].alumnos, 4);

  // Columns up to the most failed subjects met (5), the same for every group.
  EXPECT_EQ(titulos(f->RecuentosDBGrid),
            (QStringList{"Evaluación", "0 s.", "1 s.", "2 s.", "3 s.", "4 s.", "5 s.", "Éxito",
                         "Fracaso", "T.Alum", "I.Rend"}));
  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_TRUE(f->Label2->isVisible());
  EXPECT_EQ(f->Label7->text(),
            "(éxito: alumnos con 0,1,2 suspensos; fracaso: alumnos con 3 o más suspensos");
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo A");
  EXPECT_EQ(filasMostradas(*f), (QStringList{"PRIMERA", "FINAL"}));
  f->BotonAnterior->click();  // already the first
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo A");
  for (const char* g : {"B", "C", "C"}) {
    f->BotonSiguiente->click();  // no wrap-around past C
    EXPECT_EQ(f->GrupoLabel->text(), QStringLiteral("Grupo ") + g);
    EXPECT_EQ(filasMostradas(*f), (QStringList{"PRIMERA", "FINAL"}));
  }
}

TEST_F(EstEva4, PercentagesAreOverThePupilsOfTheRowAndKeepTheGroup) {
  auto f = forma();
  f->Contar();
  f->BotonSiguiente->click();
  f->BotonCommutar->click();
  EXPECT_EQ(f->BotonCommutar->text(), "Números");
  EXPECT_EQ(f->TipoLabel->text(), "porcentajes");
  EXPECT_EQ(f->TablaMostrada(), f->TablaPorcentajes());
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo B");
  EXPECT_EQ(filasMostradas(*f), (QStringList{"PRIMERA", "FINAL"}));
  // Thirds at one decimal; T.Alum stays a count; the index from the percentages:
  // (66.7 − 33.3) / 2 + 50 = 66.7. An empty row stays empty: no index of 50.
  EXPECT_EQ(tabla("TempEst2"),
            (QStringList{
                "A0|PRIMERA|NOT1=33.3|NOT2=33.3|NOT4=33.3|NOT23=66.7|NOT24=33.3|NOT25=3|TOTAL=66.7",
                "A1|FINAL|NOT1=33.3|NOT4=33.3|NOT6=33.3|NOT23=33.3|NOT24=66.7|NOT25=3|TOTAL=33.3",
                "B0|PRIMERA|NOT1=50|NOT5=50|NOT23=50|NOT24=50|NOT25=2|TOTAL=50",
                "B1|FINAL|NOT2=100|NOT23=100|NOT25=1|TOTAL=100", "C0|PRIMERA", "C1|FINAL"}));
  f->BotonCommutar->click();
  EXPECT_EQ(f->BotonCommutar->text(), "Porcentajes");
  EXPECT_EQ(f->TipoLabel->text(), "números");
}

TEST_F(EstEva4, TheSelectionNarrowsThePupilsCounted) {
  struct Caso {
    const char *turno, *sexo;
    QStringList filas;
  };
  const Caso casos[] = {
      // 2002 (1, then 3), 2003 (FINAL 5), 2011 (4): an index of 0 is an empty cell but the row
      // still has its pupil; B has nobody graded in FINAL.
      {"", "Mujeres",
       {"A0|PRIMERA|NOT2=1|NOT23=1|NOT25=1|TOTAL=100", "A1|FINAL|NOT4=1|NOT6=1|NOT24=2|NOT25=2",
        "B0|PRIMERA|NOT5=1|NOT24=1|NOT25=1", "B1|FINAL"}},
      // Only 2030 of shift T, graded in the first evaluation only.
      {"T", "", {"A0|PRIMERA|NOT1=1|NOT23=1|NOT25=1|TOTAL=100"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sexo);
    auto f = forma("2", c.sexo);
    f->TurnoEdit->setText(c.turno);
    f->Contar();
    EXPECT_EQ(tabla("TempEst1"), c.filas);
  }
}

TEST_F(EstEva4, ACountThatStopsShowsWhyAndLeavesTheResultHidden) {
  fila("NIVELES", {{"NIVELES", "BACH"}});
  fila("NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", "1"}});
  fila("ASIGCUR", {{"CODASIG", "MAT"}, {"NIV_CUR", "BACH1"}, {"PUNTUA", true}});
  struct Caso {
    const char *nivel, *curso, *turno;
    QStringList mensajes;
  };
  const Caso casos[] = {
      {"ESO", "", "", {"Datos incompletos"}},
      {"ESO", "4", "", {"El Nivel/Curso indicado no existe",
                        "No se han definido Asignaturas para este Nivel/Curso"}},
      // Every list is built before any is tested: both messages of one count.
      {"BACH", "1", "", {"No existen Notas definidas como \"No Aprobadas\" en el Nivel",
                         "No se han definido Evaluaciones para el Nivel"}},
      {"ESO", "2", "X", {"No existen alumnos con tales condiciones"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensajes.join('|').toStdString());
    auto f = forma(c.curso, "Todos", c.nivel);
    f->TurnoEdit->setText(c.turno);
    sink->messages.clear();
    f->Contar();
    EXPECT_EQ(messages(), c.mensajes);
    EXPECT_TRUE(resultadoOculto(*f));
  }
}

TEST_F(EstEva4, PrintingWritesTheHeaderAndRunsTheTemplateOfTheTableOnShow) {
  create("CENTRO");
  fila("CENTRO", {{"NOMBRE", "IES LA VEGA"}});
  auto f = forma("2", "Todos");
  f->Contar();
  f->BotonImprimir->click();
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, (QStringList{"ESTEVA4.TSE", "ESTEVA4P.TSE"}));
  const auto cabecera = rows("TempEst0", FolderKind::Workstation);
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("TITULO").toString(), "Notas de asignaturas por cursos");
  EXPECT_EQ(cabecera[0].value("NIVEL").toString(), "ESO");
  EXPECT_EQ(cabecera[0].value("CURSO").toString(), "2");
  EXPECT_EQ(cabecera[0].value("EVAL").toString(), "");
  EXPECT_EQ(cabecera[0].value("ALUMNOS").toString(), "Todos");
  EXPECT_EQ(cabecera[0].value("C1").toString(), "0 s.");
  EXPECT_EQ(cabecera[0].value("C13").toString(), "12 s.");
  EXPECT_EQ(cabecera[0].value("C14").toString(), "");

  const auto pdf = [this](const QString& nombre) {
    QFile::remove(p.PathPrograma + nombre);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
    return informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + nombre));
  };
  const QString numeros = pdf("ESTEVA4.TSE");
  EXPECT_TRUE(informetest::enOrden(
      numeros, {"IES LA VEGA", "Nº de asignaturas suspensas por evaluaciones", "Nivel: ESO",
                "Curso: 2", "Alumnos/as: Todos", "Evaluación", "0 s.", "12 s.", "Éxito", "Fracaso",
                "T.Alum", "I.Rend", "Grupo A", "PRIMERA", "2", "1", "3", "67", "FINAL", "33",
                "Grupo B", "PRIMERA", "50", "FINAL", "100", "Grupo C", "PRIMERA", "FINAL",
                "Índice de Rendimiento"}))
      << numeros.toStdString();
  const QString porcentajes = pdf("ESTEVA4P.TSE");
  EXPECT_TRUE(informetest::enOrden(
      porcentajes, {"Nº de asignaturas suspensas por evaluaciones (porcentajes)", "Grupo A",
                    "PRIMERA", "33,3", "33,3", "33,3", "66,7", "33,3", "3", "66,7", "Grupo B"}))
      << porcentajes.toStdString();
}

// ---- the demonstration school ----

class EstEva4Demo : public tavtest::EscuelaDemoTest {};

TEST_F(EstEva4Demo, EveryRowOfEveryCourseAgreesWithACountOfTheRawRows) {
  const auto alumnos = tabla("ALUMNOS"), alumnot = tabla("ALUMNOT"), asigcur = tabla("ASIGCUR"),
             notas = tabla("NOTAS");
  auto f = formtest::mostrar(new TEstEva4Form(p()));
  int contados = 0;
  for (const QString nivel : {"ESO", "BACH"}) {
    f->ComboBoxNiveles->setCurrentText(nivel);
    const QList<Evaluacion> evaluaciones = EvaluacionesDeNivel(p().Bases, nivel);
    for (int c = 0; c < f->CursoBoxEdit->count(); ++c) {
      const QString curso = f->CursoBoxEdit->itemText(c);
      SCOPED_TRACE((nivel + " " + curso).toStdString());
      f->CursoBoxEdit->setCurrentIndex(c);
      f->Contar();
      // The count made here: per group and evaluation with data, pupils by failed subjects.
      QMap<QString, QMap<QString, int>> esperado;  // key -> "NOTn" -> pupils
      QMap<QString, QString> grupoDe;
      for (const QVariantMap& a : alumnos) grupoDe[a.value("EXPED").toString()] = a.value("GRUPO").toString();
      int numero = 0;
      for (const Evaluacion& e : evaluaciones) {
        const QMap<QString, int> porAlumno = estevatest::suspensasDe(
            alumnos, alumnot, asigcur, notas, nivel, curso, e.clave);
        if (porAlumno.isEmpty()) continue;
        for (auto it = porAlumno.begin(); it != porAlumno.end(); ++it) {
          auto& fila = esperado[grupoDe[it.key()] + QString::number(numero)];
          if (it.value() <= 21) ++fila[QStringLiteral("NOT%1").arg(it.value() + 1)];
          ++fila[it.value() <= 2 ? "NOT23" : "NOT24"];
          ++fila["NOT25"];
        }
        ++numero;
      }
      QMap<QString, QMap<QString, int>> obtenido;
      for (const QVariantMap& r : tavtest::rowsOf(QDir(p().PathTerminal).filePath("TempEst1.DBF"))) {
        auto& fila = obtenido[r.value("TNCGASIG").toString()];
        for (int n = 1; n <= 25; ++n)
          if (const int v = r.value(QStringLiteral("NOT%1").arg(n)).toInt(); v > 0)
            fila[QStringLiteral("NOT%1").arg(n)] = v;
        const int exito = fila.value("NOT23"), alumnosFila = fila.value("NOT25");
        if (alumnosFila > 0) {
          EXPECT_EQ(r.value("TOTAL").toInt(), porcentajeEntero(exito, alumnosFila));
        }
        contados += alumnosFila;
        if (fila.isEmpty()) obtenido.remove(r.value("TNCGASIG").toString());  // a group without grades
      }
      EXPECT_EQ(obtenido, esperado);
    }
  }
  EXPECT_GT(contados, 100);
}

TEST_F(EstEva4Demo, PicturesOfNumbersAndPercentages) {
  auto f = formtest::mostrar(new TEstEva4Form(p()));
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentIndex(0);
  f->SexoComboBox->setCurrentText("Todos");
  f->resize(900, 480);
  f->Contar();
  ASSERT_FALSE(f->Panel1->isHidden());
  EXPECT_GT(f->TablaMostrada()->rowCount(), 0);
  uitest::saveScreenshot(f.get(), "TEstEva4Form_numeros");
  f->BotonCommutar->click();
  uitest::saveScreenshot(f.get(), "TEstEva4Form_porcentajes");
}

}  // namespace
