// The evaluations form: keys of evaluations and of their dates per course, dates following a
// renamed or deleted evaluation, the level box, the warning when it closes, read-only access and
// printing, on a temporary data folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "FormTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "report/Page.h"
#include "setup/Setup.h"
#include "setup/TEvaluacionesForm.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::setup;

namespace {

using tav::data::DatasetState;
using tav::data::TableDataset;
using tav::ui::NavButton;
using Valores = formtest::Fila;

// Built with displayText because the text has raw \r\n breaks; the closing test compares it whole
// with what messages() returns.
const QString kAviso = tav::ui::displayText(
    "¡ATENCIÓN!\r\nAlguno de los Niveles no tiene definida una Evaluación FINAL "
    "ORDINARIA\r\nAlgunos procesos "
    "fallarán si no subsana el problema");

// Each test starts with two levels, ESO with courses 1 to 4 and PRI with 1 and 2, and with no
// evaluations or dates. Tests add rows with evaluacion() before abre() makes the form. Results are
// then read in two ways: evaluaciones() and fechas() go to the stored tables, while vistas() shows
// what the form's own datasets list under their current filters.
class Evaluaciones : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    copiarPlantillas();
    for (const char* t : {"EVALUACI", "EVALDATE", "NIVELES", "NIVCUR", "CENTRO"}) create(t);
    for (const char* n : {"ESO", "PRI"}) fila("NIVELES", {{"NIVELES", n}});
    // The courses are added out of order, so the ascending lists expected in CursosNivel cannot
    // come from the order of the rows.
    for (const char* c : {"3", "1", "4", "2"}) fila("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}});
    for (const char* c : {"2", "1"}) fila("NIVCUR", {{"NIVEL", "PRI"}, {"CURSO", c}});
    fila("CENTRO", {{"NOMBRE", "IES LAS NORIAS"}});
  }

  void fila(const char* tabla, Valores valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }

  // An evaluation and its dates as the form saves them.
  void evaluacion(const QString& nivel, const QString& clave, const QString& tipo,
                  const QStringList& cursos = {}) {
    // The level is padded to five characters before the code is added: ESO and 1F give "ESO  1F".
    // Both EVALUACI.NIVELCLAVE and EVALDATE.NIVEVAL hold this key, which is what ties the dates to
    // their evaluation.
    const QString nc = nivel.leftJustified(5, ' ') + clave;
    fila("EVALUACI", {{"NIVEL", nivel},
                      {"CLAVE", clave},
                      {"DESCRIPCIO", "EVALUACION " + clave},
                      {"TIPO", tipo},
                      {"NIVELCLAVE", nc}});
    // The course key pads the evaluation key to eight characters and adds the course, so code 1
    // with course 2 gives "ESO  1  2" and code 1F gives "ESO  1F 2". The two flags set here read
    // back as S and N in fechas().
    for (const QString& c : cursos)
      fila("EVALDATE", {{"CURSO", c},
                        {"FECHA", QDate(2026, 3, 20)},
                        {"ABRENOTA", true},
                        {"ABRERECUP", false},
                        {"NIVEVAL", nc},
                        {"NIVEVALCUR", nc.leftJustified(8, ' ') + c}});
  }

  // Reads the table through a read-only dataset of its own, so a test sees what was saved and not
  // the form's filters or cursor. Each row becomes one string with its fields joined by a bar.
  QStringList filas(const char* tabla, const QStringList& campos) const {
    TableDataset t(&p.Bases);
    t.setDatabaseName(tav::data::kTavDatos);
    t.setTableName(QString::fromLatin1(tabla));
    t.setReadOnly(true);
    t.open();
    QStringList r;
    t.forEachRow([&] {
      QStringList v;
      for (const QString& c : campos) {
        const tav::data::Field* f = t.field(c);
        v << f->asString();  // blank: empty
      }
      r << v.join('|');
      return true;
    });
    // Sorting makes the result independent of the record order. Expected lists must therefore be
    // written in text order, for example "ESO  1F" before "ESO  2", and every ESO row before the
    // PRI ones.
    r.sort();
    return r;
  }
  QStringList evaluaciones() const {
    return filas("EVALUACI", {"NIVEL", "CLAVE", "TIPO", "NIVELCLAVE", "DESCRIPCIO"});
  }
  QStringList fechas() const {
    return filas("EVALDATE", {"NIVEVAL", "NIVEVALCUR", "CURSO", "ABRENOTA", "ABRERECUP"});
  }

  // Walks the dataset the form itself uses, so the chosen level or evaluation decides which rows
  // appear. The order is left as found, unlike in filas(), so a test also checks the order shown.
  static QStringList vistas(TableDataset* ds, const char* campo) {
    QStringList r;
    ds->forEachRow([&] {
      r << ds->field(campo)->asString().trimmed();
      return true;
    });
    return r;
  }

  // The form, as the main window opens it; the warning of its closing is the test's to check.
  std::unique_ptr<TEvaluacionesForm> abre() {
    auto f = std::make_unique<TEvaluacionesForm>(p);
    // The form is not shown here, so its activation is called directly. Tests that need a visible
    // window or the focus call show() themselves.
    f->FormActivate();
    return f;
  }
};

TEST_F(Evaluaciones, LooksAsDescribed) {
  evaluacion("ESO", "1", "", {"1", "2"});
  evaluacion("ESO", "F", "O", {"1"});
  auto f = abre();
  EXPECT_EQ(f->windowTitle(), "Definición de Evaluaciones");
  QStringList titulos;
  for (const auto& c : f->Rejilla->columns()) titulos << c.title;
  EXPECT_EQ(titulos, QStringList({"Clave", "Descripción", "Tipo"}));
  QStringList tipos;
  // Each pick list entry is a pair: the text the user sees, then the value the field stores.
  // "Ordinaria Final" is thus saved as O and "Ordinaria Fin Ciclo" as OFC.
  for (const auto& [mostrado, guardado] : f->Rejilla->columns().at(2).pickList)
    tipos << mostrado + "=" + guardado;
  EXPECT_EQ(tipos, QStringList({"Ordinaria Final=O", "Extraordinaria Final =E",
                                "normal=", "Ordinaria Fin Ciclo=OFC", "Extraord. Fin Ciclo=EFC"}));
  titulos.clear();
  for (const auto& c : f->RejillaFechas->columns()) titulos << c.title;
  EXPECT_EQ(titulos, QStringList({"Curso", "Fecha", "Abierto Notas", "Abierto Not.Recup."}));
  for (tav::ui::DbNavigator* n : {f->Navegador, f->NavegadorFechas})
    EXPECT_EQ(n->buttons(), NavButton::Prior | NavButton::Next | NavButton::Insert |
                                NavButton::Delete | NavButton::Post | NavButton::Cancel);
  QStringList avisos;
  // The hints are looked up by text among all child labels, so their order and place in the window
  // do not matter.
  for (QLabel* l : f->findChildren<QLabel*>()) avisos << l->text();
  for (const char* t :
       {"Recuerde Abrir Notas de la Evaluación Actual, y Notas Recuperación de la Evaluación "
        "Anterior, para poder "
        "incluir  Calificaciones a los Alumnos.",
        "Una de las evaluaciones de cada Nivel debe ser 'Final Ordinaria'",
        "Para cada Nivel-Evaluación-Curso indique la fecha de realización de la misma",
        "Seleccione el Nivel Educativo y establezca las evaluaciones que correspondan indicando su "
        "tipo "})
    EXPECT_TRUE(avisos.contains(QString::fromUtf8(t))) << t;
  EXPECT_EQ(f->BotonCancelar->text(), "&Cerrar");
  EXPECT_EQ(f->BotonAyuda->text(), "&Ayuda");
  EXPECT_EQ(f->BotonSalir->toolTip(), "salir");
  ASSERT_NE(f->BotonImprimir, nullptr);

  // Nothing has been chosen yet: the form starts on the first level by code and on its first
  // evaluation. The dates are therefore courses 1 and 2 of evaluation 1, and not the single course
  // of F.
  EXPECT_EQ(f->Nivel(), "ESO");
  EXPECT_EQ(vistas(f->Evaluaciones, "CLAVE"), QStringList({"1", "F"}));
  EXPECT_EQ(vistas(f->Fechas, "CURSO"), QStringList({"1", "2"}));
  f->EntrarRejillaFechas();
  f->show();
  uitest::waitFor([&] { return f->isVisible(); });
  uitest::saveScreenshot(f.get(), "TEvaluacionesForm");
}

TEST_F(Evaluaciones, WithoutLevelsItSaysSoAndClosesAtOnce) {
  // Creating the table again replaces the one filled in SetUp, which leaves no levels at all.
  create("NIVELES");
  QWidget principal;
  QObject vivo;
  // If the form stays open as a modal dialog, the test would wait in it for ever; after five
  // seconds this rejects the dialog and records a failure. The timer is bound to vivo, so when the
  // test ends sooner the call is dropped and never touches locals that are gone.
  QTimer::singleShot(5000, &vivo, [&] {
    if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
    ADD_FAILURE() << "the form stayed open";
  });
  // AbrirFormulario finds the form by its class name, so the forms have to be registered first.
  registrarFormularios(p.Formularios);
  // The call still returns true although the form gives up; what tells the two outcomes apart is
  // the message and the lack of a form left under principal.
  EXPECT_TRUE(p.AbrirFormulario("TEvaluacionesForm", &principal, AccesoTotal));
  EXPECT_EQ(
      messages(),
      QStringList({tav::ui::displayText(
          "ERROR: No es posible establecer Evaluaciones\n\rsi no se han definido Niveles!")}));
  EXPECT_TRUE(principal.findChildren<TEvaluacionesForm*>().isEmpty());
}

TEST_F(Evaluaciones, ANewEvaluationTakesTheLevelChosenAndItsKey) {
  evaluacion("ESO", "1", "O");
  auto f = abre();
  // Choosing the other level refilters the evaluations at once: the only stored one belongs to
  // ESO, so the list for PRI is empty.
  f->ComboNivel->setCurrentIndex(f->ComboNivel->findText("PRI"));
  EXPECT_EQ(f->Nivel(), "PRI");
  EXPECT_TRUE(vistas(f->Evaluaciones, "CLAVE").isEmpty());
  f->Evaluaciones->append();
  // Lower case is typed on purpose: "1f" and "final" must be stored as 1F and FINAL. NIVEL and
  // NIVELCLAVE are not set by the test, so the form has to supply PRI and "PRI  1F" from the level
  // box and the code.
  f->Evaluaciones->field("CLAVE")->setValue("1f");
  f->Evaluaciones->field("DESCRIPCIO")->setValue("final");
  f->Evaluaciones->field("TIPO")->setValue("O");
  f->GuardarClick();
  EXPECT_EQ(evaluaciones(), QStringList({"ESO|1|O|ESO  1|EVALUACION 1", "PRI|1F|O|PRI  1F|FINAL"}));
  EXPECT_EQ(vistas(f->Evaluaciones, "CLAVE"), QStringList({"1F"}));
}

// Every case opens a new form over the same three stored evaluations. The refusal is expected from
// setValue itself, as a ValidationError, before any attempt to post the row.
TEST_F(Evaluaciones, ACodeIsRefusedOnlyTwiceInOneLevel) {
  evaluacion("ESO", "1", "");
  evaluacion("PRI", "1F", "O");
  evaluacion("PRI", "2", "");
  struct Caso {
    const char* nivel;
    const char* clave;
    bool refusada;
  } casos[] = {
      {"ESO", "1", true},  {"ESO", "1F", false},  // in PRI only
      {"ESO", "2", false}, {"PRI", "1", false},   // "1F" starts with it, but is another code
      {"PRI", "1f", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nivel) + " " + c.clave);
    auto f = abre();
    f->ComboNivel->setCurrentIndex(f->ComboNivel->findText(c.nivel));
    f->Evaluaciones->append();
    try {
      f->Evaluaciones->field("CLAVE")->setValue(c.clave);
      // Reached only when setValue did not throw, so a duplicate that slips through fails here; a
      // wrong refusal fails in the handler instead.
      EXPECT_FALSE(c.refusada);
    } catch (const tav::data::ValidationError& e) {
      EXPECT_TRUE(c.refusada);
      EXPECT_EQ(e.message(), "YA EXISTE OTRA EVALUACIÓN DEL MISMO NIVEL CON IGUAL CLAVE");
    }
    // Needed after both outcomes: the appended row is still pending, and if it were saved the next
    // case would start from other data.
    f->Evaluaciones->cancel();
  }
}

TEST_F(Evaluaciones, DatesOfAnEvaluationPerCourse) {
  evaluacion("ESO", "1", "");
  evaluacion("ESO", "2", "O");
  auto f = abre();
  // Entering the dates grid loads the courses of the current level into CursosNivel and offers the
  // same list in the course column. The handler is called directly, so no focus is needed. The
  // stored order 3, 1, 4, 2 comes out as 1 to 4.
  f->EntrarRejillaFechas();
  EXPECT_EQ(f->CursosNivel, QStringList({"1", "2", "3", "4"}));
  QStringList ofrecidos;
  for (const auto& p : f->RejillaFechas->columns().at(0).pickList) ofrecidos << p.second;
  EXPECT_EQ(ofrecidos, f->CursosNivel);

  ASSERT_TRUE(f->Evaluaciones->locate("CLAVE", "2"));
  // Only the course, the date and one flag are typed. The form has to add the keys from the
  // current evaluation: "ESO  2" for the evaluation and "ESO  2  3" once course 3 is included.
  f->Fechas->append();
  f->Fechas->field("CURSO")->setValue("3");
  f->Fechas->field("FECHA")->setValue(QDate(2026, 6, 19));
  f->Fechas->field("ABRENOTA")->setValue(true);
  f->NavegadorFechas->click(NavButton::Post);
  EXPECT_EQ(fechas(), QStringList({"ESO  2|ESO  2  3|3|S|N"}));  // the recovery flag saved as false
  EXPECT_EQ(filas("EVALDATE", {"FECHA"}), QStringList({"19/06/2026"}));
  // The dates grid follows the evaluation.
  ASSERT_TRUE(f->Evaluaciones->locate("CLAVE", "1"));
  EXPECT_TRUE(vistas(f->Fechas, "CURSO").isEmpty());
  ASSERT_TRUE(f->Evaluaciones->locate("CLAVE", "2"));
  EXPECT_EQ(vistas(f->Fechas, "CURSO"), QStringList({"3"}));

  f->ComboNivel->setCurrentIndex(f->ComboNivel->findText("PRI"));
  // Entering the grid again after the change of level must give the courses of PRI alone, stored
  // as 2 and 1.
  f->EntrarRejillaFechas();
  EXPECT_EQ(f->CursosNivel, QStringList({"1", "2"}));
}

TEST_F(Evaluaciones, RenamingAnEvaluationTakesItsDatesAlong) {
  evaluacion("ESO", "1", "", {"1", "2"});
  evaluacion("ESO", "2", "", {"1"});
  evaluacion("PRI", "1", "", {"1"});  // same code, another level
  auto f = abre();
  ASSERT_TRUE(f->Evaluaciones->locate("CLAVE", "1"));
  f->Evaluaciones->edit();
  // Posting the new code has to rewrite both keys in each date row of this evaluation: "ESO  1"
  // becomes "ESO  1F" and "ESO  1  2" becomes "ESO  1F 2". Evaluation 2 of ESO and evaluation 1 of
  // PRI keep theirs, so matching by level or by code alone would not do.
  f->Evaluaciones->field("CLAVE")->setValue("1F");
  f->Evaluaciones->post();
  EXPECT_EQ(fechas(), QStringList({"ESO  1F|ESO  1F 1|1|S|N", "ESO  1F|ESO  1F 2|2|S|N",
                                   "ESO  2|ESO  2  1|1|S|N", "PRI  1|PRI  1  1|1|S|N"}));
  // The dates view must follow to the new key as well; still filtered by the old one, it would
  // show nothing.
  EXPECT_EQ(vistas(f->Fechas, "CURSO"), QStringList({"1", "2"}));

  // Editing something else of another evaluation, then adding one, moves nothing.
  const QStringList antes = fechas();
  ASSERT_TRUE(f->Evaluaciones->locate("CLAVE", "2"));
  f->Evaluaciones->edit();
  f->Evaluaciones->field("DESCRIPCIO")->setValue("SEGUNDA");
  f->Evaluaciones->post();
  f->Evaluaciones->append();
  f->Evaluaciones->field("CLAVE")->setValue("3");
  f->Evaluaciones->field("DESCRIPCIO")->setValue("TERCERA");
  f->Evaluaciones->post();
  EXPECT_EQ(fechas(), antes);
  // The cursor is on the evaluation just added, which has no dates yet.
  EXPECT_TRUE(vistas(f->Fechas, "CURSO").isEmpty());
}

TEST_F(Evaluaciones, ADateTypedWhileItsEvaluationIsRenamedEndsUnderTheNewCode) {
  evaluacion("ESO", "1", "", {"1"});
  auto f = abre();
  f->Evaluaciones->edit();
  f->Evaluaciones->field("CLAVE")->setValue("1F");
  // The date row is begun after the code was changed in the form but before the test has saved
  // anything. Whatever gets saved first, the new row must end under 1F and the stored row of
  // course 1 must move there too.
  f->Fechas->append();
  f->Fechas->field("CURSO")->setValue("2");
  f->GuardarClick();
  EXPECT_EQ(f->Evaluaciones->state(), DatasetState::Browse);
  EXPECT_EQ(f->Fechas->state(), DatasetState::Browse);
  EXPECT_EQ(evaluaciones(), QStringList({"ESO|1F||ESO  1F|EVALUACION 1"}));
  // The new row shows N for both flags because neither was set, while the row for course 1 keeps
  // its S and N.
  EXPECT_EQ(fechas(), QStringList({"ESO  1F|ESO  1F 1|1|S|N", "ESO  1F|ESO  1F 2|2|N|N"}));
  EXPECT_EQ(vistas(f->Fechas, "CURSO"), QStringList({"1", "2"}));

  // An existing date row being edited when the code changes: saved once, under the new code.
  f->Fechas->first();
  f->Evaluaciones->edit();
  f->Evaluaciones->field("CLAVE")->setValue("1O");
  f->Fechas->edit();
  f->Fechas->field("ABRERECUP")->setValue(true);
  // Only the dates are posted here, yet both rows must end under 1O, including course 2, which was
  // not being edited. The second flag turns to S on course 1 alone, and no copy is left under 1F.
  f->Fechas->post();
  EXPECT_EQ(fechas(), QStringList({"ESO  1O|ESO  1O 1|1|S|S", "ESO  1O|ESO  1O 2|2|N|N"}));
}

TEST_F(Evaluaciones, MovingToAnotherEvaluationSavesADateRowUnderTheOneItWasTypedFor) {
  evaluacion("ESO", "1", "");
  evaluacion("ESO", "2", "O");
  auto f = abre();
  ASSERT_TRUE(f->Evaluaciones->locate("CLAVE", "1"));
  f->Fechas->append();
  f->Fechas->field("CURSO")->setValue("4");
  // Moving the cursor saves the pending date row, and its key has to come from the evaluation
  // being left. Taken after the move it would be "ESO  2  4" instead of "ESO  1  4". No date was
  // typed, and the row is accepted without one.
  f->Evaluaciones->next();
  EXPECT_EQ(fechas(), QStringList({"ESO  1|ESO  1  4|4|N|N"}));
  EXPECT_TRUE(vistas(f->Fechas, "CURSO").isEmpty());
}

TEST_F(Evaluaciones, DeletingAnEvaluationDeletesItsDates) {
  evaluacion("ESO", "1", "", {"1", "2", "3"});
  evaluacion("ESO", "2", "O", {"1"});
  evaluacion("PRI", "1", "O", {"1"});
  auto f = abre();
  ASSERT_TRUE(f->Evaluaciones->locate("CLAVE", "1"));
  // The answer is queued before the click because the question is asked, and needs its reply,
  // while the click is being handled.
  sink->answers = {tav::ui::Button::Yes};
  f->Navegador->click(NavButton::Delete);
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages.front().icon, tav::ui::Icon::Question);
  // Enter alone would keep the evaluation.
  EXPECT_EQ(sink->messages.front().defaultButton, tav::ui::Button::No);
  EXPECT_EQ(evaluaciones(),
            QStringList({"ESO|2|O|ESO  2|EVALUACION 2", "PRI|1|O|PRI  1|EVALUACION 1"}));
  // The rows left share course 1 with a deleted one, and the PRI row also shares the code 1. The
  // deletion must therefore go by the whole key of level and code.
  EXPECT_EQ(fechas(), QStringList({"ESO  2|ESO  2  1|1|S|N", "PRI  1|PRI  1  1|1|S|N"}));
  // The cursor has moved on to evaluation 2, and the dates grid shows its only course.
  EXPECT_EQ(vistas(f->Fechas, "CURSO"), QStringList({"1"}));
}

TEST_F(Evaluaciones, ChangingTheLevelSavesWhatWasTypedUnderTheLevelItWasTypedFor) {
  auto f = abre();
  f->Evaluaciones->append();
  f->Evaluaciones->field("CLAVE")->setValue("1");
  f->Evaluaciones->field("DESCRIPCIO")->setValue("PRIMERA");
  // The row typed for ESO must be saved before the level changes. If the box's new value were used
  // for the key, the evaluation would be stored as "PRI  1".
  f->ComboNivel->setCurrentIndex(f->ComboNivel->findText("PRI"));
  EXPECT_EQ(evaluaciones(), QStringList({"ESO|1||ESO  1|PRIMERA"}));
  EXPECT_TRUE(vistas(f->Evaluaciones, "CLAVE").isEmpty());

  // One that cannot be saved keeps the level where it was typed.
  f->Evaluaciones->append();
  f->Evaluaciones->field("CLAVE")->setValue("2");
  // The description is missing, so the save fails and the change of level has to be undone. The
  // box and Nivel() must both return to PRI; if they differed, the row on screen would belong to a
  // level other than the one displayed.
  f->ComboNivel->setCurrentIndex(f->ComboNivel->findText("ESO"));
  EXPECT_EQ(messages(), QStringList({"El campo 'Descripción' debe contener un valor"}));
  EXPECT_EQ(f->ComboNivel->currentText(), "PRI");
  EXPECT_EQ(f->Nivel(), "PRI");
  // Gives up the row that cannot be saved before the form is destroyed.
  f->Evaluaciones->cancel();
}

TEST_F(Evaluaciones, LeavingTheEvaluationsGridSavesTheEvaluation) {
  auto f = abre();
  f->show();
  f->activateWindow();
  // Qt gives a widget the keyboard focus only in the active window, and activation may arrive
  // later, so each step waits for its result. Without this, the change of focus under test might
  // not happen.
  ASSERT_TRUE(uitest::waitFor([&] { return f->isActiveWindow(); }));
  f->Rejilla->setFocus();
  ASSERT_TRUE(uitest::waitFor([&] { return f->Rejilla->hasFocus(); }));
  f->Evaluaciones->append();
  f->Evaluaciones->field("CLAVE")->setValue("1");
  f->Evaluaciones->field("DESCRIPCIO")->setValue("PRIMERA");
  // This one move of the focus does two things: it saves the evaluation on leaving the first grid
  // and loads the courses on entering the second.
  f->RejillaFechas->setFocus();
  ASSERT_TRUE(uitest::waitFor([&] { return f->RejillaFechas->hasFocus(); }));
  EXPECT_EQ(f->Evaluaciones->state(), DatasetState::Browse);
  EXPECT_EQ(evaluaciones(), QStringList({"ESO|1||ESO  1|PRIMERA"}));
  EXPECT_EQ(f->CursosNivel, QStringList({"1", "2", "3", "4"}));  // entering the dates grid
}

TEST_F(Evaluaciones, ClosingWarnsWhenALevelLacksAFinalOrdinaryEvaluation) {
  struct Caso {
    const char* nombre;
    std::vector<std::pair<const char*, const char*>> evaluaciones;  // level, type
    const char* falta;
  } casos[] = {
      {"every level has one", {{"ESO", "O"}, {"ESO", ""}, {"PRI", "O"}}, ""},
      {"E and OFC only", {{"ESO", "E"}, {"ESO", "OFC"}, {"PRI", "O"}}, "ESO"},
      {"a level without evaluations", {{"ESO", "O"}}, "PRI"},
      {"none at all", {}, "ESO"},  // levels in code order
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Starts each case with an empty evaluations table, since the previous case has left its rows
    // there.
    create("EVALUACI");
    int n = 0;
    // The running number gives each evaluation a code of its own, as a level may not repeat one.
    // The first case yields ESO 1, ESO 2 and PRI 3.
    for (const auto& [nivel, tipo] : c.evaluaciones) evaluacion(nivel, QString::number(++n), tipo);
    // Only type O counts, so a level with just E and OFC is still reported. When several levels
    // lack one, the first by code is named: with no evaluations at all that is ESO, not PRI.
    EXPECT_EQ(NivelSinFinalOrdinaria(p.Bases), QString::fromLatin1(c.falta));
    sink->messages.clear();
    {
      // The inner block sets the moment of closing: no warning may appear while the form is open,
      // and the check after the block runs once the form has been destroyed.
      auto f = abre();
      EXPECT_TRUE(sink->messages.isEmpty());
    }
    EXPECT_EQ(messages(), *c.falta ? QStringList({kAviso}) : QStringList());
  }
}

TEST_F(Evaluaciones, ReadOnlyAccessRefusesEditsAndStillPrints) {
  evaluacion("ESO", "1", "O", {"1"});
  evaluacion("PRI", "1", "O", {"2"});
  auto f = abre();
  // The access level is applied after the form has opened its datasets, which are reopened as
  // read-only; the level and evaluation filters have to be in force again afterwards.
  SoloLectura(AccesoLectura, f.get());
  for (TableDataset* ds : {f->Evaluaciones, f->Fechas}) {
    EXPECT_TRUE(ds->isReadOnly());
    EXPECT_THROW(ds->edit(), std::exception);
    EXPECT_THROW(ds->append(), std::exception);
  }
  // The views survive the reopening.
  EXPECT_EQ(vistas(f->Evaluaciones, "NIVELCLAVE"), QStringList({"ESO  1"}));
  EXPECT_EQ(vistas(f->Fechas, "CURSO"), QStringList({"1"}));
  // Changing the level is not an edit, so both views must still follow it: the only date of PRI is
  // for course 2.
  f->ComboNivel->setCurrentIndex(f->ComboNivel->findText("PRI"));
  EXPECT_EQ(vistas(f->Fechas, "CURSO"), QStringList({"2"}));
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList({"EVALUAC.TLD"}));
  EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(Evaluaciones, TheTemplateListsEvaluationsAndTheirDates) {
  evaluacion("ESO", "1", "", {"1", "2"});
  evaluacion("ESO", "F", "O", {"1"});
  evaluacion("PRI", "FC", "OFC");
  // Runs the template directly, without a form, over the stored tables. PRI has an evaluation
  // without dates and must be listed all the same.
  const tav::report::Document doc = GeneraInforme(p, p.PathPrograma + "EVALUAC.TLD");
  ASSERT_GT(doc.pageCount(), 0);
  const QString texto = doc.pages.front().texts().join('\n');
  // Types must be printed as their descriptions and not as stored codes, so OFC appears as
  // "Ordinaria Fin Ciclo". The date is expected as day, month and year. Only the first page is
  // searched.
  for (const char* t : {"Definición de Evaluaciones", "Nivel: PRI", "Ordinaria Fin Ciclo",
                        "Nivel: ESO", "normal", "Ordinaria Final", "20/03/2026"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

}  // namespace
