// The study plan per course: choosing a course and its order, the row checks and keys, moving
// rows, read-only access, the print, and copying a study plan between options and courses.
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "setup/PlanEstudios.h"
#include "setup/TAsignatCursosForm.h"
#include "setup/TCopiarPlanesEstudiosForm.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::data::TableDataset;
using tav::ui::Button;

namespace {

// Checks the study plan form, the copy dialog and the copy routine, mostly by the rows they leave
// in ASIGCUR. The fixture fills two levels, three courses and five named subjects; tests add plan
// rows with asignatura, open a form and pick a course with elegir. They then press buttons or edit
// the form's Plan dataset directly, and read the stored rows back as short texts with plan and
// fila. Rows have to be seeded before the course is chosen, because that choice loads them and may
// number them. Refusals are caught with rechazo, and messages gather in sink.
class PlanEstudios : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    // This override replaces the base set-up, so it is called explicitly before the templates are
    // copied and the tables created.
    Instalacion::SetUp();
    copiarPlantillas();
    for (const char* t : {"CENTRO", "NIVELES", "NIVCUR", "ASIGNOM", "AREAS", "DPTOS", "ASIGCUR"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES Río Duero"}});
    row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "SECUNDARIA"}});
    row("NIVELES", {{"NIVELES", "BACH"}, {"DESCRIPCIO", "BACHILLERATO"}});
    // Course 2 is stored before course 1, and ESO before BACH, so the sorted boxes cannot owe
    // their order to the table.
    for (const char* c : {"2", "1"})
      row("NIVCUR", {{"CURSO", c}, {"NIVEL", "ESO"}, {"NIVCURSO", QString("ESO") + c}});
    row("NIVCUR", {{"CURSO", "1"}, {"NIVEL", "BACH"}, {"NIVCURSO", "BACH1"}});
    // Only the first element names its type: the list's type is deduced from it, and the plain
    // braces after it are converted to that type.
    for (const auto& [cod, nombre] : {std::pair{"MAT", "MATEMÁTICAS"},
                                      {"LEN", "LENGUA"},
                                      {"ING", "INGLÉS"},
                                      {"FRA", "FRANCÉS"},
                                      {"MUS", "MÚSICA"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}, {"TIPO", "L"}});
  }

  // Writes straight to the table, past the form's checks, so a test can seed what the form would
  // refuse. The order is a QVariant so that it can be null as well as 0.
  void asignatura(const char* nivcur, const char* cod, QVariant orden, const char* a = "C",
                  const char* b = "", double horas = 3) {
    const QString k = QString::fromLatin1(nivcur);
    // Splits the course key for the two levels of the fixture only: "BACH1" gives BACH and 1, and
    // any other key is taken as ESO plus the rest.
    const QString nivel = k.startsWith("BACH") ? "BACH" : "ESO";
    row("ASIGCUR", {{"CODASIG", cod},
                    {"NIV_CUR", k},
                    {"NIVCURASIG", k + cod},
                    {"COD_NIVEL", nivel},
                    {"ID_CURSO", k.mid(nivel.size())},
                    {"ORDEN", orden},
                    {"OPC_A", a},
                    {"OPC_B", b},
                    {"HORAS", horas},
                    {"GRUPOS", 2},
                    {"COD_DPTO", "CIE"},
                    {"PUNTUA", true}});
  }

  // Rows of a course as "CODE:ORDER" in stored order.
  QStringList plan(const QString& nivcur) const {
    // A null order prints as nothing, so "MAT:" means no order while "MAT:0" means a stored zero.
    QStringList out;
    for (const auto& r : rows("ASIGCUR"))
      if (r["NIV_CUR"] == nivcur) out << r["CODASIG"].toString() + ":" + r["ORDEN"].toString();
    return out;
  }
  QVariantMap fila(const QString& nivcurasig) const {
    for (const auto& r : rows("ASIGCUR"))
      if (r["NIVCURASIG"] == nivcurasig) return r;
    // An empty map tells the caller that no row has this key.
    return {};
  }

  // The level goes first, because choosing it is what fills the course box.
  static void elegir(TAsignatCursosForm& f, const char* nivel, const char* curso) {
    f.NivelBox->setCurrentText(QString::fromLatin1(nivel));
    f.CursoBox->setCurrentText(QString::fromLatin1(curso));
  }
};

TEST_F(PlanEstudios, BoxesListLevelsAndCoursesAndTheWorkingControlsWaitForBoth) {
  TAsignatCursosForm f(p);
  EXPECT_EQ(f.windowTitle(), "Asignaturas por Niveles y Cursos");
  QStringList niveles;
  for (int i = 0; i < f.NivelBox->count(); ++i) niveles << f.NivelBox->itemText(i);
  EXPECT_EQ(niveles, QStringList({"BACH", "ESO"}));
  // The form is not shown in this test, so isVisible would be false for every control; isVisibleTo
  // asks whether it would appear together with the form.
  EXPECT_FALSE(f.Rejilla->isVisibleTo(&f));
  EXPECT_FALSE(f.BotonGuardar->isVisibleTo(&f));
  f.NivelBox->setCurrentText("ESO");
  QStringList cursos;
  for (int i = 0; i < f.CursoBox->count(); ++i) cursos << f.CursoBox->itemText(i);
  EXPECT_EQ(cursos, QStringList({"1", "2"}));
  // A level alone is not enough, and waiting for the course is not treated as an error: no message
  // appears.
  EXPECT_FALSE(f.Rejilla->isVisibleTo(&f));
  EXPECT_TRUE(sink->messages.isEmpty());
  f.CursoBox->setCurrentText("1");
  EXPECT_EQ(f.ClaveCurso(), "ESO1");
  for (QWidget* w : std::initializer_list<QWidget*>{f.Rejilla, f.Navegador, f.BotonSubir,
                                                    f.BotonBajar, f.BotonModalidades, f.BotonAreas,
                                                    f.BotonCopiar, f.BotonGuardar})
    EXPECT_TRUE(w->isVisibleTo(&f)) << w->objectName().toStdString();
  EXPECT_EQ(f.BotonSubir->toolTip(), "Desplaza la asignatura actual hacia arriba");
  EXPECT_EQ(f.BotonBajar->toolTip(), "Desplaza la asignatura actual hacia abajo");
  // BACH also has a course 1, yet the controls hide again: a new level calls for a new choice of
  // course.
  f.NivelBox->setCurrentText("BACH");
  EXPECT_FALSE(f.Rejilla->isVisibleTo(&f));
}

// A hidden widget normally gives up its space in a layout, so showing the grid and buttons could
// push the others about. The test measures the permanent controls before and after.
TEST_F(PlanEstudios, ControlsThatWaitForACourseLeaveTheOthersInTheirPlaces) {
  TAsignatCursosForm f(p);
  f.show();
  ASSERT_TRUE(uitest::waitFor([&] { return f.isVisible(); }));
  auto lugares = [&] {
    // Layouts are recalculated lazily; activating this one makes the geometry read below current.
    f.layout()->activate();
    QList<QRect> r;
    for (QWidget* w : std::initializer_list<QWidget*>{f.NivelBox, f.CursoBox, f.BotonImprimir,
                                                      f.BotonSalir, f.BotonCancelar, f.BotonAyuda})
      r << w->geometry();
    return r;
  };
  const QList<QRect> antes = lugares();
  uitest::saveScreenshot(&f, "TAsignatCursosForm-sin-curso");
  elegir(f, "ESO", "1");
  ASSERT_TRUE(f.Rejilla->isVisible());
  EXPECT_EQ(lugares(), antes);
  uitest::saveScreenshot(&f, "TAsignatCursosForm-curso");
}

TEST_F(PlanEstudios, ChoosingACourseNumbersItsRowsOnlyWhenOneLacksItsOrder) {
  asignatura("ESO1", "MAT", 1);
  asignatura("ESO1", "LEN", 2);
  // An order of 0 counts as lacking, so this one row causes the whole of ESO1 to be numbered.
  asignatura("ESO1", "ING", 0);
  asignatura("ESO2", "MAT", 1);
  asignatura("ESO2", "LEN", 2);
  // The jump from 2 to 5 is a gap, not a lacking order, so choosing ESO2 leaves it alone.
  asignatura("ESO2", "ING", 5);
  asignatura("BACH1", "MAT", QVariant());
  TAsignatCursosForm f(p);
  elegir(f, "ESO", "1");
  EXPECT_EQ(plan("ESO1"), QStringList({"MAT:1", "LEN:2", "ING:3"}));
  elegir(f, "ESO", "2");
  EXPECT_EQ(plan("ESO2"), QStringList({"MAT:1", "LEN:2", "ING:5"}));
  EXPECT_EQ(f.Plan->recordCount(), 3);
  EXPECT_EQ(plan("BACH1"), QStringList({"MAT:"}));  // other courses untouched
  // Saving numbers the rows in any case, and closes the gap: 1, 2, 5 become 1, 2, 3.
  f.BotonGuardar->click();
  EXPECT_EQ(plan("ESO2"), QStringList({"MAT:1", "LEN:2", "ING:3"}));
}

TEST_F(PlanEstudios, RowsAreCheckedAndKeyedWhenSaved) {
  asignatura("ESO1", "MAT", 1);
  // The subjects form, asked for by name; a stand-in that counts and shows nothing.
  int creadas = 0;
  // Registered before the code is typed, since the form looks the class up by name when the user
  // agrees to create the subject.
  p.Formularios.formulario("TAsignaturasForm", [&](ContextoPrincipal&, QWidget*) -> QDialog* {
    ++creadas;
    return nullptr;
  });
  TAsignatCursosForm f(p);
  elegir(f, "ESO", "1");
  TableDataset* t = f.Plan;
  EXPECT_EQ(t->field("Asignatura")->asString(), "MATEMÁTICAS");

  // Already in the course, also when typed again over the same row.
  t->append();
  // The clash is found while the field is being set, not at post, and regardless of case: "mat"
  // meets the stored MAT.
  EXPECT_EQ(rechazo([&] { t->field("CODASIG")->setValue("mat"); }),
            "ESTA ASIGNATURA YA ESTÁ INCLUIDA EN ESTE NIVEL-CURSO");
  t->cancel();
  t->first();
  t->edit();
  EXPECT_EQ(rechazo([&] { t->field("CODASIG")->setValue("MAT"); }),
            "ESTA ASIGNATURA YA ESTÁ INCLUIDA EN ESTE NIVEL-CURSO");
  t->cancel();

  // Option letters.
  const QString letras =
      "CARACTERES VÁLIDOS: \"C\", \"c\", \"O\", \"o\", \"E\", \"e\", \"M\", \"m\" y \" \"";
  t->append();
  // A lower-case "a" is refused too: the letters state the kind of subject, not the option, which
  // is given by the field.
  for (const char* mal : {"X", "1", "a"})
    EXPECT_EQ(rechazo([&] { t->field("OPC_C")->setValue(mal); }), letras) << mal;
  // An empty result from rechazo means the value was accepted. The last value tried is blank, so
  // the row still has no option letter when it is posted below.
  for (const char* bien : {"c", "O", "e", "M", " ", ""})
    EXPECT_EQ(rechazo([&] { t->field("OPC_D")->setValue(bien); }), "");

  // A subject missing from ASIGNOM: the offer to create it, and the code stays.
  sink->answers = {Button::Yes};
  t->field("CODASIG")->setValue("tec");
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].caption, "ATENCIÓN:  Asignatura inexistente");
  EXPECT_EQ(sink->messages[0].text, "¿Desea crearla ahora?");
  EXPECT_EQ(creadas, 1);
  // The factory created no subject, so the name still says that it does not exist, and the row can
  // be saved all the same.
  EXPECT_EQ(t->field("Asignatura")->asString(), "asignatura inexistente");

  // No option letter at all.
  EXPECT_EQ(rechazo([&] { t->post(); }), "DATOS DE LA ASIGNATURA INCOMPLETOS");
  // One letter in any option is enough to make the row complete, here a lower-case one, which is
  // stored as typed.
  t->field("OPC_B")->setValue("o");
  t->field("HORAS")->setValue(2.5);
  t->post();
  // The key is built on saving from the course and the code in capitals: ESO1 and "tec" give
  // ESO1TEC.
  const QVariantMap r = fila("ESO1TEC");
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r["CODASIG"], "TEC");
  EXPECT_EQ(r["COD_NIVEL"], "ESO");
  EXPECT_EQ(r["ID_CURSO"], "1");
  EXPECT_EQ(r["NIV_CUR"], "ESO1");
  EXPECT_EQ(r["OPC_B"], "o");
  for (const char* l : {"PUNTUA", "VER_ACTAS", "VER_BOLET"}) EXPECT_EQ(r[l], false) << l;
  // Without an order until the next numbering.
  EXPECT_TRUE(r["ORDEN"].isNull());
  f.BotonGuardar->click();
  // The new row now has an order; "TEC:" would be in the list if it were still null.
  EXPECT_EQ(plan("ESO1").size(), 2);
  EXPECT_FALSE(plan("ESO1").contains("TEC:"));
}

TEST_F(PlanEstudios, TheArrowsSwapARowWithItsNeighbourAndStopAtTheEnds) {
  asignatura("ESO1", "MAT", 1);
  asignatura("ESO1", "LEN", 2);
  asignatura("ESO1", "ING", 3);
  TAsignatCursosForm f(p);
  elegir(f, "ESO", "1");
  TableDataset* t = f.Plan;
  // Reads the rows as the dataset presents them. plan reads them in stored order, so the two lists
  // differ after a move.
  auto mostrado = [&] {
    QStringList out;
    for (int i = 0; i < t->rowCount(); ++i)
      out << t->valueAt(i, t->field("CODASIG")->index()).toString().trimmed();
    return out;
  };
  t->first();
  // The first row has no neighbour above, and the last none below: both clicks change nothing and
  // raise no message.
  f.BotonSubir->click();
  EXPECT_EQ(plan("ESO1"), QStringList({"MAT:1", "LEN:2", "ING:3"}));
  t->last();
  f.BotonBajar->click();
  EXPECT_EQ(plan("ESO1"), QStringList({"MAT:1", "LEN:2", "ING:3"}));
  f.BotonSubir->click();  // ING up
  // A move exchanges the ORDEN values and leaves the records where they are: LEN goes from 2 to 3
  // and ING from 3 to 2.
  EXPECT_EQ(plan("ESO1"), QStringList({"MAT:1", "LEN:3", "ING:2"}));
  EXPECT_EQ(mostrado(), QStringList({"MAT", "ING", "LEN"}));
  // The current row follows the subject moved, so pressing the arrow again would go on moving ING.
  EXPECT_EQ(t->field("CODASIG")->asString().trimmed(), "ING");
  t->first();
  f.BotonBajar->click();  // MAT down
  EXPECT_EQ(mostrado(), QStringList({"ING", "MAT", "LEN"}));
  EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(PlanEstudios, ReadOnlyAccessShowsNumberedCoursesOnlyAndOffersNoCopy) {
  asignatura("ESO1", "MAT", 1);
  // This course would have to be numbered before it is shown, which means writing. Under read-only
  // access the form gives the message, keeps the grid hidden and leaves the 0 as it is.
  asignatura("ESO2", "MAT", 0);
  auto* f = new TAsignatCursosForm(p);
  // The access level is put on the form before it is shown and activated, so it is already there
  // when the buttons are set.
  f->setProperty("Tag", AccesoLectura);
  SoloLectura(AccesoLectura, f);
  f->show();
  f->FormActivate();
  EXPECT_FALSE(f->BotonCopiar->isEnabled());
  elegir(*f, "ESO", "1");
  EXPECT_TRUE(f->Rejilla->isVisibleTo(f));
  EXPECT_EQ(rechazo([&] { f->Plan->edit(); }),
            "Sólo tiene permiso de consulta: estos datos no se pueden modificar");
  elegir(*f, "ESO", "2");
  // value(0) gives an empty text if there is no message, so the check fails cleanly instead of
  // reading past the list.
  EXPECT_EQ(messages().value(0), "Sólo tiene permiso de consulta: estos datos no se pueden modificar");
  EXPECT_FALSE(f->Rejilla->isVisibleTo(f));
  EXPECT_EQ(plan("ESO2"), QStringList({"MAT:0"}));
  // Called as a method because click does nothing on a disabled button and would leave the handler
  // untested.
  f->CopiarClick();  // does nothing: no modal form is left waiting
  delete f;
}

TEST_F(PlanEstudios, ButtonsLeadingToOtherEntriesFollowTheMainWindowsItems) {
  // A main window stand-in: an object holding the context and the two named items.
  class Ventana : public QObject, public ContextoPrincipal {
   public:
    // Being a QObject as well as a context, it can own the menu items as children, where the form
    // finds them by object name.
    explicit Ventana(const tav::core::InstallRoot& raiz) : ContextoPrincipal(raiz) {}
  };
  Ventana v(p.Raiz);
  // The folders are set before ApuntarBases, so that the databases point at the fixture's tables.
  v.PathDatos = p.PathDatos;
  v.PathTerminal = p.PathTerminal;
  v.ApuntarBases();
  auto* niveles = new QAction(&v);
  niveles->setObjectName("NivelesEducativos1");
  // The disabled item must disable its button, while the enabled one below leaves its own button
  // enabled.
  niveles->setEnabled(false);
  auto* areas = new QAction(&v);
  areas->setObjectName("Areas1");
  TAsignatCursosForm f(v);
  f.FormActivate();
  EXPECT_FALSE(f.BotonModalidades->isEnabled());
  EXPECT_TRUE(f.BotonAreas->isEnabled());
  EXPECT_TRUE(f.BotonCopiar->isEnabled());
}

TEST_F(PlanEstudios, ThePrintListsTheWholeStudyPlanWithRoundedHours) {
  // The hours tell the kinds of rounding apart: for 2.5 and 3.5, rounding halves up gives 3 and 4,
  // cutting gives 2 and 3, and only halves to even give 2 and 4.
  asignatura("ESO1", "MAT", 1, "C", "C", 2.5);
  asignatura("ESO1", "LEN", 2, "C", "o", 3.5);
  asignatura("BACH1", "XYZ", 1, "O", "", 4.4);
  // No course is chosen before printing, so the whole plan is expected, not just one course.
  TAsignatCursosForm f(p);
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList({"ASIGCUR.TLD"}));

  auto temp = tav::dbf::Table::open(path("TempAsig", tav::common::FolderKind::Workstation),
                                    {tav::dbf::OpenMode::ReadOnly});
  ASSERT_EQ(temp->recordCount(), 3u);
  // Keyed by subject and course, so the checks do not depend on the order in which the rows were
  // written.
  QMap<QString, tav::dbf::Record> porClave;
  for (std::uint32_t n = 1; n <= 3; ++n)
    porClave[temp->read(n).value("NIVCURASIG").toString().trimmed()] = temp->read(n);
  EXPECT_EQ(porClave["ESO1MAT"].value("HORAS").toInt(), 2);  // halves to the even number
  EXPECT_EQ(porClave["ESO1LEN"].value("HORAS").toInt(), 4);
  EXPECT_EQ(porClave["BACH1XYZ"].value("HORAS").toInt(), 4);
  EXPECT_EQ(porClave["ESO1LEN"].value("GRUPOS").toInt(), 2);  // the plan's own groups
  EXPECT_EQ(porClave["BACH1XYZ"].value("ASIGNATUR").toString().trimmed(), "Asignatura desconocida");
  EXPECT_EQ(porClave["ESO1LEN"].value("NIV_CUR").toString().trimmed(), "ESO1");

  // The report is generated from the temporary table the click has just filled, so it has to come
  // after it.
  const auto doc = GeneraInforme(p, p.PathPrograma + "ASIGCUR.TLD");
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/ASIGCUR.TLD.png");
  // BACH comes first although its row was stored last, and the hours appear rounded.
  EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc),
                                   {"IES Río Duero",
                                    "Fecha: " + QDate::currentDate().toString("dd/MM/yyyy"),
                                    "Plan de Estudios: Asignaturas por Niveles y Cursos",
                                    "Nivel: BACH - BACHILLERATO",
                                    "Curso: 1",
                                    "Código",
                                    "Asignatura",
                                    "Horas",
                                    "A",
                                    "J",
                                    "XYZ",
                                    "Asignatura desconocida",
                                    "CIE",
                                    "4",
                                    "Sí",
                                    "O",
                                    "Nivel: ESO - SECUNDARIA",
                                    "Curso: 1",
                                    "MAT",
                                    "MATEMÁTICAS",
                                    "CIE",
                                    "2",
                                    "C",
                                    "C",
                                    "LEN",
                                    "LENGUA",
                                    "4",
                                    "C",
                                    "o",
                                    "Página 1 de 1"}));
}

// ---- copying a study plan ----

TEST_F(PlanEstudios, CopyingTakesTheChosenKindOfSubjectsAndOnlySetsTheTargetLetter) {
  struct Caso {
    const char* nombre;
    const char* destino;  // course key and option
    const char* opcion;
    ModoCopia modo;
    QStringList esperado;  // target rows as CODE:ORDER:OPC_A:OPC_B
  };
  const Caso casos[] = {
      // Between two options of one course: every subject, blanks included.
      {"A to B of ESO1, todas",
       "ESO1",
       "B",
       ModoCopia::Todas,
       {"MAT:1:C:C", "LEN:2:c:c", "ING:3:O:O", "FRA:4:M:M", "MUS:5::"}},
      {"A to B of ESO1, comunes",
       "ESO1",
       "B",
       ModoCopia::SoloComunes,
       {"MAT:1:C:C", "LEN:2:c:c", "ING:3:O:", "FRA:4:M:E", "MUS:5::O"}},
      {"A to B of ESO1, optativas",
       "ESO1",
       "B",
       ModoCopia::SoloOptativas,
       {"MAT:1:C:", "LEN:2:c:", "ING:3:O:O", "FRA:4:M:E", "MUS:5::O"}},
      // Into another course that has one of the subjects already: appended ones keep the origin's
      // order.
      {"A of ESO1 to A of ESO2",
       "ESO2",
       "A",
       ModoCopia::Todas,
       {"ING:1:O:", "MAT:1:C:", "LEN:2:c:", "FRA:4:M:", "MUS:5::"}},
  };
  for (const Caso& c : casos) {
    // Without fresh rows each copy would start from the letters the previous case left behind.
    SCOPED_TRACE(c.nombre);
    create("ASIGCUR");  // afresh
    // The letters cover each kind: "C" and "c" both count as common, "O" as optional, and "M" as
    // neither, so only a copy of all subjects takes FRA. FRA and MUS already have a letter in B,
    // which shows whether a copy overwrites it or leaves it.
    asignatura("ESO1", "MAT", 1, "C", "");
    asignatura("ESO1", "LEN", 2, "c", "");
    asignatura("ESO1", "ING", 3, "O", "");
    asignatura("ESO1", "FRA", 4, "M", "E");
    asignatura("ESO1", "MUS", 5, "", "O");
    // The existing target row differs in letter and hours: the copy must change "x" to "O" and
    // leave the 7 hours. It also keeps its order, so ING and the appended MAT both end with order
    // 1.
    asignatura("ESO2", "ING", 1, "x", "", 7);
    const QString destino = QString::fromLatin1(c.destino);
    // mid(3) drops "ESO" from the course key and leaves the course, so "ESO2" gives "2".
    CopiarPlanEstudios(p.Bases, "ESO", "1", "A", "ESO", destino.mid(3), c.opcion, c.modo);
    QStringList obtenido;
    for (const auto& r : rows("ASIGCUR"))
      if (r["NIV_CUR"] == destino)
        obtenido << QStringList{r["CODASIG"].toString(), r["ORDEN"].toString(),
                                r["OPC_A"].toString(), r["OPC_B"].toString()}
                        .join(':');
    QStringList esperado = c.esperado;
    // Where rows are appended, the order in which they are stored is not part of what is checked,
    // so both lists are sorted.
    if (destino == "ESO2") {
      obtenido.sort();
      esperado.sort();
    }
    EXPECT_EQ(obtenido, esperado);
  }
  // The appended rows carry the origin's data and the target's keys; the existing one kept its own.
  EXPECT_EQ(fila("ESO2MAT")["COD_NIVEL"], "ESO");
  EXPECT_EQ(fila("ESO2MAT")["ID_CURSO"], "2");
  EXPECT_EQ(fila("ESO2MAT")["COD_DPTO"], "CIE");
  EXPECT_EQ(fila("ESO2MAT")["PUNTUA"], true);
  EXPECT_EQ(fila("ESO2ING")["HORAS"].toDouble(), 7);
  EXPECT_EQ(plan("ESO1").size(), 5);
}

TEST_F(PlanEstudios, TheCopyFormNeedsEveryBoxAndCopiesBetweenCourses) {
  asignatura("ESO1", "MAT", 1, "C");
  asignatura("ESO1", "ING", 2, "O");
  TCopiarPlanesEstudiosForm f(p);
  EXPECT_EQ(f.windowTitle(), "Copiar Plan de Estudios");
  EXPECT_EQ(f.NivelDestino->count(), 2);
  EXPECT_EQ(f.ModalidadOrigen->count(), 10);
  EXPECT_TRUE(f.Copiar->button(0)->isChecked());
  f.show();
  f.NivelOrigen->setCurrentText("ESO");
  f.CursoOrigen->setCurrentText("1");
  f.ModalidadOrigen->setCurrentText("A");
  f.NivelDestino->setCurrentText("BACH");
  f.CursoDestino->setCurrentText("1");
  // The target option is still blank, so the form refuses, stays open and writes nothing.
  f.BotonAceptar->click();
  EXPECT_EQ(messages(), QStringList({"Datos incompletos"}));
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(plan("BACH1").isEmpty());
  uitest::saveScreenshot(&f, "TCopiarPlanesEstudiosForm");

  // A course box keeps its text only while the level has that course.
  f.NivelOrigen->setCurrentText("BACH");
  // Both levels have a course 1, so it survives the change of level; course 2 exists only in ESO
  // and is cleared below.
  EXPECT_EQ(f.CursoOrigen->currentText(), "1");
  f.NivelOrigen->setCurrentText("ESO");
  f.CursoOrigen->setCurrentText("2");
  f.NivelOrigen->setCurrentText("BACH");
  EXPECT_EQ(f.CursoOrigen->currentText(), "");
  f.NivelOrigen->setCurrentText("ESO");
  f.CursoOrigen->setCurrentText("1");

  // Fills the one box that was blank, after which the same button copies and closes the form.
  f.ModalidadDestino->setCurrentText("C");
  // The third choice takes the optional subjects only: ING with "O" is copied and MAT with "C" is
  // not.
  f.Copiar->button(2)->click();
  f.BotonAceptar->click();
  EXPECT_FALSE(f.isVisible());
  // ING keeps the order 2 it had in its old course, although it is now alone.
  EXPECT_EQ(plan("BACH1"), QStringList({"ING:2"}));
  EXPECT_EQ(fila("BACH1ING")["OPC_C"], "O");
  EXPECT_EQ(fila("BACH1ING")["NIVCURASIG"], "BACH1ING");
}

TEST_F(PlanEstudios, ACourseShowsItsSubjectsInOrderWithTheirOptionLetters) {
  asignatura("ESO1", "MAT", 1, "C", "C");
  asignatura("ESO1", "LEN", 2, "C", "o");
  asignatura("ESO1", "XYZ", 3, "O", "");
  TAsignatCursosForm f(p);
  f.show();
  elegir(f, "ESO", "1");
  // Lets pending events run, so that the grid has caught up with the chosen course before its
  // model is read.
  QApplication::processEvents();
  // The subjects in their order, each named (an unknown code says so), with its letters in A and B.
  const auto* modelo = f.Rejilla->model();
  // Columns are found by field name, so moving them does not break the test; only the code is
  // expected in the first column.
  const int nombre = f.Rejilla->columnOf("Asignatura");
  const int a = f.Rejilla->columnOf("OPC_A");
  const int b = f.Rejilla->columnOf("OPC_B");
  QStringList filas;
  for (int r = 0; r < modelo->rowCount(); ++r)
    filas << modelo->index(r, 0).data().toString() + "|" +
                 modelo->index(r, nombre).data().toString() + "|" +
                 modelo->index(r, a).data().toString() + "|" +
                 modelo->index(r, b).data().toString();
  EXPECT_EQ(filas, QStringList(
                       {"MAT|MATEMÁTICAS|C|C", "LEN|LENGUA|C|o", "XYZ|asignatura inexistente|O|"}));
  // The heading is the bare option letter, not the field name OPC_A.
  EXPECT_EQ(modelo->headerData(a, Qt::Horizontal, Qt::DisplayRole).toString(), "A");
  for (QWidget* w :
       std::initializer_list<QWidget*>{f.BotonSubir, f.BotonBajar, f.BotonModalidades, f.BotonAreas,
                                       f.BotonCopiar, f.BotonGuardar, f.BotonImprimir})
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  uitest::saveScreenshot(&f, "TAsignatCursosForm");
}

}  // namespace
