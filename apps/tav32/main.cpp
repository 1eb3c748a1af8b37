#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TAV32"));
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("TAV32"));
  w.resize(800, 600);
  w.show();
  return app.exec();
}
