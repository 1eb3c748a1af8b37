/*
 * Exercises the rules that guard activity fares, the month shortcuts, the listing by period and
 * the forms that show and print them. The fixture fills TARIFAS, opens it as a dataset and
 * attaches the rules to it. Tests then type values through that dataset or drive the forms, and
 * read the rows back to see what was saved. The listings pass their data through work tables in
 * the workstation folder, so a listing has to be prepared before its tables or its printed text
 * are read.
 */
#include "BuildFolders.h"
#include "services/Actividades.h"

#include <gtest/gtest.h>

#include <memory>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "services/TActividadesForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include "ui/DbGrid.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"

using namespace tav::services;
using tav::data::TableDataset;

namespace {

// Row 0 is the canteen (concept 3) and row 1 an activity (concept 6). Tests index rows by this
// order of insertion, so another row in SetUp would shift the indices they use.
class Actividades : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("TARIFAS");
    row("TARIFAS", {{"CONCEPTO", 3}, {"CODIGO", "M1"}, {"CC", "3M1"}, {"DESCRIPCIO", "COMEDOR"}});
    row("TARIFAS", {{"CONCEPTO", 6}, {"CODIGO", "B1"}, {"CC", "6B1"}, {"DESCRIPCIO", "BALONCESTO"},
                    {"PLECTIVO", false}});
    tarifas.reset(TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos, "TARIFAS"));
    // The rules get a callback, not a value, so a test can change lectivo after SetUp and the next
    // call sees the change.
    ReglasActividades(*tarifas, [this] { return lectivo; });
  }
  // The refusal of a value typed into the current row; empty when taken.
  QString teclea(const char* campo, const QString& valor) {
    try {
      // A value that is accepted stays in the current row, so successive calls build on one
      // another. Any exception other than ValidationError passes through and fails the test.
      tarifas->field(QString::fromLatin1(campo))->setValue(valor);
    } catch (const tav::data::ValidationError& e) {
      return e.message();
    }
    return {};
  }
  bool lectivo = true;
  // Belongs to the derived fixture, so it is destroyed before the base class that supplies p and
  // the databases it was opened on.
  std::unique_ptr<TableDataset> tarifas;
};

TEST_F(Actividades, ANewActivityIsCheckedAndSavedWithItsKeyAndBilledAmount) {
  tarifas->append();
  EXPECT_TRUE(tarifas->field("PLECTIVO")->asBoolean());
  EXPECT_FALSE(tarifas->field("SEP")->asBoolean());
  // All the codes are typed into the same unsaved row, so the order matters: A1 comes last and is
  // the code that gets posted, giving the key 6A1 from concept 6 and the code.
  const struct {
    const char* texto;
    QString refusal;
  } codigos[] = {{"a1", QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (a)")},
                 {"A 1", QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   ( )")},
                 {"B1", QStringLiteral("YA EXISTE OTRA ACTIVIDAD CON IGUAL CÓDIGO")},
                 {"M1", QString()},  // the canteen's code is another concept's
                 {"A1", QString()}};
  for (const auto& c : codigos) EXPECT_EQ(teclea("CODIGO", c.texto), c.refusal) << c.texto;
  // COMEDOR belongs to the concept 3 row, whose code M1 was accepted above: a description clashes
  // across concepts, a code only within its own.
  EXPECT_EQ(teclea("DESCRIPCIO", "COMEDOR"), "YA EXISTE OTRA ACTIVIDAD CON IGUAL DESCRIPCIÓN");
  EXPECT_EQ(teclea("DESCRIPCIO", "AJEDREZ"), "");
  tarifas->field("IMPORTE")->setValue(10.005);
  tarifas->field("IVA")->setValue(16);
  tarifas->post();
  const auto filas = rows("TARIFAS");
  ASSERT_EQ(filas.size(), 3);
  EXPECT_EQ(filas[2]["CC"].toString(), "6A1");
  EXPECT_EQ(filas[2]["CONCEPTO"].toInt(), 6);
  EXPECT_DOUBLE_EQ(filas[2]["FACTURACIO"].toDouble(), 11.61);  // 11.6058 to the cent

  // Its own code and description typed again are not someone else's.
  tarifas->edit();
  // The duplicate check has to leave out the row being edited, or no saved activity could be typed
  // over with its own values.
  EXPECT_EQ(teclea("CODIGO", "A1"), "");
  EXPECT_EQ(teclea("DESCRIPCIO", "AJEDREZ"), "");
  tarifas->field("IMPORTE")->setValue(100.0);
  tarifas->field("IVA")->setValue(0);
  tarifas->post();
  EXPECT_DOUBLE_EQ(rows("TARIFAS")[2]["FACTURACIO"].toDouble(), 100.0);
}

TEST_F(Actividades, MonthShortcutsAndThePeriodListing) {
  lectivo = false;  // the extracurricular view
  // Leaves only B1 in view, which makes it the current row that the month shortcuts change.
  tarifas->setFilter(CondicionActividades(false));
  ASSERT_EQ(tarifas->recordCount(), 1);
  MarcaMeses(*tarifas, Meses::Lectivos);
  MarcaMeses(*tarifas, Meses::SinVerano);
  auto r = rows("TARIFAS")[1];
  for (const char* m : {"SEP", "OCT", "DIC", "ENE", "JUN"}) EXPECT_TRUE(r[m].toBool()) << m;
  for (const char* m : {"JUL", "AGO"}) EXPECT_FALSE(r[m].toBool()) << m;
  MarcaMeses(*tarifas, Meses::Todos);
  EXPECT_TRUE(rows("TARIFAS")[1]["AGO"].toBool());

  // Both activities end on 20 November, so only the start decides: TEATRO begins inside October to
  // December, while VISITA begins on 15 September and is left out although it overlaps the period.
  row("TARIFAS", {{"CONCEPTO", 6}, {"CODIGO", "T1"}, {"CC", "6T1"}, {"DESCRIPCIO", "TEATRO"},
                  {"PLECTIVO", true}, {"DESDE", QDate(2026, 10, 15)}, {"HASTA", QDate(2026, 11, 20)}});
  row("TARIFAS", {{"CONCEPTO", 6}, {"CODIGO", "V1"}, {"CC", "6V1"}, {"DESCRIPCIO", "VISITA"},
                  {"PLECTIVO", true}, {"DESDE", QDate(2026, 9, 15)}, {"HASTA", QDate(2026, 11, 20)}});
  EXPECT_EQ(PreparaActividadesProgramadas(p.PathDatos, p.PathTerminal, true, QDate(2026, 10, 1),
                                          QDate(2026, 12, 31)),
            1);
  const auto listadas = rows("TempAcP1", FolderKind::Workstation);
  ASSERT_EQ(listadas.size(), 1);
  EXPECT_EQ(listadas[0]["DESCRIPCIO"].toString(), "TEATRO");
  // Null dates set no limits here: BALONCESTO has no dates and is still listed. It is found at
  // index 0, where TEATRO was, so a new run replaces the earlier rows.
  EXPECT_EQ(PreparaActividadesProgramadas(p.PathDatos, p.PathTerminal, false, {}, {}), 1);
  EXPECT_EQ(rows("TempAcP1", FolderKind::Workstation)[0]["DESCRIPCIO"].toString(), "BALONCESTO");
  EXPECT_FALSE(rows("TempAcP0", FolderKind::Workstation)[0]["PLECTIVO"].toBool());
}

TEST_F(Actividades, TheFormsShowTheirViewsAndPrint) {
  create("CENTRO");
  row("CENTRO", {{"NOMBRE", "IES MIGUEL DE CERVANTES"}});
  row("TARIFAS", {{"CONCEPTO", 6}, {"CODIGO", "T1"}, {"CC", "6T1"}, {"DESCRIPCIO", "TEATRO"},
                  {"PLECTIVO", true}, {"DESDE", QDate(2026, 10, 15)}, {"HASTA", QDate(2026, 11, 20)},
                  {"PROF", "P01"}, {"VALORACIO", "Muy buena"}, {"OBSERVACIO", "Salón de actos"}});
  {
    TActividadesForm f(p);
    EXPECT_EQ(f.wwTarifasTable->recordCount(), 1);  // TEATRO
    // The form is never shown, so isVisible would be false for every child; isVisibleTo tells
    // whether the group would appear if the form did.
    EXPECT_TRUE(f.MesesGroup->isVisibleTo(&f));
    f.ExtraescolarRadio->setChecked(true);
    EXPECT_EQ(f.wwTarifasTable->field("DESCRIPCIO")->asString().trimmed(), "BALONCESTO");
    EXPECT_FALSE(f.MesesGroup->isVisibleTo(&f));
    EXPECT_GE(f.Rejilla->columnOf("AGO"), 0);
  }
  {
    TActividadesValoracionForm v(p);
    EXPECT_EQ(v.ActividadesComboBox->currentText(), "");
    EXPECT_FALSE(v.Detalle->isVisibleTo(&v));
    // The third argument chooses the activity on opening; without it, as in v, nothing is selected
    // and the detail stays hidden.
    TActividadesValoracionForm desde(p, nullptr, "TEATRO");
    EXPECT_EQ(desde.ActividadesComboBox->currentText(), "TEATRO");
    EXPECT_TRUE(desde.Detalle->isVisibleTo(&desde));
    EXPECT_TRUE(desde.Fechas->isVisibleTo(&desde));
    EXPECT_EQ(desde.ProfesorLabel->text(), "P01");  // no teacher table: the code
    create("PROFESOR");
    row("PROFESOR", {{"CLAVE", "P01"}, {"NOMBRE", "ANA RUIZ"}});
    TActividadesValoracionForm nombrado(p, nullptr, "TEATRO");
    EXPECT_EQ(nombrado.ProfesorLabel->text(), "ANA RUIZ");  // the teacher, by the code
  }
  TActividadesProgramadasForm prog(p);
  prog.Desde->setDate(QDate(2026, 10, 1));
  prog.Hasta->setDate(QDate(2026, 12, 31));
  EXPECT_EQ(prog.Tarifas->recordCount(), 1);
  // The click has to come before the text is generated: GeneraInforme is given no dates, yet the
  // heading must show the period chosen in this form.
  prog.BotonImprimirClick();
  EXPECT_EQ(servicios.informes.last(), "InfAcPrL.TLA");
  const auto texto = [&](const char* plantilla) {
    return informetest::textoPdf(tav::common::GeneraInforme(
        p, tavtest::sourceDir() + "/resources/programa/" + QString::fromLatin1(plantilla)));
  };
  EXPECT_TRUE(informetest::enOrden(texto("InfAcPrL.TLA"),
                                   {"Actividades Programadas en Periodo Lectivo",
                                    "Del 01/10/2026 al 31/12/2026", "T1", "TEATRO", "15/10/2026",
                                    "20/11/2026", "P01", "Salón de actos", "Actividades: 1"}));
  EXPECT_TRUE(informetest::enOrden(texto("InfAcVal.TLA"),
                                   {"Valoración e Incidencias", "BALONCESTO", "Extraescolar",
                                    "T1 TEATRO", "15/10/2026 - 20/11/2026", "Valoración: Muy buena"}));
}

}  // namespace
