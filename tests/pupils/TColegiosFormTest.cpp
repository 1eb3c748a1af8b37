// "Centros Educativos": the kinds shown, the name refused when it is already saved, "&Guardar"
// (a refused save shows why and keeps the row) and the printed list.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QPushButton>
#include <QToolButton>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/ficha/TColegiosForm.h"

namespace {

using tav::pupils::TColegiosForm;

// Five schools, with each kind present and one school without a kind, shared by the tests of the
// list, the saves and the printout.
class ColegiosTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("COLEGIOS");
    create("CENTRO");
    row("CENTRO", {{"NOMBRE", "IES RIBERA"}});
    for (const auto& [nombre, tipo] :
         {std::pair{"CEIP LOS PINOS", "P"}, std::pair{"COLEGIO SAN JOSE", "C"},
          std::pair{"CP EL OLIVAR", "P"}, std::pair{"ESCUELA SIN TIPO", ""},
          std::pair{"LICEO EUROPEO", "R"}})
      row("COLEGIOS", {{"NOMBRE", nombre}, {"TIPO", tipo}, {"LOCALIDAD", "TOLEDO"}});
  }
  // Walks the form's own dataset, so the names are those left by the kind chosen at that moment.
  // The callback returns true to go on to the next row.
  QStringList nombres(TColegiosForm& f) {
    QStringList out;
    f.Tabla->forEachRow([&] {
      out << f.Tabla->field("NOMBRE")->asString().trimmed();
      return true;
    });
    return out;
  }
};

// The buttons' ids choose the kind: 0 shows P, 1 shows R, 2 shows C and 3 removes the limit.
// ESCUELA SIN TIPO has an empty TIPO and so appears only under 3, which is also the choice at the
// start.
TEST_F(ColegiosTest, MostrarShowsOneKindOfSchoolAndTodosEveryOne) {
  TColegiosForm f(p);
  EXPECT_EQ(f.windowTitle(), "Centros Educativos");
  EXPECT_EQ(f.MostrarBotones->checkedId(), 3);
  const QStringList todos = {"CEIP LOS PINOS", "COLEGIO SAN JOSE", "CP EL OLIVAR",
                             "ESCUELA SIN TIPO", "LICEO EUROPEO"};
  const std::pair<int, QStringList> casos[] = {{0, {"CEIP LOS PINOS", "CP EL OLIVAR"}},
                                               {1, {"LICEO EUROPEO"}},
                                               {2, {"COLEGIO SAN JOSE"}},
                                               {3, todos}};
  for (const auto& [item, esperados] : casos) {
    f.MostrarBotones->button(item)->click();
    EXPECT_EQ(nombres(f), esperados) << item;
  }
}

TEST_F(ColegiosTest, ASavedNameIsRefusedAsItIsTypedEvenTheRowsOwn) {
  TColegiosForm f(p);
  tav::data::Field* nombre = f.Tabla->field("NOMBRE");
  f.Tabla->append();
  // The typed name matches CP EL OLIVAR, so it is put in upper case before the saved names are
  // searched.
  EXPECT_THROW(nombre->setValue("cp el olivar"), tav::data::ValidationError);  // typed upper case
  try {
    nombre->setValue("LICEO EUROPEO");
    FAIL();
  } catch (const tav::data::ValidationError& e) {
    EXPECT_EQ(e.message(), "YA EXISTE OTRO CENTRO CON IGUAL NOMBRE");
  }
  // The two refusals have not ended the insert: the same new row takes another name and can be
  // saved.
  nombre->setValue("ies nuevo");
  EXPECT_TRUE(f.Tabla->isEditing());
  f.BotonGuardar->click();
  EXPECT_FALSE(f.Tabla->isEditing());
  EXPECT_TRUE(column("COLEGIOS", "NOMBRE").contains("IES NUEVO"));
  EXPECT_NE(f.result(), QDialog::Accepted);  // "&Guardar" does not close the form

  f.Tabla->first();
  // The first row is CEIP LOS PINOS itself. The search for a saved name doesn't leave out the
  // current row, so its own name is refused too.
  EXPECT_THROW(nombre->setValue("CEIP LOS PINOS"), tav::data::ValidationError);
  f.Tabla->cancel();
  // The refusals reach the caller as exceptions. The form itself has shown no message.
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ColegiosTest, GuardarSavesAnUnchangedRowAndARefusedSaveShowsWhyAndKeepsTheRow) {
  TColegiosForm f(p);
  f.Tabla->first();
  f.BotonGuardar->click();  // a row not changed is saved again, without a word
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(f.Tabla->isEditing());

  // Another workstation holds the row: the save is refused, said, and nothing is lost.
  auto otro = tav::dbf::Table::open(path("COLEGIOS"));
  // A second handle on the same file plays the other workstation. It locks by record number, so
  // the number is taken from the form's current row.
  const std::uint32_t fila = f.Tabla->recno();
  otro->lockRecord(fila);
  // The row is still unchanged. That the lock stops this click shows that the save really goes to
  // the record, even with nothing typed.
  f.BotonGuardar->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].icon, tav::ui::Icon::Error);
  EXPECT_EQ(f.Tabla->recno(), fila);
  otro->unlockRecord(fila);

  // A new row typed, then refused at the save: the row and what was typed stay.
  sink->messages.clear();
  f.Tabla->append();
  f.Tabla->field("NOMBRE")->setValue("IES TAJO");
  f.Tabla->field("CP")->setValue("45001");
  EXPECT_THROW(f.Tabla->field("CP")->setValue("45A"), tav::data::ValidationError);
  // A hook that throws stands in for any refusal at the moment of saving, after the fields
  // themselves have accepted their values.
  f.Tabla->beforePost = [](tav::data::TableDataset&) {
    throw tav::data::ValidationError(QStringLiteral("Rechazado"));
  };
  f.BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList{"Rechazado"});
  // Still in Insert, the row can be saved by a second click once the hook is gone, with nothing
  // typed again.
  EXPECT_EQ(f.Tabla->state(), tav::data::DatasetState::Insert);
  EXPECT_EQ(f.Tabla->field("NOMBRE")->asString().trimmed(), "IES TAJO");
  f.Tabla->beforePost = nullptr;
  f.BotonGuardar->click();
  EXPECT_TRUE(column("COLEGIOS", "NOMBRE").contains("IES TAJO"));
}

TEST_F(ColegiosTest, ImprimirListsTheSchoolsWithTheirKind) {
  TColegiosForm f(p);
  // The click is checked only by the name of the template it asks for; the page itself is rendered
  // below.
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"Colegios.TLD"});
  copiarPlantillas();
  const QString texto = informetest::textoPdf(
      tav::common::GeneraInforme(p, p.PathPrograma + QStringLiteral("Colegios.TLD")));
  // The codes are printed as words: P as Público, C as Concertado and R as Privado. The total of 5
  // also counts the school without a kind.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES RIBERA", "Centros Educativos", "CEIP LOS PINOS", "Público", "COLEGIO SAN JOSE",
              "Concertado", "LICEO EUROPEO", "Privado", "TOLEDO", "Total de centros: 5"}));
  f.resize(760, 560);
  f.show();
  uitest::saveScreenshot(&f, "TColegiosForm");
}

}  // namespace
