// Levels, courses and modalities: their keys, the refusals, the cascades of a deletion, read-only
// access, the print; and the hour groups of the organisation document.
#include <QButtonGroup>
#include <QPushButton>
#include <QToolButton>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "setup/TNivelesEducativosForm.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::data::DatasetState;
using tav::data::TableDataset;
using tav::ui::Button;
using tav::ui::NavButton;

namespace {

// Drives the level, course and modality form and then reads the stored tables to see what it did.
// SetUp() creates the tables, estructura() fills them, and the tests act through the form's three
// datasets or its navigator. Those datasets are chained: moving Niveles changes which rows Cursos
// shows, and moving Cursos changes Modalidades, so a test selects the level first and the course
// next. Replies to questions are queued in sink->answers before the click that raises them, and
// sink->messages then holds what was shown. claves(), column() and rows() give the stored result
// for comparison.
class NivelesTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    copiarPlantillas();
    for (const char* t : {"CENTRO", "NIVELES", "NIVCUR", "MODAL", "ASIGCUR", "GR_HORAS"}) create(t);
    // The print test expects this name as the first text of the page.
    row("CENTRO", {{"NOMBRE", "IES Río Duero"}});
  }

  // The structure the deletion tests start from: ESO with the courses 1 and 2 (course 2 was
  // created as "3" and renamed, so it is still filed under ESO3), BACH with the course 1.
  void estructura() {
    row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "SECUNDARIA"}});
    row("NIVELES", {{"NIVELES", "BACH"}, {"DESCRIPCIO", "BACHILLERATO"}});
    row("NIVCUR", {{"CURSO", "1"}, {"NUMCUR", 1}, {"NIVEL", "ESO"}, {"NIVCURSO", "ESO1"}});
    row("NIVCUR", {{"CURSO", "2"}, {"NUMCUR", 2}, {"NIVEL", "ESO"}, {"NIVCURSO", "ESO3"}});
    row("NIVCUR", {{"CURSO", "1"}, {"NUMCUR", 1}, {"NIVEL", "BACH"}, {"NIVCURSO", "BACH1"}});
    // The third value is the key the course is stored under, not the level joined to its present
    // code. ESO 2 therefore gets ESO3 and, with option A, the modality key ESO3A.
    const char* const modalidades[][3] = {
        {"ESO", "1", "ESO1"}, {"ESO", "2", "ESO3"}, {"BACH", "1", "BACH1"}};
    for (const auto& m : modalidades)
      row("MODAL", {{"OPCION", "A"},
                    {"CODIGO", "GEN"},
                    {"MODALIDAD", "GENERAL"},
                    {"NIVEL", m[0]},
                    {"CURSO", m[1]},
                    {"NIVCUR", m[2]},
                    {"NIVCUROPC", QString(m[2]) + "A"}});
    // ESO1 appears twice, so a deletion that stopped at its first match would leave a row behind.
    // The later checks for four ASIGCUR rows count these.
    for (const char* k : {"ESO1", "ESO1", "ESO3", "BACH1"})
      row("ASIGCUR",
          {{"CODASIG", "MAT"}, {"NIV_CUR", k}, {"NIVCURASIG", QString(k) + "MAT"}, {"OPC_A", "C"}});
  }

  // Sorting frees the expected lists from the order in which the rows are stored. Duplicates are
  // kept, so comparing a list also checks how many rows carry each key.
  QStringList claves(const QString& tabla, const QString& campo) const {
    QStringList c = column(tabla, campo);
    c.sort();
    return c;
  }
};

TEST_F(NivelesTest, LooksAsDescribedAndTheNavigatorFollowsTheGridEntered) {
  estructura();
  TNivelesEducativosForm f(p);
  EXPECT_EQ(f.windowTitle(), "Niveles Educativos, Cursos y Modalidades");
  EXPECT_EQ(f.BotonOk->text(), "&Guardar");
  EXPECT_EQ(f.BotonCancelar->text(), "&Cerrar");
  EXPECT_EQ(f.BotonImprimir->toolTip(), "Imprimir");
  EXPECT_EQ(f.BotonSalir->toolTip(), "salir");
  EXPECT_EQ(f.RejillaCursos->gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            "Cursos\ndel Nivel");
  // The navigator starts on the levels, which is why the tests that delete a level can click
  // Delete without entering a grid first.
  EXPECT_EQ(f.Navegador->dataset(), f.Niveles);
  // The signal is raised directly, so the window need not be shown or focused. The course deletion
  // tests do the same, because the navigator's Delete acts on the dataset of the grid entered
  // last.
  emit f.RejillaModalidades->entered();
  EXPECT_EQ(f.Navegador->dataset(), f.Modalidades);
  emit f.RejillaCursos->entered();
  EXPECT_EQ(f.Navegador->dataset(), f.Cursos);

  // The chain follows the level and course: BACH comes first in tag order.
  EXPECT_EQ(f.Niveles->field("NIVELES")->asString().trimmed(), "BACH");
  EXPECT_EQ(f.Cursos->recordCount(), 1);
  ASSERT_TRUE(f.Niveles->findKey("ESO"));
  EXPECT_EQ(f.Cursos->recordCount(), 2);
  // The last ESO course has code 2 but key ESO3. Finding ESO3A below shows that the modalities are
  // looked up by the stored key; level plus code would give ESO2 and find nothing.
  f.Cursos->last();
  EXPECT_EQ(f.Modalidades->field("NIVCUROPC")->asString().trimmed(), "ESO3A");
  f.show();
  uitest::saveScreenshot(&f, "TNivelesEducativosForm");
}

TEST_F(NivelesTest, LevelCodesFollowTheMaskAndAreUnique) {
  row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "SECUNDARIA"}});
  TNivelesEducativosForm f(p);
  TableDataset* n = f.Niveles;

  struct Caso {
    const char* codigo;
    const char* mensaje;  // empty: accepted
  };
  // 1ESO starts with a digit and fails the mask. The lower case eso is refused as a duplicate of
  // ESO, so the code is put in capitals before it is compared, and fp-b is later found stored as
  // FP-B.
  const Caso casos[] = {
      {"1ESO", "'1ESO' no es un valor válido para el campo 'NIVELES'"},
      {"ESO", "YA EXISTE OTRO NIVEL EDUCATIVO CON IGUAL CÓDIGO"},
      {"eso", "YA EXISTE OTRO NIVEL EDUCATIVO CON IGUAL CÓDIGO"},
      {"fp-b", ""},
  };
  // One new row serves the whole list: a refused code leaves it open for the next attempt. The
  // accepted code must come last, because that is the value posted after the loop.
  n->append();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    // rechazo() gives the text of the refusal, or an empty string when the value was accepted.
    EXPECT_EQ(rechazo([&] { n->field("NIVELES")->setValue(QString::fromUtf8(c.codigo)); }),
              QString::fromUtf8(c.mensaje));
  }
  n->field("DESCRIPCIO")->setValue("formación profesional básica");
  n->post();
  EXPECT_EQ(claves("NIVELES", "NIVELES"), QStringList({"ESO", "FP-B"}));
  EXPECT_TRUE(column("NIVELES", "DESCRIPCIO").contains("FORMACIÓN PROFESIONAL BÁSICA"));

  // Typing again the code a saved row already has is refused as well.
  ASSERT_TRUE(n->findKey("ESO"));
  n->edit();
  EXPECT_EQ(rechazo([&] { n->field("NIVELES")->setValue("ESO"); }),
            "YA EXISTE OTRO NIVEL EDUCATIVO CON IGUAL CÓDIGO");
}

TEST_F(NivelesTest, CourseKeysJoinLevelAndCourseAndAreCheckedOnlyForNewCourses) {
  // ES is a prefix of ESO, so two different pairs of level and course can join into one key, which
  // the checks below depend on.
  row("NIVELES", {{"NIVELES", "ES"}, {"DESCRIPCIO", "ESPECIAL"}});
  row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "SECUNDARIA"}});
  row("NIVELES", {{"NIVELES", "BACH"}, {"DESCRIPCIO", "BACHILLERATO"}});
  TNivelesEducativosForm f(p);
  TableDataset* n = f.Niveles;
  TableDataset* c = f.Cursos;
  // The level is selected first because a new course belongs to the level Niveles stands on. The
  // result is the refusal's text, or empty once the course is saved.
  auto nuevoCurso = [&](const char* nivel, const char* curso) {
    EXPECT_TRUE(n->findKey(nivel));
    return rechazo([&] {
      c->append();
      c->field("CURSO")->setValue(QString::fromLatin1(curso));
      c->field("NUMCUR")->setValue(1);
      c->post();
    });
  };
  EXPECT_EQ(nuevoCurso("ESO", "1"), "");
  EXPECT_EQ(nuevoCurso("ESO", "1"), "ESTE CURSO YA EXISTE EN EL NIVEL SELECCIONADO");
  // The refused row is still pending, so it is dropped before the next call moves to another
  // level.
  c->cancel();
  EXPECT_EQ(nuevoCurso("BACH", "1"), "");
  // ES + O1 is the key ESO1 again.
  EXPECT_EQ(nuevoCurso("ES", "o1"), "ESTE CURSO YA EXISTE EN EL NIVEL SELECCIONADO");
  c->cancel();
  EXPECT_EQ(nuevoCurso("ES", "o2"), "");
  // ESO2 here belongs to level ES, as ES + O2, not to ESO. The list of levels on the next line
  // confirms that each of the three has one course.
  EXPECT_EQ(claves("NIVCUR", "NIVCURSO"), QStringList({"BACH1", "ESO1", "ESO2"}));
  EXPECT_EQ(claves("NIVCUR", "NIVEL"), QStringList({"BACH", "ES", "ESO"}));
  EXPECT_TRUE(column("NIVCUR", "CURSO").contains("O2"));

  // Renaming a course keeps the key its rows are filed under.
  ASSERT_TRUE(n->findKey("ESO"));
  c->first();
  c->edit();
  // ESO + 2 would be ESO2, a key that ES + O2 already holds. The post still succeeds, because a
  // course that is only renamed keeps ESO1 and its key is not checked again.
  c->field("CURSO")->setValue("2");
  c->post();
  EXPECT_EQ(claves("NIVCUR", "NIVCURSO"), QStringList({"BACH1", "ESO1", "ESO2"}));
  for (const auto& r : rows("NIVCUR"))
    if (r["NIVCURSO"] == "ESO1") {
      EXPECT_EQ(r["CURSO"], "2");
    }
}

TEST_F(NivelesTest, ModalityKeysAndOneModalityPerOptionOfACourse) {
  estructura();
  TNivelesEducativosForm f(p);
  TableDataset* n = f.Niveles;
  TableDataset* c = f.Cursos;
  TableDataset* m = f.Modalidades;
  ASSERT_TRUE(n->findKey("ESO"));
  c->first();  // ESO 1
  m->append();
  // The lower case a counts as A, and ESO 1 already has its option A from estructura().
  EXPECT_EQ(rechazo([&] { m->field("OPCION")->setValue("a"); }),
            "Esta Opción de Matrícula ya tiene asignada una modalidad");
  // K is the first letter past the range A to J.
  EXPECT_EQ(rechazo([&] { m->field("OPCION")->setValue("K"); }),
            "La Opción de Matrícula debe ser una letra de la A a la J");
  m->field("OPCION")->setValue("b");
  m->field("CODIGO")->setValue("cie");
  m->field("MODALIDAD")->setValue("ciencias");
  m->post();

  // The renamed course (code 2, key ESO3): its modalities stay under its key.
  c->last();
  // Option B was given to ESO 1 just above and is still free here, since the limit of one modality
  // per option applies to each course and not to the whole level.
  m->append();
  m->field("OPCION")->setValue("B");
  m->field("CODIGO")->setValue("HUM");
  m->field("MODALIDAD")->setValue("HUMANIDADES");
  m->post();
  // Option A from estructura() and the new B. The B of ESO 1 is not counted, although it belongs
  // to the same level.
  EXPECT_EQ(m->recordCount(), 2);

  QMap<QString, QVariantMap> porClave;
  for (const auto& r : rows("MODAL")) porClave[r["NIVCUROPC"].toString()] = r;
  ASSERT_TRUE(porClave.contains("ESO1B"));
  EXPECT_EQ(porClave["ESO1B"]["NIVEL"], "ESO");
  EXPECT_EQ(porClave["ESO1B"]["CURSO"], "1");
  EXPECT_EQ(porClave["ESO1B"]["NIVCUR"], "ESO1");
  EXPECT_EQ(porClave["ESO1B"]["MODALIDAD"], "CIENCIAS");
  ASSERT_TRUE(porClave.contains("ESO3B"));
  // CURSO takes the present code, 2, while NIVCUR and NIVCUROPC are built on the stored key: ESO3
  // and ESO3 + B. Mixing the two up would detach the modality from its course.
  EXPECT_EQ(porClave["ESO3B"]["CURSO"], "2");
  EXPECT_EQ(porClave["ESO3B"]["NIVCUR"], "ESO3");
}

TEST_F(NivelesTest, DeletingACourseRemovesItsStudyPlanRowsOnlyAfterConfirmation) {
  estructura();
  // Both passes share the same tables, so the cancelled one has to run first. After the accepted
  // one ESO 1 is gone and there would be nothing left to refuse.
  for (const bool acepta : {false, true}) {
    SCOPED_TRACE(acepta ? "OK" : "Cancel");
    TNivelesEducativosForm f(p);
    ASSERT_TRUE(f.Niveles->findKey("ESO"));
    f.Cursos->first();
    emit f.RejillaCursos->entered();
    sink->messages.clear();
    // Answers are used in the order the questions appear. Yes goes to the first question and the
    // second reply to the form's own warning, which is therefore messages[1].
    sink->answers = {Button::Yes, acepta ? Button::Ok : Button::Cancel};
    f.Navegador->click(NavButton::Delete);
    ASSERT_GE(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[1].caption, "Borrar Cursos");
    EXPECT_EQ(sink->messages[1].text,
              "Borrar un curso implica eliminar sus asignaturas\n¿Está seguro?");
    // Enter alone keeps the course and its subjects.
    EXPECT_EQ(sink->messages[1].defaultButton, Button::Cancel);
    if (!acepta) {
      ASSERT_EQ(sink->messages.size(), 3);
      EXPECT_EQ(sink->messages[2].text, "Borrado de Curso cancelado");
      EXPECT_EQ(claves("NIVCUR", "NIVCURSO"), QStringList({"BACH1", "ESO1", "ESO3"}));
      EXPECT_EQ(claves("ASIGCUR", "NIV_CUR"), QStringList({"BACH1", "ESO1", "ESO1", "ESO3"}));
    } else {
      // A completed deletion adds no message after the two questions, whereas a cancelled one adds
      // a third.
      EXPECT_EQ(sink->messages.size(), 2);
      EXPECT_EQ(claves("NIVCUR", "NIVCURSO"), QStringList({"BACH1", "ESO3"}));
      EXPECT_EQ(claves("ASIGCUR", "NIV_CUR"), QStringList({"BACH1", "ESO3"}));
      EXPECT_EQ(claves("MODAL", "NIVCUR"),
                QStringList({"BACH1", "ESO1", "ESO3"}));  // modalities stay
    }
  }
}

TEST_F(NivelesTest, DeletingACourseOrALevelWithPupilsSaysHowManyAreEnrolled) {
  estructura();
  // SetUp() does not create this table. The other deletion tests run without it and expect a
  // warning with no line about pupils.
  create("ALUMNOS");
  // Two pupils match ESO and course 1, and three match ESO, so the two warnings below must show 2
  // and 3. The BACH pupil, also in a course 1, would raise the first count to 3 if the level were
  // ignored.
  for (const auto& [nivel, curso] : {std::pair{"ESO", "1"}, std::pair{"ESO", "1"},
                                     std::pair{"ESO", "2"}, std::pair{"BACH", "1"}})
    row("ALUMNOS", {{"NIVEL", nivel}, {"CURSO", curso}});
  TNivelesEducativosForm f(p);
  ASSERT_TRUE(f.Niveles->findKey("ESO"));
  f.Cursos->first();
  emit f.RejillaCursos->entered();
  sink->messages.clear();
  sink->answers = {Button::Yes, Button::Cancel};
  f.Navegador->click(NavButton::Delete);
  ASSERT_GE(sink->messages.size(), 2);
  EXPECT_EQ(sink->messages[1].text,
            "Borrar un curso implica eliminar sus asignaturas\nHay 2 alumno(s) matriculado(s) en "
            "él.\n¿Está seguro?");
  // Without going back to the levels grid, the second Delete would act on the course again.
  emit f.RejillaNiveles->entered();
  sink->messages.clear();
  sink->answers = {Button::Yes, Button::Cancel};
  f.Navegador->click(NavButton::Delete);
  ASSERT_GE(sink->messages.size(), 2);
  EXPECT_EQ(sink->messages[1].text,
            "Borrar un Nivel implica eliminar sus Cursos, Modalidades y Asignaturas\nHay 3 "
            "alumno(s) matriculado(s) en él.\n¿Está seguro?");
  EXPECT_EQ(claves("NIVCUR", "NIVCURSO"), QStringList({"BACH1", "ESO1", "ESO3"}));
}

// Course 2 of ESO was created as "3": its study plan is filed under ESO3, and rows made since under
// the key of its current code, ESO2. Deleting it takes both, as deleting the level does.
TEST_F(NivelesTest, DeletingARenamedCourseRemovesItsStudyPlanUnderBothKeys) {
  estructura();
  // This makes five study plan rows: two under ESO1 and one each under ESO3, ESO2 and BACH1.
  // Deleting the renamed course must take ESO3 and ESO2 and leave three.
  row("ASIGCUR", {{"CODASIG", "LEN"}, {"NIV_CUR", "ESO2"}, {"NIVCURASIG", "ESO2LEN"}});
  TNivelesEducativosForm f(p);
  ASSERT_TRUE(f.Niveles->findKey("ESO"));
  f.Cursos->last();
  // Makes sure the cursor is on the renamed course before anything is deleted; on course 1 the
  // final lists would say nothing about the two keys.
  ASSERT_EQ(f.Cursos->field("NIVCURSO")->asString().trimmed(), "ESO3");
  emit f.RejillaCursos->entered();
  sink->answers = {Button::Yes, Button::Ok};
  f.Navegador->click(NavButton::Delete);
  EXPECT_EQ(claves("NIVCUR", "NIVCURSO"), QStringList({"BACH1", "ESO1"}));
  EXPECT_EQ(claves("ASIGCUR", "NIV_CUR"), QStringList({"BACH1", "ESO1", "ESO1"}));
}

TEST_F(NivelesTest, DeletingALevelRemovesItsCoursesModalitiesAndStudyPlanOnlyAfterConfirmation) {
  estructura();
  for (const bool acepta : {false, true}) {
    SCOPED_TRACE(acepta ? "OK" : "Cancel");
    TNivelesEducativosForm f(p);
    ASSERT_TRUE(f.Niveles->findKey("ESO"));
    sink->messages.clear();
    sink->answers = {Button::Yes, acepta ? Button::Ok : Button::Cancel};
    f.Navegador->click(NavButton::Delete);
    ASSERT_GE(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[1].caption, "Borrar Nivel");
    EXPECT_EQ(
        sink->messages[1].text,
        "Borrar un Nivel implica eliminar sus Cursos, Modalidades y Asignaturas\n¿Está seguro?");
    if (!acepta) {
      EXPECT_EQ(sink->messages.last().text, "Borrado de Nivel cancelado");
      EXPECT_EQ(claves("NIVELES", "NIVELES"), QStringList({"BACH", "ESO"}));
      EXPECT_EQ(rows("NIVCUR").size(), 3);
      EXPECT_EQ(rows("MODAL").size(), 3);
      EXPECT_EQ(rows("ASIGCUR").size(), 4);
    } else {
      EXPECT_EQ(sink->messages.size(), 2);
      EXPECT_EQ(claves("NIVELES", "NIVELES"), QStringList({"BACH"}));
      EXPECT_EQ(claves("NIVCUR", "NIVCURSO"), QStringList({"BACH1"}));
      EXPECT_EQ(claves("MODAL", "NIVCUR"), QStringList({"BACH1"}));
      // The renamed course's rows (filed under ESO3) went with it.
      EXPECT_EQ(claves("ASIGCUR", "NIV_CUR"), QStringList({"BACH1"}));
      // With ESO gone the level cursor falls on BACH, and the course view has to follow it instead
      // of still showing deleted rows.
      EXPECT_EQ(f.Cursos->field("NIVCURSO")->asString().trimmed(), "BACH1");
    }
  }
}

TEST_F(NivelesTest, ALevelWhoseStudyPlanCannotBeWrittenIsNotDeletedAtAll) {
  estructura();
  TNivelesEducativosForm f(p);
  ASSERT_TRUE(f.Niveles->findKey("ESO"));
  // The study plan held by someone else alone: nothing may go, not even the modalities.
  TableDataset otro(&p.Bases);
  otro.setDatabaseName("TavDatos");
  otro.setTableName("ASIGCUR");
  // The exclusive opening keeps the form from writing ASIGCUR. The row counts below then show
  // whether courses or modalities were removed before the form found that out.
  otro.setExclusive(true);
  otro.open();
  sink->answers = {Button::Yes, Button::Ok};
  f.Navegador->click(NavButton::Delete);
  // Released before the checks, since rows() has to read this same table.
  otro.close();
  EXPECT_EQ(sink->messages.last().icon, tav::ui::Icon::Error);
  EXPECT_EQ(claves("NIVELES", "NIVELES"), QStringList({"BACH", "ESO"}));
  EXPECT_EQ(rows("NIVCUR").size(), 3);
  EXPECT_EQ(rows("MODAL").size(), 3);
  EXPECT_EQ(rows("ASIGCUR").size(), 4);
}

TEST_F(NivelesTest, ReadOnlyAccessRefusesEveryChangeButStillPrints) {
  estructura();
  TNivelesEducativosForm f(p);
  // Access is restricted after the form has been built, so its datasets must turn read-only while
  // already in use.
  SoloLectura(AccesoLectura, &f);
  for (TableDataset* ds : {f.Niveles, f.Cursos, f.Modalidades}) {
    EXPECT_TRUE(ds->isReadOnly());
    EXPECT_EQ(rechazo([&] { ds->edit(); }),
              "Sólo tiene permiso de consulta: estos datos no se pueden modificar");
  }
  ASSERT_TRUE(f.Niveles->findKey("ESO"));
  EXPECT_EQ(f.Cursos->recordCount(), 2);  // the chain still follows the level
  // Consent is queued in case a question is asked, so the rows that remain are not merely the
  // result of a missing answer.
  sink->answers = {Button::Yes, Button::Ok};
  f.Navegador->click(NavButton::Delete);
  EXPECT_EQ(rows("NIVELES").size(), 2);
  EXPECT_EQ(rows("ASIGCUR").size(), 4);
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList({"NIVELES.TLD"}));
}

TEST_F(NivelesTest, GuardarPostsThePendingRowsAndClosesAModalFormCerrarAsksFirst) {
  estructura();
  {
    TNivelesEducativosForm f(p);
    f.setModal(true);
    f.show();
    ASSERT_TRUE(f.Niveles->findKey("BACH"));
    f.Niveles->edit();
    f.Niveles->field("DESCRIPCIO")->setValue("bachillerato lomloe");
    // A level being edited and a new course are now pending together, and the single click on
    // Guardar has to save both. The course key is worked out on saving: BACH + 2 gives BACH2.
    f.Cursos->append();
    f.Cursos->field("CURSO")->setValue("2");
    f.BotonOk->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  EXPECT_TRUE(column("NIVELES", "DESCRIPCIO").contains("BACHILLERATO LOMLOE"));
  EXPECT_TRUE(column("NIVCUR", "NIVCURSO").contains("BACH2"));
  // "Cerrar" with a level being typed asks; "No" throws it away, "Sí" saves it.
  for (const Button respuesta : {Button::No, Button::Yes}) {
    TNivelesEducativosForm f(p);
    f.show();
    // The pass answering No comes first and leaves no FP behind. In the opposite order, typing FP
    // again would be refused as a duplicate code.
    f.Niveles->append();
    f.Niveles->field("NIVELES")->setValue("FP");
    f.Niveles->field("DESCRIPCIO")->setValue("FORMACION PROFESIONAL");
    sink->messages.clear();
    sink->answers = {respuesta};
    f.BotonCancelar->click();
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(sink->messages.size(), 1) << sink->messages.last().text.toStdString();
    EXPECT_EQ(sink->messages[0].text, "¿Desea guardar los cambios?");
    EXPECT_EQ(column("NIVELES", "NIVELES").contains("FP"), respuesta == Button::Yes);
  }
}



TEST_F(NivelesTest, ThePrintListsEachLevelWithItsCoursesAndModalities) {
  estructura();
  row("MODAL", {{"OPCION", "B"},
                {"CODIGO", "CIE"},
                {"MODALIDAD", "CIENCIAS Y TECNOLOGÍA"},
                {"SUBMODAL", "SALUD"},
                {"NIVEL", "BACH"},
                {"CURSO", "1"},
                {"NIVCUR", "BACH1"},
                {"NIVCUROPC", "BACH1B"}});
  // The report is built from the stored tables and the template, so no form is opened here.
  const auto doc = GeneraInforme(p, p.PathPrograma + "NIVELES.TLD");
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/NIVELES.TLD.png");
  const QString texto = informetest::textoPdf(doc);
  // The texts must be found in this order. BACH precedes ESO although it was stored after it.
  // Under ESO, 1 1 2 2 are the code and order number of its two courses, followed by a modality
  // line for each; the renamed course prints as 2, its code, and not as the 3 of its key.
  EXPECT_TRUE(informetest::enOrden(texto, {"IES Río Duero",
                                           "Fecha: " + QDate::currentDate().toString("dd/MM/yyyy"),
                                           "Niveles Educativos, Cursos y Modalidades",
                                           "Nivel: BACH - BACHILLERATO",
                                           "Curso",
                                           "Nº de orden",
                                           "1",
                                           "Opción",
                                           "Código",
                                           "Modalidad / Familia",
                                           "Opción / Subfamilia / Itinerario",
                                           "1",
                                           "A",
                                           "GEN",
                                           "GENERAL",
                                           "1",
                                           "B",
                                           "CIE",
                                           "CIENCIAS Y TECNOLOGÍA",
                                           "SALUD",
                                           "Nivel: ESO - SECUNDARIA",
                                           "1",
                                           "1",
                                           "2",
                                           "2",
                                           "1",
                                           "A",
                                           "GEN",
                                           "2",
                                           "A",
                                           "GEN",
                                           "Página 1 de 1"}));
}

// ---- the hour groups ----

}  // namespace
