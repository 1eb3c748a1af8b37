// "Evaluación por Alumno" on a small school: level ESO, course 2 group A with two pupils and
// course 1 with one, evaluation "1" open for grades in course 2 and closed in course 1,
// evaluation "2" closed. Pupil 100 takes LCL and MAT, is exempt from EF and has FR convalidated,
// keeps a row of CN (a subject he no longer takes) and has MAT and ING pending from course 1.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "EscuelaDemo.h"
#include "FormTestSupport.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "evaluation/Evaluation.h"
#include "evaluation/NucleoNotas.h"
#include "evaluation/TEvaluacionAlumno.h"
#include "pupils/Pupils.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"

using namespace tav::evaluation;
using tav::common::FolderKind;
using tav::data::TableDataset;

namespace {

class EvaluacionAlumnoTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS", "ASIGNOM", "ASIGCUR",
          "NOTAS", "OBSERVAC", "COMENTAR", "PROMO", "CONSEJO", "EVALUACI", "EVALDATE", "TEXTOS"})
      create(t);
    create("FOTOS", FolderKind::Photos);
    alumno("100", "ALONSO", "BLANCO", "ANA", "2");
    alumno("101", "BRAVO", "CASTRO", "LUIS", "2");
    alumno("103", "ZAPATA", "ZURITA", "EVA", "1");
    for (auto [asig, exenta] : {std::pair{"LCL", ""}, {"MAT", ""}, {"EF", "E"}, {"FR", "C"}})
      row("ALUMASG", {{"EXPED", "100"}, {"ASIG", asig}, {"EXENTA", exenta}});
    for (const char* asig : {"LCL", "MAT"}) {
      row("ALUMASG", {{"EXPED", "101"}, {"ASIG", asig}});
      row("ALUMASG", {{"EXPED", "103"}, {"ASIG", asig}});
    }
    for (const char* asig : {"MAT", "ING"})
      row("ALUMASGP", {{"EXPED", "100"}, {"ASIG", asig}, {"CURSO", "1"}});
    int orden = 0;
    for (auto [cod, nombre] : {std::pair{"LCL", "Lengua"},
                               {"MAT", "Matemáticas"},
                               {"EF", "Educación Física"},
                               {"FR", "Francés"},
                               {"ING", "Inglés"},
                               {"CN", "Ciencias"}}) {
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
      row("ASIGCUR",
          {{"NIVCURASIG", QStringLiteral("ESO2") + cod}, {"CODASIG", cod}, {"ORDEN", ++orden}});
    }
    for (auto [clave, descripcion, tipo] :
         {std::tuple{"1", "PRIMERA", ""}, {"2", "SEGUNDA", ""}, {"F", "FINAL", "O"}})
      row("EVALUACI", {{"NIVEL", "ESO"},
                       {"CLAVE", clave},
                       {"DESCRIPCIO", descripcion},
                       {"TIPO", tipo},
                       {"NIVELCLAVE", QStringLiteral("ESO  ") + clave}});
    fecha("1", "2", true);
    fecha("1", "1", false);
    fecha("2", "2", false);
    for (auto [tipo, clave, abrev, aprobada, valor] : {std::tuple{"1", "I", "IN", false, 3.0},
                                                       {"1", "S", "SU", true, 5.0},
                                                       {"1", "B", "BI", true, 6.0},
                                                       {"1", "N", "NT", true, 7.0},
                                                       {"1", "O", "SB", true, 9.0},
                                                       {"2", "A", "AV", true, 0.0},
                                                       {"6", "R", "REC", true, 0.0}})
      row("NOTAS", {{"NIVEL", "ESO"},
                    {"TIPO", tipo},
                    {"CLAVE", clave},
                    {"ABREVNOTA", abrev},
                    {"APROBADA", aprobada},
                    {"VALOR", valor}});
    row("OBSERVAC", {{"ABREVOBS", "AB"}, {"OBSERVAC", "ABANDONO"}});
    row("PROMO", {{"CODIGO", "S"}, {"DESCRIPCIO", "PROMOCIONA"}});
    row("TEXTOS", {{"TEXTODEF", "N1"}, {"TEXTO", "Final"}});
    row("TEXTOS", {{"TEXTODEF", "N2"}, {"TEXTO", ""}});
    // Graded before: MAT, and CN, which left the enrolment since.
    nota("MAT", "S");
    nota("CN", "B");
  }

  void alumno(const char* exped, const char* a1, const char* a2, const char* n, const char* curso) {
    row("ALUMNOS", {{"EXPED", exped},
                    {"APELLIDO1", a1},
                    {"APELLIDO2", a2},
                    {"NOMBRE", n},
                    {"AAN", QStringLiteral("%1 %2 %3").arg(a1, a2, n)},
                    {"TURNO", "D"},
                    {"NIVEL", "ESO"},
                    {"CURSO", curso},
                    {"GRUPO", "A"},
                    {"TNCG", QStringLiteral("DESO%1A").arg(curso)},
                    {"TNCGAAN", QStringLiteral("DESO%1A%2 %3 %4").arg(curso, a1, a2, n)}});
  }
  void fecha(const char* eval, const char* curso, bool abierta) {
    row("EVALDATE", {{"NIVEVAL", QStringLiteral("ESO  ") + eval},
                     {"NIVEVALCUR", QStringLiteral("ESO  %1  %2").arg(eval, curso)},
                     {"CURSO", curso},
                     {"FECHA", kFecha},
                     {"ABRENOTA", abierta}});
  }
  void nota(const char* asig, const char* not1, const char* exped = "100") {
    row("ALUMNOT", {{"EXPEDEVAL", ClaveExpedEval(exped, "1")},
                    {"EXPED", exped},
                    {"ASIG", asig},
                    {"NOT1", not1}});
  }

  // The form on pupil 100 as the pupil record opens it, with an evaluation chosen.
  std::unique_ptr<TEvaluacionAlumno> abrir(const char* eval = "1", int tag = 0) {
    p.ExpedActual = QStringLiteral("100");
    auto f = std::make_unique<TEvaluacionAlumno>(p);
    f->setProperty("Tag", tag);
    f->show();
    f->activateWindow();
    uitest::waitFor([&] { return !f->LabelNombre->text().isEmpty(); });
    if (eval) {
      EXPECT_TRUE(f->ElegirEvaluacion(eval));
    }
    return f;
  }

  // The grid row of a subject, -1 when the grid has none.
  static int filaDe(tav::ui::DbGrid* grid, const QString& asig) {
    TableDataset* ds = grid->dataset();
    for (int r = 0; r < ds->rowCount(); ++r)
      if (ds->valueAt(r, ds->field("ASIG")->index()).toString().trimmed() == asig) return r;
    return -1;
  }
  // Types into the cell of a subject and column; the messages shown meanwhile.
  QStringList teclea(tav::ui::DbGrid* grid, const QString& asig, const QString& campo,
                     const QString& valor) {
    sink->messages.clear();
    const int fila = filaDe(grid, asig);
    EXPECT_GE(fila, 0) << asig.toStdString();
    formtest::typeInCell(grid, fila, grid->columnOf(campo), valor);
    return messages();
  }
  QVariant celda(tav::ui::DbGrid* grid, const QString& asig, const QString& campo, int rol) {
    return grid->model()->data(grid->model()->index(filaDe(grid, asig), grid->columnOf(campo)),
                               rol);
  }

  // The stored rows of a pupil's evaluation as "ASIG=NOT1" (pending: "ASIG/CURSO=NOT1").
  QStringList notas(const char* tabla, const char* exped = "100", const char* eval = "1") {
    QStringList out;
    for (const auto& r : rows(tabla))
      if (r.value("EXPEDEVAL").toString() == ClaveExpedEval(exped, eval).trimmed())
        out << r.value("ASIG").toString() +
                   (r.contains("CURSO") ? "/" + r.value("CURSO").toString() : QString()) + "=" +
                   r.value("NOT1").toString();
    return out;
  }
  QList<QVariantMap> fichas(const char* exped, const char* eval = "1") {
    QList<QVariantMap> out;
    for (const auto& r : rows("ALUMOBS"))
      if (r.value("EXPEDEVAL").toString() == ClaveExpedEval(exped, eval).trimmed()) out << r;
    return out;
  }

  static inline const QDate kFecha{2026, 12, 18};
};

TEST_F(EvaluacionAlumnoTest, OpeningAnEvaluationMakesTheMissingRowsOnceAndTypedGradesAreSaved) {
  auto f = abrir();
  // Opened on the record's pupil alone.
  EXPECT_EQ(f->LabelNombre->text(), "ALONSO BLANCO, ANA");
  for (QWidget* w :
       {static_cast<QWidget*>(f->BotonBuscar), static_cast<QWidget*>(f->wwDBNavigator1),
        static_cast<QWidget*>(f->BotonBuscarPorNombre)})
    EXPECT_FALSE(w->isEnabled());
  // Captions of the grade columns from TEXTOS where a text is given.
  EXPECT_EQ(f->wwNotasDBGrid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole), "Final");
  EXPECT_EQ(f->wwNotasDBGrid->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole), "II");
  EXPECT_EQ(f->wwNotasPtesDBGrid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole), "Final");

  // Rows for the enrolled subjects that had none, in study-plan order; the old ones kept.
  EXPECT_EQ(notas("ALUMNOT"), QStringList({"MAT=S", "CN=B", "LCL=", "EF=", "FR="}));
  EXPECT_EQ(notas("ALUMNOTP"), QStringList({"MAT/1=", "ING/1="}));
  ASSERT_EQ(fichas("100").size(), 1);
  EXPECT_EQ(fichas("100")[0].value("FECHA").toDate(), kFecha);
  EXPECT_EQ(f->EditFecha->text(), "18/12/2026");
  EXPECT_EQ(f->wwNotasDBGrid->dataset()->rowCount(), 5);
  EXPECT_EQ(celda(f->wwNotasPtesDBGrid, "ING", "Asignatura", Qt::DisplayRole), "Inglés (1)");
  // Opened again: nothing more.
  ASSERT_TRUE(f->ElegirEvaluacion("2"));
  ASSERT_TRUE(f->ElegirEvaluacion("1"));
  EXPECT_EQ(rows("ALUMNOT").size(), 5);
  EXPECT_EQ(rows("ALUMNOTP").size(), 2);
  EXPECT_EQ(rows("ALUMOBS").size(), 1);

  EXPECT_EQ(teclea(f->wwNotasDBGrid, "LCL", "NOT1", "N"), QStringList());
  EXPECT_EQ(teclea(f->wwNotasDBGrid, "MAT", "NOT1", "I"), QStringList());
  EXPECT_EQ(teclea(f->wwNotasPtesDBGrid, "ING", "NOT1", "s"), QStringList());
  auto* promocion = f->findChild<QComboBox*>("ComboPROMO");
  promocion->setCurrentIndex(1);
  emit promocion->activated(1);
  f->BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(notas("ALUMNOT"), QStringList({"MAT=I", "CN=B", "LCL=N", "EF=", "FR="}));
  EXPECT_EQ(notas("ALUMNOTP"), QStringList({"MAT/1=", "ING/1=S"}));  // forced to a capital
  // The average of MAT, CN and LCL: (3 + 6 + 7) / 3.
  EXPECT_EQ(fichas("100")[0].value("NOTAMEDIA"), "5,333");
  EXPECT_EQ(fichas("100")[0].value("PROMO"), "S");
}

TEST_F(EvaluacionAlumnoTest, RefusedCodesSayWhyAndAreNeverWritten) {
  auto f = abrir();
  struct Caso {
    bool pendiente;
    const char* asig;
    const char* campo;
    const char* valor;
    const char* mensaje;  // empty: the column cannot be typed in at all
  };
  const Caso casos[] = {
      {false, "LCL", "NOT1", "Z", "¡Código no válido!"},
      {false, "LCL", "NOT2", "S", "¡Código no válido!"},  // another column, another scale
      {false, "EF", "NOT1", "S", "Asignatura con EXENCIÓN"},
      {false, "FR", "NOT2", "A", "Asignatura CONVALIDADA"},
      {false, "LCL", "OBS", "ZZ", "¡código no válido!"},
      {false, "CN", "NOT1", "S", "El alumno/a no está matriculado/a en esta Asignatura"},
      {true, "ING", "NOT1", "Z", "¡Código no válido!"},
      {false, "LCL", "NOT6", "R", ""},  // recovery grades are not open
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2=%3").arg(c.asig, c.campo, c.valor).toStdString());
    tav::ui::DbGrid* grid = c.pendiente ? f->wwNotasPtesDBGrid : f->wwNotasDBGrid;
    const QStringList vistos = teclea(grid, c.asig, c.campo, c.valor);
    if (*c.mensaje) {
      EXPECT_EQ(vistos, QStringList(QString::fromUtf8(c.mensaje)));
    }
    EXPECT_EQ(celda(grid, c.asig, c.campo, Qt::EditRole).toString().trimmed(),
              QString(c.asig == QLatin1String("CN") ? "B" : ""));
  }
  f->BotonGuardar->click();
  EXPECT_EQ(notas("ALUMNOT"), QStringList({"MAT=S", "CN=B", "LCL=", "EF=", "FR="}));
  EXPECT_EQ(notas("ALUMNOTP"), QStringList({"MAT/1=", "ING/1="}));
  for (const auto& r : rows("ALUMNOT"))
    for (const char* campo : {"NOT2", "NOT6", "OBS"})
      EXPECT_EQ(r.value(campo).toString(), "") << campo;
}

TEST_F(EvaluacionAlumnoTest, AverageLeavesOutExemptConvalidatedAndUnknownCodesWhichShowErr) {
  nota("LCL", "O");
  nota("EF", "I");   // exempt, whatever was stored
  nota("FR", "S");   // convalidated
  nota("ING", "X");  // a code no scale has (ING is not enrolled: a row kept from before)
  // MAT S (5), CN B (6), LCL O (9); ING's unknown code does not count.
  auto f = abrir();
  EXPECT_EQ(fichas("100")[0].value("NOTAMEDIA"), "6,666");
  EXPECT_EQ(f->EditNotaMedia->text().trimmed(), "6,666");
  EXPECT_EQ(celda(f->wwNotasDBGrid, "ING", "NOT1", Qt::DisplayRole), "ERR");
  EXPECT_EQ(celda(f->wwNotasDBGrid, "LCL", "NOT1", Qt::DisplayRole), "SB");

  // A failing grade is red; exempt, convalidated and not enrolled subjects are greyed.
  teclea(f->wwNotasDBGrid, "MAT", "NOT1", "I");
  f->wwNotasDBGrid->setCurrentIndex(f->wwNotasDBGrid->model()->index(0, 0));
  EXPECT_EQ(celda(f->wwNotasDBGrid, "MAT", "NOT1", Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::red));
  const QColor gris = QGuiApplication::palette().color(QPalette::Button);
  for (const char* asig : {"EF", "FR", "ING"})
    EXPECT_EQ(celda(f->wwNotasDBGrid, asig, "NOT2", Qt::BackgroundRole).value<QColor>(), gris)
        << asig;
  EXPECT_NE(celda(f->wwNotasDBGrid, "LCL", "NOT2", Qt::BackgroundRole).value<QColor>(), gris);

  // "Calcular" takes the grade being typed; the card is stored on saving.
  f->BotonCalcular->click();
  EXPECT_EQ(f->EditNotaMedia->text().trimmed(), "6");  // (3 + 6 + 9) / 3
  EXPECT_EQ(fichas("100")[0].value("NOTAMEDIA"), "6,666");
  EXPECT_EQ(notas("ALUMNOT")[0], "MAT=I");
  f->BotonGuardar->click();
  EXPECT_EQ(fichas("100")[0].value("NOTAMEDIA"), "6");
}

TEST_F(EvaluacionAlumnoTest, MovingOnStoresTheCardWithItsOwnAverageAndReadsTheNewCoursesFlags) {
  // From the menu: the search by name, its dialog cancelled, shows the pupil the shared context
  // holds (the last one a search handed over) rather than searching again with old texts.
  p.Apellido1Buscado = "ALONSO";
  p.Apellido2Buscado = "BLANCO";
  p.NombreBuscado = "ANA";
  auto f = std::make_unique<TEvaluacionAlumno>(p);
  f->Navegador().MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  f->show();
  f->activateWindow();
  ASSERT_TRUE(uitest::waitFor([&] { return !f->LabelNombre->text().isEmpty(); }));
  EXPECT_EQ(f->LabelNombre->text(), "ALONSO BLANCO, ANA");
  EXPECT_TRUE(f->wwDBNavigator1->isEnabled());
  EXPECT_EQ(p.ExpedActual, "");  // the search leaves no pupil handed over to the next opening
  EXPECT_EQ(p.Estado<ClavesUltimoAlumno>().ClaveEvalOrdinaria, "F");
  EXPECT_EQ(p.Estado<ClavesUltimoAlumno>().ClaveEvalExtraordinaria, "");
  ASSERT_TRUE(f->ElegirEvaluacion("1"));
  teclea(f->wwNotasDBGrid, "LCL", "NOT1", "N");

  // To Luis: Ana's grade and card ((5 + 6 + 7) / 3) stored; Luis gets his rows.
  f->wwDBNavigator1->click(tav::ui::NavButton::Next);
  EXPECT_EQ(f->LabelNombre->text(), "BRAVO CASTRO, LUIS");
  EXPECT_EQ(notas("ALUMNOT"), QStringList({"MAT=S", "CN=B", "LCL=N", "EF=", "FR="}));
  EXPECT_EQ(fichas("100")[0].value("NOTAMEDIA"), "6");
  EXPECT_EQ(notas("ALUMNOT", "101"), QStringList({"LCL=", "MAT="}));
  ASSERT_EQ(fichas("101").size(), 1);
  EXPECT_EQ(fichas("101")[0].value("NOTAMEDIA"), "0,00");  // no grade at all
  EXPECT_FALSE(f->wwNotasPtesDBGrid->isVisible());         // Luis has no pending subject
  EXPECT_TRUE(f->TablasEscribibles());

  // To Eva, of course 1, where the evaluation is closed: nothing is made, nothing can be typed.
  f->wwDBNavigator1->click(tav::ui::NavButton::First);
  EXPECT_EQ(f->LabelNombre->text(), "ZAPATA ZURITA, EVA");
  EXPECT_FALSE(f->TablasEscribibles());
  EXPECT_EQ(notas("ALUMNOT", "103"), QStringList());
  EXPECT_TRUE(fichas("103").isEmpty());
}

// A cancelled name search moves nobody: opened from the menu with only the texts of a search in
// the shared context the form shows nobody and says so; later, the pupil shown and his grades
// stay on screen, though the last search found another one.
TEST_F(EvaluacionAlumnoTest, ACancelledNameSearchLeavesThePupilShownOrNobody) {
  p.Apellido1Buscado = "ALONSO";
  auto f = std::make_unique<TEvaluacionAlumno>(p);
  f->Navegador().MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  f->show();
  f->activateWindow();
  ASSERT_TRUE(uitest::waitFor([&] { return f->SinAlumnoLabel->isVisible(); }));
  EXPECT_EQ(f->SinAlumnoLabel->text(), "Ningún alumno/a elegido");
  EXPECT_EQ(f->LabelNombre->text(), "");
  EXPECT_FALSE(f->PanelAlumno->isVisible());
  EXPECT_FALSE(f->wwNotasDBGrid->isVisible());

  // Luis by name (the dialog leaves what was typed in the shared context), then back to Ana.
  f->Navegador().MostrarDialogo = [this](QDialog&) {
    p.Apellido1Buscado = "BRAVO";
    p.Apellido2Buscado.clear();
    p.NombreBuscado.clear();
    return int(QDialog::Accepted);
  };
  f->BotonBuscarPorNombre->click();
  EXPECT_EQ(f->LabelNombre->text(), "BRAVO CASTRO, LUIS");
  EXPECT_FALSE(f->SinAlumnoLabel->isVisible());
  ASSERT_TRUE(f->ElegirEvaluacion("1"));
  f->wwDBNavigator1->click(tav::ui::NavButton::Prior);
  ASSERT_EQ(f->LabelNombre->text(), "ALONSO BLANCO, ANA");
  const QString clave = f->ClaveActual();

  f->Navegador().MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  f->BotonBuscarPorNombre->click();
  EXPECT_EQ(f->LabelNombre->text(), "ALONSO BLANCO, ANA");
  EXPECT_EQ(f->wwAlumnosTable->field("EXPED")->asString().trimmed(), "100");
  EXPECT_EQ(f->ClaveActual(), clave);
  EXPECT_TRUE(f->wwNotasDBGrid->isVisible());
  EXPECT_EQ(f->wwDBEvaluacionCombo->currentData().toString(), "1");
  EXPECT_EQ(p.ExpedActual, "");
}

TEST_F(EvaluacionAlumnoTest, ClosedEvaluationOrReadOnlyLevelMakeNothingAndTakeNoGrade) {
  struct Caso {
    const char* eval;
    int tag;
  } const casos[] = {{"2", 0}, {"1", 2}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("evaluación %1, nivel %2").arg(c.eval).arg(c.tag).toStdString());
    auto f = abrir(c.eval, c.tag);
    EXPECT_FALSE(f->TablasEscribibles());
    EXPECT_TRUE(f->wwNotasDBGrid->isVisible());
    EXPECT_TRUE(fichas("100", c.eval).isEmpty());
    EXPECT_EQ(notas("ALUMNOT", "100", c.eval).size(), c.eval == QLatin1String("1") ? 2 : 0);
    if (c.eval == QLatin1String("1")) {
      teclea(f->wwNotasDBGrid, "MAT", "NOT1", "I");
      f->BotonGuardar->click();
    }
    EXPECT_EQ(notas("ALUMNOT"), QStringList({"MAT=S", "CN=B"}));
  }
}

TEST_F(EvaluacionAlumnoTest, TeacherChangesOnlyTheSubjectsOfHisList) {
  p.ListaProfAsig = QStringList{"DESO2AMAT"};
  auto f = abrir();
  EXPECT_EQ(teclea(f->wwNotasDBGrid, "LCL", "NOT1", "N"),
            QStringList("No está autorizado a Modificar Notas de esta Asignatura"));
  EXPECT_EQ(teclea(f->wwNotasDBGrid, "MAT", "NOT1", "B"), QStringList());
  f->BotonGuardar->click();
  EXPECT_EQ(notas("ALUMNOT"), QStringList({"MAT=B", "CN=B", "LCL=", "EF=", "FR="}));
  EXPECT_EQ(celda(f->wwNotasDBGrid, "LCL", "NOT1", Qt::BackgroundRole).value<QColor>(),
            QGuiApplication::palette().color(QPalette::Button));
  // Pending subjects are not restricted.
  EXPECT_EQ(teclea(f->wwNotasPtesDBGrid, "ING", "NOT1", "S"), QStringList());
}

TEST_F(EvaluacionAlumnoTest, ThePupilRecordsButtonOpensTheFormOnItsPupilWithItsLevel) {
  for (const char* t : {"FACTURAC", "EXPED", "MODAL", "NIVELES", "BAJAS", "PAISES", "VIASTIPO",
                        "RUTAS", "PARADAS", "TARIFAS", "COLEGIOS", "T_MATRIC", "BECAS"})
    create(t);
  tav::pupils::registrarFormularios(p.Formularios);
  registrarFormularios(p.Formularios);
  ASSERT_TRUE(p.Formularios.hayFormulario("TEvaluacionAlumno"));
  std::unique_ptr<QDialog> ficha(p.Formularios.fabrica("TDatosAlumnoForm")(p, nullptr));
  ficha->setProperty("Tag", 2);
  ficha->show();
  auto* alumnos = ficha->findChild<TableDataset*>("ALUMNOS");
  ASSERT_NE(alumnos, nullptr);
  ASSERT_TRUE(alumnos->locate("EXPED", "101"));

  QString nombre;
  bool buscarActivo = true, soloLectura = false;
  QTimer::singleShot(0, [&] {
    uitest::waitFor([&] {
      auto* f = qobject_cast<TEvaluacionAlumno*>(QApplication::activeModalWidget());
      if (!f || f->LabelNombre->text().isEmpty()) return false;
      nombre = f->LabelNombre->text();
      buscarActivo = f->BotonBuscarPorNombre->isEnabled();
      soloLectura = f->SoloLectura();
      f->reject();
      return true;
    });
  });
  ficha->findChild<QPushButton*>("BotonEvaluaciones")->click();
  EXPECT_EQ(nombre, "BRAVO CASTRO, LUIS");
  EXPECT_FALSE(buscarActivo);
  EXPECT_TRUE(soloLectura);
  EXPECT_EQ(p.ExpedActual, "");
}

TEST_F(EvaluacionAlumnoTest, ARecordNumberWithNoPupilSaysSoAndLeavesTheSearchesOff) {
  p.ExpedActual = "999";
  auto f = formtest::mostrar(new TEvaluacionAlumno(p));
  ASSERT_TRUE(uitest::waitFor([&] { return !messages().isEmpty(); }));
  EXPECT_EQ(messages(), QStringList("Alumno no encontrado"));
  EXPECT_FALSE(f->BotonBuscarPorNombre->isEnabled());
  EXPECT_FALSE(f->wwDBEvaluacionCombo->isVisible());
  EXPECT_FALSE(f->wwNotasDBGrid->isVisible());
  EXPECT_TRUE(rows("ALUMOBS").isEmpty());
}

// The demo school's first evaluation, on a pupil with a failed grade: looked at by eye.
TEST(EvaluacionAlumnoDemo, PictureOfAPupilWithFailedGrades) {
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::kProgramaConstruido;
  const auto demo = tavtest::instalarDemo(raiz, opciones);
  tav::common::ContextoPrincipal p(raiz);
  tavtest::ServiciosGrabados::en(p);
  tav::ui::MessageSink sink;
  p.PathDatos = demo.carpetaDatos;
  p.PathTerminal = raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
  p.PathFotos = demo.carpetaDatos + QStringLiteral("/Fotos");
  p.MostrarFotos = true;
  p.ApuntarBases();

  // A pupil with a failed first-evaluation grade, one with a pending subject too when there is.
  std::unique_ptr<TableDataset> notas(
      TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMNOT", "EXPED", {.readOnly = true}));
  std::unique_ptr<TableDataset> pendientes(
      TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMNOTP", "EXPED", {.readOnly = true}));
  QStringList conPendientes;
  pendientes->forEachRow([&] {
    conPendientes << pendientes->field("EXPED")->asString().trimmed();
    return true;
  });
  QString exped;
  notas->forEachRow([&] {
    if (notas->field("NOT1")->asString().trimmed() != "I") return true;
    const QString e = notas->field("EXPED")->asString().trimmed();
    if (exped.isEmpty() || conPendientes.contains(e)) exped = e;
    return !conPendientes.contains(e);
  });
  ASSERT_FALSE(exped.isEmpty());
  p.ExpedActual = exped;
  auto f = std::make_unique<TEvaluacionAlumno>(p);
  f->show();
  f->activateWindow();
  ASSERT_TRUE(uitest::waitFor([&] { return !f->LabelNombre->text().isEmpty(); }));
  ASSERT_GT(f->wwDBEvaluacionCombo->count(), 0);
  f->wwDBEvaluacionCombo->setCurrentIndex(0);
  EXPECT_TRUE(f->wwNotasDBGrid->isVisible());
  int roja = -1;
  auto* m = f->wwNotasDBGrid->model();
  for (int r = 0; r < m->rowCount() && roja < 0; ++r)
    if (m->data(m->index(r, 1), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red)) roja = r;
  ASSERT_GE(roja, 0);
  // The failed subject in sight, its name the cell highlighted.
  f->wwNotasDBGrid->setCurrentIndex(m->index(roja, 0));
  static_cast<QAbstractItemView*>(f->wwNotasDBGrid)->scrollTo(m->index(roja, 0));
  QApplication::processEvents();
  uitest::saveScreenshot(f.get(), QStringLiteral("evaluacion-alumno-demo"));
}

}  // namespace
