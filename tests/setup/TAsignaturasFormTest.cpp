// Subject names and areas: the code check, the period type, deleting a subject that defines an
// area, an area's subject kept in step, and their prints.
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "setup/TAreasForm.h"
#include "setup/TAsignaturasForm.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::data::TableDataset;
using tav::ui::Button;
using tav::ui::NavButton;

namespace {

// Drives the subject form and the area form against tables seeded afresh for each test. SetUp
// creates and fills the four tables; a test then opens a form on p, works its datasets and
// buttons, and checks either what the dataset shows or what column() and rows() return for the
// table. Dialogs are answered from sink->answers and can be read back from sink->messages, so the
// answers must be loaded before the action that asks.
class AsignaturasTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    copiarPlantillas();
    for (const char* t : {"CENTRO", "ASIGNOM", "AREAS", "GR_HORAS"}) create(t);
    row("CENTRO", {{"NOMBRE", "IES Río Duero"}});
    // One hour group of each type, so that each period filter has a group to show and one to hide.
    row("GR_HORAS", {{"GRUPO", "LEC"}, {"DESCRIPCIO", "HORAS LECTIVAS"}, {"TIPO", "L"}});
    row("GR_HORAS", {{"GRUPO", "GUA"}, {"DESCRIPCIO", "GUARDIAS"}, {"TIPO", "C"}});
    row("ASIGNOM",
        {{"COD", "MAT"}, {"ASIGNATURA", "MATEMÁTICAS"}, {"TIPO", "L"}, {"GRUPO", "LEC"}});
    row("ASIGNOM", {{"COD", "GUA"}, {"ASIGNATURA", "GUARDIA"}, {"TIPO", "C"}, {"GRUPO", "GUA"}});
    row("ASIGNOM",
        {{"COD", "CN"}, {"ASIGNATURA", "CIENCIAS NATURALES"}, {"TIPO", "L"}, {"GRUPO", "LEC"}});
    // Shares the code CN with a subject, which is what makes that subject define an area. MAT and
    // GUA have no area and serve as the contrast.
    row("AREAS", {{"AREAS", "CN"}, {"DESCRIPCIO", "CIENCIAS NATURALES"}});
  }

  // Reads through the dataset, so the filter and order in force decide what comes back. Values are
  // trimmed so that padding does not matter in the comparisons.
  static QStringList visibles(const TableDataset* ds, const QString& campo) {
    QStringList out;
    for (int i = 0; i < ds->rowCount(); ++i)
      out << ds->valueAt(i, ds->field(campo)->index()).toString().trimmed();
    return out;
  }
};

TEST_F(AsignaturasTest, SubjectCodesAcceptOnlyTheCodeCharactersAndAreUnique) {
  TAsignaturasForm f(p);
  EXPECT_EQ(f.windowTitle(), "Asignaturas y otros Periodos lectivos/complementarios");
  struct Caso {
    const char* codigo;
    const char* mensaje;
  };
  // Codes are upper-cased before they are checked: "Fñ" is refused for Ñ, and "mat" collides with
  // MAT. A digit is refused at the start (1AB) but taken further on (l_$1). All the cases go into
  // the same appended row, and the accepted one must stay last because its code is the one saved
  // below.
  const Caso casos[] = {
      {"A-B", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   (-)"},
      {"A B", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   ( )"},
      {"Fñ", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   (Ñ)"},
      {"1AB", "'1AB' no es un valor válido para el campo 'COD'"},
      {"MAT", "YA EXISTE OTRA ASIGNATURA CON IGUAL CÓDIGO"},
      {"mat", "YA EXISTE OTRA ASIGNATURA CON IGUAL CÓDIGO"},
      {"l_$1", ""},
  };
  f.Tabla->append();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    // rechazo gives the text of the refusal, or an empty string when the value is taken.
    EXPECT_EQ(rechazo([&] { f.Tabla->field("COD")->setValue(QString::fromUtf8(c.codigo)); }),
              QString::fromUtf8(c.mensaje));
  }
  f.Tabla->field("ASIGNATURA")->setValue("lengua");
  f.Tabla->field("TIPO")->setValue("L");
  f.Tabla->field("GRUPO")->setValue("LEC");
  f.BotonGuardar->click();
  EXPECT_TRUE(f.isVisible() || !f.isModal());  // "&Guardar" leaves the form open
  // Typed as l_$1 and lengua; both are stored in capitals.
  EXPECT_TRUE(column("ASIGNOM", "COD").contains("L_$1"));
  EXPECT_TRUE(column("ASIGNOM", "ASIGNATURA").contains("LENGUA"));
}

TEST_F(AsignaturasTest, MostrarFiltersSubjectsAndHourGroupsAndSetsTheTypeOfNewRows) {
  TAsignaturasForm f(p);
  EXPECT_TRUE(f.MostrarBotones->button(0)->isChecked());
  // Button 0 applies no filter. The rows come in code order, not in the order SetUp entered them.
  EXPECT_EQ(visibles(f.Tabla, "COD"), QStringList({"CN", "GUA", "MAT"}));
  // One click filters two datasets: the subjects and the hour groups that can be chosen for them.
  f.MostrarBotones->button(1)->click();
  EXPECT_EQ(visibles(f.Tabla, "COD"), QStringList({"CN", "MAT"}));
  EXPECT_EQ(visibles(f.GruposHoras, "GRUPO"), QStringList({"LEC"}));
  f.Tabla->append();
  f.Tabla->field("COD")->setValue("ING");
  f.Tabla->field("ASIGNATURA")->setValue("INGLÉS");
  f.Tabla->field("TIPO")->setValue("C");  // picked in the row, overruled by "Periodos Lectivos"
  f.Tabla->field("GRUPO")->setValue("LEC");
  f.Tabla->post();
  f.MostrarBotones->button(2)->click();
  EXPECT_EQ(visibles(f.Tabla, "COD"), QStringList({"GUA"}));
  EXPECT_EQ(visibles(f.GruposHoras, "GRUPO"), QStringList({"GUA"}));
  f.MostrarBotones->button(0)->click();
  EXPECT_EQ(visibles(f.Tabla, "COD"), QStringList({"CN", "GUA", "ING", "MAT"}));
  // The lists above show codes, so the type that was really stored is read from the table.
  for (const auto& r : rows("ASIGNOM"))
    if (r["COD"] == "ING") {
      EXPECT_EQ(r["TIPO"], "L");
    }
  f.show();
  uitest::saveScreenshot(&f, "TAsignaturasForm");
}

TEST_F(AsignaturasTest, DeletingASubjectThatDefinesAnAreaAsksAndTakesTheAreaWithIt) {
  // Cancel has to go first: it leaves CN and its area in place for the OK pass to delete.
  for (const bool acepta : {false, true}) {
    SCOPED_TRACE(acepta ? "OK" : "Cancel");
    TAsignaturasForm f(p);
    ASSERT_TRUE(f.Tabla->findKey("CN"));
    sink->messages.clear();
    // The first answer is for the navigator's own confirmation, the second for the question about
    // the area.
    sink->answers = {Button::Yes, acepta ? Button::Ok : Button::Cancel};
    f.Navegador->click(NavButton::Delete);
    // Fatal on failure, because messages[1] is read next.
    ASSERT_GE(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[1].caption, "Borrado de un ÁREA");
    EXPECT_EQ(sink->messages[1].text,
              "La asignatura que va a borrar define un ÁREA y\nsu eliminación supone la supresión "
              "del Área.\n¿Está seguro de querer borrarla?");
    // Subject and area are checked together, so a deletion that reached one table and not the
    // other would show up.
    EXPECT_EQ(column("ASIGNOM", "COD").contains("CN"), !acepta);
    EXPECT_EQ(column("AREAS", "AREAS").contains("CN"), !acepta);
  }
  // A subject that defines no area goes without a question.
  TAsignaturasForm f(p);
  ASSERT_TRUE(f.Tabla->findKey("GUA"));
  sink->messages.clear();
  sink->answers = {Button::Yes};
  f.Navegador->click(NavButton::Delete);
  EXPECT_EQ(sink->messages.size(), 1);  // the navigator's own confirmation
  // CN went in the OK pass above and GUA just now, which leaves MAT.
  EXPECT_EQ(column("ASIGNOM", "COD"), QStringList({"MAT"}));
}

TEST_F(AsignaturasTest, AnAreaKeepsItsSubjectInStep) {
  row("ASIGNOM",
      {{"COD", "LCL"}, {"ASIGNATURA", "LENGUA CASTELLANA"}, {"TIPO", "L"}, {"GRUPO", "LEC"}});
  TAreasForm f(p);
  EXPECT_EQ(f.windowTitle(), "Áreas");
  EXPECT_EQ(f.BotonGuardar->text(), "Ok");
  EXPECT_TRUE(f.Explicacion->text().startsWith("Las Áreas permiten agrupar"));
  // Adds a whole area and returns the refusal from whichever step raised it, be it a field or the
  // post; empty means the area was saved.
  auto nueva = [&](const char* codigo, const char* descripcion) {
    return rechazo([&] {
      f.Tabla->append();
      f.Tabla->field("AREAS")->setValue(QString::fromUtf8(codigo));
      f.Tabla->field("DESCRIPCIO")->setValue(QString::fromUtf8(descripcion));
      f.Tabla->post();
    });
  };

  // No subject of that code: one is made with the area's description.
  EXPECT_EQ(nueva("tec", "tecnología"), "");
  // The checks in the loop run only if a TEC row turns up; the flag makes a missing row fail as
  // well.
  bool hecha = false;
  for (const auto& r : rows("ASIGNOM"))
    if (r["COD"] == "TEC") {
      hecha = true;
      EXPECT_EQ(r["ASIGNATURA"], "TECNOLOGÍA");
      // An area carries no period type, so the subject made from it has a blank one.
      EXPECT_EQ(r["TIPO"].toString(), "");
    }
  EXPECT_TRUE(hecha);

  // A subject named otherwise, Cancel: nothing is written.
  sink->messages.clear();
  // Two dialogs follow: a notice that takes OK, then the question whether to adopt the subject's
  // name. Cancel on the second makes the post fail with the message below.
  sink->answers = {Button::Ok, Button::Cancel};
  EXPECT_EQ(nueva("LCL", "LENGUA"),
            "Descripción del Área inválida\n\rCambie la descripción de la Asignatura y vuelva a "
            "intentarlo");
  ASSERT_EQ(sink->messages.size(), 2);
  EXPECT_EQ(sink->messages[0].text,
            "¡ATENCIÓN\nExiste una Asignatura con igual código pero llamada \nLENGUA CASTELLANA");
  EXPECT_EQ(sink->messages[1].caption, "Descripciones no coincidentes");
  EXPECT_EQ(sink->messages[1].text, "¿Desea asignar al Area la descripción de la Asignatura?");
  EXPECT_FALSE(column("AREAS", "AREAS").contains("LCL"));

  // OK: the area takes the subject's name.
  sink->answers = {Button::Ok, Button::Ok};
  EXPECT_EQ(nueva("LCL", "LENGUA"), "");
  QMap<QString, QString> areas;
  for (const auto& r : rows("AREAS")) areas[r["AREAS"].toString()] = r["DESCRIPCIO"].toString();
  EXPECT_EQ(areas.value("LCL"), "LENGUA CASTELLANA");

  // A code already in use is refused as it is typed.
  f.Tabla->append();
  // Lower-case "cn" is matched with the stored CN, and the refusal comes from setValue, before any
  // post. The row is still open afterwards, hence the cancel.
  EXPECT_EQ(rechazo([&] { f.Tabla->field("AREAS")->setValue("cn"); }),
            "YA EXISTE OTRA ÁREA CON IGUAL CÓDIGO");
  f.Tabla->cancel();
  // CN from SetUp plus TEC and LCL; the refused LCL and the cancelled row left nothing behind.
  EXPECT_EQ(rows("AREAS").size(), 3);
  f.show();
  uitest::saveScreenshot(&f, "TAreasForm");
}

TEST_F(AsignaturasTest, SubjectsAndAreasPrint) {
  row("ASIGNOM", {{"COD", "ING"},
                  {"CODLARGO", "ING1"},
                  {"ASIGNATURA", "INGLÉS"},
                  {"TIPO", "L"},
                  {"GRUPO", "LEC"}});
  row("AREAS", {{"AREAS", "MAT"}, {"DESCRIPCIO", "MATEMÁTICAS"}});
  struct Caso {
    const char* plantilla;
    QStringList textos;
  };
  // Texts in the order they must appear on the page, with rows sorted by code. GUA comes twice
  // because it is both the subject's code and its hour group. The totals count the SetUp rows plus
  // those added here: 3 + 1 subjects and 1 + 1 areas.
  const Caso casos[] = {
      {"ASIGNOM.TLD",
       {"Asignaturas y otros Periodos lectivos/complementarios",
        "Código",
        "Código largo",
        "Nombre Asignatura/Actividad",
        "Tipo de Periodo",
        "Grupo D.O.C.",
        "CN",
        "CIENCIAS NATURALES",
        "Lectivo",
        "LEC",
        "GUA",
        "GUARDIA",
        "Complem.",
        "GUA",
        "ING",
        "ING1",
        "INGLÉS",
        "MAT",
        "MATEMÁTICAS",
        "Total de asignaturas: 4"}},
      {"AREAS.TLD",
       {"Áreas", "Código", "Descripción", "CN", "CIENCIAS NATURALES", "MAT", "MATEMÁTICAS",
        "Total de áreas: 2"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.plantilla);
    // The report is generated straight from the template, without a form; the image is saved for
    // viewing and the text is checked through the PDF.
    const auto doc = GeneraInforme(p, p.PathPrograma + c.plantilla);
    tav::report::renderPageImage(doc, 0, 90)
        .save(tavtest::binaryDir() +
              QStringLiteral("/screenshots/%1.png").arg(QString::fromLatin1(c.plantilla)));
    QStringList esperado = {"IES Río Duero",
                            "Fecha: " + QDate::currentDate().toString("dd/MM/yyyy")};
    esperado << c.textos << "Página 1 de 1";
    EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc), esperado));
  }
  // The forms' print buttons run those templates.
  TAsignaturasForm a(p);
  TAreasForm b(p);
  a.BotonImprimir->click();
  b.BotonImprimir->click();
  // The buttons leave the template name in servicios.informes. An exact match shows one request
  // per click, and that the direct GeneraInforme calls above added none.
  EXPECT_EQ(servicios.informes, QStringList({"ASIGNOM.TLD", "AREAS.TLD"}));
}

}  // namespace
