#pragma once
// What the window tests share: an application made on first use, waiting on the event loop, and
// pictures of windows under the build folder.
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QWidget>
#include <optional>
#include <ostream>

#include "BuildFolders.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace uitest {

// The test program has no main of its own, so the application is made on first use and kept.
inline void ensureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char arg0[] = "tav_tests";
  static char* argv[] = {arg0, nullptr};
  // Never destroyed: at exit Qt's own globals may already be gone, and a static application
  // destroyed after them crashes the program on its way out.
  new QApplication(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("TAV32"));
}

// Runs the event loop until pred holds or ms have passed; returns pred's last value. It returns
// as soon as pred holds: the bound only ends a wait for what will never come, and is long enough
// (half a minute unless told) that a busy machine never reaches it.
template <class Pred>
bool waitFor(Pred pred, int ms = 30000) {
  QDeadlineTimer deadline(ms);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Where a window is placed shows only on a screen larger than it: the tests' own screen is hardly
// larger than a form. A test that checks a placement calls this first: outside the rerun it runs
// the test program again, on that one test, over a 1920 × 1080 screen, and returns whether it
// passed there (its output in `salida`); inside the rerun it returns nullopt, and the test goes on.
inline std::optional<bool> enPantallaGrande(const char* prueba, QByteArray* salida, int ms = 120000) {
  if (qEnvironmentVariableIsSet("TAV_PANTALLA_GRANDE")) return std::nullopt;
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("pantalla.json"));
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(R"({"screens": [{"name": "grande", "x": 0, "y": 0, "width": 1920, "height": 1080,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  f.close();
  QProcess yo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
  env.insert(QStringLiteral("TAV_PANTALLA_GRANDE"), QStringLiteral("1"));
  yo.setProcessEnvironment(env);
  yo.setProcessChannelMode(QProcess::MergedChannels);
  yo.start(QCoreApplication::applicationFilePath(),
           {QStringLiteral("--gtest_filter=") + QString::fromUtf8(prueba)});
  const bool acabo = yo.waitForFinished(ms);
  *salida = yo.readAll();
  return acabo && yo.exitCode() == 0 && salida->contains("[  PASSED  ] 1 test");
}

// A picture of one colour, as the bytes of an image file of the given format.
inline QByteArray encodedPicture(const QColor& color, const char* format, QSize size = {40, 50}) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, format);
  return bytes;
}

// Saves a picture of the window as <build>/screenshots/<name>.png; returns the file's path.
inline QString saveScreenshot(QWidget* w, const QString& name) {
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  w->grab().save(path);
  return path;
}

}  // namespace uitest
