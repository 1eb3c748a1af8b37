// The code-table forms that do more than the family: observations and comments (numbering, the
// 999-row limit, printing the marked rows), promotion codes, non-school days with the year's
// CONFIGUR row, and localities per municipality.
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "FormTestSupport.h"
#include "data/TableDataset.h"
#include "setup/TComentariosForm.h"
#include "setup/TDiasNoLectivosForm.h"
#include "setup/TMunicipiosLocalidadesForm.h"
#include "setup/TObservacionesForm.h"
#include "setup/TPromocionForm.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::data::DatasetState;
using tav::common::FolderKind;
using tav::ui::NavButton;

namespace {

// ---- observations and comments ----

struct Twin {
  const char* form;
  // Returns a raw pointer that the caller must own; the tests hand it straight to show(), which
  // wraps it.
  std::function<TTextosNumeradosForm*(ContextoPrincipal&)> factory;
  const char* table;
  // Name of the code field. The numbers table stores the same code in a field of this name with
  // "2" appended.
  const char* key;
  const char* text;
  const char* numbers;    // scratch table of the numbers
  const char* selection;  // scratch table of the marked rows
  const char* limit;
  const char* noneMarked;
  // Report expected from BotonTodos; the one below is expected from BotonSeleccionados once some
  // row is marked.
  const char* all;
  const char* marked;
};

// Both forms are driven through their base TTextosNumeradosForm, so one test body covers the two
// and only names and messages differ. In OBSERVAC and COMENTAR the text field has the same name as
// its table.
QList<Twin> twins() {
  return {{"TObservacionesForm", [](ContextoPrincipal& p) { return new TObservacionesForm(p); }, "OBSERVAC",
           "ABREVOBS", "OBSERVAC", "TempObsN", "TempObs0", "No puede haber más de 999 Observaciones",
           "No ha seleccionado ninguna Observación a imprimir", "OBSERVAC.TLD", "OBSERV_0.TLD"},
          {"TComentariosForm", [](ContextoPrincipal& p) { return new TComentariosForm(p); }, "COMENTAR",
           "ABREVCOM", "COMENTAR", "TempComN", "TempCom0", "No puede haber más de 999 Comentarios",
           "No ha seleccionado ningún Comentario a imprimir", "COMENTAR.TLD", "COMENT_0.TLD"}};
}

class CodeTablesSpecialTest : public Folders {
 protected:
  // Takes ownership before anything else, so the form is destroyed when the caller's variable
  // leaves scope, ahead of the fixture and the context p it was built with.
  template <class Form>
  std::unique_ptr<Form> show(Form* form) {
    std::unique_ptr<Form> owned(form);
    owned->show();
    owned->activateWindow();
    return owned;
  }
  // A reference, not a copy: it follows each report added while a test runs, and clearing
  // servicios.informes empties it too.
  const QStringList& printed = servicios.informes;
};

TEST_F(CodeTablesSpecialTest, TwinsNumberTheirCodesAndPrintOnlyTheMarkedRows) {
  for (const Twin& w : twins()) {
    SCOPED_TRACE(w.form);
    // Both twins run inside one fixture, so messages and reports left by the first would otherwise
    // be counted against the second.
    sink->messages.clear();
    servicios.informes.clear();
    create(w.table);
    // The codes are stored out of order (ZZ, AB, M1) so that numbering by code gives a different
    // result from numbering by record: AB gets 1 although it is the second record.
    for (const char* c : {"ZZ", "AB", "M1"}) row(w.table, {{w.key, c}, {w.text, QStringLiteral("TEXTO %1").arg(c)}});
    auto form = show(w.factory(p));
    auto* grid = form->Rejilla;
    ASSERT_EQ(grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nº");
    const int last = grid->model()->columnCount() - 1;
    EXPECT_EQ(grid->model()->headerData(last, Qt::Horizontal, Qt::DisplayRole).toString(), "Imprimir");
    // Numbered in code order, the scratch table holding the same numbers.
    QStringList shown;
    for (int r = 0; r < 3; ++r)
      shown << grid->model()->index(r, 0).data().toString() + "=" + grid->model()->index(r, 1).data().toString();
    EXPECT_EQ(shown, QStringList({"1=AB", "2=M1", "3=ZZ"}));
    // The scratch tables live in the workstation folder, not in the data folder that holds the
    // codes.
    const auto numbers = rows(w.numbers, FolderKind::Workstation);
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(numbers[2].value(QString::fromLatin1(w.key) + "2").toString(), "ZZ");
    EXPECT_EQ(numbers[2].value("NUMREG").toInt(), 3);

    // Nothing marked: the message, and nothing printed.
    form->BotonSeleccionados->click();
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(w.noneMarked)});
    EXPECT_TRUE(printed.isEmpty());

    // A double click on "Imprimir" marks a row, a second one unmarks it.
    for (int r : {2, 0, 1, 1}) emit grid->cellDoubleClicked(r, QStringLiteral("IMPRIMIR"));
    // Rows 2 and 0 were clicked once and row 1 twice, so AB and ZZ end up marked and M1 does not.
    EXPECT_EQ(grid->model()->index(0, last).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid->model()->index(1, last).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Marking must not leave the dataset in edit state, even though it is done from the grid.
    EXPECT_EQ(form->Tabla->state(), DatasetState::Browse);
    form->BotonSeleccionados->click();
    EXPECT_EQ(printed, QStringList{w.marked});
    // The selection comes out in code order, AB before ZZ, although ZZ was marked first. ABREVNUM
    // carries the number the row had in the grid.
    const auto marked = rows(w.selection, FolderKind::Workstation);
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked[0].value(w.key).toString(), "AB");
    EXPECT_EQ(marked[0].value("ABREVNUM").toInt(), 1);
    EXPECT_EQ(marked[1].value(w.key).toString(), "ZZ");
    EXPECT_EQ(marked[1].value(w.text).toString().trimmed(), "TEXTO ZZ");
    form->BotonTodos->click();
    // The list now holds two reports, the marked one at 0 and the full one at 1. value() gives an
    // empty string if the second is missing, so the check fails instead of reading out of range.
    EXPECT_EQ(printed.value(1), w.all);

    // A blank code, then a stored one, are refused.
    sink->messages.clear();
    form->Navegador->click(NavButton::Insert);
    // Grid rows count from zero, so rowCount() used as an index points just past the rows counted.
    // Column 1 is the code, column 0 being the number.
    typeInCell(grid, form->Tabla->rowCount(), 1, QStringLiteral("   "));
    typeInCell(grid, form->Tabla->rowCount(), 1, QStringLiteral("M1"));
    EXPECT_EQ(messages().value(0), QString::fromUtf8("¡ES OBLIGADO AL MENOS UN CARÁCTER!"));
    // Only the beginning is compared, because this line serves both twins.
    EXPECT_TRUE(messages().value(1).startsWith("YA EXISTE OTR")) << messages().join("|").toStdString();
    // Drops the refused insert, so the form is not closed with a row still pending.
    form->Tabla->cancel();
    uitest::saveScreenshot(form.get(), QString::fromLatin1(w.form));
  }
}

TEST_F(CodeTablesSpecialTest, TwinsStopInsertingAt999Rows) {
  for (const Twin& w : twins()) {
    SCOPED_TRACE(w.form);
    sink->messages.clear();
    create(w.table);
    {
      auto t = tav::dbf::Table::open(path(w.table));
      // 998 rows leave room for exactly one more: the insert below must succeed as number 999 and
      // the following one must be refused.
      for (int i = 1; i <= 998; ++i) {
        auto r = t->blank();
        // Zero-padded codes, "001" to "998", are all distinct, and "XYZ" typed later cannot
        // collide with them. A duplicate would be refused for a reason other than the limit.
        r.setValue(w.key, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        r.setValue(w.text, QStringLiteral("T"));
        t->append(r);
      }
    }
    auto form = show(w.factory(p));
    auto* t = form->Tabla;
    form->Navegador->click(NavButton::Insert);
    // Fatal on purpose: the lines that follow set fields, which makes sense only while a row is
    // being inserted.
    ASSERT_EQ(t->state(), DatasetState::Insert);
    t->field(w.key)->setValue("XYZ");
    t->field(w.text)->setValue("ULTIMO");
    form->Navegador->click(NavButton::Post);
    EXPECT_EQ(t->state(), DatasetState::Browse);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    EXPECT_EQ(rows(w.table).size(), 999);
    // At 999 the insert does not start.
    form->Navegador->click(NavButton::Insert);
    // The limit is checked when the insert is asked for, not when it is saved, so the state never
    // leaves Browse and there is nothing to cancel.
    EXPECT_EQ(t->state(), DatasetState::Browse);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(w.limit)});
    EXPECT_EQ(rows(w.table).size(), 999);
  }
}

// ---- promotion ----

TEST_F(CodeTablesSpecialTest, PromotionAddsOnlyTheMissingFreeCodes) {
  // Of "1" to "6" only "4" is missing. D, G and N, which the next test also stores, are absent
  // here too and must not be added.
  create("PROMO");
  for (const char* c : {"1", "2", "3", "5", "6", "L", "S"})
    row("PROMO", {{"CODIGO", c}, {"DESCRIPCIO", QStringLiteral("PROMO %1").arg(c)}});
  {
    // Opening the form is what adds the missing code; no button is pressed. The block closes the
    // form before the table is read back.
    auto form = show(new TPromocionForm(p));
    EXPECT_EQ(form->windowTitle(), "Promoción");
    // There is no Insert or Delete button, so the set of codes cannot be changed from the
    // navigator.
    EXPECT_EQ(form->Navegador->buttons(), NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                                             NavButton::Post | NavButton::Cancel);
    EXPECT_FALSE(form->Rejilla->model()->flags(form->Rejilla->model()->index(0, 0)) & Qt::ItemIsEditable);
    uitest::saveScreenshot(form.get(), "TPromocionForm");
  }
  auto stored = rows("PROMO");
  // Seven rows plus the added one. The new record goes to the end, at index 7, with a blank
  // description for the user to fill in.
  ASSERT_EQ(stored.size(), 8);
  EXPECT_EQ(stored[7].value("CODIGO"), "4");
  EXPECT_EQ(stored[7].value("DESCRIPCIO").toString(), "");
  { auto again = show(new TPromocionForm(p)); }
  // A second opening finds "4" already there and adds nothing.
  EXPECT_EQ(rows("PROMO").size(), 8);
}

TEST_F(CodeTablesSpecialTest, PromotionRefusesTheFixedDescriptions) {
  create("PROMO");
  // The whole set is stored so that opening the form adds no record and the positions stay fixed:
  // "4" is at index 3, "L" at 8 and "S" at 10.
  for (const char* c : {"1", "2", "3", "4", "5", "6", "D", "G", "L", "N", "S"})
    row("PROMO", {{"CODIGO", c}, {"DESCRIPCIO", QStringLiteral("PROMO %1").arg(c)}});
  auto form = show(new TPromocionForm(p));
  auto* t = form->Tabla;
  auto* grid = form->Rejilla;
  // Looks the code up in the grid, since the display order need not be the record order.
  auto rowOf = [&](const char* code) {
    for (int r = 0; r < t->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == code) return r;
    return -1;
  };
  // "1" to "6" are free.
  typeInCell(grid, rowOf("4"), 1, QStringLiteral("repite"));
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(rows("PROMO")[3].value("DESCRIPCIO"), "REPITE");

  // "L" is typed, and refused when saved.
  typeInCell(grid, rowOf("L"), 1, QStringLiteral("otra"));
  EXPECT_TRUE(messages().isEmpty());
  // Typing over "L" raises no message and leaves the edit open; the refusal comes only with
  // BotonGuardar, which keeps both the edit and the form open.
  EXPECT_EQ(t->state(), DatasetState::Edit);
  form->BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Concepto de Promoción no modificable")});
  EXPECT_EQ(t->state(), DatasetState::Edit);
  EXPECT_TRUE(form->isVisible());
  // Without this the refused text for "L" would still be pending when the "S" row is edited.
  t->cancel();

  // "S" is refused at once, and the table goes back to its first row.
  sink->messages.clear();
  typeInCell(grid, rowOf("S"), 1, QStringLiteral("otra"));
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("DESCRIPCIÓN NO EDITABLE")});
  // The return to Browse is polled for, because it may come after the message rather than together
  // with it.
  EXPECT_TRUE(uitest::waitFor([&] { return t->state() == DatasetState::Browse; }));
  EXPECT_EQ(t->field("CODIGO")->asString(), "1");
  const auto stored = rows("PROMO");
  EXPECT_EQ(stored[8].value("DESCRIPCIO"), "PROMO L");
  EXPECT_EQ(stored[10].value("DESCRIPCIO"), "PROMO S");
}

// ---- non-school days ----

class CodeTablesDiasNoLectivos : public CodeTablesSpecialTest {
 protected:
  void SetUp() override {
    CodeTablesSpecialTest::SetUp();
    create("NOLECT");
    create("CONFIGUR", FolderKind::Workstation);
    // Another year and another centre around the current year's row.
    row("CONFIGUR", {{"ANO", 2024}, {"ID_CENTRO", "A"}, {"DIAINICIO", QDate(2024, 9, 9)}}, FolderKind::Workstation);
    // Each decoy matches on one key only: the first row has the centre but another year, this one
    // the year but another centre. Saving must therefore look at both ANO and ID_CENTRO to reach
    // the third row.
    row("CONFIGUR", {{"ANO", 2025}, {"ID_CENTRO", "B"}, {"DIAINICIO", QDate(2025, 9, 1)}}, FolderKind::Workstation);
    row("CONFIGUR", {{"ANO", 2025}, {"ID_CENTRO", "A"}, {"DIAINICIO", QDate(2025, 9, 8)}}, FolderKind::Workstation);
    // Same day as the third row, so any difference seen later comes from the form.
    p.DiaInicio = QDate(2025, 9, 8);
  }
};

TEST_F(CodeTablesDiasNoLectivos, SavingAPeriodLeavesDiaInicioAndSavingTheFirstDayChangesItAtOnce) {
  auto form = show(new TDiasNoLectivosForm(p));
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
  // Saving a period while the first day is untouched must leave the context's date alone.
  EXPECT_EQ(p.DiaInicio, QDate(2025, 9, 8));
  EXPECT_TRUE(form->isVisible());  // "&Guardar" stays open

  // QLineEdit does not emit textEdited when its text is set by code, so the signal is emitted by
  // hand to pass for typing; commit() then takes the typed date.
  form->InicioEdit->setText("15/09/2025");
  emit form->InicioEdit->textEdited(form->InicioEdit->text());
  ASSERT_TRUE(form->InicioEdit->commit());
  form->SabadosCheck->click();
  form->BotonGuardar->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // The new first day has to reach the running context as well as the stored row, without
  // reopening anything.
  EXPECT_EQ(p.DiaInicio, QDate(2025, 9, 15));
  const auto config = rows("CONFIGUR", FolderKind::Workstation);
  EXPECT_EQ(config[0].value("DIAINICIO").toDate(), QDate(2024, 9, 9));
  EXPECT_EQ(config[1].value("DIAINICIO").toDate(), QDate(2025, 9, 1));
  EXPECT_EQ(config[2].value("DIAINICIO").toDate(), QDate(2025, 9, 15));
  EXPECT_TRUE(config[2].value("SABADOLECT").toBool());
  uitest::saveScreenshot(form.get(), "TDiasNoLectivosForm");

  // A required field left empty is refused on saving.
  form->Navegador->click(NavButton::Insert);
  // Only the start date is given. The save yields a single message and the row stays in insert
  // state, so what was typed is not lost.
  t->field("DESDENL")->setValue(QDate(2026, 4, 1));
  form->BotonGuardar->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(t->state(), DatasetState::Insert);
}

TEST_F(CodeTablesDiasNoLectivos, WithoutTheYearsRowTheYearCannotBeEdited) {
  // No CONFIGUR row has 2026. The year group is disabled, and saving neither creates a fourth row
  // nor alters the date in the context.
  p.Ano = 2026;
  auto form = show(new TDiasNoLectivosForm(p));
  EXPECT_FALSE(form->GrupoCurso->isEnabled());
  form->BotonGuardar->click();
  EXPECT_EQ(rows("CONFIGUR", FolderKind::Workstation).size(), 3);
  EXPECT_EQ(p.DiaInicio, QDate(2025, 9, 8));
}

// ---- localities ----

class CodeTablesLocalidades : public CodeTablesSpecialTest {
 protected:
  void SetUp() override {
    CodeTablesSpecialTest::SetUp();
    for (const char* t : {"PROVIN", "MUNICIPI", "LOCALIDA"}) create(t);
    row("PROVIN", {{"CODIGO", 28}, {"PROVINCIA", "Madrid"}});
    row("PROVIN", {{"CODIGO", 8}, {"PROVINCIA", "Barcelona"}});
    // Municipality code "005" exists in provinces 28 and 8, so a municipality is identified only
    // by province and code together. A filter on the code alone would show Alella's locality under
    // Alcalá.
    row("MUNICIPI", {{"PROVINCIA", 28}, {"COD_MUNICI", "005"}, {"MUNICIPIO", "ALCALÁ DE HENARES"}});
    row("MUNICIPI", {{"PROVINCIA", 28}, {"COD_MUNICI", "079"}, {"MUNICIPIO", "MADRID"}});
    row("MUNICIPI", {{"PROVINCIA", 8}, {"COD_MUNICI", "005"}, {"MUNICIPIO", "ALELLA"}});
    row("LOCALIDA", {{"PROVINCIA", 8}, {"COD_MUNICI", "005"}, {"LOCALIDAD", "CENTRO"}, {"CPOSTAL", "08328"}});
  }

  // Leaves the new row unsaved: the caller either presses Post or checks a refusal that comes
  // while typing.
  void add(TMunicipiosLocalidadesForm* form, const QString& name) {
    form->Navegador->click(NavButton::Insert);
    typeInCell(form->Rejilla, form->Tabla->rowCount(), 0, name);
  }
};

TEST_F(CodeTablesLocalidades, SameNameAcceptedInTwoMunicipalitiesAndRefusedInOne) {
  auto form = show(new TMunicipiosLocalidadesForm(p));
  EXPECT_EQ(form->windowTitle(), "Provincias, Municipios, Localidades y C. Postales");
  ASSERT_EQ(form->ProvinciaCombo->count(), 2);
  // The name is shown in capitals although stored as "Madrid", and it comes first although
  // Barcelona has both the lower code and the earlier name.
  EXPECT_EQ(form->ProvinciaCombo->itemText(0), "MADRID");
  EXPECT_EQ(form->BotonImprimir, nullptr);
  form->ProvinciaCombo->setCurrentIndex(0);
  // setCurrentIndex() does not emit activated, which QComboBox reserves for a choice made by the
  // user, so the test emits it.
  emit form->ProvinciaCombo->activated(0);
  ASSERT_EQ(form->Municipios->rowCount(), 2);
  EXPECT_EQ(form->Municipios->field("MUNICIPIO")->asString().trimmed(), "ALCALÁ DE HENARES");
  EXPECT_EQ(form->Tabla->rowCount(), 0);  // Alella's "CENTRO" belongs to the other province

  // The name that Alella (same municipality code, other province) has is free here.
  add(form.get(), "centro");
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // Moving to the next municipality changes which localities the lower table shows and where a new
  // one will belong.
  form->NavegadorMunicipios->click(NavButton::Next);
  EXPECT_EQ(form->Municipios->field("COD_MUNICI")->asString(), "079");
  add(form.get(), "CENTRO");
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // Again in Madrid: refused.
  add(form.get(), "centro");
  // The refusal comes on leaving the cell, before any Post, and lower case makes no difference:
  // "centro" clashes with the stored "CENTRO".
  EXPECT_EQ(messages(), QStringList{"YA EXISTE OTRA LOCALIDAD DEL MUNICIPIO CON IGUAL NOMBRE"});
  form->Tabla->cancel();
  uitest::saveScreenshot(form.get(), "TMunicipiosLocalidadesForm");

  const auto stored = rows("LOCALIDA");
  // Alella's row plus the two accepted ones; the refused third insert left nothing.
  ASSERT_EQ(stored.size(), 3);
  // Only the name was typed, so province and municipality code were filled in from the current
  // selection. The name was typed as "centro" and is stored in capitals.
  EXPECT_EQ(stored[1].value("PROVINCIA").toInt(), 28);
  EXPECT_EQ(stored[1].value("COD_MUNICI"), "005");
  EXPECT_EQ(stored[1].value("LOCALIDAD"), "CENTRO");
  EXPECT_EQ(stored[2].value("PROVINCIA").toInt(), 28);
  EXPECT_EQ(stored[2].value("COD_MUNICI"), "079");
  // The municipalities cannot be edited.
  EXPECT_FALSE(form->RejillaMunicipios->model()->flags(form->RejillaMunicipios->model()->index(0, 0)) &
               Qt::ItemIsEditable);
}

}  // namespace
