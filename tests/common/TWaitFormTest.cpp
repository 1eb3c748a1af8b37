#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "core/Files.h"
#include "core/UserError.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

using namespace tav::common;

using tav::ui::MessageSink;

TEST(TWaitForm, LooksAsDescribed) {
  uitest::ensureApplication();
  TWaitForm w;
  EXPECT_EQ(w.windowTitle(), "Revisando datos");
  EXPECT_EQ(w.size(), QSize(212, 61));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());  // a dialog border: not resizable
  const QList<QLabel*> labels = w.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "Espere un momento, por favor....");
  // The whole text fits inside the window, the four dots included.
  EXPECT_LE(
      labels[0]->geometry().left() + labels[0]->fontMetrics().horizontalAdvance(labels[0]->text()),
      212);
  ASSERT_NE(w.BarraProgreso, nullptr);
  EXPECT_EQ(w.findChild<QProgressBar*>("ProgressBar1"), w.BarraProgreso);
  EXPECT_EQ(w.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
}

TEST(TWaitForm, RunsTheJobOnceInsideTheShownModalWindowThenCloses) {
  uitest::ensureApplication();
  MessageSink sink;
  TWaitForm w;
  int runs = 0;
  QObject* sender = nullptr;
  bool shownModal = false;
  w.Ejecutar([&](QObject* Sender) {
    ++runs;
    sender = Sender;
    shownModal = w.isVisible() && QApplication::activeModalWidget() == &w;
    w.BarraProgreso->setMaximum(20);
    for (int i = 1; i <= 20; ++i) {
      w.BarraProgreso->setValue(i);
      if (i == 8) uitest::saveScreenshot(&w, "TWaitForm");
      // The user's close box and Escape do nothing while the job runs.
      if (i == 10) {
        w.close();
        w.reject();
      }
      QApplication::processEvents();
    }
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(sender, &w);
  EXPECT_TRUE(shownModal);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(sink.messages.isEmpty());

  // Nothing is left pending that could run the job again later.
  QDeadlineTimer deadline(100);
  while (!deadline.hasExpired()) QApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

TEST(TWaitForm, JobsInARowEachRunOnceAndTheBarKeepsTheLastValues) {
  uitest::ensureApplication();
  TWaitForm w;
  int first = 0, second = 0, third = 0;
  w.Ejecutar([&](QObject*) {
    ++first;
    w.BarraProgreso->setMaximum(10);
    w.BarraProgreso->setValue(7);
  });
  w.Ejecutar([&](QObject*) {
    ++second;
    EXPECT_EQ(w.BarraProgreso->maximum(), 10);  // shown as the last job left it
    EXPECT_EQ(w.BarraProgreso->value(), 7);
  });
  w.Ejecutar([&](QObject*) {
    ++third;
    // A job started from inside a job runs in place.
    int inner = 0;
    w.Ejecutar([&](QObject* s) {
      EXPECT_EQ(s, &w);
      ++inner;
    });
    EXPECT_EQ(inner, 1);
  });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 1);
  EXPECT_EQ(w.BarraProgreso->maximum(), 10);
  EXPECT_EQ(w.BarraProgreso->value(), 7);
  EXPECT_FALSE(w.isVisible());
}

TEST(TWaitForm, FailedJobIsReportedAndTheWindowWaitsForItsCloseBox) {
  uitest::ensureApplication();
  MessageSink sink;
  TWaitForm w;
  int runs = 0;
  bool openAfterError = false;
  int runsWhenClosed = -1;
  // The user reads the error box, waits a moment, then closes the window.
  QTimer::singleShot(300, &w, [&] {
    openAfterError = w.isVisible() && sink.messages.size() == 1;
    runsWhenClosed = runs;
    uitest::saveScreenshot(&w, "TWaitForm-error");
    w.close();
  });
  int written = 0;
  w.Ejecutar([&](QObject*) {
    ++runs;
    written = 3;  // what the job did before failing stays done
    throw tav::core::UserError(
        QStringLiteral("Tabla bloqueada por otro usuario\n\rInténtelo más tarde"));
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(runsWhenClosed, 1);
  EXPECT_TRUE(openAfterError);
  EXPECT_EQ(written, 3);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].text, "Tabla bloqueada por otro usuario\nInténtelo más tarde");
  EXPECT_EQ(sink.messages[0].icon, tav::ui::Icon::Error);

  // The window serves the next job as usual.
  int next = 0;
  w.Ejecutar([&](QObject*) { ++next; });
  EXPECT_EQ(next, 1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(w.isVisible());
}

// A job tells what it is doing and how far it got; the window shows it at once.
TEST(TWaitForm, TheJobsStageAndStepsShowAtOnceAndTheTextGoesBackAfterIt) {
  uitest::ensureApplication();
  TWaitForm w;
  QLabel* etiqueta = w.findChild<QLabel*>();
  QString durante;
  int minimo = -1, maximo = -1;
  QList<int> pintadas;
  w.Ejecutar([&](QObject*) {
    w.Fase(QStringLiteral("Empaquetando las tablas..."), 4);
    durante = etiqueta->text();
    minimo = w.BarraProgreso->minimum();
    maximo = w.BarraProgreso->maximum();
    for (int i = 1; i <= 4; ++i) {
      w.Paso(i);
      pintadas << w.BarraProgreso->value();
    }
    // A text longer than the window is cut to it.
    w.Fase(QString(80, QLatin1Char('x')), 0);
    EXPECT_LE(etiqueta->fontMetrics().horizontalAdvance(etiqueta->text()), etiqueta->width());
  });
  EXPECT_EQ(durante, "Empaquetando las tablas...");
  EXPECT_EQ(minimo, 0);
  EXPECT_EQ(maximo, 4);
  EXPECT_EQ(pintadas, QList<int>({1, 2, 3, 4}));
  EXPECT_EQ(etiqueta->text(), "Espere un momento, por favor....");
}

// Forms run their long jobs through the program's wait window, or one of their own without it;
// a failure closes the window and reaches the form's handler, which reports it.
TEST(TWaitForm, EjecutarEnEsperaUsesTheProgramsWindowAndHandsFailuresBack) {
  uitest::ensureApplication();
  MessageSink sink;
  QTemporaryDir raiz;
  ContextoPrincipal principal{tav::core::InstallRoot(raiz.path())};

  TWaitForm* vista = nullptr;
  bool modal = false;
  EjecutarEnEspera(principal, [&](TWaitForm& espera) {
    vista = &espera;
    modal = espera.isVisible() && QApplication::activeModalWidget() == &espera;
  });
  EXPECT_NE(vista, nullptr);  // a window of its own, gone now
  EXPECT_TRUE(modal);

  TWaitForm delPrograma;
  principal.WaitForm = &delPrograma;
  EjecutarEnEspera(principal, [&](TWaitForm& espera) { vista = &espera; });
  EXPECT_EQ(vista, &delPrograma);

  int despues = 0;
  EXPECT_THROW(EjecutarEnEspera(
                   principal,
                   [&](TWaitForm&) { throw tav::core::UserError(QStringLiteral("Disco lleno")); }),
               tav::core::UserError);
  EXPECT_FALSE(delPrograma.isVisible());  // nobody has to close it
  EXPECT_TRUE(sink.messages.isEmpty());   // the caller reports it
  EjecutarEnEspera(principal, [&](TWaitForm&) { ++despues; });
  EXPECT_EQ(despues, 1);
}

// The hook a job hands to the work it calls: the text and the bar follow each report, and the
// window's own events (a timer, painting) go through while the job works, the window staying the
// modal one.
TEST(TWaitForm, ProgressHookShowsTextAndStepsAndLetsTheWindowLive) {
  uitest::ensureApplication();
  TWaitForm w;
  QLabel* etiqueta = w.findChild<QLabel*>();
  struct Visto {
    QString texto;
    int valor, maximo;
  };
  QList<Visto> vistos;
  bool temporizador = false;
  w.Ejecutar([&](QObject*) {
    const Avance avance = w.Progreso();
    QTimer::singleShot(0, &w, [&] { temporizador = QApplication::activeModalWidget() == &w; });
    const struct {
      QString texto;
      int paso, total;
    } informes[] = {{"Copiando las tablas...", 0, 3},
                    {{}, 2, 3},
                    {"Preparando los alumnos...", 5, 4},
                    {"Sin cuenta", 7, 0}};
    for (const auto& i : informes) {
      avance(i.texto, i.paso, i.total);
      vistos.append({etiqueta->text(), w.BarraProgreso->value(), w.BarraProgreso->maximum()});
      if (i.paso == 2) uitest::saveScreenshot(&w, "TWaitForm-avance");
    }
  });
  EXPECT_TRUE(temporizador);  // the window's events went through while the job worked
  ASSERT_EQ(vistos.size(), 4);
  EXPECT_EQ(vistos[0].texto, "Copiando las tablas...");
  EXPECT_EQ(vistos[0].maximo, 3);
  EXPECT_EQ(vistos[1].texto, "Copiando las tablas...");  // no text: the last one stays
  EXPECT_EQ(vistos[1].valor, 2);
  EXPECT_EQ(vistos[2].valor, 4);  // a step past the end stops at the end
  EXPECT_EQ(vistos[3].maximo, 0);  // no count: the bar only shows work under way
  EXPECT_EQ(etiqueta->text(), "Espere un momento, por favor....");
}

// A job that fails half-way through its steps reaches the caller's handler as its Spanish
// message; the window is gone and the next job starts from a clean bar.
TEST(TWaitForm, AFailureReportedThroughTheHookReachesTheUser) {
  uitest::ensureApplication();
  MessageSink sink;
  QTemporaryDir raiz;
  ContextoPrincipal principal{tav::core::InstallRoot(raiz.path())};
  QWidget formulario;
  const bool ok = tav::ui::guarded(&formulario, [&] {
    EjecutarEnEspera(principal, [&](TWaitForm& espera) {
      const Avance avance = espera.Progreso();
      avance(QStringLiteral("Copiando las tablas..."), 1, 10);
      throw tav::core::IoError(QStringLiteral("No se puede copiar el fichero ALUMNOS.DBF."));
    });
  });
  EXPECT_FALSE(ok);
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].text, "No se puede copiar el fichero ALUMNOS.DBF.");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
