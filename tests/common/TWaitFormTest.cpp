#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include "UiTestSupport.h"
#include "common/TWaitForm.h"
#include "core/UserError.h"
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
