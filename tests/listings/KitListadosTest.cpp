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
#include "listings/TInfGruposForm.h"
#include "listings/TLibroExpedientesForm.h"
#include "data/TableDataset.h"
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

TEST(TextoDiscapacidad, NamesTheSevenCodesAndRefusesWhatIsNotANumber) {
  EXPECT_EQ(TextoDiscapacidad("1"), "Discapacidad Auditiva");
  EXPECT_EQ(TextoDiscapacidad("5"), "Trastornos graves de la personalidad / Autismo");
  EXPECT_EQ(TextoDiscapacidad("7"), "Sobredotación intelectual");
  for (const char* otro : {"", "0", "8", "9"}) EXPECT_EQ(TextoDiscapacidad(otro), "???") << otro;
  EXPECT_THROW(TextoDiscapacidad("X"), tav::core::UserError);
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
    auto alumnos = TablaDatos(p, "ALUMNOS", QString());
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
  std::unique_ptr<TInfGruposForm> form(const QString& turno, const QString& grupo) {
    auto f = std::make_unique<TInfGruposForm>(p);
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
  auto* f = new TInfGruposForm(p);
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
  f->DivisionesCheckBox->setChecked(true);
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
