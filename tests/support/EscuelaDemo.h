#pragma once
// The demonstration school for a suite of tests: installed once into a temporary root (it takes
// a while), read table by table, and a context pointed at it as the program points it after
// signing in. Message boxes are recorded instead of shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

#include "DemoInstalacion.h"
#include "Instalacion.h"
#include "ServiciosGrabados.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "ui/MessageBox.h"

namespace tavtest {

class EscuelaDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::ensureApplication();
    dir_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = kProgramaConstruido;
    datos_ = new QString(tav::demo::InstalarDemo(raiz(), opciones).carpetaDatos);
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
