// Non-school days, with the current year's row of CONFIGUR and its first school day.
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "FormTestSupport.h"
#include "data/TableDataset.h"
#include "setup/TDiasNoLectivosForm.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::common::FolderKind;
using tav::data::DatasetState;
using tav::ui::NavButton;

namespace {

// CONFIGUR holds one row for each year and centre, and the row in use, 2025 with centre A, is put
// last. Code that took the first row, or the first one of the year, would read or change a wrong
// one, and the tests would see it.
class DiasNoLectivos : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    create("NOLECT");
    create("CONFIGUR", FolderKind::Workstation);
    // Another year and another centre around the current year's row.
    row("CONFIGUR", {{"ANO", 2024}, {"ID_CENTRO", "A"}, {"DIAINICIO", QDate(2024, 9, 9)}},
        FolderKind::Workstation);
    // Same year but another centre: the year alone is not enough to find the row.
    row("CONFIGUR", {{"ANO", 2025}, {"ID_CENTRO", "B"}, {"DIAINICIO", QDate(2025, 9, 1)}},
        FolderKind::Workstation);
    row("CONFIGUR", {{"ANO", 2025}, {"ID_CENTRO", "A"}, {"DIAINICIO", QDate(2025, 9, 8)}},
        FolderKind::Workstation);
    // The program's own copy of the first school day starts equal to the row's, so a later
    // difference comes from the form.
    p.DiaInicio = QDate(2025, 9, 8);
  }
};

TEST_F(DiasNoLectivos, SavingAPeriodLeavesDiaInicioAndSavingTheFirstDayChangesItAtOnce) {
  auto form = mostrar(new TDiasNoLectivosForm(p));
  EXPECT_EQ(form->windowTitle(), "Días No lectivos");
  EXPECT_TRUE(form->GrupoCurso->isEnabled());
  EXPECT_EQ(form->InicioEdit->date(), QDate(2025, 9, 8));

  // A period that ends before it starts is taken as it is.
  form->Navegador->click(NavButton::Insert);
  auto* t = form->Tabla;
  t->field("DESDENL")->setValue(QDate(2025, 12, 22));
  t->field("HASTANL")->setValue(QDate(2025, 12, 20));
  t->field("TEXTONL")->setValue("NAVIDAD");
  form->BotonGuardar->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  ASSERT_EQ(rows("NOLECT").size(), 1);
  EXPECT_EQ(rows("NOLECT")[0].value("HASTANL").toDate(), QDate(2025, 12, 20));
  EXPECT_EQ(p.DiaInicio, QDate(2025, 9, 8));
  EXPECT_TRUE(form->isVisible());  // "&Guardar" stays open

  form->InicioEdit->setText("15/09/2025");
  // setText does not send textEdited, which stands for the user's typing, so it is sent by hand
  // before the date is committed.
  emit form->InicioEdit->textEdited(form->InicioEdit->text());
  ASSERT_TRUE(form->InicioEdit->commit());
  form->SabadosCheck->click();
  form->BotonGuardar->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(p.DiaInicio, QDate(2025, 9, 15));
  // Rows come in SetUp's order: only config[2] may change, and the two around it keep their dates.
  const auto config = rows("CONFIGUR", FolderKind::Workstation);
  EXPECT_EQ(config[0].value("DIAINICIO").toDate(), QDate(2024, 9, 9));
  EXPECT_EQ(config[1].value("DIAINICIO").toDate(), QDate(2025, 9, 1));
  EXPECT_EQ(config[2].value("DIAINICIO").toDate(), QDate(2025, 9, 15));
  EXPECT_TRUE(config[2].value("SABADOLECT").toBool());
  uitest::saveScreenshot(form.get(), "TDiasNoLectivosForm");

  // A required field left empty is refused on saving.
  form->Navegador->click(NavButton::Insert);
  // HASTANL and TEXTONL are left empty. The save gives one message and the row stays in Insert, so
  // what was typed can be completed.
  t->field("DESDENL")->setValue(QDate(2026, 4, 1));
  form->BotonGuardar->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(t->state(), DatasetState::Insert);
}

TEST_F(DiasNoLectivos, WithoutTheYearsRowTheYearCannotBeEdited) {
  // No row has this year, so the course group is off. Saving must neither add a row, the count
  // staying at 3, nor touch DiaInicio.
  p.Ano = 2026;
  auto form = mostrar(new TDiasNoLectivosForm(p));
  EXPECT_FALSE(form->GrupoCurso->isEnabled());
  form->BotonGuardar->click();
  EXPECT_EQ(rows("CONFIGUR", FolderKind::Workstation).size(), 3);
  EXPECT_EQ(p.DiaInicio, QDate(2025, 9, 8));
}

}  // namespace
