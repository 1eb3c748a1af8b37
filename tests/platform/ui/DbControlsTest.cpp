/*
 * Exercises the data-bound boxes, the navigator and the form helpers over tables of pupils and
 * countries written to a temporary directory. The boxes share a dataset: moving its row refreshes
 * them, typing starts an edit, commit passes the text to the field and post writes the row, which
 * the tests read back through a fresh dataset. The later tests run whole dialogs, queuing the
 * user's actions on a timer because execAndDelete blocks until the form has closed. Questions are
 * answered from a list in the message sink, filled before the action that asks; one block drops
 * the sink to meet the actual box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QBuffer>
#include <QFormLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "UiTestSupport.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbEditCombo.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

using namespace tav;
using namespace tav::ui;
using dbf::FieldDef;

namespace {

// The tag has the field's name and the field itself as its key.
dbf::TagDef tagOn(const QString& field) {
  dbf::TagDef t;
  t.name = field;
  t.expression = field;
  return t;
}

// Sends the key presses straight to the widget, whether or not it has the focus. Digits carry
// their own key code, so '7' goes as Qt::Key_7; other characters go as Key_A, and what tells them
// apart is the text of the event.
void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A,
                    Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// Pupils with a country code looked up in a second table.
class DbControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    ASSERT_TRUE(dir_.isValid());
    sink_ = std::make_unique<MessageSink>();
    db_.setPath(data::kTavDatos, dir_.path());
    dbf::TableDef alumnos;
    alumnos.fields = {FieldDef::C("EXPED", 6), FieldDef::C("NOMBRE", 30), FieldDef::D("NACIDO"),
                      FieldDef::C("SEXO", 1),  FieldDef::C("PAIS", 3),    FieldDef::L("REPITE"),
                      FieldDef::C("BECA", 1),  FieldDef::N("NOTA", 5, 2), FieldDef::M("OBSERVA"),
                      FieldDef::B("FOTO")};
    alumnos.tags = {tagOn("EXPED")};
    dbf::Table::create(dir_.filePath("ALUMNOS.DBF"), alumnos);
    dbf::TableDef paises;
    // PAIS is the country's name here, while in ALUMNOS the field of that name holds the
    // three-character code kept here as CODIGO.
    paises.fields = {FieldDef::C("CODIGO", 3), FieldDef::C("PAIS", 20)};
    paises.tags = {tagOn("PAIS")};
    dbf::Table::create(dir_.filePath("PAISES.DBF"), paises);

    paises_ = open("PAISES", "PAIS");
    // The first pair is spelt out so that the type of the list can be deduced; the bare braces
    // after it take that type.
    for (auto [code, name] :
         {std::pair{"724", "ESPAÑA"}, {"250", "FRANCIA"}, {"620", "PORTUGAL"}}) {
      paises_->append();
      paises_->field("CODIGO")->setValue(code);
      paises_->field("PAIS")->setValue(QString::fromUtf8(name));
      paises_->post();
    }
    alumnos_ = open("ALUMNOS", "EXPED");
    for (auto [exped, name] :
         {std::pair{"1", "ALONSO ANA"}, {"2", "BLANCO LUIS"}, {"3", "CANO EVA"}}) {
      alumnos_->append();
      alumnos_->field("EXPED")->setValue(exped);
      alumnos_->field("NOMBRE")->setValue(name);
      // The three pupils start with a code that is in PAISES, so a lookup shows ESPAÑA until a
      // test changes it.
      alumnos_->field("PAIS")->setValue("724");
      alumnos_->post();
    }
    // Leaves pupil 1 as the current row, where the tests begin.
    alumnos_->first();
  }

  // Each call gives a dataset of its own with its own current row, so reading through it doesn't
  // move the boxes under test.
  std::unique_ptr<data::TableDataset> open(const QString& table, const QString& tag) {
    auto ds = std::make_unique<data::TableDataset>(&db_);
    ds->setDatabaseName(data::kTavDatos);
    ds->setTableName(table);
    ds->setTagName(tag);
    ds->open();
    return ds;
  }

  // The stored value of a field of pupil `exped`, read through a fresh dataset.
  QVariant stored(const QString& exped, const QString& field) {
    // Sees what has been posted, not what is still in a box or in an unfinished edit. A key that
    // isn't found gives a null QVariant, which the deletion test uses as proof that the row is
    // gone.
    auto ds = open("ALUMNOS", "EXPED");
    return ds->findKey(exped) ? ds->field(field)->value() : QVariant();
  }

  // Destroyed from the bottom up: the datasets first, then the sink and the databases, and the
  // directory with the files last.
  QTemporaryDir dir_;
  data::Databases db_;
  std::unique_ptr<MessageSink> sink_;
  std::unique_ptr<data::TableDataset> paises_, alumnos_;
};

TEST_F(DbControlsTest, EditsWriteWhatIsTypedAndFollowTheRow) {
  QWidget form;
  auto* nombre = new DbEdit(&form);
  nombre->setField(alumnos_.get(), "NOMBRE");
  // This mask turns what is typed into capitals; the one on EXPED below takes digits and turns
  // letters away.
  nombre->setMask("*!");
  auto* exped = new DbEdit(&form);
  exped->setField(alumnos_.get(), "EXPED");
  exped->setMask("#*5[#]");
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(nombre);
  layout->addWidget(exped);
  form.show();

  EXPECT_EQ(nombre->text(), "ALONSO ANA");
  alumnos_->next();
  EXPECT_EQ(nombre->text(), "BLANCO LUIS");

  nombre->selectAll();
  typeText(nombre, "gil pio");
  EXPECT_EQ(nombre->text(), "GIL PIO");
  EXPECT_EQ(alumnos_->state(), data::DatasetState::Edit);  // the first key starts the edit
  exped->selectAll();
  typeText(exped, "4a5");  // the letter is refused as it is typed
  EXPECT_EQ(exped->text(), "45");

  // Passes what is still in the boxes to the fields; EXPED was typed last and has not been left,
  // so its text might otherwise miss the post.
  ASSERT_TRUE(commitEdits(alumnos_.get()));
  alumnos_->post();
  // The edit changed the key itself, so the row is now looked up as 45 and no longer as 2.
  EXPECT_EQ(stored("45", "NOMBRE").toString().trimmed(), "GIL PIO");
  EXPECT_TRUE(sink_->messages.isEmpty());

  // Escape takes back what was typed; a read-only dataset leaves the edit read-only.
  nombre->selectAll();
  typeText(nombre, "x");
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(nombre, &esc);
  EXPECT_EQ(nombre->text(), "GIL PIO");
  // The "x" had started an edit of the dataset; the box has its text back, and this ends the edit
  // without writing.
  alumnos_->cancel();
  auto readOnly = open("ALUMNOS", "EXPED");
  // Read-only is set while the dataset is closed, hence the close and the second open.
  readOnly->close();
  readOnly->setReadOnly(true);
  readOnly->open();
  DbEdit locked;
  locked.setField(readOnly.get(), "NOMBRE");
  EXPECT_TRUE(locked.isReadOnly());
}

TEST_F(DbControlsTest, DateEditTakesBlankAsNullAndRefusesWhatIsNoDate) {
  DbDateEdit date;
  date.setField(alumnos_.get(), "NACIDO");
  date.show();
  EXPECT_TRUE(date.text().isEmpty());
  date.setText("07/03/2011");
  // setText() clears the modified flag and emits no textEdited, so both are done by hand to look
  // like typing.
  date.setModified(true);
  emit date.textEdited(date.text());
  ASSERT_TRUE(date.commit());
  EXPECT_EQ(alumnos_->field("NACIDO")->asDate(), QDate(2011, 3, 7));
  alumnos_->post();
  EXPECT_EQ(stored("1", "NACIDO").toDate(), QDate(2011, 3, 7));

  // 31 February has the right shape but is no day, so commit has to refuse it, show one message
  // and leave the field alone.
  date.setText("31/02/2011");
  emit date.textEdited(date.text());
  EXPECT_FALSE(date.commit());
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_EQ(date.text(), "07/03/2011");  // the old value comes back
  EXPECT_EQ(alumnos_->field("NACIDO")->asDate(), QDate(2011, 3, 7));

  // An emptied box is a valid answer: commit accepts it and the field becomes null instead of
  // keeping the old date.
  date.clear();
  emit date.textEdited(date.text());
  ASSERT_TRUE(date.commit());
  alumnos_->post();
  EXPECT_TRUE(stored("1", "NACIDO").isNull());
}

TEST_F(DbControlsTest, ChoiceWidgetsStoreTheirValues) {
  DbComboBox sexo;
  sexo.setItems({{"Hombre", "H"}, {"Mujer", "M"}});
  sexo.setField(alumnos_.get(), "SEXO");
  EXPECT_EQ(sexo.currentIndex(), -1);  // nothing stored yet
  // The value is stored on activated, which Qt emits when the user picks an entry and not when
  // code changes the index.
  emit sexo.activated(1);
  EXPECT_EQ(alumnos_->field("SEXO")->asString(), "M");

  DbRadioGroup beca("Beca");
  beca.setItems({{"Ninguna", "N"}, {"Comedor", "C"}, {"Transporte", "T"}}, 2);
  beca.setField(alumnos_.get(), "BECA");
  EXPECT_EQ(beca.checkedItem(), -1);
  // The buttons come in the order of the items, so index 2 is "Transporte", stored as "T".
  beca.findChildren<QRadioButton*>()[2]->click();
  EXPECT_EQ(alumnos_->field("BECA")->asString(), "T");

  DbCheckBox repite("Repite");
  repite.setField(alumnos_.get(), "REPITE");
  repite.click();
  EXPECT_TRUE(alumnos_->field("REPITE")->asBoolean());
  DbCheckBox becaSN("Becado");  // a text field takes "S" and "N"
  becaSN.setField(alumnos_.get(), "BECA");
  // BECA holds "T" from the radio group, which is not the checkbox's "S", so it shows unticked.
  EXPECT_FALSE(becaSN.isChecked());
  becaSN.click();
  EXPECT_EQ(alumnos_->field("BECA")->asString(), "S");
  // "S" is not among the group's values N, C and T, so no button is left checked.
  EXPECT_EQ(beca.checkedItem(), -1);  // the radio group follows the field

  DbLookupCombo pais;
  pais.setLookup(paises_.get(), "CODIGO", "PAIS");
  pais.setField(alumnos_.get(), "PAIS");
  ASSERT_EQ(pais.count(), 3);
  EXPECT_EQ(pais.currentText(), "ESPAÑA");
  const int francia = pais.findText("FRANCIA");
  // Changing the index from code stores nothing by itself; the signal on the next line does.
  pais.setCurrentIndex(francia);
  emit pais.activated(francia);
  EXPECT_EQ(alumnos_->field("PAIS")->asString(), "250");

  // The choices above went into one edit of pupil 1, and this single post writes them together.
  alumnos_->post();
  EXPECT_EQ(stored("1", "SEXO").toString(), "M");
  EXPECT_EQ(stored("1", "PAIS").toString(), "250");
  EXPECT_TRUE(stored("1", "REPITE").toBool());
  // On pupil 2 the widgets have to drop what they showed for pupil 1: no sex stored, not
  // repeating, and the country still 724.
  alumnos_->next();
  EXPECT_EQ(sexo.currentIndex(), -1);
  EXPECT_FALSE(repite.isChecked());
  EXPECT_EQ(pais.currentText(), "ESPAÑA");
}

// The boxes here are bound to pupil 1 and commit into the same pending edit; it is written by one
// post near the end and read back after it.
TEST_F(DbControlsTest, MemoRichTextSpinAndImage) {
  DbMemo memo;
  memo.setField(alumnos_.get(), "OBSERVA");
  memo.setPlainText("Línea uno\nLínea dos");
  ASSERT_TRUE(memo.commit());
  DbRichEdit rich;
  rich.setField(alumnos_.get(), "OBSERVA");
  EXPECT_EQ(rich.toPlainText(), "Línea uno\nLínea dos");  // plain text shown as such
  rich.setHtml("<b>Negrita</b>");
  ASSERT_TRUE(rich.commit());
  // The rich box stores HTML markup in the memo field, and the plain memo on the same field shows
  // that markup as it stands.
  EXPECT_TRUE(Qt::mightBeRichText(alumnos_->field("OBSERVA")->asString()));
  EXPECT_EQ(memo.toPlainText(), alumnos_->field("OBSERVA")->asString());

  DbSpinEdit nota;
  // The limits are put on the field before the box is bound, and the box takes them over; its two
  // decimals come from the field, defined as 5 wide with 2.
  alumnos_->field("NOTA")->setMinMax(0, 10);
  nota.setField(alumnos_.get(), "NOTA");
  EXPECT_EQ(nota.decimals(), 2);
  EXPECT_EQ(nota.maximum(), 10);
  nota.setValue(7.25);
  ASSERT_TRUE(nota.commit());
  // The number is shown with a decimal comma, although it was set as 7.25.
  EXPECT_EQ(nota.text(), "7,25");

  QImage picture(40, 60, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString file = dir_.filePath("foto.png");
  ASSERT_TRUE(picture.save(file));
  DbImage foto;
  foto.resize(100, 100);
  foto.setField(alumnos_.get(), "FOTO");
  EXPECT_FALSE(foto.hasPicture());
  ASSERT_TRUE(foto.loadFromFile(file));
  EXPECT_TRUE(foto.hasPicture());
  // A file that can't be read gives false and one message, instead of an exception.
  EXPECT_FALSE(foto.loadFromFile(dir_.filePath("no_existe.png")));
  EXPECT_EQ(sink_->messages.size(), 1);

  alumnos_->post();
  EXPECT_DOUBLE_EQ(stored("1", "NOTA").toDouble(), 7.25);
  EXPECT_FALSE(stored("1", "FOTO").toByteArray().isEmpty());
  // Going to a pupil without a photo clears the picture, and coming back loads the stored one
  // again.
  alumnos_->next();
  EXPECT_FALSE(foto.hasPicture());
  alumnos_->prior();
  EXPECT_TRUE(foto.hasPicture());
  // The picture is 40 x 60 and the box is square, so the height is the side that limits it; the
  // width comes out at two thirds of that.
  EXPECT_EQ(foto.pixmap().height(), foto.contentsRect().height());  // scaled, proportions kept
}

TEST_F(DbControlsTest, NavigatorMovesPostsAndConfirmsDeletion) {
  QWidget form;
  auto* nav = new DbNavigator(&form);
  // These four are added to the buttons shown by default. Filter is not among either, which is why
  // it is found hidden below.
  nav->setButtons(nav->buttons() | NavButton::BackPage | NavButton::ForwardPage |
                  NavButton::Bookmark | NavButton::GotoBookmark);
  // With a page of two rows, one page forward from pupil 1 lands on pupil 3, the last, and Next
  // goes off.
  nav->setPageSize(2);
  nav->setDataset(alumnos_.get());
  auto* nombre = new DbEdit(&form);
  nombre->setField(alumnos_.get(), "NOMBRE");
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(nav);
  layout->addWidget(nombre);
  form.show();

  EXPECT_EQ(nav->button(NavButton::Last)->toolTip(), "Último");
  EXPECT_EQ(nav->button(NavButton::Post)->toolTip(), "Guardar");
  EXPECT_FALSE(nav->button(NavButton::Prior)->isEnabled());  // on the first row
  EXPECT_FALSE(nav->button(NavButton::Post)->isEnabled());
  EXPECT_FALSE(nav->button(NavButton::Filter)->isVisible());
  nav->button(NavButton::ForwardPage)->click();
  EXPECT_EQ(alumnos_->field("EXPED")->asString(), "3");
  EXPECT_FALSE(nav->button(NavButton::Next)->isEnabled());
  nav->button(NavButton::Bookmark)->click();
  nav->button(NavButton::First)->click();
  EXPECT_EQ(alumnos_->field("EXPED")->asString(), "1");
  // The bookmark was set on pupil 3, so the button has to come back there from the first row.
  nav->button(NavButton::GotoBookmark)->click();
  EXPECT_EQ(alumnos_->field("EXPED")->asString(), "3");

  // "Guardar" writes what is still in the edit: the buttons never take the focus.
  nombre->setFocus();
  nombre->selectAll();
  typeText(nombre, "CANO EVA MARIA");
  EXPECT_TRUE(nav->button(NavButton::Post)->isEnabled());
  nav->button(NavButton::Post)->click();
  EXPECT_EQ(alumnos_->state(), data::DatasetState::Browse);
  EXPECT_EQ(stored("3", "NOMBRE").toString().trimmed(), "CANO EVA MARIA");

  // Deleting asks first; "No" keeps the row.
  sink_->answers = {Button::No};
  // The answer is queued before the click because the question is asked, and answered, inside it.
  nav->button(NavButton::Delete)->click();
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_EQ(sink_->messages[0].text, "¿Borrar el registro?");
  EXPECT_EQ(sink_->messages[0].defaultButton, Button::No);  // Enter deletes nothing
  EXPECT_EQ(alumnos_->recordCount(), 3);
  sink_->answers = {Button::Yes};
  nav->button(NavButton::Delete)->click();
  EXPECT_EQ(alumnos_->recordCount(), 2);
  EXPECT_TRUE(stored("3", "NOMBRE").isNull());

  // Cancelling an insert goes back to Browse without adding a row.
  nav->button(NavButton::Insert)->click();
  EXPECT_EQ(alumnos_->state(), data::DatasetState::Insert);
  nav->button(NavButton::Cancel)->click();
  EXPECT_EQ(alumnos_->state(), data::DatasetState::Browse);
  uitest::saveScreenshot(&form, "dbnavigator");
}

TEST_F(DbControlsTest, NavigatorFollowsTheGridEnteredLast) {
  QWidget form;
  auto* nav = new DbNavigator(&form);
  auto* g1 = new DbGrid(&form);
  g1->setDataset(alumnos_.get());
  auto* g2 = new DbGrid(&form);
  g2->setDataset(paises_.get());
  // The first grid followed gives the navigator its dataset until another grid is entered.
  nav->followGrid(g1);
  nav->followGrid(g2);
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(nav);
  layout->addWidget(g1);
  layout->addWidget(g2);
  form.show();
  EXPECT_EQ(nav->dataset(), alumnos_.get());
  // Sent by hand, so the test doesn't depend on the window being active.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(g2, &in);
  EXPECT_EQ(nav->dataset(), paises_.get());
  nav->click(NavButton::Last);
  EXPECT_EQ(paises_->field("PAIS")->asString().trimmed(), "PORTUGAL");
  // The navigator has moved the countries alone; the pupils stay on their first row.
  EXPECT_EQ(alumnos_->field("EXPED")->asString(), "1");
}

TEST_F(DbControlsTest, FormOfControlsLooksRight) {
  QWidget form;
  form.setWindowTitle("Alumno");
  auto* layout = new QFormLayout(&form);
  // The boxes are made without a parent; adding them to the form's layout gives them one, and the
  // form then deletes them.
  auto* nombre = new DbEdit;
  nombre->setField(alumnos_.get(), "NOMBRE");
  auto* nacido = new DbDateEdit;
  nacido->setField(alumnos_.get(), "NACIDO");
  auto* sexo = new DbComboBox;
  sexo->setItems({{"Hombre", "H"}, {"Mujer", "M"}});
  sexo->setField(alumnos_.get(), "SEXO");
  auto* pais = new DbLookupCombo;
  pais->setLookup(paises_.get(), "CODIGO", "PAIS");
  pais->setField(alumnos_.get(), "PAIS");
  auto* nota = new DbSpinEdit;
  nota->setField(alumnos_.get(), "NOTA");
  auto* repite = new DbCheckBox("Repite curso");
  repite->setField(alumnos_.get(), "REPITE");
  auto* beca = new DbRadioGroup("Beca");
  beca->setItems({{"Ninguna", "N"}, {"Comedor", "C"}, {"Transporte", "T"}}, 3);
  beca->setField(alumnos_.get(), "BECA");
  auto* memo = new DbMemo;
  memo->setField(alumnos_.get(), "OBSERVA");
  memo->setFixedHeight(60);
  auto* nav = new DbNavigator;
  nav->setDataset(alumnos_.get());
  layout->addRow(nav);
  layout->addRow("Nombre", nombre);
  layout->addRow("Nacido", nacido);
  layout->addRow("Sexo", sexo);
  layout->addRow("País", pais);
  layout->addRow("Nota", nota);
  layout->addRow(repite);
  layout->addRow(beca);
  layout->addRow("Observaciones", memo);
  form.resize(460, 420);
  form.show();
  uitest::saveScreenshot(&form, "dbcontrols_form");
  // The layout itself is for the eye, in the screenshot; the one check here is that the lookup
  // shows the country's name and not its code.
  EXPECT_EQ(pais->currentText(), "ESPAÑA");
}

TEST(TypedDates, DigitsWithoutSeparatorsAndShortYearsAreRead) {
  // Eight digits are read as day, month and year, and six with a two-digit year: 26 gives 2026 and
  // 99 gives 1999. Seven digits can't be split in a single way and are refused, as is 31 February.
  // An invalid QDate means "no date", and two invalid ones compare equal.
  const std::pair<const char*, QDate> casos[] = {
      {"31122026", QDate(2026, 12, 31)}, {"311226", QDate(2026, 12, 31)},
      {"3/2/26", QDate(2026, 2, 3)},     {"03/02/2026", QDate(2026, 2, 3)},
      {"28022026", QDate(2026, 2, 28)},  {"010199", QDate(1999, 1, 1)},
      {"31022026", QDate()},             {"310226", QDate()},
      {"3122026", QDate()},              {"", QDate()},
  };
  for (const auto& [texto, fecha] : casos) EXPECT_EQ(parseTypedDate(texto), fecha) << texto;
}

// A date box not bound to a field (the dates the absence forms ask for) shows the date it took as
// dd/mm/yyyy once Enter ends it or the focus leaves it; what is no date stays as typed.
TEST(DateLineEdit, ShowsTheDateItTookAsDayMonthYear) {
  uitest::ensureApplication();
  QWidget form;
  auto* fecha = new DateLineEdit(&form);
  // Exists to take the focus away from the date box in the cases that don't end with Enter.
  auto* otra = new QLineEdit(&form);
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(fecha);
  layout->addWidget(otra);
  form.show();
  form.activateWindow();
  // Focus changes reach the boxes only in the active window, so the cases wait for it.
  ASSERT_TRUE(uitest::waitFor([&] { return form.isActiveWindow(); }));
  const struct {
    const char* tecleado;
    bool conIntro;
    const char* mostrado;
  } casos[] = {
      {"15112026", true, "15/11/2026"},  {"15112026", false, "15/11/2026"},
      {"3/2/26", false, "03/02/2026"},   {"010199", true, "01/01/1999"},
      {"31022026", false, "31022026"},   {"15/11/2026", true, "15/11/2026"},
  };
  for (const auto& c : casos) {
    fecha->setFocus();
    fecha->clear();
    typeText(fecha, c.tecleado);
    if (c.conIntro) {
      // Sent to the box while it keeps the focus, so here it is Enter, and not leaving the box,
      // that rewrites the text.
      QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(fecha, &intro);
    } else {
      otra->setFocus();
    }
    QApplication::processEvents();
    EXPECT_EQ(fecha->text(), c.mostrado) << c.tecleado;
  }
}

TEST_F(DbControlsTest, DateEditTakesDigitsAloneAndShowsTheDate) {
  DbDateEdit date;
  date.setField(alumnos_.get(), "NACIDO");
  date.show();
  date.setFocus();
  typeText(&date, "28022026");  // the validator lets eight digits through
  EXPECT_EQ(date.text(), "28022026");
  // The eight digits stay as typed until commit reads them and puts the separators in.
  ASSERT_TRUE(date.commit());
  EXPECT_EQ(date.text(), "28/02/2026");
  alumnos_->post();
  EXPECT_EQ(stored("1", "NACIDO").toDate(), QDate(2026, 2, 28));

  // With the text selected, the first digit replaces the old date instead of being added to it.
  date.selectAll();
  typeText(&date, "31022026");
  EXPECT_FALSE(date.commit());
  ASSERT_EQ(sink_->messages.size(), 1);
  EXPECT_EQ(sink_->messages[0].text, "'31022026' no es una fecha válida");
  EXPECT_EQ(date.text(), "28/02/2026");
  // Typing had started an edit; it is dropped so that the stored date can be shown to be
  // untouched.
  alumnos_->cancel();
  EXPECT_EQ(stored("1", "NACIDO").toDate(), QDate(2026, 2, 28));
}

TEST_F(DbControlsTest, NumberEditRefusesLettersAsTheyAreTyped) {
  DbEdit nota;
  nota.setField(alumnos_.get(), "NOTA");
  nota.show();
  nota.setFocus();
  typeText(&nota, "7a");
  // The comma is sent with its own key code, which typeText() gives to digits alone.
  QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, ",");
  QApplication::sendEvent(&nota, &comma);
  typeText(&nota, "5x");
  // Of what was typed, the "a" and the "x" were refused one by one: 7, comma and 5 remain.
  EXPECT_EQ(nota.text(), "7,5");
  ASSERT_TRUE(commitEdits(alumnos_.get()));
  alumnos_->post();
  EXPECT_DOUBLE_EQ(stored("1", "NOTA").toDouble(), 7.5);
}

// A stored value that the list does not hold (a country code no longer in the table) is shown as
// it is stored, not as a blank; the entry goes when the row shows a value of the list again.
TEST_F(DbControlsTest, LookupComboShowsAStoredValueMissingFromItsList) {
  // Pupil 2 gets a code that PAISES doesn't have, between two pupils whose code it does have.
  alumnos_->next();
  alumnos_->edit();
  alumnos_->field("PAIS")->setValue("999");
  alumnos_->post();
  alumnos_->first();
  DbLookupCombo pais;
  pais.setLookup(paises_.get(), "CODIGO", "PAIS");
  pais.setField(alumnos_.get(), "PAIS");
  EXPECT_EQ(pais.currentText(), "ESPAÑA");
  alumnos_->next();
  EXPECT_EQ(pais.currentText(), "999");
  // The three countries and the extra entry for 999, which has to be gone again on pupil 3.
  EXPECT_EQ(pais.count(), 4);
  alumnos_->next();
  EXPECT_EQ(pais.currentText(), "ESPAÑA");
  EXPECT_EQ(pais.count(), 3);
  EXPECT_EQ(stored("2", "PAIS").toString(), "999");  // showing it wrote nothing
}

// ---- closing a form with changes not saved ----

// A form of the usual shape: its dataset, an edit, a close button of the Cancel kind, and one that
// accepts.
struct FormaDeDatos {
  // Turns null when execAndDelete deletes the dialog, which the tests check. It is declared first
  // because the buttons below take it as their parent while they are being initialised.
  QPointer<QDialog> form = new QDialog;
  data::TableDataset* ds;
  QPushButton* cancelar = new QPushButton("&Cancelar", form);
  QPushButton* cerrar = new QPushButton("&Cerrar", form);

  explicit FormaDeDatos(data::Databases* db) {
    ds = data::TableDataset::openOn(db, form, data::kTavDatos, "ALUMNOS", "EXPED");
    auto* nombre = new DbEdit(form);
    nombre->setField(ds, "NOMBRE");
    makeCancelButton(form, cancelar);
    // A plain accept(): leaving this way has to ask about unsaved changes just as the Cancel kind
    // does.
    QObject::connect(cerrar, &QPushButton::clicked, form, &QDialog::accept);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(nombre);
    layout->addWidget(cancelar);
    layout->addWidget(cerrar);
  }
};

// The ways of leaving a form: the Escape key, closing the window, the button of the Cancel kind
// and the button that accepts.
enum class Cierre { Escape, Aspa, BotonCancelar, BotonCerrar };

// Closes the form in the way asked. Escape is sent to the dialog itself and not to the box with
// the focus, which would use it to take back its own text.
void cerrar(FormaDeDatos& f, Cierre como) {
  switch (como) {
    case Cierre::Escape: {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(f.form, &esc);
      break;
    }
    case Cierre::Aspa:
      f.form->close();
      break;
    case Cierre::BotonCancelar:
      f.cancelar->click();
      break;
    case Cierre::BotonCerrar:
      f.cerrar->click();
      break;
  }
}

// ---- Escape over a box being edited ----

// A form with a box of every kind over the pupils' row, and a grid of the pupils.
struct FormaDeCajas {
  // Comes before the boxes because each is created as its child.
  QPointer<QDialog> form = new QDialog;
  data::TableDataset* ds;
  DbEdit* nombre = new DbEdit(form);
  DbDateEdit* nacido = new DbDateEdit(form);
  DbEditCombo* pais = new DbEditCombo(form);
  DbSpinEdit* nota = new DbSpinEdit(form);
  DbMemo* observa = new DbMemo(form);
  DbComboBox* sexo = new DbComboBox(form);
  DbGrid* rejilla = new DbGrid(form);

  explicit FormaDeCajas(data::Databases* db) {
    ds = data::TableDataset::openOn(db, form, data::kTavDatos, "ALUMNOS", "EXPED");
    nombre->setField(ds, "NOMBRE");
    nacido->setField(ds, "NACIDO");
    pais->setList({"724", "250"});
    pais->setField(ds, "PAIS");
    nota->setField(ds, "NOTA");
    observa->setField(ds, "OBSERVA");
    sexo->setItems({{"Hombre", "H"}, {"Mujer", "M"}});
    sexo->setField(ds, "SEXO");
    rejilla->setDataset(ds);
    rejilla->setColumns({GridColumn{.field = "NOMBRE"}, GridColumn{.field = "EXPED"}});
    auto* layout = new QVBoxLayout(form);
    for (QWidget* w : std::initializer_list<QWidget*>{nombre, nacido, pais, nota, observa, sexo,
                                                      rejilla})
      layout->addWidget(w);
  }
  // A dialog closed with Escape is hidden, not deleted, so it is deleted here and its boxes go
  // with it.
  ~FormaDeCajas() { delete form; }

  // What the form shows.
  QStringList shown() const {
    // One text for each box in a fixed order, then one for each cell editor that is open.
    // Comparing two of these lists shows whether something was typed or taken back, in whichever
    // box it was.
    QStringList out{nombre->text(),         nacido->text(),
                    pais->currentText(),    nota->text(),
                    observa->toPlainText(), sexo->currentText(),
                    rejilla->model()->index(0, 0).data().toString()};
    for (const QLineEdit* cell : rejilla->viewport()->findChildren<QLineEdit*>())
      if (cell->isVisible()) out << cell->text();  // a cell's editor
    return out;
  }
};

// Escape goes first to the box with the focus: a value typed in a box, a cell being typed in and
// an open list are taken back and the form stays open, with nothing to save; the next Escape
// closes the form without a question.
TEST_F(DbControlsTest, EscapeTakesBackTheBoxBeingEditedBeforeItClosesTheForm) {
  // The fixture's own datasets are let go, leaving the one the form opens for itself; stored()
  // opens another when it needs it.
  alumnos_.reset();
  paises_.reset();
  installFormKeys();
  // Typed where the focus is, as the keyboard does.
  const auto typeIn = [](QWidget* w, const char* text) {
    w->setFocus();
    // The keys go to whatever has the focus after setFocus(), which need not be w itself; that
    // widget is returned so that Escape goes to the same place.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
    return QApplication::focusWidget();
  };
  struct Caso {
    const char* caja;
    std::function<QWidget*(FormaDeCajas&)> edita;  // returns the widget Escape is pressed in
  };
  const Caso casos[] = {
      {"edit", [&](FormaDeCajas& f) { return typeIn(f.nombre, "XYZ"); }},
      {"date", [&](FormaDeCajas& f) { return typeIn(f.nacido, "0101"); }},
      {"edit combo",
       [&](FormaDeCajas& f) {
         // Selected first, so that "99" replaces the country code 724 instead of joining it.
         f.pais->lineEdit()->selectAll();
         return typeIn(f.pais, "99");
       }},
      {"spin",
       [&](FormaDeCajas& f) {
         f.nota->selectAll();
         return typeIn(f.nota, "7");
       }},
      {"memo", [&](FormaDeCajas& f) { return typeIn(f.observa, "nota"); }},
      {"grid cell",
       [&](FormaDeCajas& f) {
         f.rejilla->setFocus();
         // Typing opens an editor in the current cell, so a cell has to be current first.
         f.rejilla->setCurrentIndex(f.rejilla->model()->index(0, 0));
         QTest::keyClicks(f.rejilla, "Q");  // the first key opens the cell's editor
         // By now the focus is in the cell's editor, and that is where Escape belongs.
         return QApplication::focusWidget();
       }},
      {"open list",
       [&](FormaDeCajas& f) {
         f.sexo->setFocus();
         f.sexo->showPopup();
         // While the list is open it is the list that gets the keys, not the combo.
         return static_cast<QWidget*>(f.sexo->view());
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caja);
    // Messages of the case before would spoil the checks that nothing was asked.
    sink_->messages.clear();
    FormaDeCajas f(&db_);
    f.form->show();
    f.form->activateWindow();
    ASSERT_TRUE(uitest::waitFor([&] { return QApplication::activeWindow() == f.form; }));
    // Taken before typing: the first Escape has to bring the form back to exactly this.
    const QStringList before = f.shown();
    QWidget* w = c.edita(f);
    ASSERT_NE(w, nullptr);
    // Opening the list changes no text, so this case looks at the list itself; the others have to
    // differ from what was shown before, or Escape would have nothing to undo.
    if (std::string_view(c.caja) == "open list") {
      ASSERT_TRUE(f.sexo->view()->isVisible());
    } else {
      ASSERT_NE(f.shown(), before) << "nothing was typed";
    }

    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(f.form->isVisible()) << "the first Escape closed the form";
    EXPECT_EQ(f.shown(), before);
    EXPECT_FALSE(f.sexo->view()->isVisible());
    EXPECT_TRUE(sink_->messages.isEmpty());
    // With the form already closed there is nothing for a second Escape to act on; the failure is
    // recorded and the next case goes on.
    if (!f.form->isVisible()) continue;

    // The form's box with the focus (a list closed gives it back once the form is active again,
    // which the test platform leaves undone).
    QWidget* focus = f.form->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(f.form->isVisible()) << "the second Escape left the form open";
    EXPECT_EQ(f.form->result(), QDialog::Rejected);
    EXPECT_TRUE(sink_->messages.isEmpty()) << sink_->messages.value(0).text.toStdString();
    // Neither the typing nor the two Escapes may have written to the table.
    EXPECT_EQ(stored("1", "NOMBRE").toString().trimmed(), "ALONSO ANA");
    EXPECT_TRUE(stored("1", "OBSERVA").toString().isEmpty());
  }
}

TEST_F(DbControlsTest, ClosingAFormWithChangesAsksAndEachAnswerDoesWhatItSays) {
  alumnos_.reset();
  paises_.reset();
  struct Caso {
    Cierre como;
    Button respuesta;
    // The name in the table afterwards: the one typed after "Sí", the first one after "No".
    const char* guardado;
  };
  const Caso casos[] = {
      {Cierre::Escape, Button::Yes, "ESCAPE SI"},
      {Cierre::Escape, Button::No, "ALONSO ANA"},
      {Cierre::Aspa, Button::Yes, "ASPA SI"},
      {Cierre::Aspa, Button::No, "ALONSO ANA"},
      {Cierre::BotonCancelar, Button::Yes, "CANCELAR SI"},
      {Cierre::BotonCancelar, Button::No, "ALONSO ANA"},
      {Cierre::BotonCerrar, Button::Yes, "CERRAR SI"},
      {Cierre::BotonCerrar, Button::No, "ALONSO ANA"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(n++);
    sink_->messages.clear();
    sink_->answers = {c.respuesta};
    FormaDeDatos f(&db_);
    // Runs once execAndDelete has started its event loop. Done directly, the typing would come
    // before the form is shown; after the call, the form would be gone.
    QTimer::singleShot(0, f.form, [&] {
      auto* nombre = f.form->findChild<DbEdit*>();
      nombre->setFocus();
      nombre->selectAll();
      // After "No" this text must not reach the table, and being different from the expected name
      // it would show there.
      typeText(nombre, c.respuesta == Button::Yes ? c.guardado : "NO GUARDAR");
      cerrar(f, c.como);
    });
    execAndDelete(f.form.data());
    // execAndDelete has deleted the dialog, and the QPointer noticed.
    EXPECT_TRUE(f.form.isNull());
    ASSERT_EQ(sink_->messages.size(), 1);
    EXPECT_EQ(sink_->messages[0].text, "¿Desea guardar los cambios?");
    EXPECT_EQ(sink_->messages[0].buttons, Button::Yes | Button::No | Button::Cancel);
    EXPECT_EQ(sink_->messages[0].defaultButton, Button::Yes);  // Enter saves
    // Asked over the form itself, not over the empty place it left.
    EXPECT_TRUE(sink_->messages[0].ownerShown);
    EXPECT_EQ(stored("1", "NOMBRE").toString().trimmed(), c.guardado);
    // The next case starts from the first name again.
    auto ds = open("ALUMNOS", "EXPED");
    // Written through a separate dataset, since the form and its own are already deleted.
    ds->edit();
    ds->field("NOMBRE")->setValue("ALONSO ANA");
    ds->post();
  }

  // The box as the user sees it: Enter presses "Sí", and what was typed is saved.
  {
    // Without the sink the question is a QMessageBox on the screen.
    sink_.reset();
    FormaDeDatos f(&db_);
    QString pregunta, conFoco;  // conFoco: the button Enter presses
    QTimer::singleShot(0, f.form, [&] {
      auto* nombre = f.form->findChild<DbEdit*>();
      nombre->setFocus();
      nombre->selectAll();
      typeText(nombre, "CON INTRO");
      cerrar(f, Cierre::Aspa);
    });
    // The box comes up once the form has closed: it is answered as soon as it shows.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      // The box has an event loop of its own in which this timer keeps firing. Until it appears,
      // the modal widget is the form or none, the cast gives null and the next tick tries again.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      // Stopped before answering, so that the box is answered once.
      vigia.stop();
      pregunta = box->text();
      if (box->defaultButton()) conFoco = box->defaultButton()->text();
      uitest::saveScreenshot(box, "guardar-cambios");
      QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &intro);
    });
    vigia.start(10);
    // Should Enter not close the box, the test fails instead of waiting for ever.
    QTimer::singleShot(5000, f.form, [] {
      // Pressing "No" leaves the old name in the table, so the check for "CON INTRO" fails. The
      // form is the timer's context: once it is deleted, this no longer runs.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        for (QAbstractButton* b : box->buttons())
          if (b->text() == "&No") b->click();
    });
    execAndDelete(f.form.data());
    // Put back before the rest of the test, which again reads its messages and gives its answers
    // through it.
    sink_ = std::make_unique<MessageSink>();
    EXPECT_EQ(pregunta, "¿Desea guardar los cambios?");
    EXPECT_EQ(conFoco, "&Sí");
    EXPECT_EQ(stored("1", "NOMBRE").toString().trimmed(), "CON INTRO");
  }

  // "Cancelar" leaves the form open with what was typed; nothing asks when nothing changed.
  sink_->messages.clear();
  // One answer for each close: Cancel keeps the form open, and Yes on the second close saves and
  // ends it.
  sink_->answers = {Button::Cancel, Button::Yes};
  FormaDeDatos f(&db_);
  bool abiertaDeNuevo = false;
  QTimer::singleShot(0, f.form, [&] {
    // Changes the row through the dataset and not through a box: the question has to come for that
    // too.
    f.ds->edit();
    f.ds->field("NOMBRE")->setValue("SIGUE ABIERTA");
    f.form->close();
    // Looks in a later turn of the event loop, once the cancelled close has finished.
    QTimer::singleShot(0, f.form, [&] {
      abiertaDeNuevo = f.form->isVisible() && f.ds->isModified();
      f.form->close();
    });
  });
  execAndDelete(f.form.data());
  EXPECT_TRUE(abiertaDeNuevo);
  EXPECT_EQ(sink_->messages.size(), 2);
  EXPECT_EQ(stored("1", "NOMBRE").toString().trimmed(), "SIGUE ABIERTA");

  sink_->messages.clear();
  FormaDeDatos g(&db_);
  QTimer::singleShot(0, g.form, [&] {
    // The dataset is in Edit state but not modified, and it is the change that counts for the
    // question, not the state.
    g.ds->edit();  // opened, nothing changed
    g.form->close();
  });
  execAndDelete(g.form.data());
  EXPECT_TRUE(sink_->messages.isEmpty());
}

// A refused save keeps the form open, with the error shown, until the user decides otherwise.
TEST_F(DbControlsTest, ASaveRefusedOnCloseKeepsTheFormOpen) {
  FormaDeDatos f(&db_);
  // Refuses the post of pupil 1, the row the form opens on and the one changed below.
  f.ds->beforePost = [](data::TableDataset& ds) {
    if (ds.field("EXPED")->asString().trimmed() == "1")
      throw data::ValidationError("DATOS INCOMPLETOS.");
  };
  // In order: save, close the error message, and at the second close give the changes up.
  sink_->answers = {Button::Yes, Button::Ok, Button::No};
  int vueltas = 0;
  // A named std::function, so that it can queue itself for the second round; the counter keeps
  // that to one time.
  std::function<void()> vuelta = [&] {
    if (++vueltas == 1) {
      f.ds->edit();
      f.ds->field("NOMBRE")->setValue("BIEN");
    }
    f.form->close();
    if (vueltas == 1) QTimer::singleShot(0, f.form, vuelta);
  };
  QTimer::singleShot(0, f.form, vuelta);
  execAndDelete(f.form.data());
  EXPECT_EQ(vueltas, 2);
  // The question, the error of the refused save, and the question again when the form is closed
  // the second time.
  ASSERT_EQ(sink_->messages.size(), 3);
  EXPECT_EQ(sink_->messages[1].text, "DATOS INCOMPLETOS.");
  EXPECT_EQ(stored("1", "NOMBRE").toString().trimmed(), "ALONSO ANA");
}

// ---- read-only forms ----

// A form opened over a read-only form is read-only too: its tables refuse to write with a message
// about permission, and its save button is off.
TEST_F(DbControlsTest, AFormOpenedFromAReadOnlyFormCannotWrite) {
  QDialog padre;
  auto* guardar = new QPushButton("&Guardar", &padre);
  // The save button is recognised by this object name; the photo button has no such name and is
  // marked with setWritesData instead.
  guardar->setObjectName("BotonGuardar");
  auto* foto = new QToolButton(&padre);
  setWritesData(foto);
  auto* abrir = new QPushButton("Centros", &padre);
  data::TableDataset::openOn(&db_, &padre, data::kTavDatos, "ALUMNOS", "EXPED");
  makeReadOnly(&padre);
  EXPECT_FALSE(guardar->isEnabled());
  EXPECT_FALSE(foto->isEnabled());
  EXPECT_TRUE(abrir->isEnabled());  // the forms it opens can still be looked at
  // Any widget of the form may be asked about, not just the form itself.
  EXPECT_TRUE(isReadOnlyForm(abrir));

  // Results are kept in locals because the child form and its widgets are deleted when
  // execAndDelete returns.
  bool hijaSoloLectura = false, hijaGuardarApagado = false;
  QString rechazo;
  auto* hija = new QDialog(&padre);
  auto* hijaGuardar = new QPushButton("&Guardar", hija);
  hijaGuardar->setObjectName("BotonGuardar");
  // Opened before the form runs; whether it may write is looked at inside the event loop, when the
  // form has taken over its parent's state.
  auto* paises = data::TableDataset::openOn(&db_, hija, data::kTavDatos, "PAISES", "PAIS");
  QTimer::singleShot(0, hija, [&] {
    hijaSoloLectura = !paises->canModify() && isReadOnlyForm(hija);
    hijaGuardarApagado = !hijaGuardar->isEnabled();
    // Caught here because an exception must not travel through Qt's event loop, and because
    // accept() below has to be reached for the form to end.
    try {
      paises->append();
    } catch (const data::ValidationError& e) {
      rechazo = e.message();
    }
    hija->accept();
  });
  execAndDelete(hija);
  EXPECT_TRUE(hijaSoloLectura);
  EXPECT_TRUE(hijaGuardarApagado);
  EXPECT_EQ(rechazo, "Sólo tiene permiso de consulta: estos datos no se pueden modificar");
  // The refused append left the three countries as they were.
  EXPECT_EQ(open("PAISES", "PAIS")->recordCount(), 3);

  // A form over a form with full access is left as it was.
  QDialog libre;
  // The counterpart: the same steps under a parent with full access, so a child made read-only
  // without cause would be noticed.
  auto* otra = new QDialog(&libre);
  auto* escribible = data::TableDataset::openOn(&db_, otra, data::kTavDatos, "PAISES", "PAIS");
  bool puede = false;
  QTimer::singleShot(0, otra, [&] {
    puede = escribible->canModify();
    otra->accept();
  });
  execAndDelete(otra);
  EXPECT_TRUE(puede);
}

// A read-only form docked inside a window with full access stays read-only, and so do the forms
// opened from it; the window around it and its other parts do not become so.
TEST_F(DbControlsTest, AReadOnlyFormDockedInAnotherWindowStaysReadOnly) {
  QDialog ventana;
  auto* boton = new QPushButton("Siguiente", &ventana);
  auto* acoplada = new QDialog(&ventana);
  auto* dentro = new QPushButton("Centros", acoplada);
  makeReadOnly(acoplada);
  // Makes the dialog a plain widget inside the window, as docking does; the search for the
  // read-only mark can then no longer stop at the nearest window.
  acoplada->setWindowFlags(Qt::Widget);
  ASSERT_FALSE(acoplada->isWindow());
  EXPECT_TRUE(isReadOnlyForm(dentro));
  EXPECT_TRUE(isReadOnlyForm(acoplada));
  // The mark works downwards from the docked form: its neighbours and the window around it stay
  // writable.
  EXPECT_FALSE(isReadOnlyForm(boton));
  EXPECT_FALSE(isReadOnlyForm(&ventana));

  bool hijaSoloLectura = false;
  // The parent is a button inside the docked form, so the new form finds the mark by going up from
  // that button.
  auto* hija = new QDialog(dentro);
  QTimer::singleShot(0, hija, [&] {
    hijaSoloLectura = isReadOnlyForm(hija);
    hija->accept();
  });
  execAndDelete(hija);
  EXPECT_TRUE(hijaSoloLectura);
}

// Enter presses the form's main action, never "Ayuda", whichever button has the focus first.
TEST(DefaultButton, IsTheMainActionNeverHelp) {
  uitest::ensureApplication();
  struct Caso {
    QStringList botones;  // object names, in the order they are laid out
    const char* ok;       // the button made of the OK kind, if any
    QString esperado;
  };
  // With no OK button made, the save button is chosen; one made with makeOkButton is chosen as
  // such; with just help and close, no button is the default.
  const Caso casos[] = {
      {{"BotonAyuda", "BotonGuardar", "BotonCerrar"}, nullptr, "BotonGuardar"},
      {{"BotonAyuda", "BotonCrear", "BotonCerrar"}, "BotonCrear", "BotonCrear"},
      {{"BotonAyuda", "BotonCerrar"}, nullptr, ""},
  };
  for (const Caso& c : casos) {
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    for (const QString& nombre : c.botones) {
      auto* b = new QPushButton(nombre == "BotonAyuda" ? "Ayuda" : nombre, &form);
      b->setObjectName(nombre);
      layout->addWidget(b);
      if (c.ok && nombre == QLatin1String(c.ok)) makeOkButton(&form, b);
    }
    // Called once the buttons are in place, since it chooses among those the form has.
    chooseDefaultButton(&form);
    QString elegido;
    // If no button is the default, the name stays empty, as the last case expects.
    for (auto* b : form.findChildren<QPushButton*>())
      if (b->isDefault()) elegido = b->objectName();
    EXPECT_EQ(elegido, c.esperado);
    // In a dialog an auto-default button becomes the default when it gets the focus, so with this
    // left on, Enter could still press "Ayuda".
    EXPECT_FALSE(form.findChild<QPushButton*>("BotonAyuda")->autoDefault());
  }
}

}  // namespace
