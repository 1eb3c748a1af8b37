// The listing kit on a few hand-made pupils: the first box takes what is typed as the form opens,
// the filter that typed quotes cannot change, the messages of a count that finds nobody, and the
// row texts at their edges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "ui/Forms.h"
#include "listings/KitListados.h"
#include "listings/ListadosCondicion.h"
#include "listings/ListadosSencillos.h"
#include "core/UserError.h"
#include "listings/TAlumnosPorActividadForm.h"
#include "listings/TInfAlumAsigDivisionForm.h"
#include "listings/TInfAlumPorMateriasForm.h"
#include "listings/TListadoGrupoForm.h"
#include "listings/TRecuentosForm.h"
#include "listings/TRecuentosForm2.h"
#include "listings/TLibroExpedientesForm.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

namespace {

using namespace tav::listings;

TEST(FiltroAlumnos, WritesTheFilterTextAndQuotesNeverLeakIntoTheCondition) {
  struct Caso {
    QString turno, nivel, curso, grupo, texto;
  };
  const QList<Caso> casos = {
      {"M", "ESO", "1", "A", "TURNO = 'M'and NIVEL= 'ESO'and CURSO= '1'and GRUPO= 'A'"},
      {"", "ESO", "", "", "NIVEL= 'ESO'"},
      {"", "ESO", "1", "O'", "NIVEL= 'ESO'and CURSO= '1'and GRUPO= 'O'''"},
      {"", "", "", "", ""},
  };
  for (const Caso& c : casos) {
    FiltroAlumnos f;
    f.igual("TURNO", c.turno).igual("NIVEL", c.nivel).igual("CURSO", c.curso).igual("GRUPO",
                                                                                    c.grupo);
    EXPECT_EQ(f.texto(), c.texto);
    EXPECT_EQ(f.condicion().isEmpty(), c.texto.isEmpty());
  }
}

TEST(TextoDiscapacidad, NamesTheSevenCodesAndAnyOtherIsUnknown) {
  EXPECT_EQ(TextoDiscapacidad("1"), "Discapacidad Auditiva");
  EXPECT_EQ(TextoDiscapacidad("5"), "Trastornos graves de la personalidad / Autismo");
  EXPECT_EQ(TextoDiscapacidad("7"), "Sobredotación intelectual");
  // A code that is no number is unknown as the count takes it, never a stop half-way.
  for (const char* otro : {"", "0", "8", "9", "X", "3B"})
    EXPECT_EQ(TextoDiscapacidad(otro), "???") << otro;
}

// The grant text: the main kind, then each further kind followed by "//", only codes the table
// knows; "???" when none is known.
using Becas = tavtest::Instalacion;

TEST_F(Becas, GrantTextsJoinTheKindsTheTableKnows) {
  for (const char* t : {"BECAS", "ALUMNOS"}) create(t);
  row("BECAS", {{"TIPO", "A"}, {"DESCRIPCIO", "Beca general"}});
  row("BECAS", {{"TIPO", "B"}, {"DESCRIPCIO", "Transporte"}});
  struct Caso {
    QVariantMap alumno;
    QString texto;
  };
  const QList<Caso> casos = {
      {{{"TIPO_BECA", "A"}, {"BECA1", "B"}}, "Beca generalTransporte//"},
      {{{"BECA2", "b"}}, "Transporte//"},  // letter case aside
      {{{"TIPO_BECA", "Z"}, {"BECA3", "Y"}}, "???"},
  };
  const TablaCodigos becas(p, "BECAS");
  for (const Caso& c : casos) {
    create("ALUMNOS");
    row("ALUMNOS", c.alumno);
    auto alumnos = tav::data::openTable(p.Bases, tav::data::kTavDatos, "ALUMNOS");
    EXPECT_EQ(TextoBecas(*alumnos, becas), c.texto);
  }
  EXPECT_EQ(becas.Descripcion("a"), "Beca general");
  EXPECT_EQ(becas.Descripcion("X"), "???");
}

class ListadoPequeno : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "MODAL", "NIVELES", "NIVCUR"}) create(t);
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    row("MODAL", {{"NIVCUR", "ESO1"}, {"NIVCUROPC", "ESO1A"}, {"CODIGO", "ESO"},
                  {"MODALIDAD", "SECUNDARIA"}, {"OPCION", "A"}});
  }
  void alumno(const char* exped, const char* grupo, QVariantMap mas = {}) {
    mas["EXPED"] = exped;
    mas["NIVEL"] = "ESO";
    mas["CURSO"] = "1";
    mas["GRUPO"] = grupo;
    if (!mas.contains("APELLIDO1")) mas["APELLIDO1"] = QString("APE%1").arg(exped);
    row("ALUMNOS", mas);
  }
  std::unique_ptr<TListadoGrupoForm> form(const QString& turno, const QString& grupo) {
    auto f = std::make_unique<TListadoGrupoForm>(p, DefinicionGrupos());
    f->Panel.NivelBoxEdit->setCurrentText("ESO");
    f->Panel.CursoBoxEdit->setCurrentText("1");
    if (!grupo.isEmpty()) f->Panel.GrupoBoxEdit->setCurrentText(grupo);
    f->Panel.TurnoEdit->setText(turno);  // after the group list, read for pupils without shift
    return f;
  }
  QStringList nombres() const { return column("TempIGru", "NOMBRE", FolderKind::Workstation); }
};

// What is typed as soon as the form is up goes into its first box, the shift, not to the bar of
// speed buttons above it; Tab goes on to the level.
TEST_F(ListadoPequeno, KeysTypedAsTheFormOpensGoIntoTheFirstBox) {
  auto* f = new TListadoGrupoForm(p, DefinicionGrupos());
  QString turno, siguiente;
  QTimer::singleShot(0, f, [&, f] {
    uitest::waitFor([&] { return f->isActiveWindow(); }, 1000);
    if (QWidget* w = QApplication::focusWidget()) {
      formtest::typeText(w, "M");
      formtest::sendKey(w, Qt::Key_Tab);
    }
    turno = f->Panel.TurnoEdit->text();
    if (QWidget* w = QApplication::focusWidget()) siguiente = w->objectName();
    f->reject();
  });
  tav::ui::execAndDelete(f);
  EXPECT_EQ(turno, "M");
  EXPECT_EQ(siguiente, "NivelBoxEdit");
}

// A shift or a group that holds a quote is a value to compare, not text to paste: it finds the
// pupils who have it and nobody else.
TEST_F(ListadoPequeno, TypedQuotesSelectOnlyThePupilsWhoHaveThem) {
  alumno("1", "'", {{"APELLIDO1", "COMILLA"}});
  alumno("2", "A", {{"APELLIDO1", "OTRO"}});
  auto f = form("", "'");
  EXPECT_EQ(f->Filtro().texto(), "NIVEL= 'ESO'and CURSO= '1'and GRUPO= ''''");
  f->Contar();
  EXPECT_EQ(nombres(), QStringList{"COMILLA ,"});
  EXPECT_TRUE(messages().isEmpty());

  auto g = form("'", "A");
  g->Contar();
  EXPECT_EQ(messages(), QStringList{"No existen alumnos con tales condiciones"});
}

// What a count says when it cannot list anybody, and what it leaves behind.
TEST_F(ListadoPequeno, ACountThatListsNobodySaysWhyAndCannotPrint) {
  alumno("1", "A", {{"BAJA", "TRASL"}});
  alumno("2", "A", {{"BAJA", "ABAND"}});
  alumno("3", "B");
  struct Caso {
    QString grupo, mensaje;
    bool tablaVacia;
  };
  const QList<Caso> casos = {
      {"", "DATOS INCOMPLETOS.\r\nAl menos debe indicar el NIVEL, el CURSO y el GRUPO.", false},
      {"A", "No hay alumnos con tales condiciones", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.grupo.toStdString());
    sink->messages.clear();
    auto f = form("", c.grupo);
    f->Contar();
    EXPECT_EQ(messages(), QStringList{tav::ui::displayText(c.mensaje)});
    EXPECT_FALSE(f->Panel.BotonImprimir->isEnabled());
    EXPECT_FALSE(f->Panel.Label2->isVisibleTo(f.get()));
    if (c.tablaVacia) {
      EXPECT_TRUE(nombres().isEmpty());
    }
  }
  // A count after one that listed pupils: nobody of shift M at all; the rows of the last count
  // are not offered for printing.
  auto f = form("", "B");
  f->Contar();
  EXPECT_TRUE(f->Panel.BotonImprimir->isEnabled());
  sink->messages.clear();
  f->Panel.TurnoEdit->setText("M");
  f->Contar();
  EXPECT_EQ(messages(), QStringList{"No existen alumnos con tales condiciones"});
  EXPECT_FALSE(f->Panel.BotonImprimir->isEnabled());
  EXPECT_EQ(nombres(), QStringList{"APE3 ,"});
}

TEST_F(ListadoPequeno, RowTextsAtTheirEdges) {
  alumno("1", "A",
         {{"APELLIDO1", "DIAZ"}, {"NOMBRE", "ANA"}, {"DIRECCION", "CALLE MAYOR"},
          {"LOCALIDAD", "MADRID"}, {"OPCION", "A"}});
  alumno("2", "A",
         {{"APELLIDO1", "FERNANDEZ DE LA TORRE Y"}, {"APELLIDO2", "GUTIERREZES"},
          {"NOMBRE", "MARIA ASUNCION"}, {"OPCION", "Z"}});
  for (auto [asig, div] : {std::pair{"MAT", "B"}, {"LCL", "#"}, {"ING", ""}})
    row("ALUMASG", {{"EXPED", "1"}, {"ASIG", asig}, {"DIV", div}});
  auto f = form("", "A");
  f->Divisiones->setChecked(true);
  f->Contar();
  const auto filas = rows("TempIGru", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 2);
  const auto& ana = filas[0]["NOMBRE"] == "DIAZ , ANA" ? filas[0] : filas[1];
  const auto& otra = filas[0]["NOMBRE"] == "DIAZ , ANA" ? filas[1] : filas[0];
  EXPECT_EQ(ana["NOMBRE"], "DIAZ , ANA");
  EXPECT_EQ(ana["DIRECCION"], "CALLE MAYOR. . MADRID");
  EXPECT_EQ(ana["ASIGNATUR"], "MAT-B, LCL, ING");
  EXPECT_EQ(ana["MODALIDAD"], "SECUNDARIA.");  // ". " without submodality, read trimmed
  EXPECT_EQ(ana["CODIGO_MOD"], "ESO");
  EXPECT_EQ(otra["NOMBRE"], "FERNANDEZ DE LA TORRE Y GUTIERREZES");  // cut at 35
  EXPECT_EQ(otra["NOMBRE"].toString().size(), 35);
  EXPECT_EQ(otra["CODIGO_MOD"].toString(), "");  // option without modality
  EXPECT_TRUE(otra["FENAC"].isNull());
}

// The activity listing: the activity is the chosen item (two activities may share a description),
// a selection with billing lines but nobody in it says so and leaves nothing to print, and the
// print's title row is the activity's own tariff row, not another service of the same name.
using Actividades = tavtest::Instalacion;

TEST_F(Actividades, ListsTheChosenActivityAndTitlesItWithItsOwnRow) {
  for (const char* t : {"TARIFAS", "FACTURAC", "ALUMNOS", "PROFESOR", "NIVELES", "NIVCUR"})
    create(t);
  for (const char* n : {"BACH", "ESO"}) row("NIVELES", {{"NIVELES", n}});
  row("PROFESOR", {{"CLAVE", "P1"}, {"NOMBRE", "LUNA, EVA"}});
  // Another kind of service named like the activity, first in the order of descriptions.
  row("TARIFAS", {{"CONCEPTO", 3}, {"CODIGO", "TEA"}, {"CC", "3TEA"}, {"DESCRIPCIO", "TEATRO"},
                  {"DESDE", QDate(2025, 1, 7)}, {"D_HORA", 900}});
  row("TARIFAS", {{"CONCEPTO", 6}, {"CODIGO", "TEA"}, {"CC", "6TEA"}, {"DESCRIPCIO", "TEATRO"},
                  {"DESDE", QDate(2025, 10, 1)}, {"D_HORA", 1600}, {"PROF", "P1"}});
  row("TARIFAS", {{"CONCEPTO", 6}, {"CODIGO", "TE2"}, {"CC", "6TE2"}, {"DESCRIPCIO", "TEATRO"},
                  {"DESDE", QDate(2025, 11, 3)}, {"D_HORA", 1800}});
  row("ALUMNOS", {{"EXPED", "1"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"APELLIDO1", "ABAD"},
                  {"NOMBRE", "ANA"}});
  row("ALUMNOS", {{"EXPED", "2"}, {"NIVEL", "ESO"}, {"CURSO", "2"}, {"APELLIDO1", "BOSCH"},
                  {"NOMBRE", "LUIS"}});
  row("FACTURAC", {{"EXPED", "1"}, {"CODIGO", "TEA"}, {"CC", "6TEA"}});
  row("FACTURAC", {{"EXPED", "2"}, {"CODIGO", "TE2"}, {"CC", "6TE2"}});
  row("FACTURAC", {{"EXPED", "2"}, {"CODIGO", "TE2"}, {"CC", "6TE2"}});  // billed twice: one row

  TAlumnosPorActividadForm f(p);
  ASSERT_EQ(f.ActividadesComboBox->count(), 2);
  f.ActividadesComboBox->setCurrentIndex(int(f.Codigos.indexOf("TE2")));
  f.BotonContarClick();
  const auto filas = rows("TempAA", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0]["EXPED"], "2");
  EXPECT_FALSE(f.Panel.BotonImprimir->isHidden());
  f.BotonImprimirGrupoClick();
  const auto titulo = rows("TempAA0", FolderKind::Workstation).value(0);
  EXPECT_EQ(titulo["DESDE"].toDate(), QDate(2025, 11, 3));
  EXPECT_EQ(titulo["DHORA"].toInt(), 1800);
  f.ActividadesComboBox->setCurrentIndex(int(f.Codigos.indexOf("TEA")));
  f.BotonContarClick();
  f.BotonImprimirGrupoClick();
  const auto otro = rows("TempAA0", FolderKind::Workstation).value(0);
  EXPECT_EQ(otro["DESDE"].toDate(), QDate(2025, 10, 1));
  EXPECT_EQ(otro["PROF"], "LUNA, EVA");

  // Billing lines, but nobody of level BACH: said, and nothing to print.
  f.Panel.NivelBoxEdit->setCurrentIndex(f.Panel.NivelBoxEdit->findText("BACH"));
  sink->messages.clear();
  f.BotonContarClick();
  EXPECT_EQ(messages(), QStringList{"No hay alumnos con tales condiciones"});
  EXPECT_TRUE(f.Panel.BotonImprimir->isHidden() || !f.Panel.BotonImprimir->isEnabled());
  EXPECT_TRUE(f.Panel.RecuentosDBGrid->isHidden());
}

// The groups of a shift, level and course: course "10" sorts first among the keys that start like
// course "1" and must neither stop the walk nor lend its groups; a user with a group list sees
// only his.
using GruposPorClave = tavtest::Instalacion;

TEST_F(GruposPorClave, EveryGroupOfTheCourseAndNoneOfALongerCourseCode) {
  create("ALUMNOS");
  for (const auto& [curso, grupo] : {std::pair{"10", "A"}, std::pair{"1", "B"},
                                     std::pair{"1", "A"}, std::pair{"10", "C"},
                                     std::pair{"1", "B"}, std::pair{"2", "A"}})
    row("ALUMNOS", {{"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", curso}, {"GRUPO", grupo},
                    {"TNCG", QStringLiteral("DESO") + curso + grupo}});
  EXPECT_EQ(ListaGruposPorClave(p, "D", "ESO", "1"), (QStringList{"", "A", "B"}));
  EXPECT_EQ(ListaGruposPorClave(p, "D", "ESO", "10"), (QStringList{"", "A", "C"}));
  EXPECT_EQ(ListaGruposPorClave(p, "", "ESO", "1"), QStringList{""});
  // A user with a group list is offered only his groups.
  p.Grupos = QStringLiteral("G(D,ESO,1,B)G(D,ESO,10,C)");
  EXPECT_EQ(ListaGruposPorClave(p, "D", "ESO", "1"), (QStringList{"", "B"}));
  EXPECT_EQ(ListaGruposPorClave(p, "D", "ESO", "10"), (QStringList{"", "C"}));
}

// The count by course and birth year keys its rows on the sex as they are labelled: a pupil
// without SEXO is counted with the girls, not on a second row labelled "Mujeres".
using CursosYEdades = tavtest::Instalacion;

TEST_F(CursosYEdades, APupilWithoutSexIsCountedOnTheGirlsRow) {
  for (const char* t : {"NIVELES", "NIVCUR", "ALUMNOS", "T_MATRIC"}) create(t);
  row("NIVELES", {{"NIVELES", "ESO"}});
  row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}});
  for (const char* sexo : {"M", "", "H", "M"})
    row("ALUMNOS", {{"EXPED", QString::number(rows("ALUMNOS").size() + 1)}, {"NIVEL", "ESO"},
                    {"CURSO", "1"}, {"SEXO", sexo}, {"FENAC", QDate(2013, 3, 1)}});
  TRecuentosForm2 f(p);
  f.Panel.NivelBoxEdit->setCurrentIndex(0);
  f.Contar();
  QStringList filas;
  for (const auto& r : rows("TempECur", FolderKind::Workstation))
    filas << r["CURSO"].toString() + "|" + r["SEXO"].toString() + "|" + r["TOTAL"].toString();
  EXPECT_EQ(filas, (QStringList{"ESO-1|Hombres|1", "ESO-1|Mujeres|3", "TOTALES||4",
                                "Subtotal|Mujeres|3", "Subtotal|Hombres|1"}));
}

// The subject count of a course: course "10", whose keys sort among course "1"'s, neither stops
// the count nor enters it, and a subject stored twice for a pupil counts him once.
using RecuentoAsignaturas = tavtest::Instalacion;

TEST_F(RecuentoAsignaturas, CountsTheCourseAloneAndEachPupilOnce) {
  for (const char* t : {"NIVELES", "NIVCUR", "ALUMNOS", "ALUMASG", "ASIGCUR", "ASIGNOM"})
    create(t);
  row("NIVELES", {{"NIVELES", "ESO"}});
  for (const char* c : {"1", "10"}) row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}});
  row("ASIGCUR", {{"NIV_CUR", "ESO1"}, {"CODASIG", "MAT"}});
  row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "MATEMATICAS"}});
  const struct {
    const char *exped, *curso, *grupo;
  } alumnos[] = {{"1", "10", "A"}, {"2", "1", "A"}, {"3", "1", "B"}};
  for (const auto& a : alumnos)
    row("ALUMNOS", {{"EXPED", a.exped}, {"NIVEL", "ESO"}, {"CURSO", a.curso}, {"GRUPO", a.grupo},
                    {"TNCG", QStringLiteral("ESO") + a.curso + a.grupo}});
  for (const char* e : {"1", "2", "2", "3"}) row("ALUMASG", {{"EXPED", e}, {"ASIG", "MAT"}});
  TRecuentosForm f(p);
  f.Panel.NivelBoxEdit->setCurrentIndex(f.Panel.NivelBoxEdit->findText("ESO"));
  f.Panel.CursoBoxEdit->setCurrentIndex(f.Panel.CursoBoxEdit->findText("1"));
  f.Contar();
  EXPECT_EQ(f.ListaGrupos, (QStringList{"A", "B"}));
  const auto filas = rows("TempEAsi", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0]["G1"].toInt(), 1);
  EXPECT_EQ(filas[0]["G2"].toInt(), 1);
  EXPECT_EQ(filas[0]["TOTAL"].toInt(), 2);

  // A count that fails part-way (the study plan gone) leaves nothing to print, not the count
  // before under the new choices.
  EXPECT_TRUE(f.Panel.BotonImprimir->isEnabled());
  tav::dbf::Table::remove(path("ASIGCUR"));
  EXPECT_ANY_THROW(f.Contar());
  EXPECT_FALSE(f.Panel.BotonImprimir->isEnabled());
}

// The subject listings choose the subject by its place in the list: two subjects of one name are
// told apart by their codes, a subject without a name is offered by its code, and a subject in a
// division is the pair (code, division), never a code that reads the same.
class ListadosPorAsignatura : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"NIVELES", "NIVCUR", "ALUMNOS", "ALUMASG", "ASIGCUR", "ASIGNOM"})
      create(t);
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    for (const char* c : {"MAT", "MAT2", "OPT"}) row("ASIGCUR", {{"NIV_CUR", "ESO1"}, {"CODASIG", c}});
    for (const char* c : {"MAT", "MAT2"}) row("ASIGNOM", {{"COD", c}, {"ASIGNATURA", "MATEMÁTICAS"}});
    const struct {
      const char *exped, *asig, *div;
    } matriculas[] = {{"1", "MAT2", ""}, {"2", "MAT", "A"}, {"3", "OPT", ""}, {"4", "MATA", ""}};
    for (const auto& m : matriculas) {
      row("ALUMNOS", {{"EXPED", m.exped}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                      {"APELLIDO1", QStringLiteral("P") + m.exped}});
      row("ALUMASG", {{"EXPED", m.exped}, {"ASIG", m.asig}, {"DIV", m.div}});
    }
  }
  QStringList listados(const char* tabla) const {
    QStringList out;
    for (const auto& r : rows(tabla, FolderKind::Workstation)) out << r["NOMBRE"].toString().left(2);
    return out;
  }
  static void eligeCurso(PanelListado& panel) {
    panel.NivelBoxEdit->setCurrentIndex(panel.NivelBoxEdit->findText("ESO"));
    panel.CursoBoxEdit->setCurrentIndex(panel.CursoBoxEdit->findText("1"));
  }
};

TEST_F(ListadosPorAsignatura, SubjectsOfOneNameAreToldApartByCode) {
  TInfAlumPorMateriasForm f(p);
  eligeCurso(f.Panel);
  ASSERT_EQ(f.Entradas, (QStringList{"MATEMÁTICAS (MAT)", "MATEMÁTICAS (MAT2)", "OPT"}));
  f.AsignaturaBoxEdit->setCurrentIndex(1);
  f.Contar();
  EXPECT_EQ(listados("TempIMat"), QStringList{"P1"});
  f.AsignaturaBoxEdit->setCurrentIndex(2);
  f.Contar();
  EXPECT_EQ(listados("TempIMat"), QStringList{"P3"});
}

TEST_F(ListadosPorAsignatura, ADivisionIsTheCodeAndDivisionPair) {
  TInfAlumAsigDivisionForm f(p);
  eligeCurso(f.Panel);
  ASSERT_EQ(f.Claves, QStringList{"MATA"});
  f.AsignaturaBoxEdit->setCurrentIndex(0);
  f.Contar();
  EXPECT_EQ(listados("TempIDiv"), QStringList{"P2"});  // not pupil 4, whose code reads "MATA"
}

// More birth years than the table has columns: said, and nothing counted or offered to print
// (the years past the columns would be in the totals and in no column).
TEST_F(CursosYEdades, MoreBirthYearsThanColumnsAreRefused) {
  for (const char* t : {"NIVELES", "NIVCUR", "ALUMNOS", "T_MATRIC"}) create(t);
  row("NIVELES", {{"NIVELES", "ESO"}});
  for (int i = 0; i <= TRecuentosForm2::kMaxAnos; ++i)
    row("ALUMNOS", {{"EXPED", QString::number(i + 1)}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                    {"SEXO", "H"}, {"FENAC", QDate(1980 + i, 3, 1)}});
  TRecuentosForm2 f(p);
  f.Panel.NivelBoxEdit->setCurrentIndex(0);
  f.Contar();
  EXPECT_EQ(messages(), QStringList{"Los alumnos elegidos nacieron en 31 años distintos y el "
                                    "recuento solo tiene columnas para 30. Elija menos alumnos (un "
                                    "curso, un grupo)."});
  EXPECT_FALSE(f.Panel.BotonImprimir->isEnabled());
  EXPECT_TRUE(f.Panel.RecuentosDBGrid->isHidden());
}

// The register book starts after the greatest record number of the centre's previous year,
// compared as a number (999 is below 1000 although it sorts after it as text), and lists every
// pupil above it, those who have left too, whatever blanks the number was stored with.
using LibroExpedientes = tavtest::Instalacion;

TEST_F(LibroExpedientes, StartsAfterThePreviousYearsGreatestNumber) {
  cursoConAlumnos(2024, "A", {"999", "1000", "998"});
  cursoConAlumnos(2024, "B", {"5000"});  // another centre
  create("ALUMNOS");
  for (const char* e : {"1000", "1001", " 1002", "1003"})
    row("ALUMNOS", {{"EXPED", e}, {"APELLIDO1", "APE"}, {"BAJA", QString(e) == "1003" ? "TRASL" : ""}});
  TLibroExpedientesForm f(p);
  EXPECT_EQ(f.windowTitle(), "Libros de Expedientes. Curso 2025/2026");
  EXPECT_EQ(f.SpinEdit1->value(), 1000);
  EXPECT_EQ(p.ExpedActual, "1000");
  f.BitBtn1Click();
  QStringList expedientes;
  for (const auto& r : rows("Temp_Exp", FolderKind::Workstation))
    expedientes << QString::number(r["EXPED"].toInt());
  expedientes.sort();
  EXPECT_EQ(expedientes, (QStringList{"1001", "1002", "1003"}));
  EXPECT_EQ(servicios.informes, QStringList{"Gral_Exp.TLA"});

  // The user's own starting number.
  f.SpinEdit1->setValue(1001);
  f.BitBtn1Click();
  EXPECT_EQ(rows("Temp_Exp", FolderKind::Workstation).size(), 2);
}

// A number typed in the box survives the window being activated again; a record number that is
// no whole number is left out and named, and the book is made of every other pupil.
TEST_F(LibroExpedientes, KeepsTheTypedNumberAndSkipsRecordNumbersThatAreNoNumbers) {
  cursoConAlumnos(2024, "A", {"10"});
  create("ALUMNOS");
  for (const char* e : {"11", "12X", "13", ""}) row("ALUMNOS", {{"EXPED", e}, {"APELLIDO1", "APE"}});
  TLibroExpedientesForm f(p);
  f.SpinEdit1->setValue(11);
  QEvent activada(QEvent::WindowActivate);
  QApplication::sendEvent(&f, &activada);
  QApplication::processEvents();
  EXPECT_EQ(f.SpinEdit1->value(), 11);
  f.BitBtn1Click();
  QStringList expedientes;
  for (const auto& r : rows("Temp_Exp", FolderKind::Workstation))
    expedientes << QString::number(r["EXPED"].toInt());
  expedientes.sort();
  EXPECT_EQ(expedientes, QStringList{"13"});  // from 11 + 1, the typed number
  EXPECT_EQ(messages(),
            QStringList{"Se omiten estos nº de expediente, que no son números enteros: "
                        "(en blanco), 12X"});
  EXPECT_EQ(servicios.informes, QStringList{"Gral_Exp.TLA"});
}

TEST_F(LibroExpedientes, WithoutAPreviousYearEveryPupilIsListed) {
  create("ALUMNOS");
  row("ALUMNOS", {{"EXPED", "7"}});
  {
    TLibroExpedientesForm f(p);
    EXPECT_TRUE(f.Label1->text().startsWith("No se ha detectado la existencia de un curso anterior"));
    EXPECT_EQ(f.SpinEdit1->value(), 0);
    f.BitBtn1Click();
    EXPECT_EQ(rows("Temp_Exp", FolderKind::Workstation).size(), 1);
  }
  EXPECT_EQ(p.ExpedActual, "");  // cleared when the form closes
}

}  // namespace
