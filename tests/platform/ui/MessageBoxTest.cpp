/*
 * Checks message boxes at three depths: the text clean-up alone, a box that is built and inspected
 * without being run, and boxes that are asked for and answered. A real box blocks its caller, so
 * its answer has to be queued with whenBoxShows before the call that opens it. While a MessageSink
 * is alive, the same calls are recorded and answered from its list instead, so the tests for real
 * boxes need none to exist. Buttons are found by their visible Spanish text, mnemonic ampersand
 * included.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "UiTestSupport.h"
#include "ui/MessageBox.h"

using namespace tav::ui;

namespace {

QStringList buttonTexts(const QMessageBox& box) {
  QStringList texts;
  for (QAbstractButton* b : box.buttons()) texts << b->text();
  texts.sort();
  return texts;
}

// Answers the next real box as a person would, from inside its own modal loop.
void whenBoxShows(std::function<void(QMessageBox*)> act) {
  // A zero timer fires only once an event loop runs, and here that is the loop of the box opened
  // next. The action is captured by copy because this function has returned by then.
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The assertion leaves only this lambda, so the action never gets a null box, but the test
    // body carries on.
    ASSERT_NE(box, nullptr);
    act(box);
  });
}

// Compares the whole text, so "No" does not find "&No".
QAbstractButton* buttonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

TEST(MessageBox, TwoLineMessagesBreakOnceWhateverTheOrder) {
  // A pair counts as one break in either order, and pairs are taken from left to right. In
  // "\n\r\n\r" that gives two breaks; replacing "\r\n" first would split it into \n, \r\n and \r,
  // and give three.
  struct Case {
    QString in, out;
  } cases[] = {
      {"Uno\n\rDos", "Uno\nDos"},       {"Uno\r\nDos", "Uno\nDos"},
      {"Uno\rDos", "Uno\nDos"},         {"Uno\nDos", "Uno\nDos"},
      {"Uno\n\r\n\rDos", "Uno\n\nDos"},  // two breaks leave a blank line
      {"Sin saltos", "Sin saltos"},     {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(displayText(c.in), c.out);
  }
}

TEST(MessageBox, BuiltBoxHasSpanishButtonsDefaultAndEscape) {
  uitest::ensureApplication();
  struct Case {
    Buttons buttons;
    // With None the box chooses by itself: the rows expect Sí, Aceptar or Anular, according to the
    // buttons present.
    Button defaultButton;
    QStringList texts;  // sorted
    // The escape button is Cancelar where the box has it, even beside No; then No, then Anular,
    // and a lone Aceptar serves as both.
    QString defaultText, escapeText;
  } cases[] = {
      {Button::Yes | Button::No, Button::None, {"&No", "&Sí"}, "&Sí", "&No"},
      {Button::Yes | Button::No, Button::No, {"&No", "&Sí"}, "&No", "&No"},
      {Button::Ok | Button::Cancel, Button::None, {"Aceptar", "Cancelar"}, "Aceptar", "Cancelar"},
      {Button::Ok, Button::None, {"Aceptar"}, "Aceptar", "Aceptar"},
      {Button::Abort | Button::Retry | Button::Ignore,
       Button::None,
       {"&Anular", "&Ignorar", "&Reintentar"},
       "&Anular",
       "&Anular"},
      {Button::Yes | Button::No | Button::All | Button::Cancel,
       Button::Cancel,
       {"&No", "&Sí", "&Todos", "Cancelar"},
       "Cancelar",
       "Cancelar"},
      {Buttons(), Button::None, {"Aceptar"}, "Aceptar", "Aceptar"},  // a box always has a button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.join(',').toStdString() + " default " + c.defaultText.toStdString());
    auto box =
        buildMessageBox(nullptr, {"Texto", "Título", Icon::Question, c.buttons, c.defaultButton});
    EXPECT_EQ(buttonTexts(*box), c.texts);
    // Asserted, not expected, because the next line dereferences the pointer; a failure here also
    // skips the remaining rows.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), c.defaultText);
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), c.escapeText);
    // A title and a close box; nothing to minimise or maximise.
    const Qt::WindowFlags flags = box->windowFlags();
    // This hint turns off the window system's default title bar set, so that only the hints asked
    // for apply.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  }
}

TEST(MessageBox, CaptionFollowsIconWhenNotGivenAndTextIsPlain) {
  uitest::ensureApplication();
  struct Case {
    Icon icon;
    QString caption;
  } cases[] = {
      {Icon::Information, "Información"}, {Icon::Warning, "Advertencia"}, {Icon::Error, "Error"},
      {Icon::Question, "Confirmación"},   {Icon::None, "TAV32"},
  };
  for (const Case& c : cases) {
    // The empty caption is what makes the box take its title from the icon; with no icon either,
    // the program's name is left.
    auto box = buildMessageBox(nullptr, {"x", {}, c.icon, Button::Ok, Button::None});
    EXPECT_EQ(box->windowTitle(), c.caption);
  }
  // A caption that is given wins over the icon's: this box has the warning icon but is not titled
  // "Advertencia". Its text also carries a "\n\r" pair, to show that a built box gets the cleaned
  // text.
  auto box = buildMessageBox(nullptr, {"BORRAR <b>TODO</b>\n\r¿Continuar?", "Atención",
                                       Icon::Warning, Button::Ok | Button::Cancel, Button::None});
  EXPECT_EQ(box->windowTitle(), "Atención");
  EXPECT_EQ(box->text(), "BORRAR <b>TODO</b>\n¿Continuar?");
  EXPECT_EQ(box->textFormat(), Qt::PlainText);  // no markup taken from stored texts
  box->show();
  uitest::saveScreenshot(box.get(), "MessageBox");
}

// A short text does not make the box narrower than its caption needs in the title bar.
TEST(MessageBox, IsWideEnoughForItsCaption) {
  uitest::ensureApplication();
  for (const QString& caption : {QString("TAV32"), QString("Contraseña Tav32"),
                                 QString("Copia de seguridad de los datos del curso")}) {
    SCOPED_TRACE(caption.toStdString());
    auto box = buildMessageBox(nullptr, {"Clave errónea.", caption, Icon::None, Button::Ok,
                                         Button::None});
    box->show();
    // Measured after show(), when the box has its final size. The width must exceed the caption's
    // own by at least 4 * 24 = 96 pixels.
    const int titulo = box->fontMetrics().horizontalAdvance(caption);
    EXPECT_GE(box->width(), titulo + 4 * 24);
  }
}

TEST(MessageBox, ShownBoxReturnsThePressedButton) {
  uitest::ensureApplication();
  // With a sink alive no box would open, and the queued answers below would find nothing to press.
  ASSERT_EQ(MessageSink::current(), nullptr);

  whenBoxShows([](QMessageBox* box) { buttonWithText(box, "&No")->click(); });
  EXPECT_FALSE(confirm(nullptr, "¿Seguro?"));

  whenBoxShows([](QMessageBox* box) { buttonWithText(box, "&Sí")->click(); });
  // The default here is No, so a true result can only come from the button pressed.
  EXPECT_TRUE(confirm(nullptr, "¿Seguro?", {}, Button::No));

  whenBoxShows([](QMessageBox* box) { buttonWithText(box, "&Reintentar")->click(); });
  EXPECT_EQ(messageBox(nullptr, "Disco", "Atención", Icon::Error,
                       Button::Abort | Button::Retry | Button::Ignore),
            Button::Retry);

  // Closed without a button: Cancel when the box has it, else No.
  whenBoxShows([](QMessageBox* box) { box->reject(); });
  EXPECT_EQ(messageBox(nullptr, "x", {}, Icon::Warning, Button::Ok | Button::Cancel),
            Button::Cancel);
  // reject() above ends the dialog directly, while close() first goes through a close event; both
  // ways out must give an answer the caller can use.
  whenBoxShows([](QMessageBox* box) { box->close(); });
  EXPECT_EQ(messageBox(nullptr, "x", {}, Icon::Question, Button::Yes | Button::No), Button::No);
}

TEST(MessageBox, SinkRecordsBoxesAndAnswersForTheUser) {
  uitest::ensureApplication();
  {
    MessageSink sink;
    ASSERT_EQ(MessageSink::current(), &sink);
    // Used up in order, one for each box: No goes to the first question and Cancel to the next.
    sink.answers = {Button::No, Button::Cancel};

    EXPECT_FALSE(confirm(nullptr, "¿Borrar?\n\rNo se puede deshacer", "Borrar Nivel"));
    EXPECT_EQ(messageBox(nullptr, "a", "b", Icon::Warning, Button::Ok | Button::Cancel),
              Button::Cancel);
    // No answers left: the default button answers.
    EXPECT_TRUE(confirm(nullptr, "¿Seguir?"));
    EXPECT_FALSE(confirm(nullptr, "¿Seguir?", {}, Button::No));
    warning(nullptr, "DATOS INCOMPLETOS.");
    showMessage(nullptr, "Hecho");

    // Two boxes answered from the list, two by their default, then the warning and the plain
    // message, which are recorded although nobody reads their answer.
    ASSERT_EQ(sink.messages.size(), 6);
    const Message& first = sink.messages[0];
    // The sink keeps what the user would see, with the line break already cleaned and, further
    // down, the caption already filled in from the icon.
    EXPECT_EQ(first.text, "¿Borrar?\nNo se puede deshacer");
    EXPECT_EQ(first.caption, "Borrar Nivel");
    EXPECT_EQ(first.icon, Icon::Question);
    EXPECT_EQ(first.buttons, Button::Yes | Button::No);
    // The call named no default, yet the record holds Yes and not None.
    EXPECT_EQ(first.defaultButton, Button::Yes);
    EXPECT_EQ(sink.messages[3].defaultButton, Button::No);
    EXPECT_EQ(sink.messages[4].caption, "Advertencia");
    EXPECT_EQ(sink.messages[4].icon, Icon::Warning);
    EXPECT_EQ(sink.messages[4].buttons, Buttons(Button::Ok));
    EXPECT_EQ(sink.messages[5].caption, "TAV32");
    EXPECT_EQ(sink.messages[5].icon, Icon::None);
  }
  EXPECT_EQ(MessageSink::current(), nullptr);  // gone with the sink
}

TEST(MessageBox, HourglassLastsAsLongAsItsGuard) {
  uitest::ensureApplication();
  // The override cursor belongs to the whole application, so one left by an earlier test would
  // spoil the checks below.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    // Qt stacks override cursors: each guard adds one and takes one off, so after the inner guard
    // one remains, and after the outer none.
    HourglassCursor outer;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    { HourglassCursor inner; }
    EXPECT_NE(QApplication::overrideCursor(), nullptr);  // the inner one left the outer in place
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
