// Every form the program can open by name, opened on the demonstration school as the main window
// opens it (the registry's factory, then execAndDelete), on a screen of 1366×768:
//  - it fits the screen with the window manager's frame: its client area is at most 1358×736 (a
//    title bar and borders of up to 32 px above and below and 4 px at each side), and every button
//    it shows lies inside it;
//  - the focus is not on a button as it opens, no button is drawn as the default one, and Enter
//    typed in an edit box moves the focus on: the form stays open and no row is saved;
//  - Escape closes it, and opens no other window on its way out.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "EscuelaDemo.h"
#include "FormTestSupport.h"
#include "Subsistemas.h"
#include "data/TableDataset.h"
#include "shell/Shell.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace {

constexpr QSize kPantalla(1366, 768);
constexpr QSize kCliente(1358, 736);

// The offscreen screen is 800×600 unless told otherwise; the school's screen is 1366×768. Set
// before the application is made (the test environment makes it when the tests start).
[[maybe_unused]] const bool pantallaPuesta = [] {
  const char* plataforma = std::getenv("QT_QPA_PLATFORM");
  if (!plataforma || std::string(plataforma) != "offscreen") return false;
  // One file a process: the runner starts this program's tests side by side, and one writing the
  // file while another reads it gives the platform half a file.
  const auto fichero = std::filesystem::temp_directory_path() /
                       ("tav-pantalla-1366x768-" + std::to_string(getpid()) + ".json");
  std::ofstream(fichero) << R"({"screens": [{"name": "Pantalla", "x": 0, "y": 0, "width": 1366,
    "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  const std::string valor = "offscreen:configfile=" + fichero.string();
  setenv("QT_QPA_PLATFORM", valor.c_str(), 1);
  return true;
}();

// What one form showed.
struct Visto {
  bool abierto = false;
  QSize tamano;
  QStringList botonesFuera;
  QString caja;            // the edit box Enter was typed in (empty: the form has none)
  QString focoInicial;     // a button that had the focus as the form opened
  QStringList predeterminados;  // buttons drawn as the default one as the form opened
  bool sigueAbierto = false;
  bool focoMovido = false;
  QStringList guardadas;   // datasets that left the edit state with Enter
  QStringList ventanas;    // windows shown after Escape was pressed
};

// Notes every window shown while it lives: a title or, without one, its class.
class VentanasMostradas : public QObject {
 public:
  VentanasMostradas() { QCoreApplication::instance()->installEventFilter(this); }
  QStringList vistas;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
      vistas << (w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                            : w->windowTitle());
    return false;
  }
};

// The form's box where a user types first: a field-bound one when there is one.
QWidget* cajaDeTexto(QDialog* form) {
  QWidget* primera = nullptr;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
    bool enRejilla = false;
    for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
      enRejilla |= qobject_cast<QAbstractItemView*>(p) != nullptr;
    if (enRejilla) continue;
    auto* linea = qobject_cast<QLineEdit*>(w);
    if (linea && linea->isReadOnly()) continue;
    const bool escribible = linea || qobject_cast<QAbstractSpinBox*>(w);
    if (!escribible) continue;
    if (linea && qobject_cast<QComboBox*>(linea->parentWidget())) w = linea->parentWidget();
    if (w->metaObject()->className() != QByteArray("QLineEdit") &&
        QByteArray(w->metaObject()->className()).startsWith("tav::ui::Db"))
      return w;
    if (!primera) primera = w;
  }
  return primera;
}

class Formularios : public tavtest::EscuelaDemoTest {
 protected:
  static void SetUpTestSuite() {
    EscuelaDemoTest::SetUpTestSuite();
    tav::shell::registrarFormularios(p().Formularios);
    RegistrarSubsistemas(p().Formularios);
  }

  // Opens the form as the main window does; `mirar` runs once it is shown and active, inside its
  // modal loop, and closes it. Windows that the form opens over itself as it starts (a name
  // search, a question) are answered: the name search with its first pupil, the others closed.
  Visto abrir(const QString& clase, const std::function<void(QDialog*, Visto&)>& mirar) {
    Visto visto;
    if (qEnvironmentVariableIsSet("TAV_FORMULARIOS_TRAZA"))  // which form a hang stopped at
      fprintf(stderr, "abre %s\n", qPrintable(clase));
    // Two timers: one answers the windows that ask (it never waits, so it keeps running while
    // the other is inside the form), one looks at the form once it is up. A timer does not fire
    // again while its own callback runs, so a window opened while the form is looked at (a name
    // search opened as the form becomes active, a question a key opened) would otherwise wait
    // for an answer forever.
    QPointer<QDialog> vivo;
    QTimer contestador;
    QObject::connect(&contestador, &QTimer::timeout, [&] {
      auto* pregunta = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!pregunta || pregunta == vivo) return;
      // Before the form, a factory's question (the supervisor's password) is left unanswered;
      // over the form, the name search is answered with its first pupil and the rest closed.
      if (vivo && pregunta->inherits("tav::pupils::TBuscaNomAlumnoForm"))
        pregunta->accept();
      else
        pregunta->reject();
    });
    contestador.start(20);
    QTimer vigia;
    bool hecho = false;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!vivo || hecho || QApplication::activeModalWidget() != vivo || !vivo->isVisible())
        return;
      hecho = true;
      // A window the form opened over itself as it started may leave it inactive.
      vivo->activateWindow();
      uitest::waitFor([&] { return vivo && vivo->isActiveWindow(); }, 3000);
      QApplication::processEvents();
      if (!vivo) return;
      visto.abierto = true;
      mirar(vivo, visto);
      if (!vivo) return;
      for (auto* ds : vivo->findChildren<tav::data::TableDataset*>())
        if (ds->isEditing()) tav::ui::guarded(vivo, [ds] { ds->cancel(); });
      vivo->reject();
    });
    vigia.start(20);
    QDialog* form = p().Formularios.fabrica(clase)(p(), nullptr);
    if (!form) return visto;
    vivo = form;
    // Should a form never come up as the modal window, the test goes on instead of waiting.
    QTimer::singleShot(20000, form, [&] {
      if (!hecho && vivo) vivo->reject();
    });
    tav::ui::execAndDelete(form);
    return visto;
  }
};

TEST_F(Formularios, EveryFormFitsTheScreenWithItsButtonsInSight) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kPantalla);
  const QStringList clases = p().Formularios.clases();
  ASSERT_GT(clases.size(), 100);
  int abiertos = 0;
  for (const QString& clase : clases) {
    const Visto v = abrir(clase, [](QDialog* f, Visto& visto) {
      // A maximised form is fitted to the screen by the window manager.
      visto.tamano = f->isMaximized() ? QSize(0, 0) : f->size();
      for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        bool desplazable = false;  // a button inside a scrolled area is reached by scrolling
        for (QWidget* w = b->parentWidget(); w && w != f; w = w->parentWidget())
          desplazable |= qobject_cast<QAbstractScrollArea*>(w) != nullptr;
        if (desplazable) continue;
        const QRect r(b->mapTo(f, QPoint(0, 0)), b->size());
        if (!f->rect().contains(r))
          visto.botonesFuera << (b->text().isEmpty() ? b->objectName() : b->text());
      }
    });
    if (!v.abierto) continue;
    ++abiertos;
    EXPECT_LE(v.tamano.width(), kCliente.width()) << clase.toStdString();
    EXPECT_LE(v.tamano.height(), kCliente.height()) << clase.toStdString();
    EXPECT_TRUE(v.botonesFuera.isEmpty())
        << clase.toStdString() << ": " << v.botonesFuera.join(", ").toStdString();
  }
  EXPECT_GT(abiertos, 100);
}

TEST_F(Formularios, EnterInAnEditBoxMovesOnAndNeitherClosesNorSaves) {
  int probados = 0;
  for (const QString& clase : p().Formularios.clases()) {
    const Visto v = abrir(clase, [](QDialog* f, Visto& visto) {
      QWidget* caja = cajaDeTexto(f);
      if (!caja) return;
      // What is typed as the form opens goes to a box, never to a button.
      if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
          b && (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)))
        visto.focoInicial = b->objectName().isEmpty() ? b->text() : b->objectName();
      // A dialog that asks one thing is answered with Enter (a name search, a password).
      if (tav::ui::enterAccepts(f)) return;
      // In a form where Enter moves on, no button promises to take it.
      for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->isVisible() && b->isDefault())
          visto.predeterminados << (b->objectName().isEmpty() ? b->text() : b->objectName());
      visto.caja = caja->objectName().isEmpty() ? caja->metaObject()->className()
                                                : caja->objectName();
      caja->setFocus(Qt::TabFocusReason);
      // On a busy machine the window manager of the test platform can be late in making the form
      // the active window, and until then no widget of it has the focus.
      uitest::waitFor([] { return QApplication::focusWidget() != nullptr; }, 3000);
      QWidget* conFoco = QApplication::focusWidget();
      if (!conFoco) {
        // The test platform never made the form active, so no key can reach it: the form is not
        // probed this time (the count of probed forms below keeps the test honest).
        visto.caja.clear();
        return;
      }
      formtest::typeText(conFoco, QStringLiteral("1"));
      QList<QPointer<tav::data::TableDataset>> editando;
      for (auto* ds : f->findChildren<tav::data::TableDataset*>())
        if (ds->isEditing()) editando << ds;
      formtest::sendKey(conFoco, Qt::Key_Return);
      QApplication::processEvents();
      visto.sigueAbierto = f->isVisible() && f->result() == 0;
      visto.focoMovido = QApplication::focusWidget() != conFoco;
      for (const auto& ds : editando)
        if (ds && !ds->isEditing()) visto.guardadas << ds->objectName();
    });
    if (!v.abierto || v.caja.isEmpty()) continue;
    ++probados;
    EXPECT_TRUE(v.sigueAbierto) << clase.toStdString() << " (" << v.caja.toStdString() << ")";
    EXPECT_TRUE(v.focoMovido) << clase.toStdString() << " (" << v.caja.toStdString() << ")";
    EXPECT_TRUE(v.focoInicial.isEmpty())
        << clase.toStdString() << ": " << v.focoInicial.toStdString();
    EXPECT_TRUE(v.predeterminados.isEmpty())
        << clase.toStdString() << ": " << v.predeterminados.join(", ").toStdString();
    EXPECT_TRUE(v.guardadas.isEmpty())
        << clase.toStdString() << ": " << v.guardadas.join(", ").toStdString();
  }
  EXPECT_GT(probados, 50);
}

// Escape closes the form, whatever has the focus as it opens, as its close box does: it never
// runs one of the form's buttons (a listing, a print dialog) on the way out.
TEST_F(Formularios, EscapeClosesTheFormAndOpensNothing) {
  int probados = 0;
  for (const QString& clase : p().Formularios.clases()) {
    const Visto v = abrir(clase, [](QDialog* f, Visto& visto) {
      uitest::waitFor([] { return QApplication::focusWidget() != nullptr; }, 3000);
      QWidget* conFoco = QApplication::focusWidget();
      VentanasMostradas mostradas;
      QTest::keyClick(conFoco && f->isAncestorOf(conFoco) ? conFoco : f, Qt::Key_Escape);
      QApplication::processEvents();
      visto.sigueAbierto = f->isVisible();
      visto.ventanas = mostradas.vistas;
    });
    if (!v.abierto) continue;
    ++probados;
    EXPECT_FALSE(v.sigueAbierto) << clase.toStdString();
    EXPECT_TRUE(v.ventanas.isEmpty()) << clase.toStdString() << ": "
                                      << v.ventanas.join(", ").toStdString();
  }
  EXPECT_GT(probados, 100);
}

}  // namespace
