#pragma once
// The demonstration school for a suite of tests: copied once into a temporary root from the
// model of the test program (instalarDemo), read table by table, and a context pointed at it as the program points it after
// signing in. Message boxes are recorded instead of shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "Instalacion.h"
#include "ServiciosGrabados.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "core/FileLock.h"
#include "core/Files.h"
#include "ui/MessageBox.h"

namespace tavtest {

// Copies the folder `origen` with everything in it, empty folders included, into `destino`
// (std::filesystem copies a file in one call; QFile::copy goes through a temporary file and a
// rename for each, which for the school's two thousand files takes seconds instead of a tenth).
inline void copiarArbol(const QString& origen, const QString& destino) {
  std::error_code error;
  std::filesystem::copy(QFile::encodeName(origen).toStdString(),
                        QFile::encodeName(destino).toStdString(),
                        std::filesystem::copy_options::recursive, error);
  if (error)
    throw tav::core::IoError(QStringLiteral("No se puede copiar %1: %2")
                                 .arg(origen, QString::fromStdString(error.message())));
}

// The newest modification time (ms) of the files below `carpeta`: the demo copies the program
// folder, so a template or text file changed there without the test program being relinked
// must not reuse a model made with the old one.
inline qint64 ultimoCambio(const QString& carpeta) {
  qint64 ultimo = 0;
  QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) ultimo = std::max(ultimo, it.nextFileInfo().lastModified().toMSecsSinceEpoch());
  return ultimo;
}

// The demonstration school written into `raiz` as tav::demo::InstalarDemo writes it, copied from
// a model that the test program installs once: ctest runs every test in a process of its own,
// and installing the school takes seconds each time, where copying it takes a fraction of one.
// The model lives in the build folder, one per test program and build of it (a rebuilt program
// makes a new one and removes the old), made under a lock by the first test that needs it while
// the others wait. A root that already holds an installation goes to the installer itself, which
// refuses it or replaces it as `opciones` say.
inline tav::demo::ResultadoDemo instalarDemo(const tav::core::InstallRoot& raiz,
                                             const tav::demo::OpcionesDemo& opciones) {
  if (tav::demo::HayInstalacion(raiz)) return tav::demo::InstalarDemo(raiz, opciones);
  const QFileInfo programa(QCoreApplication::applicationFilePath());
  const QString modelos = tavtest::binaryDir() + "/demo-modelos";
  const QString prefijo = programa.fileName() + QLatin1Char('-');
  const QString modelo =
      modelos + QLatin1Char('/') + prefijo +
      QString::number(programa.lastModified().toMSecsSinceEpoch()) + QLatin1Char('-') +
      QString::number(programa.size()) + QLatin1Char('-') + QString::number(qHash(opciones.programa)) +
      QLatin1Char('-') + QString::number(ultimoCambio(opciones.programa));
  const QString usuarios = modelo + QStringLiteral("/usuarios");
  if (!QFileInfo::exists(usuarios)) {
    QDir().mkpath(modelos);
    tav::core::FileLock cerrojo(modelos + QLatin1Char('/') + programa.fileName() +
                                QStringLiteral(".lck"));
    if (cerrojo.tryLock(30 * 60 * 1000) != tav::core::FileLock::Result::Locked)
      throw tav::core::IoError(QStringLiteral("No se puede bloquear %1").arg(cerrojo.path()));
    if (!QFileInfo::exists(usuarios)) {
      for (const QString& viejo : QDir(modelos).entryList({prefijo + QLatin1Char('*')}, QDir::Dirs))
        QDir(modelos + QLatin1Char('/') + viejo).removeRecursively();
      const QString obra = modelo + QStringLiteral(".obra");
      const tav::core::InstallRoot raizModelo(obra + QStringLiteral("/raiz"));
      const auto r = tav::demo::InstalarDemo(raizModelo, opciones);
      QFile f(obra + QStringLiteral("/usuarios"));
      if (!f.open(QIODevice::WriteOnly))
        throw tav::core::IoError(QStringLiteral("No se puede escribir %1").arg(f.fileName()));
      // The data folder below the root, then a user and password a line.
      f.write(QDir(raizModelo.root()).relativeFilePath(r.carpetaDatos).toUtf8() + '\n');
      for (const auto& u : r.usuarios) f.write((u.nombre + u'\t' + u.clave).toUtf8() + '\n');
      f.close();
      // Whole or not at all: a test killed while making it leaves only the unfinished folder.
      if (!QDir().rename(obra, modelo))
        throw tav::core::IoError(QStringLiteral("No se puede guardar %1").arg(modelo));
    }
  }
  copiarArbol(modelo + QStringLiteral("/raiz"), raiz.root());
  QFile f(usuarios);
  if (!f.open(QIODevice::ReadOnly))
    throw tav::core::IoError(QStringLiteral("No se puede leer %1").arg(usuarios));
  const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  tav::demo::ResultadoDemo r;
  r.carpetaDatos = QDir::cleanPath(raiz.root() + QLatin1Char('/') + lineas.value(0));
  for (qsizetype i = 1; i < lineas.size(); ++i) {
    const QStringList u = lineas[i].split(u'\t');
    r.usuarios.append({u.value(0), u.value(1)});
  }
  return r;
}

// The demonstration school with the templates of this build's program folder.
inline tav::demo::ResultadoDemo instalarDemo(const tav::core::InstallRoot& raiz) {
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  return instalarDemo(raiz, opciones);
}

class EscuelaDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::ensureApplication();
    dir_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = kProgramaConstruido;
    datos_ = new QString(instalarDemo(raiz(), opciones).carpetaDatos);
    p_ = contexto().release();
  }
  static void TearDownTestSuite() {
    delete p_;
    delete datos_;
    delete dir_;
    p_ = nullptr;
    datos_ = nullptr;
    dir_ = nullptr;
  }

  static tav::core::InstallRoot raiz() { return tav::core::InstallRoot(dir_->path()); }
  static const QString& carpetaDatos() { return *datos_; }

  // The context of the whole suite; a test that changes it takes its own with contexto().
  static tav::common::ContextoPrincipal& p() { return *p_; }

  // A new context on the school: its five folders, year and school, its side effects recorded.
  static std::unique_ptr<tav::common::ContextoPrincipal> contexto() {
    auto c = std::make_unique<tav::common::ContextoPrincipal>(raiz());
    c->PathPrograma = c->Raiz.programFolder() + QLatin1Char('/');
    c->PathTerminal = c->Raiz.hostPath(tav::demo::kRutaTerminal);
    c->PathDatos = *datos_;
    c->PathFotos = QDir(*datos_).filePath(QStringLiteral("Fotos"));
    c->PathRegistro = c->PathPrograma + QStringLiteral("Registro");
    c->Ano = tav::demo::kAno;
    c->IdCentro = QStringLiteral("C");
    c->ApuntarBases();
    ServiciosGrabados::en(*c);
    return c;
  }

  // The rows of a table of the year's data folder ("ALUMNOS" or "ALUMNOS.DBF").
  static QList<QVariantMap> tabla(const QString& nombre) {
    const QString fichero =
        QFileInfo(nombre).suffix().isEmpty() ? nombre + QStringLiteral(".DBF") : nombre;
    return rowsOf(QDir(*datos_).filePath(fichero));
  }

  tav::ui::MessageSink sink;

 private:
  static inline QTemporaryDir* dir_ = nullptr;
  static inline QString* datos_ = nullptr;
  static inline tav::common::ContextoPrincipal* p_ = nullptr;
};

}  // namespace tavtest
