/*
 * Drives a DbGrid through synthetic key and mouse events over small DBF tables created in a
 * temporary directory. A typed value passes from the cell editor to the dataset's field and
 * reaches the file when the row is posted, so the tests compare three places: the grid's model,
 * the dataset and the file read again. Messages to the user end up in a sink whose list the tests
 * inspect and clear between steps. The fixture makes a fresh MATERIAS table for each test, and its
 * column order and row order are what the numeric indexes in the tests refer to. The mask
 * validator is tested by itself, without a table.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "UiTestSupport.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/MaskValidator.h"
#include "ui/MessageBox.h"

using namespace tav;
using namespace tav::ui;
using dbf::FieldDef;

namespace {

// The key expression is the bare field name, so the tag sorts by that field and can be selected by
// the same name through setTagName.
dbf::TagDef tagOn(const QString& field) {
  dbf::TagDef t;
  t.name = field;
  t.expression = field;
  return t;
}

// sendEvent delivers at once and does not take ownership, so the events can live on the stack and
// their effects are visible on return, except for work the widget queues for later.
void sendKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Enter in a cell editor commits through a queued call: let it run.
void pressEnter(QWidget* w) {
  // The commit is still pending when sendKey returns; without the event loop turn that follows,
  // the checks after an Enter would read the field's old value.
  sendKey(w, Qt::Key_Return);
  QApplication::processEvents();
}

// Letters get their own key code, so 's' is sent as Qt::Key_A + 18, which is Qt::Key_S, with "s"
// as its text. Any other character goes out as Key_0 and only the text tells it apart, so a key
// whose code matters has to be sent with sendKey. Every key goes to w: when the first one opens an
// editor, the caller must send the rest to the widget that then has the focus.
void typeText(QWidget* w, const QString& text) {
  // The text keeps the case it was given, so an upper-case result in a test comes from the editor
  // and not from here.
  for (QChar c : text)
    sendKey(w, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_0, QString(c));
}

// The position is in w's own coordinates. For an item view, w has to be the viewport, because that
// is where the view receives its mouse events.
void clickAt(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  // The buttons argument describes the state after the event, so the release carries NoButton
  // while the press carries LeftButton.
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

class DbGridTest : public ::testing::Test {
 protected:
  // The application must exist before any widget does, and the database name must point at the
  // temporary directory before a dataset is opened through it. The rows are appended in ascending
  // CODIGO order, so record order and tag order start out the same.
  void SetUp() override {
    uitest::ensureApplication();
    ASSERT_TRUE(dir_.isValid());
    sink_ = std::make_unique<MessageSink>();
    db_.setPath(data::kTavDatos, dir_.path());
    dbf::TableDef def;
    def.fields = {FieldDef::C("CODIGO", 3), FieldDef::C("NOMBRE", 30),  FieldDef::L("ACTIVO"),
                  FieldDef::C("TIPO", 1),   FieldDef::N("HORAS", 5, 1), FieldDef::D("ALTA")};
    def.tags = {tagOn("CODIGO")};
    dbf::Table::create(dir_.filePath("MATERIAS.DBF"), def);
    auto t = dbf::Table::open(dir_.filePath("MATERIAS.DBF"));
    // The values are CODIGO, NOMBRE, TIPO and HORAS, in that order. ACTIVO and ALTA are left
    // blank, which the check box and date tests start from.
    const char* rows[][4] = {{"001", "LENGUA", "O", "4"},
                             {"002", "MATEMATICAS", "O", "4,5"},
                             {"003", "MUSICA", "P", "2"}};
    for (const auto& r : rows) {
      dbf::Record rec = t->blank();
      rec.setValue("CODIGO", r[0]);
      rec.setValue("NOMBRE", r[1]);
      rec.setValue("TIPO", r[2]);
      rec.setValue("HORAS", QString::fromLatin1(r[3]).replace(',', '.').toDouble());
      t->append(rec);
    }
  }

  // Each call gives a separate dataset with its own current row and edit state, owned by the
  // caller. With the default tag, rows 0, 1 and 2 are the codes 001, 002 and 003.
  std::unique_ptr<data::TableDataset> open(const QString& tag = "CODIGO") {
    auto ds = std::make_unique<data::TableDataset>(&db_);
    ds->setDatabaseName(data::kTavDatos);
    ds->setTableName("MATERIAS");
    ds->setTagName(tag);
    ds->open();
    return ds;
  }

  // A stored value of the row with that code, read straight from the file.
  QVariant stored(const QString& code, const QString& field) {
    // Opening the file again bypasses the dataset, so an edit that is not yet posted does not show
    // here. Record numbers start at 1, and the code is trimmed because character fields have a
    // fixed width. A code that is not found gives an invalid QVariant, which converts to an empty
    // text, 0 or false.
    auto t = dbf::Table::open(dir_.filePath("MATERIAS.DBF"), {dbf::OpenMode::ReadOnly});
    for (std::uint32_t rn = 1; rn <= t->recordCount(); ++rn) {
      dbf::Record r = t->read(rn);
      if (r.value("CODIGO").toString().trimmed() == code) return r.value(field);
    }
    return {};
  }

  // The order of the columns is what the tests index by: 0 CODIGO, 1 NOMBRE, 2 ACTIVO, 3 TIPO, 4
  // HORAS and 5 ALTA. The grid works on the caller's dataset, so the tests declare the dataset
  // first and the grid is destroyed before it.
  std::unique_ptr<DbGrid> makeGrid(data::TableDataset* ds) {
    auto grid = std::make_unique<DbGrid>();
    grid->setDataset(ds);
    grid->setColumns({
        GridColumn{.field = "CODIGO", .title = "Código", .width = 6},
        GridColumn{.field = "NOMBRE", .title = "Nombre de la~materia", .upperCase = true},
        GridColumn{.field = "ACTIVO", .title = "Activa"},
        GridColumn{.field = "TIPO",
                   .title = "Tipo",
                   .editor = GridColumn::Editor::PickList,
                   .pickList = {{"Obligatoria", "O"}, {"Optativa", "P"}}},
        GridColumn{.field = "HORAS", .title = "Horas", .footer = GridColumn::Footer::Sum},
        GridColumn{.field = "ALTA", .title = "Alta"},
    });
    grid->resize(720, 220);
    grid->show();
    QApplication::setActiveWindow(grid.get());  // the cell editors need a window with the focus
    return grid;
  }

  // Members are destroyed in reverse order, so the directory is removed after the sink and the
  // database settings are gone.
  QTemporaryDir dir_;
  data::Databases db_;
  std::unique_ptr<MessageSink> sink_;
};

// Intermediate means that more typing can still complete the text, Invalid that no continuation
// fits. With "##/##", "12/" is a good beginning while "12-" has the wrong character where the
// literal slash goes. In ";##" the semicolon makes the next character a literal, so "#1" fits and
// "1" does not. Refused text is left exactly as it came: "a1" under "&&" is not turned into "A1".
TEST(MaskValidator, RefusesWhatCannotFitAndUpperCasesWhatFits) {
  struct Case {
    const char* picture;
    QString input;
    QValidator::State state;
    QString after;
  } cases[] = {
      {"###", "12", QValidator::Intermediate, "12"},
      {"###", "123", QValidator::Acceptable, "123"},
      {"###", "12a", QValidator::Invalid, "12a"},
      {"###", "1234", QValidator::Invalid, "1234"},
      {"&&", "ab", QValidator::Acceptable, "AB"},
      {"&&", "a1", QValidator::Invalid, "a1"},
      {"*&", "españa", QValidator::Acceptable, "ESPAÑA"},
      {"*&", "rep2", QValidator::Invalid, "rep2"},
      {"!*29[!]", "", QValidator::Intermediate, ""},
      {"![!][!]", "a1b", QValidator::Acceptable, "A1B"},
      {"![!][!]", "a1bc", QValidator::Invalid, "a1bc"},
      {"##/##", "12/", QValidator::Intermediate, "12/"},
      {"##/##", "12-", QValidator::Invalid, "12-"},
      {";##", "#1", QValidator::Acceptable, "#1"},
      {";##", "1", QValidator::Invalid, "1"},
      {"", "cualquier cosa", QValidator::Acceptable, "cualquier cosa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " / " + c.input.toStdString());
    MaskValidator v(QString::fromUtf8(c.picture));
    QString text = c.input;
    // validate takes both arguments by reference and may rewrite the text, so it gets copies in
    // variables and the table entry stays as the expected input.
    int pos = int(text.size());
    EXPECT_EQ(v.validate(text, pos), c.state);
    EXPECT_EQ(text, c.after);
  }
}

TEST_F(DbGridTest, TypingInCellsAndMovingToAnotherRowSavesTheRow) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "MATEMATICAS");
  EXPECT_EQ(grid->model()->index(1, 4).data().toString(), "4,5");
  EXPECT_EQ(grid->model()->index(1, 3).data().toString(),
            "Obligatoria");  // pick list shows the name

  grid->setFocus();
  // Row 2 is MUSICA, code 003. Making it current also moves the dataset there, so the later checks
  // on ds read this record.
  grid->setCurrentIndex(grid->model()->index(2, 1));
  EXPECT_EQ(ds->field("CODIGO")->asString(), "003");  // the dataset follows the grid
  typeText(grid.get(), "s");                          // the first key opens the editor
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  typeText(editor, "olfeo");
  EXPECT_EQ(editor->text(), "SOLFEO");  // upper-case column
  pressEnter(editor);
  EXPECT_EQ(grid->currentIndex().column(), 2);  // Enter moves on to the next cell
  // Enter commits the cell to the field only. The row stays in Edit until the grid leaves it,
  // which lets several cells be changed and saved in one post.
  EXPECT_EQ(ds->state(), data::DatasetState::Edit);
  EXPECT_EQ(ds->field("NOMBRE")->asString().trimmed(), "SOLFEO");

  // Numbers take a decimal comma.
  grid->setCurrentIndex(grid->model()->index(2, 4));
  typeText(grid.get(), "3");
  // The editor pointer from the NOMBRE cell is of no use here: another cell opens another editor,
  // so the focus widget is looked up again.
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  // The comma is sent by hand because typeText would give it the key code of a zero.
  sendKey(editor, Qt::Key_Comma, ",");
  typeText(editor, "5");
  pressEnter(editor);
  EXPECT_EQ(stored("003", "NOMBRE").toString().trimmed(), "MUSICA");  // not saved yet

  // Going from row 2 to row 0 posts the record, so both changed cells reach the file together:
  // NOMBRE as SOLFEO and HORAS, typed "3,5", as 3.5.
  grid->setCurrentIndex(grid->model()->index(0, 1));
  EXPECT_EQ(ds->state(), data::DatasetState::Browse);
  EXPECT_EQ(stored("003", "NOMBRE").toString().trimmed(), "SOLFEO");
  EXPECT_DOUBLE_EQ(stored("003", "HORAS").toDouble(), 3.5);
  EXPECT_EQ(ds->field("CODIGO")->asString(), "001");
  EXPECT_TRUE(sink_->messages.isEmpty());
  uitest::saveScreenshot(grid.get(), "dbgrid_edit");
}

// Codes typed key by key into one-letter grade and absence cells: each is stored as typed
// (upper-cased) or refused with the column's message and the cell keeps its code; a letter that
// does not fit is never dropped to leave another code ("SB" is not "S").
TEST_F(DbGridTest, ACodeTypedInACellIsStoredAsTypedOrRefusedNeverAnotherCode) {
  // CELDAS has no tags, so its dataset is opened without setTagName. NOTA and FALTA are one
  // character wide, which is what makes a second typed letter a problem.
  dbf::TableDef def;
  def.fields = {FieldDef::C("NOMBRE", 20), FieldDef::C("NOTA", 1), FieldDef::C("FALTA", 1)};
  dbf::Table::create(dir_.filePath("CELDAS.DBF"), def);
  {
    auto t = dbf::Table::open(dir_.filePath("CELDAS.DBF"));
    dbf::Record r = t->blank();
    r.setValue("NOMBRE", "ANA");
    r.setValue("NOTA", "I");
    r.setValue("FALTA", "R");
    t->append(r);
  }
  data::TableDataset ds(&db_);
  ds.setDatabaseName(data::kTavDatos);
  ds.setTableName("CELDAS");
  ds.open();
  const QString codigo = "%1: Código de Calificación NO válido";
  // The validator runs when a value is set on the field and refuses by throwing. It uses the same
  // text as the column's refusal, so the message reads the same whether the cell rejects the typed
  // text, as with "SB", or the field does, as with "X".
  ds.field("NOTA")->onValidate = [&](data::Field& f) {
    const QString v = f.asString().trimmed();
    if (!v.isEmpty() && !QStringList({"I", "S", "B", "N", "O"}).contains(v))
      throw data::ValidationError(QString(codigo).arg(v));
  };
  DbGrid grid;
  grid.setDataset(&ds);
  // NOTA brings its own refusal text, where %1 stands for what was typed. FALTA has none and gets
  // the grid's general message, which names the column by its title. Its mask takes one letter or
  // one digit, as the cases "f" and "3" show.
  grid.setColumns({{.field = "NOMBRE", .readOnly = true},
                   {.field = "NOTA", .title = "MAT", .upperCase = true, .mask = "[!]",
                    .refusal = codigo},
                   {.field = "FALTA", .title = "Falta", .upperCase = true, .mask = "{&,#}"}});
  grid.resize(400, 120);
  grid.show();
  QApplication::setActiveWindow(&grid);

  // The cases run in order on the same record, so each kept value depends on the ones before.
  // After "s" stores S, the four refused texts must leave S there. "NT" is the telling one: cut to
  // one letter it would be N, a valid code, yet the cell has to stay at S.
  struct Case {
    int column;
    const char* typed;
    const char* kept;     // the field afterwards
    const char* refusal;  // the message, empty when taken
  } cases[] = {
      {1, "O", "O", ""},
      {1, "s", "S", ""},
      {1, "SB", "S", "SB: Código de Calificación NO válido"},
      {1, "NT", "S", "NT: Código de Calificación NO válido"},
      {1, "in", "S", "IN: Código de Calificación NO válido"},
      {1, "X", "S", "X: Código de Calificación NO válido"},  // the field's own check
      {1, "N", "N", ""},
      {2, "f", "F", ""},
      {2, "3", "3", ""},
      {2, "FJ", "3", "«FJ» no es un valor válido para «Falta»"},
      {2, "-", "3", "«-» no es un valor válido para «Falta»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    sink_->messages.clear();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, c.column));
    for (QChar k : QString::fromUtf8(c.typed)) {
      // The target is chosen again for each key: the first one goes to the grid and opens the
      // editor, the following ones go to the editor that took the focus.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
      QTest::keyClicks(target, QString(k));
    }
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed).toUpper()) << "every key is kept";
    pressEnter(editor);
    const QString field = c.column == 1 ? "NOTA" : "FALTA";
    EXPECT_EQ(ds.field(field)->asString(), QString::fromUtf8(c.kept));
    // Joining the texts checks number and content in one comparison: no message gives an empty
    // string, and an unexpected second one would show after the bar.
    QStringList texts;
    for (const Message& m : sink_->messages) texts << m.text;
    EXPECT_EQ(texts.join("|"), QString::fromUtf8(c.refusal));
  }
  // The refused texts have left nothing behind that would stop the post, and the last accepted
  // codes, N and 3, are what remains.
  ds.post();
  EXPECT_EQ(ds.field("NOTA")->asString(), "N");
  EXPECT_EQ(ds.field("FALTA")->asString(), "3");
}

// A column closed to the user says why when he types in it or opens it, and a key typed there
// neither changes the cell nor moves to another row.
TEST_F(DbGridTest, AReadOnlyColumnWithAReasonSaysItWhenTypedIn) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  // columns() is changed as a copy, so nothing happens in the grid until the list is handed back
  // with setColumns.
  QList<GridColumn> cs = grid->columns();
  cs[1].readOnly = true;
  cs[1].readOnlyReason = "No está autorizado a Modificar Notas de esta Asignatura";
  grid->setColumns(cs);
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, 1));
  QTest::keyClicks(grid.get(), "M");
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_EQ(sink_->messages[0].text, "No está autorizado a Modificar Notas de esta Asignatura");
  // An item view normally uses typed letters to search, and "M" would match MATEMATICAS in row 1.
  // Staying on row 0 shows that the key was consumed.
  EXPECT_EQ(grid->currentIndex().row(), 0) << "no search by the first letter";
  EXPECT_EQ(ds->state(), data::DatasetState::Browse);
  sink_->messages.clear();
  grid->setCurrentIndex(grid->model()->index(0, 0));  // a column without a reason stays silent
  cs[0].readOnly = true;
  grid->setColumns(cs);
  QTest::keyClicks(grid.get(), "M");
  EXPECT_TRUE(sink_->messages.isEmpty());
}

// Keys typed in a pick list choose the entry of the whole text typed (its shown or its stored
// text), slowly or fast alike; a text no entry has is refused and the cell keeps its code.
TEST_F(DbGridTest, KeysTypedInAPickListChooseByTheWholeTextOrAreRefused) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  QList<GridColumn> cs = grid->columns();
  cs[3].pickList = {{"Obligatoria", "O"}, {"Optativa", "P"}, {"Libre", "L"}};
  cs[3].refusal = "%1: Código NO válido";
  grid->setColumns(cs);
  // Row 0 starts with code O, and each case starts from what the previous one left. "o" begins
  // both Obligatoria and Optativa, but it equals the stored code O and that decides. "optativa"
  // matches a whole shown text and stores P. "OX" then keeps P: it must not be taken as O with an
  // extra letter.
  struct Case {
    const char* typed;
    const char* stored;   // the field afterwards
    const char* refusal;  // empty: taken
  } cases[] = {{"p", "P", ""},        {"L", "L", ""},  {"o", "O", ""},
               {"optativa", "P", ""}, {"OX", "P", "OX: Código NO válido"},
               {"Z", "P", "Z: Código NO válido"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    sink_->messages.clear();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    for (QChar k : QString::fromLatin1(c.typed)) {
      QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : grid.get(),
                       QString(k));
    }
    // The commit is asked for directly instead of with Enter, and the event loop then runs so that
    // anything queued by it is done before the messages are read.
    grid->commitEdit();
    QApplication::processEvents();
    QStringList texts;
    for (const Message& m : sink_->messages) texts << m.text;
    EXPECT_EQ(texts.join("|"), QString::fromUtf8(c.refusal));
    EXPECT_EQ(ds->field("TIPO")->asString().trimmed(), QString::fromLatin1(c.stored));
  }
}

TEST_F(DbGridTest, CheckBoxColumnTogglesTheLogicalField) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  const QModelIndex cell = grid->model()->index(1, 2);
  // ACTIVO was never given a value in SetUp, and a blank logical field counts as unchecked.
  EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().isEmpty());  // no "N" beside the box
  // visualRect is in viewport coordinates, so the click goes to the viewport. The point can be
  // used again after the post because the code does not change and the row keeps its place.
  const QPoint centre = grid->visualRect(cell).center();
  clickAt(grid->viewport(), centre);
  EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(ds->state(), data::DatasetState::Edit);
  ds->post();
  EXPECT_TRUE(stored("002", "ACTIVO").toBool());
  // The first post ended the edit, so this click has to start a new one by itself before it can
  // clear the box.
  clickAt(grid->viewport(), centre);
  ds->post();
  EXPECT_FALSE(stored("002", "ACTIVO").toBool());
}

TEST_F(DbGridTest, PickListEditorStoresTheCode) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  const QModelIndex cell = grid->model()->index(0, 3);
  grid->setCurrentIndex(cell);
  grid->edit(cell);
  // The editor is a child of the grid and is the one combo box in it, so findChild reaches it
  // without knowing how the delegate built it.
  auto* combo = grid->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Obligatoria");
  // Choosing the entry from code stands for the user's pick; commitEdit then writes its code, P,
  // and not the text that is shown.
  combo->setCurrentIndex(combo->findText("Optativa"));
  grid->commitEdit();
  EXPECT_EQ(cell.data().toString(), "Optativa");
  ds->post();
  EXPECT_EQ(stored("001", "TIPO").toString(), "P");

  // A look-up column shows the description of the code found in another dataset.
  auto others = open();
  // The new column goes last, at index 6 after the original 0 to 5. The look-up uses a second
  // dataset on the same table, so searching it does not move the one the grid is showing.
  grid->addColumn(GridColumn{.field = "CODIGO",
                             .title = "Materia",
                             .editor = GridColumn::Editor::Lookup,
                             .lookupDataset = others.get(),
                             .lookupKeyField = "CODIGO",
                             .lookupDisplayField = "NOMBRE"});
  EXPECT_EQ(grid->model()->index(1, 6).data().toString(), "MATEMATICAS");
}

// A stored value missing from a column's list (a lookup row gone, a code no longer offered) is
// shown in the cell and in its drop-down, and stays stored until the user picks another entry.
TEST_F(DbGridTest, DropDownShowsAStoredValueMissingFromItsListAndKeepsIt) {
  auto ds = open();
  // A list of codes without MUSICA's "003".
  {
    dbf::TableDef def;
    def.fields = {FieldDef::C("CODIGO", 3), FieldDef::C("NOMBRE", 30)};
    dbf::Table::create(dir_.filePath("LISTA.DBF"), def);
    auto t = dbf::Table::open(dir_.filePath("LISTA.DBF"));
    // Each text holds the three-character code followed by the name, so "001LENGUA" is split into
    // "001" and "LENGUA".
    for (const char* r : {"001LENGUA", "002MATEMATICAS"}) {
      dbf::Record rec = t->blank();
      rec.setValue("CODIGO", QString::fromLatin1(r).left(3));
      rec.setValue("NOMBRE", QString::fromLatin1(r).mid(3));
      t->append(rec);
    }
  }
  auto lista = std::make_unique<data::TableDataset>(&db_);
  lista->setDatabaseName(data::kTavDatos);
  lista->setTableName("LISTA");
  lista->open();
  // Both cases use row 2, whose code 003 is not in LISTA and whose type P is not in the short pick
  // list. With no description to show, the raw stored value is shown, which is why the test can
  // compare the field with the shown text too.
  struct Case {
    GridColumn column;
    int row;            // the row of the value missing from the list
    QString shown;      // what the cell and its editor show
    QString pick;       // another entry the user picks
    QString field, stored;  // what that stores
  } cases[] = {
      {GridColumn{.field = "CODIGO",
                  .editor = GridColumn::Editor::Lookup,
                  .lookupDataset = lista.get(),
                  .lookupKeyField = "CODIGO",
                  .lookupDisplayField = "NOMBRE"},
       2, "003", "LENGUA", "CODIGO", "001"},
      {GridColumn{.field = "TIPO",
                  .editor = GridColumn::Editor::PickList,
                  .pickList = {{"Obligatoria", "O"}}},
       2, "P", "Obligatoria", "TIPO", "O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column.field.toStdString());
    // Each case gets a new grid over the same dataset, so no editor or column from the previous
    // case can be found by mistake.
    auto grid = makeGrid(ds.get());
    grid->setColumns({c.column});
    const QModelIndex cell = grid->model()->index(c.row, 0);
    EXPECT_EQ(cell.data().toString(), c.shown);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), c.shown);
    uitest::saveScreenshot(grid.get(), "DbGrid-" + c.column.field + "-fuera-de-lista");
    // Left as it was: nothing is written, the row is not even changed.
    grid->commitEdit();
    // Committing an untouched drop-down must not write its first entry over the missing value. If
    // it did, just opening the cell would turn 003 into 001.
    EXPECT_FALSE(ds->isModified());
    EXPECT_EQ(cell.data().toString(), c.shown);
    EXPECT_EQ(ds->field(c.field)->asString().trimmed(), c.shown);

    // Qt deletes a closed editor later, through a posted event. Until that runs the old combo box
    // is still a child of the grid, and the next findChild could return it instead of the new
    // editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
    grid->edit(cell);
    combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), c.shown);
    combo->setCurrentIndex(combo->findText(c.pick));
    grid->commitEdit();
    EXPECT_EQ(ds->field(c.field)->asString().trimmed(), c.stored);
    // Nothing is posted here, so the second case finds the table as SetUp left it, even after the
    // first has put code 001 in the row of 003.
    ds->cancel();
  }
}

TEST_F(DbGridTest, RefusedValueShowsTheErrorAndKeepsTheOldValue) {
  auto ds = open();
  // The counter tells whether the check ran at all, which the field's value alone could not show
  // when the same text is typed again.
  int checks = 0;
  ds->field("NOMBRE")->onValidate = [&checks](data::Field& f) {
    ++checks;
    if (f.asString().startsWith("X")) throw data::ValidationError("¡Nombre no válido!");
  };
  auto grid = makeGrid(ds.get());
  // Opening and leaving a cell without typing checks nothing; typing the same value checks it.
  grid->setCurrentIndex(grid->model()->index(0, 1));
  grid->edit(grid->currentIndex());
  grid->commitEdit();
  EXPECT_EQ(checks, 0);
  grid->edit(grid->currentIndex());
  auto* same = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(same, nullptr);
  // With the old text selected, typing replaces it; otherwise the new letters would be added to
  // LENGUA and the value would not be the same.
  same->selectAll();
  typeText(same, "LENGUA");
  grid->commitEdit();
  EXPECT_EQ(checks, 1);
  ds->cancel();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, 1));
  // The column is upper-case, so "x" becomes "X" and meets the validator's condition. The
  // exception is turned into one error message, and the cell goes back to showing LENGUA.
  typeText(grid.get(), "x");
  pressEnter(QApplication::focusWidget());
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_EQ(sink_->messages[0].text, "¡Nombre no válido!");
  EXPECT_EQ(sink_->messages[0].icon, Icon::Error);
  EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "LENGUA");
}

TEST_F(DbGridTest, FailedPostKeepsTheGridOnTheEditedRow) {
  auto ds = open();
  ds->field("NOMBRE")->setRequired(true);
  auto grid = makeGrid(ds.get());
  grid->setCurrentIndex(grid->model()->index(1, 1));
  // The name is emptied through the dataset, with no cell editor involved, so the failure comes
  // from the post that the change of row starts and not from committing a cell.
  ds->edit();
  ds->field("NOMBRE")->clear();
  grid->setCurrentIndex(grid->model()->index(2, 1));
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_TRUE(sink_->messages[0].text.contains("debe contener un valor"));
  EXPECT_EQ(ds->state(), data::DatasetState::Edit);
  // The dataset never left row 1, but the grid may return its current cell there a little later
  // through the event loop, so the test waits for it instead of checking at once.
  EXPECT_TRUE(uitest::waitFor([&] { return grid->currentIndex().row() == 1; }));
  EXPECT_EQ(ds->field("CODIGO")->asString(), "002");
  ds->cancel();
  EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "MATEMATICAS");
}

TEST_F(DbGridTest, InsertedRowShowsAtTheEndUntilPosted) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  // The new record is not in the file yet, but the model counts it as a fourth row and the grid
  // moves to it at index 3.
  ds->append();
  ASSERT_EQ(grid->model()->rowCount(), 4);
  EXPECT_EQ(grid->currentIndex().row(), 3);
  // "000" sorts before "001", so the post moves the row from index 3 to index 0, and the grid has
  // to follow it there.
  ds->field("CODIGO")->setValue("000");
  ds->field("NOMBRE")->setValue("RELIGION");
  EXPECT_EQ(grid->model()->index(3, 1).data().toString(), "RELIGION");
  ds->post();
  ASSERT_EQ(grid->model()->rowCount(), 4);
  EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "RELIGION");  // in its place in the order
  EXPECT_EQ(grid->currentIndex().row(), 0);
  ds->append();
  // The escape goes to the grid itself, with no editor open, and so cancels the whole inserted
  // row: the count goes from 5 back to 4.
  sendKey(grid.get(), Qt::Key_Escape);  // cancels the new row
  EXPECT_EQ(ds->state(), data::DatasetState::Browse);
  EXPECT_EQ(grid->model()->rowCount(), 4);
}

TEST_F(DbGridTest, CallbacksFooterGroupsFixedColumnsAndRunTimeColumns) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  // Rows 0 and 1, with 4 and 4.5 hours, meet the condition and row 2, with 2 hours, does not. A
  // cell the callback leaves alone must give no background at all, so that the view's own colour
  // applies.
  grid->setCellStyle([](const GridRow& row, const GridColumn& column, CellStyle& style) {
    if (column.field == "HORAS" && row.value("HORAS").toDouble() >= 4) {
      style.background = QColor(255, 230, 200);
      style.bold = true;
    }
  });
  // The callback can read any field of the row, not just the one being shown: the star on the code
  // depends on TIPO, which is P in row 2 only.
  grid->setCellText([](const GridRow& row, const GridColumn& column, const QString& text) {
    return column.field == "CODIGO" && row.value("TIPO").toString() == "P" ? text + " *" : text;
  });
  EXPECT_EQ(grid->model()->index(0, 4).data(Qt::BackgroundRole).value<QColor>(),
            QColor(255, 230, 200));
  EXPECT_FALSE(grid->model()->index(2, 4).data(Qt::BackgroundRole).isValid());
  EXPECT_EQ(grid->model()->index(2, 0).data().toString(), "003 *");
  // The sum is 4 + 4.5 + 2 = 10.5, written with a decimal comma like the cells.
  EXPECT_EQ(grid->footerText(4), "10,5");
  // Numbers go right and texts left unless the column says otherwise.
  const auto alineacion = [&](int col) {
    // The role carries horizontal and vertical flags together, so the vertical part is masked off
    // before comparing.
    return Qt::Alignment(grid->model()->index(0, col).data(Qt::TextAlignmentRole).toInt()) &
           Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(alineacion(4), Qt::AlignRight);
  EXPECT_EQ(alineacion(0), Qt::AlignLeft);
  QList<GridColumn> centrada = grid->columns();
  centrada[0].alignment = Qt::AlignHCenter;
  grid->setColumns(centrada);
  EXPECT_EQ(alineacion(0), Qt::AlignHCenter);

  // A column added while the grid is shown, with a group title over two columns.
  QList<GridColumn> columns = grid->columns();
  // Index 4 is HORAS. The new column goes next to it with the same group, since the group title
  // spans neighbouring columns, and pushes ALTA from 5 to 6.
  columns[4].group = "Carga";
  columns.insert(
      5, GridColumn{.field = "HORAS", .title = "Horas~semana", .width = 7, .group = "Carga"});
  grid->setColumns(columns);
  EXPECT_EQ(grid->model()->columnCount(), 7);
  EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), "Horas\nsemana");
  grid->setFixedColumns(2);
  // The narrower width makes the columns overflow, so there is something to scroll. The events
  // must be processed before the scroll bar's maximum is read, or it could still be that of the
  // old layout.
  grid->resize(520, 220);
  QApplication::processEvents();
  grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  EXPECT_LT(grid->columnViewportPosition(0), 0);     // scrolled sideways...
  // The fixed columns are drawn by a second table view, a child of the grid. Its width has to
  // equal the sum of the columns it covers, or it would hide part of the next one or leave a gap.
  auto* fixedPart = grid->findChild<QTableView*>();  // ...while the fixed columns stay over it
  ASSERT_NE(fixedPart, nullptr);
  EXPECT_TRUE(fixedPart->isVisible());
  EXPECT_EQ(fixedPart->width(), grid->columnWidth(0) + grid->columnWidth(1));
  // The current record is the first one, whose hours go from 4 to 5, so the sum rises from 10.5 to
  // 11.5.
  ds->edit();
  ds->field("HORAS")->setValue(5);
  ds->post();
  EXPECT_EQ(grid->footerText(4), "11,5");  // the footer follows a post
  QApplication::processEvents();
  uitest::saveScreenshot(grid.get(), "dbgrid_groups_fixed_footer");
  grid->removeColumn("ALTA");
  EXPECT_EQ(grid->columnOf("ALTA"), -1);
}

TEST_F(DbGridTest, BatchesDoNotRepaintUntilControlsAreEnabled) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  int notices = 0;  // whatever would make the grid repaint
  // Three signals are counted because a refresh may come as any of them; the test later asks for
  // at least one and does not fix how many.
  QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&] { ++notices; });
  QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, [&] { ++notices; });
  QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, [&] { ++notices; });
  ds->disableControls();
  for (int i = 0; i < 5; ++i) {
    ds->append();
    // The codes are "10" to "14", so none of them repeats a code already in the table.
    ds->field("CODIGO")->setValue(QString("1%1").arg(i));
    ds->post();
  }
  EXPECT_EQ(notices, 0);
  // The model still answers with the old count although five records have been posted. It has to
  // stay at 3 until it can announce the change, because a view relies on the count matching the
  // signals it has received.
  EXPECT_EQ(grid->model()->rowCount(), 3);
  ds->enableControls();
  EXPECT_GT(notices, 0);
  EXPECT_EQ(grid->model()->rowCount(), 8);
}

// Dates go in as they are typed in an office: digits alone or short years; the cell shows them as
// dd/mm/yyyy, and a day the month lacks is refused. A number cell takes no letter.
TEST_F(DbGridTest, DateCellsTakeDigitsAloneAndNumberCellsRefuseLetters) {
  auto ds = open();
  auto grid = makeGrid(ds.get());
  // Returns what the editor held just before Enter, so a caller can see which keys were let in.
  // The first character goes to the grid to open the editor, the rest to the editor.
  auto teclea = [&](int fila, int columna, const QString& texto) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(fila, columna));
    typeText(grid.get(), texto.left(1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // gtest's ASSERT macros need a function that returns void, so a missing editor gives an empty
    // text here and the caller's own checks fail on it.
    if (!editor) return QString();
    for (QChar c : texto.mid(1))
      sendKey(editor, c == u',' ? Qt::Key_Comma : c.isLetter() ? Qt::Key_A : Qt::Key_0,
              QString(c));
    const QString visto = editor->text();
    pressEnter(editor);
    return visto;
  };
  // Eight digits are day, month and full year; six have a two-digit year, so "311226" is 31
  // December 2026. With slashes the day also comes first: "3/2/26" is 3 February.
  const std::pair<const char*, QDate> fechas[] = {{"28022026", QDate(2026, 2, 28)},
                                                  {"311226", QDate(2026, 12, 31)},
                                                  {"3/2/26", QDate(2026, 2, 3)}};
  for (const auto& [texto, fecha] : fechas) {
    teclea(0, 5, texto);
    EXPECT_EQ(grid->model()->index(0, 5).data().toString(), fecha.toString("dd/MM/yyyy"));
    ds->post();
    EXPECT_EQ(stored("001", "ALTA").toDate(), fecha) << texto;
  }
  EXPECT_TRUE(sink_->messages.isEmpty());
  // February 2026 has 28 days. The refused text leaves the cell with the last date posted by the
  // loop, 03/02/2026.
  teclea(0, 5, "31022026");
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_EQ(sink_->messages[0].text, "'31022026' no es una fecha válida");
  EXPECT_EQ(grid->model()->index(0, 5).data().toString(), "03/02/2026");
  // Ends whatever edit the refused date left open, so that moving to row 1 starts from an
  // unchanged record.
  ds->cancel();

  // The letters never enter the editor, while the comma and the digits around it do, so "3a,5x"
  // becomes "3,5" and is stored as 3.5.
  EXPECT_EQ(teclea(1, 4, "3a,5x"), "3,5");
  ds->post();
  EXPECT_DOUBLE_EQ(stored("002", "HORAS").toDouble(), 3.5);
}

// "+" of the navigator leaves the keyboard in the new row's first cell that can be typed in.
TEST_F(DbGridTest, PlusTakesTheKeyboardToTheNewRow) {
  auto ds = open();
  // The form is on the stack and owns the widgets created below, so they are destroyed with it,
  // before the dataset they use.
  QWidget form;
  auto* nav = new DbNavigator(&form);
  nav->setDataset(ds.get());
  auto* grid = new DbGrid(&form);
  grid->setDataset(ds.get());
  grid->setColumns({GridColumn{.field = "CODIGO", .title = "Código", .readOnly = true},
                    GridColumn{.field = "NOMBRE", .title = "Nombre"}});
  auto* other = new QLineEdit(&form);
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(nav);
  layout->addWidget(grid);
  layout->addWidget(other);
  form.show();
  QApplication::setActiveWindow(&form);
  // The focus starts in another widget and the grid on row 1, column 0, so the checks after the
  // click cannot pass unless the button itself moves the keyboard, the row and the column.
  other->setFocus();
  grid->setCurrentIndex(grid->model()->index(1, 0));

  nav->button(NavButton::Insert)->click();
  EXPECT_EQ(ds->state(), data::DatasetState::Insert);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->currentIndex().row(), 3);
  EXPECT_EQ(grid->currentIndex().column(), 1);  // the code column cannot be typed in
  typeText(grid, "q");
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  // This NOMBRE column is not marked upper-case, so the letter stays as typed.
  EXPECT_EQ(editor->text(), "q");
}

// A new row left with nothing in it is dropped when the grid moves on, instead of being written
// blank or stopping the user; so is one whose only value was refused as a duplicate.
TEST_F(DbGridTest, ANewRowWithNothingInItIsNotWritten) {
  auto ds = open();
  ds->field("CODIGO")->onValidate = [](data::Field& f) {
    // The comparison leaves out the record being edited, so a row does not count as a duplicate of
    // itself.
    if (f.dataset().valueStoredInOtherRow("CODIGO", f.asString()))
      throw data::ValidationError("YA EXISTE OTRA MATERIA CON IGUAL CÓDIGO");
  };
  auto grid = makeGrid(ds.get());
  // The second round makes NOMBRE required. An abandoned row must be dropped before its required
  // fields are checked, or leaving it would be refused for the missing name.
  for (bool conObligatorio : {false, true}) {
    SCOPED_TRACE(conObligatorio);
    ds->field("NOMBRE")->setRequired(conObligatorio);
    sink_->messages.clear();
    ds->append();
    // Gives the keyboard to the new row, so the keys that follow are typed into its code cell.
    grid->focusCurrentRow();
    typeText(grid.get(), "0");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    typeText(editor, "01");
    pressEnter(editor);
    // The refused 001 never becomes the field's value, so the new row is still empty and counts as
    // one to drop.
    ASSERT_EQ(sink_->messages.size(), 1);
    EXPECT_EQ(sink_->messages[0].text, "YA EXISTE OTRA MATERIA CON IGUAL CÓDIGO");
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(ds->state(), data::DatasetState::Browse);
    EXPECT_EQ(sink_->messages.size(), 1);  // no "debe contener un valor" either
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // The count comes from the file and not from the model, which shows that no blank record was
    // written underneath.
    EXPECT_EQ(dbf::Table::open(dir_.filePath("MATERIAS.DBF"))->recordCount(), 3u);
  }

  // A row with one of its required fields typed is saved as before, or refused for what it lacks.
  ds->field("CODIGO")->setRequired(true);
  ds->append();
  ds->field("CODIGO")->setValue("009");
  // NOMBRE is still required from the last round of the loop, so a row with just its code is
  // refused. It has one typed value and is therefore not dropped: it stays open, and adding the
  // name is enough for the next post to write it as the fourth record.
  EXPECT_THROW(ds->post(), data::ValidationError);
  ds->field("NOMBRE")->setValue("LATIN");
  ds->post();
  EXPECT_EQ(dbf::Table::open(dir_.filePath("MATERIAS.DBF"))->recordCount(), 4u);
}

}  // namespace
