#pragma once
// A SANE set-up of its own for the tests: a scratch configuration folder whose dll.conf loads
// only the "test" backend (shipped with libsane1), with its test.conf, so that no real scanner is
// probed and every run sees the same two virtual devices. SANE keeps the configuration folder it
// was first told for the rest of the process, so there is one folder per test program; each
// SaneDePrueba writes its own test.conf there, read again whenever SANE starts anew (when nothing
// of the previous one is open any longer).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "scan/Scanner.h"

namespace sanetest {

class SaneDePrueba {
 public:
  // `picture`: the test backend's picture ("Solid black", "Solid white", "Color pattern", "Grid");
  // `more`: further lines of test.conf ("read-status-code \"SANE_STATUS_JAMMED\"").
  explicit SaneDePrueba(const char* picture = "Color pattern", const char* more = "") {
    static QTemporaryDir dir;
    static const bool configured = [] {
      qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());  // no trailing colon: only this one
      return write(dir.filePath(QStringLiteral("dll.conf")), "test\n");
    }();
    (void)configured;
    write(dir.filePath(QStringLiteral("test.conf")),
          QByteArray("number_of_devices 2\nmode Color\ndepth 8\nresolution 50\n"
                     "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                     "tl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 50.0\ntest-picture \"") +
              picture + "\"\n" + more + "\n");
  }

  // Why the test cannot run here, or empty when the test backend answers.
  static QString motivoParaSaltar() {
    SaneDePrueba sane;
    if (tav::scan::listDevices().isEmpty())
      return QStringLiteral(
          "SANE's test backend (libsane1, libsane-test.so) is not installed or "
          "finds no device");
    return {};
  }

 private:
  static bool write(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
  }
};

}  // namespace sanetest
