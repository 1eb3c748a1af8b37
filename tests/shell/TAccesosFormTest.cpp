/*
 * Drives the access-rights editor as a user would and checks what ends up in the table. Each
 * AccesosForm test starts on ANA's row. Changes go in as key events, outline double clicks or
 * field values, the navigator's Post or an answered closing question saves them, and
 * carpeta.filasDe reads back the stored rows. What the program says lands in carpeta's sink, where
 * a test can also queue its answers. The last test runs MostrarControlAccesos itself, with a
 * scripted Usuario working the dialogs in order.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>

#include "ClaveTestSupport.h"
#include "common/Accesos.h"
#include "data/TableDataset.h"
#include "shell/TAccesosForm.h"
#include "ui/DbEdit.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::shell;

using namespace clavetest;
using tav::data::DatasetState;
using tav::ui::NavButton;

namespace {

// Types text into a widget as the keyboard would.
void escribe(QWidget* w, const QString& texto) {
  // One key press per character, with key code 0, so only the text of the event counts. sendEvent
  // delivers at once: the widget has dealt with every character when the function returns.
  for (QChar c : texto) {
    QKeyEvent pulsa(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &pulsa);
  }
}

// Waits up to 500 ms for real focus, then falls back to a FocusIn sent by hand. In that case
// hasFocus() stays false, so tests look at what the form made of the event, such as destino().
void entraEn(QWidget* w) {
  w->setFocus();
  if (!uitest::waitFor([w] { return w->hasFocus(); }, 500)) {
    // Without a window manager the focus may not move: deliver what moving it would.
    QFocusEvent entra(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &entra);
  }
}

// The whole text must match, at any depth of the tree, blanks included ("DJ,  baJas" has two).
// Null when there is no such line, so callers check it before reading from it.
QTreeWidgetItem* linea(QTreeWidget* arbol, const QString& texto) {
  const auto encontradas = arbol->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
  return encontradas.isEmpty() ? nullptr : encontradas.first();
}

class AccesosForm : public ::testing::Test {
 protected:
  // Leaves the form shown and its table on ANA, whose only right is "F,". The tests count on that
  // row being the current one; the assertion skips the test body when it is not found.
  void SetUp() override {
    carpeta.usuario("SUPERVISOR", "jefe");
    carpeta.usuario("ANA", "ana123", {{"ACCESOS", "F,"}});
    form = std::make_unique<TAccesosForm>(carpeta.p);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(form->TablaAccesos->findKey("ANA"));
  }

  // Reads the current row as it is being edited, before any Post; carpeta.filasDe gives what is
  // stored.
  QVariant valor(const char* campo) const { return form->TablaAccesos->field(campo)->value(); }

  // Declared before form because members are destroyed in reverse order: the form must go before
  // the folder it was built on.
  Carpeta carpeta;
  std::unique_ptr<TAccesosForm> form;
};

TEST_F(AccesosForm, ShowsTheOutlineAndTheUsersNavigator) {
  EXPECT_EQ(form->windowTitle(), "Control de accesos");
  // An assertion, since the lines below take items 0 and 8 without checking for null.
  ASSERT_EQ(form->ArbolMenus->topLevelItemCount(), 9);
  const auto* m = form->ArbolMenus->topLevelItem(0);
  EXPECT_EQ(m->text(0), "M, aluMnos");
  EXPECT_EQ(m->childCount(), 26);
  EXPECT_EQ(m->child(25)->text(0), QString::fromUtf8("MY, emisión disco de seguridad social (y)"));
  const auto* u = form->ArbolMenus->topLevelItem(8);
  EXPECT_EQ(u->text(0), "U, Utilidades");
  EXPECT_EQ(u->child(u->childCount() - 1)->text(0),
            QString::fromUtf8("UP, trasPaso de alumnos a otro centro"));
  int lineas = 0;
  for (int i = 0; i < 9; ++i) lineas += 1 + form->ArbolMenus->topLevelItem(i)->childCount();
  // Nine headings plus their lines: 9 + 127 = 136 in all. Adding or removing a line of the outline
  // means changing its heading's number here.
  EXPECT_EQ(lineas, 9 + 26 + 12 + 10 + 12 + 7 + 6 + 21 + 24 + 9);
  EXPECT_EQ(form->Navegador->button(NavButton::First)->toolTip(), "Ir al primer Usuario");
  EXPECT_EQ(form->Navegador->button(NavButton::Insert)->toolTip(), "crear un nuevo usuario");
  EXPECT_EQ(form->Navegador->button(NavButton::Delete)->toolTip(), "borrar el Usuario actual");
  EXPECT_EQ(form->Navegador->button(NavButton::Post)->toolTip(), "guardar los cambios realizados ");
  // No password is ever shown: the box is for a new one and starts empty on every row.
  EXPECT_EQ(form->ClaveEdit->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(form->ClaveEdit->text().isEmpty());
  // Opened only so that the picture shows some lines under a heading.
  form->ArbolMenus->topLevelItem(2)->setExpanded(true);
  uitest::saveScreenshot(form.get(), "TAccesosForm");
}

TEST_F(AccesosForm, OutlineDoubleClickAppendsToTheTargetList) {
  auto* fp = linea(form->ArbolMenus, "FP, faltas por Periodos");
  ASSERT_TRUE(fp);
  form->OutlineDobleClick(fp);  // no target yet: nothing happens
  EXPECT_EQ(form->TablaAccesos->state(), DatasetState::Browse);

  entraEn(form->AccesosMemo);
  ASSERT_EQ(form->destino(), TAccesosForm::Destino::Accesos);
  // Taken from the palette in use rather than written as a fixed colour, so the comparison holds
  // under any desktop theme.
  const QColor resaltado = QApplication::palette().color(QPalette::ToolTipBase);
  EXPECT_EQ(form->AccesosMemo->palette().color(QPalette::Base), resaltado);
  EXPECT_EQ(form->AccesLectMemo->palette().color(QPalette::Base), QColor(Qt::white));
  // The code is what stands before the first comma of the line: "FP, faltas por Periodos" adds
  // "FP," to the stored "F,". The double click also puts the row in edit by itself.
  form->OutlineDobleClick(fp);
  EXPECT_EQ(form->TablaAccesos->state(), DatasetState::Edit);
  EXPECT_EQ(valor("ACCESOS").toString(), "F,FP,");

  auto* e = linea(form->ArbolMenus, QString::fromUtf8("E, Evaluación"));
  // The heading has to be folded here, or the first double click would already add its letter.
  ASSERT_TRUE(e && !e->isExpanded());
  form->OutlineDobleClick(e);  // a folded heading only opens
  EXPECT_TRUE(e->isExpanded());
  EXPECT_EQ(valor("ACCESOS").toString(), "F,FP,");
  form->OutlineDobleClick(e);  // an open heading adds its letter
  // Only the beginning is compared; what may follow "E," is left open.
  EXPECT_TRUE(valor("ACCESOS").toString().startsWith("F,FP,E,"));

  entraEn(form->AccesLectMemo);
  EXPECT_EQ(form->destino(), TAccesosForm::Destino::AccesLect);
  EXPECT_EQ(form->AccesLectMemo->palette().color(QPalette::Base), resaltado);
  EXPECT_EQ(form->AccesosMemo->palette().color(QPalette::Base), QColor(Qt::white));
  form->OutlineDobleClick(linea(form->ArbolMenus, "DJ,  baJas"));
  EXPECT_EQ(valor("ACCESLECT").toString(), "DJ,");

  entraEn(form->GruposEdit);  // any other edit clears the target
  EXPECT_EQ(form->destino(), TAccesosForm::Destino::Ninguno);
  EXPECT_EQ(form->AccesLectMemo->palette().color(QPalette::Base), QColor(Qt::white));
  // With the target cleared the click must not fall back on the list that was last in use.
  form->OutlineDobleClick(fp);
  EXPECT_EQ(valor("ACCESLECT").toString(), "DJ,");

  // Both lists belong to the same row, so one Post saves them together.
  form->Navegador->click(NavButton::Post);
  const auto ana = carpeta.filasDe("ANA");
  EXPECT_TRUE(ana[0]["ACCESOS"].toString().startsWith("F,FP,E,"));
  EXPECT_EQ(ana[0]["ACCESLECT"].toString(), "DJ,");
}

TEST_F(AccesosForm, ANewPasswordIsHashedOnSaveAndMayBeAnotherUsers) {
  // A user signs in by name: another user's password is no clash and no hint.
  escribe(form->ClaveEdit, "jefe");  // the supervisor's
  // The password box is no field of the row, yet typing in it has to put the row in edit;
  // otherwise a change of password alone would leave nothing to save.
  EXPECT_EQ(form->TablaAccesos->state(), DatasetState::Edit);
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(carpeta.mensajes().isEmpty());
  EXPECT_EQ(form->TablaAccesos->state(), DatasetState::Browse);
  // CLAVEHASH holds a hash, so the password is verified against it instead of being compared as
  // text.
  EXPECT_TRUE(VerificaHashClave(carpeta.filasDe("ANA")[0]["CLAVEHASH"].toString(), "jefe"));

  form->TablaAccesos->edit();
  form->ClaveEdit->clear();
  escribe(form->ClaveEdit, "nueva1");
  form->Navegador->click(NavButton::Post);
  EXPECT_EQ(form->TablaAccesos->state(), DatasetState::Browse);
  EXPECT_TRUE(form->ClaveEdit->text().isEmpty());
  auto ana = carpeta.filasDe("ANA")[0];
  EXPECT_TRUE(VerificaHashClave(ana["CLAVEHASH"].toString(), "nueva1"));
  // The password goes to CLAVEHASH alone; nothing is written to CLAVE.
  EXPECT_TRUE(ana["CLAVE"].isNull());

  // A blank box leaves the password as it is.
  const QString hashNuevo = ana["CLAVEHASH"].toString();
  // Only GRUPOS changes in this edit. The hash is compared as a string, so even hashing the same
  // password again into a different text would show.
  form->TablaAccesos->edit();
  form->TablaAccesos->field("GRUPOS")->setValue("G(M,ESO,1,A)");
  form->Navegador->click(NavButton::Post);
  ana = carpeta.filasDe("ANA")[0];
  EXPECT_EQ(ana["CLAVEHASH"].toString(), hashNuevo);
  EXPECT_EQ(ana["GRUPOS"].toString(), "G(M,ESO,1,A)");

  // A new user gets his password the same way.
  form->Navegador->click(NavButton::Insert);
  form->TablaAccesos->field("NOMBRE")->setValue("LUIS");
  escribe(form->ClaveEdit, "luis");
  form->Navegador->click(NavButton::Post);
  ASSERT_EQ(carpeta.filasDe("LUIS").size(), 1);
  EXPECT_TRUE(VerificaHashClave(carpeta.filasDe("LUIS")[0]["CLAVEHASH"].toString(), "luis"));
}

TEST_F(AccesosForm, ADuplicateNameWarnsAndIsNotSaved) {
  form->Navegador->click(NavButton::Insert);
  escribe(form->NombreEdit, "ANA");
  // commit() hands the typed text over without leaving the box, and the first warning comes from
  // there. Post below gives the second, and the row stays in insert.
  form->NombreEdit->commit();
  EXPECT_EQ(carpeta.mensajes(), QStringList({"YA EXISTE OTRO USUARIO CON IGUAL NOMBRE"}));
  form->Navegador->click(NavButton::Post);  // two rows of one name: one would be unreachable
  EXPECT_EQ(carpeta.mensajes().last(), "YA EXISTE OTRO USUARIO CON IGUAL NOMBRE");
  EXPECT_EQ(form->TablaAccesos->state(), DatasetState::Insert);
  EXPECT_EQ(carpeta.filasDe("ANA").size(), 1);
  // Typed characters are added to what the box holds, so without clearing it the name would not be
  // BEA.
  form->NombreEdit->clear();
  escribe(form->NombreEdit, "BEA");
  form->NombreEdit->commit();
  // Still the two warnings for ANA: the free name adds none.
  EXPECT_EQ(carpeta.mensajes().size(), 2);
  form->Navegador->click(NavButton::Post);
  EXPECT_EQ(carpeta.filasDe("BEA").size(), 1);
}

// The lists are saved as the program reads them, whatever was typed.
TEST_F(AccesosForm, RightsListsAreSavedNormalised) {
  form->TablaAccesos->edit();
  // Commas, blanks and line ends all separate codes, and empty pieces are dropped: " f, el\n\nmd "
  // gives f, el and md, stored in capitals in the order typed, each with its comma.
  form->TablaAccesos->field("ACCESOS")->setValue(" f, el\n\nmd ");
  form->TablaAccesos->field("ACCESLECT")->setValue("ms");
  form->Navegador->click(NavButton::Post);
  const auto ana = carpeta.filasDe("ANA")[0];
  EXPECT_EQ(ana["ACCESOS"].toString(), "F,EL,MD,");
  EXPECT_EQ(ana["ACCESLECT"].toString(), "MS,");
}

TEST_F(AccesosForm, GroupListsAreSavedNormalisedAndAMalformedOneIsRefused) {
  form->TablaAccesos->edit();
  // Letters become capitals and the blank between the two groups goes.
  form->TablaAccesos->field("GRUPOS")->setValue("g(m,eso,1,a) G(M,ESO,2,B)");
  form->Navegador->click(NavButton::Post);
  EXPECT_EQ(carpeta.filasDe("ANA")[0]["GRUPOS"].toString(), "G(M,ESO,1,A)G(M,ESO,2,B)");

  auto& sink = *carpeta.sink;
  form->TablaAccesos->edit();
  // The closing bracket is left out. A list that cannot be read must not replace the good one
  // stored just before.
  form->TablaAccesos->field("GRUPOS")->setValue("G(M,ESO,1");
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(form->TablaAccesos->isEditing());  // refused, with the reason shown
  ASSERT_FALSE(sink.messages.isEmpty());
  EXPECT_TRUE(sink.messages.last().text.contains("lista de grupos")) << sink.messages.last().text.toStdString();
  EXPECT_EQ(carpeta.filasDe("ANA")[0]["GRUPOS"].toString(), "G(M,ESO,1,A)G(M,ESO,2,B)");
}

// "Salir" with a change not saved asks, for a typed value as for a typed password (which lives in
// a box of its own, outside the row's fields); each answer does what it says.
TEST_F(AccesosForm, ClosingWithChangesAsksAndEachAnswerDoesWhatItSays) {
  using tav::ui::Button;
  const QString hashAntes = carpeta.filasDe("ANA")[0]["CLAVEHASH"].toString();
  // Six cases: a typed group list and a typed password, each with the three answers.
  for (const bool clave : {false, true})
    for (const Button respuesta : {Button::Yes, Button::No, Button::Cancel}) {
      SCOPED_TRACE(testing::Message() << (clave ? "password" : "groups") << ", answer "
                                      << static_cast<int>(respuesta));
      // Each case gets a new form, as Yes and No close the previous one. The new form has its own
      // table, so ANA has to be found again.
      form = std::make_unique<TAccesosForm>(carpeta.p);
      form->show();
      ASSERT_TRUE(form->TablaAccesos->findKey("ANA"));
      if (clave)
        escribe(form->ClaveEdit, "otra1");
      else
        escribe(form->GruposEdit, "G(T,BACH,2,C)");  // typed, not yet written to the field
      carpeta.sink->messages.clear();
      carpeta.sink->answers = {respuesta};
      form->BotonSalir->click();

      ASSERT_EQ(carpeta.mensajes(), QStringList({"¿Desea guardar los cambios?"}));
      EXPECT_EQ(form->isVisible(), respuesta == Button::Cancel);
      const auto ana = carpeta.filasDe("ANA")[0];
      const bool guardado = respuesta == Button::Yes;
      if (clave) {
        // Compared with guardado, so the one line checks that Yes stores the new password and that
        // the other two answers do not.
        EXPECT_EQ(VerificaHashClave(ana["CLAVEHASH"].toString(), "otra1"), guardado);
        if (!guardado) {
          EXPECT_EQ(ana["CLAVEHASH"].toString(), hashAntes);
        }
        if (respuesta == Button::Cancel) {
          EXPECT_EQ(form->ClaveEdit->text(), "otra1");
        }
      } else {
        EXPECT_EQ(ana["GRUPOS"].toString() == "G(T,BACH,2,C)", guardado);
      }
      if (respuesta == Button::Cancel) {
        // Still there to be finished: the row stays in edit with what was typed.
        EXPECT_EQ(form->TablaAccesos->state(), DatasetState::Edit);
        // Ends the edit that Cancel kept open before the next case replaces the form.
        form->TablaAccesos->cancel();
      }
      // Without this the No case would fail after Yes: it expects the old hash, or a GRUPOS other
      // than "G(T,BACH,2,C)", and would find what Yes had saved.
      if (guardado) {  // back to the row the other cases start from
        form->TablaAccesos->edit();
        form->TablaAccesos->field("CLAVEHASH")->setValue(hashAntes);
        form->TablaAccesos->field("GRUPOS")->setValue(QString());
        form->TablaAccesos->post();
      }
    }
}

// A row opened and left as it was is no change: closing lets it go without a question.
TEST_F(AccesosForm, ClosingWithoutChangesDoesNotAsk) {
  form->TablaAccesos->edit();
  form->BotonSalir->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(carpeta.mensajes().isEmpty());
}

TEST_F(AccesosForm, ClosingStaysOpenWhenTheRowCannotBeSaved) {
  form->TablaAccesos->edit();
  // The other row already has this name, so the save is refused and the form must not close over
  // it.
  form->TablaAccesos->field("NOMBRE")->setValue("SUPERVISOR");
  form->reject();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(carpeta.mensajes().last(), "YA EXISTE OTRO USUARIO CON IGUAL NOMBRE");
}

TEST(MostrarControlAccesos, ChecksTheSupervisorAndKeepsASupervisorRow) {
  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe");
  carpeta.usuario("ANA", "ana123");
  {
    Usuario usuario({});
    MostrarControlAccesos(carpeta.p, nullptr, AccesoLectura);  // a read-only item does nothing
    EXPECT_TRUE(usuario.vistos.isEmpty());
  }
  {
    // ANA's own password is valid for her but not for this check. Three wrong tries end it with
    // the message, and the editor never opens.
    Usuario usuario({teclea("ana123"), teclea("ana123"), teclea("ana123")});
    MostrarControlAccesos(carpeta.p, nullptr, AccesoTotal);
    EXPECT_EQ(usuario.vistos, QStringList(3, "TClaveDialog"));
    EXPECT_EQ(carpeta.mensajes().last(), "No es la clave del SUPERVISOR.");
  }
  {
    // The supervisor deletes his own row in the editor: it comes back, with a password to set.
    auto borraSupervisor = [](QDialog& d) {
      auto* f = qobject_cast<TAccesosForm*>(&d);
      ASSERT_TRUE(f);
      // Without a question from the navigator the script needs no answer for the deletion.
      f->Navegador->setConfirmDelete(false);
      ASSERT_TRUE(f->TablaAccesos->findKey("SUPERVISOR"));
      f->Navegador->click(NavButton::Delete);
      f->BotonSalir->click();
    };
    // The answers are used in the order the dialogs open: the supervisor's check, the editor, then
    // the new password typed twice for the restored row.
    Usuario usuario({teclea("jefe"), borraSupervisor, nuevaClave("otra", "otra")});
    MostrarControlAccesos(carpeta.p, nullptr, AccesoTotal);
    EXPECT_EQ(usuario.vistos, QStringList({"TClaveDialog", "TAccesosForm", "TNuevaClaveDialog"}));
    EXPECT_EQ(usuario.sinRespuesta, 0);
    const auto filas = carpeta.filasDe("SUPERVISOR");
    // Exactly one row: the supervisor is back, and not twice.
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(VerificaHashClave(filas[0]["CLAVEHASH"].toString(), "otra"));
  }
}

}  // namespace
