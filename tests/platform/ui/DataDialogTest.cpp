/*
 * Drives the search, locate and filter dialogs over a table of six countries written to a
 * temporary directory. The dialogs and the tests share one dataset: a dialog moves its current row
 * or sets its filter, and the test then reads the current row or walks the rows still shown.
 * Messages go to a sink, so no box waits for an answer and a test can count and read them. Which
 * row is found first or next depends on the active tag, so the tests rely on the order of its
 * keys.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "UiTestSupport.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/FilterDialog.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"
#include "ui/SearchDialog.h"

using namespace tav;
using namespace tav::ui;
using dbf::FieldDef;

namespace {

class DataDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    ASSERT_TRUE(dir_.isValid());
    sink_ = std::make_unique<MessageSink>();
    db_.setPath(data::kTavDatos, dir_.path());
    dbf::TableDef def;
    def.fields = {FieldDef::C("PAIS", 30), FieldDef::C("CODIGO", 3), FieldDef::N("HABIT", 6, 1),
                  FieldDef::D("ALTA"), FieldDef::L("UE")};
    dbf::TagDef byName, byHabit, byCode;
    byName.name = byName.expression = "PAIS";
    byHabit.name = byHabit.expression = "HABIT";
    // A key computed from two fields, code first and then name, under a tag name that is no
    // field's.
    byCode.name = "CODPAIS";
    byCode.expression = "CODIGO+PAIS";
    def.tags = {byName, byHabit, byCode};
    dbf::Table::create(dir_.filePath("PAISES.DBF"), def);
    ds_ = std::make_unique<data::TableDataset>(&db_);
    ds_->setDatabaseName(data::kTavDatos);
    ds_->setTableName("PAISES");
    // Rows come in the order of PAIS, which the first, next and last of the tests count on.
    ds_->setTagName("PAIS");
    ds_->open();
    struct Row {
      const char* pais;
      const char* codigo;
      double habit;
      QDate alta;
      bool ue;
    } rows[] = {{"ESPAÑA", "724", 48.6, {2020, 1, 1}, true},
                {"ESTONIA", "233", 1.3, {2021, 5, 1}, true},
                {"FRANCIA", "250", 68.4, {2019, 3, 2}, true},
                {"MARRUECOS", "504", 37.0, {2022, 9, 1}, false},
                {"O'HIGGINS", "999", 0.5, {}, false},
                {"PORTUGAL", "620", 10.4, {2020, 1, 1}, true}};
    for (const Row& r : rows) {
      ds_->append();
      ds_->field("PAIS")->setValue(QString::fromUtf8(r.pais));
      ds_->field("CODIGO")->setValue(r.codigo);
      ds_->field("HABIT")->setValue(r.habit);
      // O'HIGGINS has no date: the null QVariant leaves the field blank, which the filter for
      // empty dates looks for.
      ds_->field("ALTA")->setValue(r.alta.isValid() ? QVariant(r.alta) : QVariant());
      ds_->field("UE")->setValue(r.ue);
      ds_->post();
    }
    // The last row posted is the current one; this puts the tests at ESPAÑA.
    ds_->first();
  }

  QString pais() const { return ds_->field("PAIS")->asString().trimmed(); }

  QStringList shownPaises() {
    QStringList out;
    // Walks the rows the filter lets through; returning true goes on to the next.
    ds_->forEachRow([&] {
      out << ds_->field("PAIS")->asString().trimmed();
      return true;
    });
    return out;
  }

  // Members are destroyed in reverse order, so the dataset goes before the databases it uses and
  // the directory its file is in.
  QTemporaryDir dir_;
  data::Databases db_;
  std::unique_ptr<MessageSink> sink_;
  std::unique_ptr<data::TableDataset> ds_;
};

TEST_F(DataDialogTest, SearchMovesAsTheStartOfTheKeyIsTyped) {
  ds_->last();
  SearchDialog dialog(ds_.get());
  dialog.setUpperCase(true);
  EXPECT_EQ(dialog.windowTitle(), "Buscar");
  dialog.show();
  // No key starts with MB, so the search stops at the next one in key order, O'HIGGINS; an empty
  // text goes back to the first row.
  struct Step {
    QString typed;
    QString at;
  } steps[] = {
      {"e", "ESPAÑA"}, {"est", "ESTONIA"}, {"f", "FRANCIA"}, {"mb", "O'HIGGINS"}, {"", "ESPAÑA"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed.toStdString());
    dialog.edit()->setText(s.typed);
    // setText() doesn't emit textEdited, the signal of a user's typing, so it is emitted by hand.
    emit dialog.edit()->textEdited(dialog.edit()->text());
    EXPECT_EQ(pais(), s.at);
  }
  EXPECT_EQ(dialog.edit()->text(), "");
  dialog.edit()->setText("po");
  emit dialog.edit()->textEdited("po");
  EXPECT_EQ(dialog.edit()->text(), "PO");  // typed in capitals
  uitest::saveScreenshot(&dialog, "search_dialog");
  dialog.cancelButton()->click();  // back to where the search started
  EXPECT_EQ(pais(), "PORTUGAL");
  ds_->first();
  SearchDialog again(ds_.get());
  again.search("MAR");
  again.okButton()->click();
  EXPECT_EQ(pais(), "MARRUECOS");
}

// The dialog searches the key of the active tag in that key's type, and names the field it is
// keyed on (the tag itself when the key is computed).
TEST_F(DataDialogTest, SearchTypesWhatIsTypedAsTheTagsKey) {
  ds_->field("HABIT")->setDisplayLabel("Habitantes");
  // In HABIT order the keys begin 0.5, 1.3, 10.4, so 10 stops at 10.4. The key of CODPAIS begins
  // with CODIGO, so 6 finds 620, PORTUGAL.
  struct Case {
    const char* tag;
    const char* label;
    const char* typed;
    const char* at;
  } cases[] = {
      {"PAIS", "Buscar por: PAIS", "MAR", "MARRUECOS"},
      {"HABIT", "Buscar por: Habitantes", "10", "PORTUGAL"},  // 10 as a number: 10,4 comes next
      {"HABIT", "Buscar por: Habitantes", "1,3", "ESTONIA"},
      {"CODPAIS", "Buscar por: CODPAIS", "6", "PORTUGAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " / " + c.typed);
    ds_->setTagName(c.tag);
    ds_->first();
    SearchDialog dialog(ds_.get());
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), c.label);
    dialog.search(c.typed);
    EXPECT_EQ(pais(), c.at);
  }
}

TEST_F(DataDialogTest, LocateFindsAnywhereWithoutRegardToCaseAndThenTheNext) {
  LocateDialog dialog(ds_.get());
  dialog.show();
  // The third argument asks for a match inside the text and not just at its start: "ia" is in
  // ESTONIA and FRANCIA, and in no other name.
  dialog.setSearch("PAIS", "ia", true);
  ASSERT_TRUE(dialog.findFirst());
  EXPECT_EQ(pais(), "ESTONIA");
  ASSERT_TRUE(dialog.findNext());
  EXPECT_EQ(pais(), "FRANCIA");
  EXPECT_FALSE(dialog.findNext());  // nothing after it: the message, and the row stays
  EXPECT_EQ(pais(), "FRANCIA");
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_EQ(sink_->messages[0].text, "No se ha encontrado el valor buscado.");

  dialog.setSearch("PAIS", "es");  // at the start only
  ASSERT_TRUE(dialog.findFirst());
  EXPECT_EQ(pais(), "ESPAÑA");
  ASSERT_TRUE(dialog.findNext());
  EXPECT_EQ(pais(), "ESTONIA");
  dialog.setSearch("HABIT", "10,4");  // numbers as they are shown
  ASSERT_TRUE(dialog.findFirst());
  EXPECT_EQ(pais(), "PORTUGAL");
  uitest::saveScreenshot(&dialog, "locate_dialog");
}

TEST_F(DataDialogTest, FilterBuildsTypedConditionsFromTheValuesTyped) {
  FilterDialog dialog(ds_.get());
  dialog.show();
  // The lines are joined with "and": MARRUECOS has 37.0, enough for the first, but fails the
  // second.
  dialog.setLine("HABIT", data::CompareOp::GreaterEqual, "10,4");
  dialog.setLine("UE", data::CompareOp::Equal, "S");
  QApplication::processEvents();
  uitest::saveScreenshot(&dialog, "filter_dialog");
  dialog.okButton()->click();
  EXPECT_EQ(shownPaises(), (QStringList{"ESPAÑA", "FRANCIA", "PORTUGAL"}));

  // A quote typed is data: it finds the row that has it and is never read as filter syntax.
  FilterDialog quoted(ds_.get());
  // A dialog opens with the lines of the filter in force, so the two earlier ones are blanked; an
  // empty value asks for nothing.
  quoted.setLine("HABIT", data::CompareOp::GreaterEqual, "");
  quoted.setLine("UE", data::CompareOp::Equal, "");
  quoted.setLine("PAIS", data::CompareOp::Equal, "O'HIGGINS");
  quoted.apply();
  EXPECT_EQ(shownPaises(), QStringList{"O'HIGGINS"});
  // Pasted into an expression this text would let other rows through; compared as a value it
  // equals no name.
  quoted.setLine("PAIS", data::CompareOp::Equal, "X' or PAIS<>'");
  quoted.apply();
  EXPECT_TRUE(shownPaises().isEmpty());

  // Dates and a value that is no number.
  FilterDialog dates(ds_.get());
  EXPECT_TRUE(dates.findChildren<QLineEdit*>().size() >= 5);
  dates.setLine("PAIS", data::CompareOp::Equal, "");
  dates.setLine("ALTA", data::CompareOp::Equal, "01/01/2020");
  dates.apply();
  EXPECT_EQ(shownPaises(), (QStringList{"ESPAÑA", "PORTUGAL"}));
  // The text can't be turned into a number for HABIT, so the new lines aren't applied and the rows
  // stay those of the date filter.
  dates.setLine("HABIT", data::CompareOp::Less, "muchos");
  dates.okButton()->click();  // refused: the error box, the filter as it was, the dialog open
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_TRUE(sink_->messages[0].text.contains("HABIT"));
  EXPECT_EQ(shownPaises(), (QStringList{"ESPAÑA", "PORTUGAL"}));
  EXPECT_TRUE(dates.isVisible() || dates.result() != QDialog::Accepted);

  FilterDialog reopened(ds_.get());  // shows the values of the filter in force
  reopened.clearButton()->click();
  EXPECT_EQ(shownPaises().size(), 6);
}

}  // namespace

namespace {

// "vacío" asks for a field holding nothing; "alguna (o)" lets one line be enough, including the
// lines that match a text by its start.
TEST_F(DataDialogTest, FilterLinesMayAskForEmptyFieldsAndCombineWithOr) {
  struct Case {
    const char* name;
    std::function<void(FilterDialog&)> set;
    bool matchStart;
    QStringList shown;
  } cases[] = {
      {"empty date", [](FilterDialog& d) { d.setBlankLine("ALTA"); }, false, {"O'HIGGINS"}},
      {"empty date or outside the EU",
       [](FilterDialog& d) {
         d.setBlankLine("ALTA");
         d.setLine("UE", data::CompareOp::Equal, "N");
         d.setAnyLine(true);
       },
       false,
       {"MARRUECOS", "O'HIGGINS"}},
      {"all lines by default",
       [](FilterDialog& d) {
         // The one row without a date, O'HIGGINS, isn't in the EU, so no row meets both lines.
         d.setBlankLine("ALTA");
         d.setLine("UE", data::CompareOp::Equal, "S");
       },
       false,
       {}},
      {"a start or a number",
       [](FilterDialog& d) {
         d.setLine("PAIS", data::CompareOp::Equal, "ES");
         d.setLine("HABIT", data::CompareOp::Greater, "60");
         d.setAnyLine(true);
       },
       true,
       {"ESPAÑA", "ESTONIA", "FRANCIA"}},
      {"a start and a number",
       [](FilterDialog& d) {
         // Both ESPAÑA and ESTONIA start with ES; 48.6 passes the second line and 1.3 doesn't.
         d.setLine("PAIS", data::CompareOp::Equal, "ES");
         d.setLine("HABIT", data::CompareOp::Greater, "20");
       },
       true,
       {"ESPAÑA"}},
      {"only starts, either",
       [](FilterDialog& d) {
         // CODIGO starts with 2 in 233 and 250, ESTONIA and FRANCIA; PO adds PORTUGAL.
         d.setLine("PAIS", data::CompareOp::Equal, "PO");
         d.setLine("CODIGO", data::CompareOp::Equal, "2");
         d.setAnyLine(true);
       },
       true,
       {"ESTONIA", "FRANCIA", "PORTUGAL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ds_->clearFilter();
    FilterDialog dialog(ds_.get());
    dialog.removeFilter();  // nothing remembered from the case before
    // Set before the case's own lines, as some cases turn it on.
    dialog.setAnyLine(false);
    dialog.setMatchStart(c.matchStart);
    c.set(dialog);
    dialog.apply();
    EXPECT_EQ(shownPaises(), c.shown);
  }
  // The next dialog shows the lines and the combination in force.
  FilterDialog again(ds_.get());
  // No line is typed here: the rows come out right if the dialog took over both lines and the "or"
  // of the last case.
  again.setMatchStart(true);
  again.apply();
  EXPECT_EQ(shownPaises(), (QStringList{"ESTONIA", "FRANCIA", "PORTUGAL"}));
}

}  // namespace
