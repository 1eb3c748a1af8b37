#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <memory>

#include "UiTestSupport.h"
#include "core/UserError.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

using namespace tav::ui;

namespace {

// Makes w the active window and lets the queued activation handler run.
bool activate(QWidget* w) {
  w->show();
  w->activateWindow();
  const bool active = uitest::waitFor([w] { return QApplication::activeWindow() == w; });
  QApplication::processEvents();
  QApplication::processEvents();
  return active;
}

// Runs a modal dialog over form; it closes itself once it has become the active window.
void runModalOver(QWidget* form) {
  QDialog dialog(form);
  QTimer::singleShot(0, &dialog, [&dialog] {
    uitest::waitFor([&dialog] { return QApplication::activeWindow() == &dialog; });
    dialog.accept();
  });
  dialog.exec();
}

}  // namespace

TEST(ActivationFilter, RunsOnFirstShowAndOnReturnFromNonModalWindowsOnly) {
  uitest::ensureApplication();
  QWidget form;
  int runs = 0;
  onActivate(&form, [&] { ++runs; });
  QWidget other;  // a non-modal window of the program, such as a report preview

  ASSERT_TRUE(activate(&form));
  EXPECT_EQ(runs, 1);

  ASSERT_TRUE(activate(&other));
  ASSERT_TRUE(activate(&form));
  EXPECT_EQ(runs, 2);

  // A modal dialog opened from the form closes; the form is active again without a new run,
  // whether the platform gives the activation back by itself or is asked to.
  runModalOver(&form);
  ASSERT_TRUE(activate(&form));
  EXPECT_EQ(runs, 2);

  // The form still answers to the next non-modal round trip.
  ASSERT_TRUE(activate(&other));
  ASSERT_TRUE(activate(&form));
  EXPECT_EQ(runs, 3);
}

TEST(ActivationFilter, HandlerThatOpensAModalBoxDoesNotRunAgainWhenItCloses) {
  uitest::ensureApplication();
  QWidget form;
  int runs = 0;
  onActivate(&form, [&] {
    ++runs;
    runModalOver(&form);  // as the main window's backup warning does
    throw tav::core::UserError(QStringLiteral("Copia de seguridad pendiente"));
  });
  MessageSink sink;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(uitest::waitFor([&] { return !sink.messages.isEmpty(); }));
  ASSERT_TRUE(activate(&form));
  EXPECT_EQ(runs, 1);
  // The handler runs through the guard.
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].text, "Copia de seguridad pendiente");
}

TEST(FormButtons, OkKindClosesOnlyWhenItsHandlerSucceedsCancelKindAlwaysCloses) {
  uitest::ensureApplication();
  MessageSink sink;
  QDialog form;
  auto* ok = new QPushButton("Aceptar", &form);
  auto* cancel = new QPushButton("Cancelar", &form);
  bool saveFails = true;
  int cancels = 0;
  makeOkButton(&form, ok, [&] {
    if (saveFails) throw tav::core::UserError(QStringLiteral("DATOS INCOMPLETOS."));
  });
  makeCancelButton(&form, cancel, [&] {
    ++cancels;
    throw tav::core::UserError(QStringLiteral("Anulado"));
  });

  form.show();
  form.setResult(-1);
  ok->click();
  EXPECT_TRUE(form.isVisible());  // the failed save keeps what was typed on screen
  EXPECT_EQ(form.result(), -1);
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].text, "DATOS INCOMPLETOS.");

  saveFails = false;
  ok->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);

  form.show();
  cancel->click();
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(sink.messages.size(), 2);
}

TEST(FormButtons, ExecAndDeleteReadsTheClosedFormThenDeletesIt) {
  uitest::ensureApplication();
  QPointer<QDialog> form = new QDialog;
  form->setWindowTitle("Datos");
  QTimer::singleShot(0, form, [f = form.data()] {
    f->setWindowTitle("Leído");
    f->accept();
  });
  QString read;
  EXPECT_EQ(execAndDelete<QDialog>(form, [&](QDialog& d) { read = d.windowTitle(); }),
            QDialog::Accepted);
  EXPECT_EQ(read, "Leído");
  EXPECT_TRUE(form.isNull());

  // A form that something else deletes while it is shown is not deleted twice.
  QPointer<QDialog> doomed = new QDialog;
  QTimer::singleShot(0, doomed, [d = doomed.data()] { d->deleteLater(); });
  bool readDoomed = false;
  execAndDelete<QDialog>(doomed, [&](QDialog&) { readDoomed = true; });
  EXPECT_FALSE(readDoomed);
  EXPECT_TRUE(doomed.isNull());
}

namespace {

void pressEnter(QWidget* w) {
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QApplication::processEvents();
}

// A form inside another, as a record docked in a form.
QDialog* docked(QWidget* parent) {
  auto* d = new QDialog(parent);
  d->setWindowFlags(Qt::Widget);
  d->show();  // shown with its parent
  return d;
}

// A form as execAndDelete shows it: two boxes, a memo, an inner form with a box of its own, and
// "Guardar" of the OK kind; `probar` runs once it is active and closes it.
struct FormaConCajas {
  QDialog* form = new QDialog;
  QLineEdit* primera = new QLineEdit(form);
  QLineEdit* segunda = new QLineEdit(form);
  QPlainTextEdit* memo = new QPlainTextEdit(form);
  QDialog* interior = docked(form);
  QLineEdit* deDentro = new QLineEdit(interior);
  QLineEdit* ultima = new QLineEdit(form);
  QPushButton* guardar = new QPushButton("Guardar", form);
  int guardados = 0;

  FormaConCajas() {
    auto* l = new QVBoxLayout(form);
    for (QWidget* w : std::initializer_list<QWidget*>{primera, segunda, memo, interior, ultima,
                                                      guardar})
      l->addWidget(w);
    (new QVBoxLayout(interior))->addWidget(deDentro);
    guardar->setDefault(true);
    makeOkButton(form, guardar, [this] { ++guardados; });
  }
  int run(const std::function<void()>& probar) {
    QTimer::singleShot(0, form, [this, probar] {
      uitest::waitFor([this] { return form->isActiveWindow(); });
      probar();
      if (form->isVisible()) form->reject();
    });
    return execAndDelete(form);
  }
};

}  // namespace

// Enter goes on from box to box (an inner form's box too, once); a memo keeps it as a new line;
// only the focused button takes it as a click. Nothing is saved or closed by a box's Enter.
TEST(EnterKey, MovesFromBoxToBoxAndNeverSavesOrCloses) {
  uitest::ensureApplication();
  FormaConCajas f;
  QStringList focos;
  bool abierta = true;
  QString memo;
  auto nombre = [&f] {
    QWidget* w = QApplication::focusWidget();
    return w == f.primera    ? "primera"
           : w == f.segunda  ? "segunda"
           : w == f.memo     ? "memo"
           : w == f.deDentro ? "deDentro"
           : w == f.ultima   ? "ultima"
           : w == f.guardar  ? "guardar"
                             : "otro";
  };
  const int resultado = f.run([&] {
    f.primera->setFocus();
    pressEnter(f.primera);
    focos << nombre();
    pressEnter(f.segunda);
    focos << nombre();
    f.memo->insertPlainText("a");
    pressEnter(f.memo);
    f.memo->insertPlainText("b");
    memo = f.memo->toPlainText();
    focos << nombre();
    f.deDentro->setFocus();
    pressEnter(f.deDentro);
    focos << nombre();
    pressEnter(f.ultima);
    focos << nombre();
    abierta = f.form->isVisible();
    pressEnter(f.guardar);  // the button with the focus takes it
  });
  EXPECT_EQ(focos, QStringList({"segunda", "memo", "memo", "ultima", "guardar"}));
  EXPECT_EQ(memo, "a\nb");
  EXPECT_TRUE(abierta);
  EXPECT_EQ(resultado, QDialog::Accepted);
}

// Where Enter moves on, no button is drawn as the default one: not as the form opens (a dialog
// then makes its first auto-default button the default one), nor once the focus has been on a
// button and left it (the default one made in code comes back). The filter that does it is one,
// owned by the application.
TEST(EnterKey, NoButtonIsTheDefaultOneAndOneFilterServesEveryForm) {
  uitest::ensureApplication();
  for (const bool predeterminadoEnCodigo : {false, true}) {
    SCOPED_TRACE(predeterminadoEnCodigo);
    auto* form = new QDialog;
    auto* caja = new QLineEdit(form);
    auto* padre = new QPushButton("Padre", form);
    auto* madre = new QPushButton("Madre", form);
    auto* l = new QVBoxLayout(form);
    for (QWidget* w : std::initializer_list<QWidget*>{caja, padre, madre}) l->addWidget(w);
    if (predeterminadoEnCodigo) madre->setDefault(true);
    QStringList predeterminados;
    QTimer::singleShot(0, form, [&] {
      uitest::waitFor([&] { return form->isActiveWindow(); });
      auto mira = [&](const char* cuando) {
        QApplication::processEvents();
        for (QPushButton* b : {padre, madre})
          if (b->isDefault()) predeterminados << QString(cuando) + ": " + b->text();
      };
      caja->setFocus();
      mira("al abrir");
      padre->setFocus();
      caja->setFocus();
      mira("tras un botón");
      form->reject();
    });
    execAndDelete(form);
    EXPECT_TRUE(predeterminados.isEmpty()) << predeterminados.join(", ").toStdString();
  }
  QDialog otraForma;
  enterMovesFocus(&otraForma);
  EXPECT_EQ(QCoreApplication::instance()
                ->findChildren<QObject*>("tavFiltroTeclas", Qt::FindDirectChildrenOnly)
                .size(),
            1);
}

// A dialog that asks one thing is answered with Enter: its default button takes it.
TEST(EnterKey, ADialogThatEnterAnswersTakesItAsItsDefaultButton) {
  uitest::ensureApplication();
  FormaConCajas f;
  setEnterAccepts(f.form);
  const int resultado = f.run([&] {
    f.primera->setFocus();
    pressEnter(f.primera);
  });
  EXPECT_EQ(resultado, QDialog::Accepted);
}

namespace {

// A form that gives Escape a job of its own, as a button's, in one of the ways a form can.
class FormaConEscape : public QDialog {
 public:
  enum class Via { Nothing, KeyPress, Shortcut };
  explicit FormaConEscape(Via via) : via_(via) {
    auto* l = new QVBoxLayout(this);
    caja = new QLineEdit(this);
    l->addWidget(caja);
    if (via == Via::Shortcut)
      connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
              [this] { ++boton; });
  }
  QLineEdit* caja;
  int boton = 0;  // how many times the form's own job ran

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (via_ == Via::KeyPress && e->key() == Qt::Key_Escape) {
      ++boton;
      return;
    }
    QDialog::keyPressEvent(e);
  }

 private:
  Via via_;
};

}  // namespace

// Escape closes the form, whatever box has the focus, through its reject(): never a job of the
// form's own, however the form meant to give it one.
TEST(EscapeKey, ClosesEveryFormWhateverTheFormMadeOfIt) {
  uitest::ensureApplication();
  installFormKeys();
  using Via = FormaConEscape::Via;
  for (Via via : {Via::Nothing, Via::KeyPress, Via::Shortcut}) {
    FormaConEscape f(via);
    ASSERT_TRUE(activate(&f));
    f.caja->setFocus();
    QTest::keyClick(f.caja, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible()) << static_cast<int>(via);
    EXPECT_EQ(f.result(), QDialog::Rejected) << static_cast<int>(via);
    EXPECT_EQ(f.boton, 0) << static_cast<int>(via);
  }
}

// A form docked in another closes the window around it; a message box is answered with its own
// cancel-kind button, as Qt does.
TEST(EscapeKey, ADockedFormClosesItsWindowAndAMessageBoxKeepsItsWay) {
  uitest::ensureApplication();
  installFormKeys();
  QDialog ventana;
  auto* l = new QVBoxLayout(&ventana);
  auto* acoplado = new FormaConEscape(FormaConEscape::Via::KeyPress);
  acoplado->setParent(&ventana, Qt::Widget);
  l->addWidget(acoplado);
  ASSERT_TRUE(activate(&ventana));
  acoplado->caja->setFocus();
  QTest::keyClick(acoplado->caja, Qt::Key_Escape);
  EXPECT_FALSE(ventana.isVisible());
  EXPECT_FALSE(acoplado->isHidden());
  EXPECT_EQ(acoplado->boton, 0);

  QMessageBox caja(QMessageBox::Question, "Pregunta", "¿Seguir?", QMessageBox::Yes | QMessageBox::No);
  ASSERT_TRUE(activate(&caja));
  QTest::keyClick(&caja, Qt::Key_Escape);
  EXPECT_FALSE(caja.isVisible());
  EXPECT_EQ(caja.clickedButton(), caja.button(QMessageBox::No));
}
