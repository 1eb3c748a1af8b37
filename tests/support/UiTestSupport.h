#pragma once
// What the window tests share: an application made on first use, waiting on the event loop, and
// pictures of windows under the build folder.
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <ostream>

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

// Runs the event loop until pred holds or ms have passed; returns pred's last value.
template <class Pred>
bool waitFor(Pred pred, int ms = 2000) {
  QDeadlineTimer deadline(ms);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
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
  const QString dir = QStringLiteral(TAV_BINARY_DIR "/screenshots");
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  w->grab().save(path);
  return path;
}

}  // namespace uitest
