#pragma once
// What the companion's tests share: an installation with the current school year registered in
// CONFIGUR and the tables the companion reads at start, and the driving of its modal dialogs.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <functional>

#include "Instalacion.h"
#include "core/IniFile.h"

namespace lectortest {

// An installation whose current year (C:\TAVDATOS\C2025) holds ALUMNOS, NIVELES and NOTAS.
class InstalacionLumio : public tavtest::InstalacionTemporal {
 public:
  InstalacionLumio() {
    registrarCurso(2025, QStringLiteral("A"), kRutaDatos, true);
    for (const char* t : {"ALUMNOS", "NIVELES", "NOTAS"}) create(QString::fromLatin1(t));
  }
  QString rutaIni() const { return QDir(p.PathTerminal).filePath(QStringLiteral("LUMIO.INI")); }
  QString ini(const QString& clave) const {
    return tav::core::IniFile(rutaIni()).readString(QStringLiteral("Lumio"), clave,
                                                    QStringLiteral("<falta>"));
  }
  QStringList argumentos(const QStringList& palabras) const {
    return QStringList{QStringLiteral("Lumio32p")} + palabras +
           QStringList{QStringLiteral("--root"), raiz.path()};
  }
};

// Runs `accion` on the next modal window that opens (message boxes go to the test's sink and
// open none), from the event loop of whoever opened it.
inline void alAbrirse(std::function<void(QWidget*)> accion) {
  auto* t = new QTimer(qApp);
  t->setInterval(5);
  QObject::connect(t, &QTimer::timeout, [t, accion] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    t->stop();
    t->deleteLater();
    accion(w);
  });
  t->start();
}

}  // namespace lectortest
