// A library opened on first use: not loaded before, its functions callable after, and a missing
// library or function a Spanish error that says what cannot be used and which file is missing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "BuildFolders.h"
#include "core/LazyLibrary.h"
#include "core/UserError.h"

using tav::core::LazyLibrary;
using tav::core::UserError;

namespace {

bool cargada(const char* fichero) {
  void* h = dlopen(fichero, RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);  // drops only the reference RTLD_NOLOAD took
  return h != nullptr;
}

QString errorDe(const std::function<void()>& llamada) {
  try {
    llamada();
  } catch (const UserError& e) {
    return e.message();
  }
  return {};
}

}  // namespace

TEST(LazyLibrary, IsLoadedByTheFirstCallNotBefore) {
  const QByteArray ruta = QFile::encodeName(tavtest::binaryDir() + "/" TAV_FIXTURE_LAZY_LIBRARY);
  const char* fichero = ruta.constData();
  ASSERT_FALSE(cargada(fichero));
  LazyLibrary biblioteca(fichero, QStringLiteral("la prueba"));
  EXPECT_FALSE(cargada(fichero));

  auto* f = biblioteca.function<int(int)>("tav_fixture_twice_plus_one");
  EXPECT_TRUE(cargada(fichero));
  EXPECT_EQ(f(20), 41);
  int (*g)(int) = nullptr;
  biblioteca.resolve(g, "tav_fixture_twice_plus_one");
  EXPECT_EQ(g, f);
  EXPECT_TRUE(biblioteca.available());

  const QString sinFuncion = errorDe([&] { biblioteca.function<void()>("tav_fixture_absent"); });
  EXPECT_TRUE(sinFuncion.startsWith(QStringLiteral("No se puede usar la prueba:")))
      << qPrintable(sinFuncion);
  EXPECT_TRUE(sinFuncion.contains(QStringLiteral("tav_fixture_absent")));
}

TEST(LazyLibrary, AMissingLibraryFailsAtEveryUseWithASpanishText) {
  LazyLibrary ausente("libtav-ausente.so.7", QStringLiteral("el scanner"));
  EXPECT_FALSE(ausente.available());
  for (int intento = 0; intento < 2; ++intento) {  // no handle is kept from a failed open
    const QString texto = errorDe([&] { ausente.function<int()>("sane_init"); });
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No se puede usar el scanner:")))
        << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("«libtav-ausente.so.7»"))) << qPrintable(texto);
  }
}
