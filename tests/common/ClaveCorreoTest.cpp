// The mail password as it is kept: enciphered to fit its field, under the installation's key.
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "common/ClaveCorreo.h"
#include "core/IniFile.h"
#include "data/Errors.h"

using namespace tav::common;

namespace {

TEST(ClaveCorreo, RoundTripsKeepsTheLayoutAndDependsOnTheKey) {
  const QByteArray llave(32, '\x11');
  const QByteArray otra(32, '\x22');
  for (const QString& clave : {QStringLiteral("a"), QStringLiteral("Contraseña_19chars!"),
                               QStringLiteral("~~~~"), QStringLiteral("ÿ¡!")}) {
    SCOPED_TRACE(clave.toStdString());
    const QString cifrada = CifraClaveCorreo(llave, clave);
    EXPECT_EQ(cifrada.size(), clave.size() + 1);
    EXPECT_NE(cifrada.mid(1), clave);
    EXPECT_FALSE(cifrada.endsWith(u' '));
    EXPECT_EQ(DescifraClaveCorreo(llave, cifrada), clave);
    EXPECT_NE(DescifraClaveCorreo(otra, cifrada), clave);
  }
  EXPECT_EQ(CifraClaveCorreo(llave, {}), QString());
  // A password an older version kept in the clear still reads.
  EXPECT_EQ(DescifraClaveCorreo(llave, "antigua  "), QStringLiteral("antigua"));
  EXPECT_THROW(CifraClaveCorreo(llave, QString(20, 'x')), tav::data::ValidationError);
  EXPECT_THROW(CifraClaveCorreo(llave, "dos palabras"), tav::data::ValidationError);
  EXPECT_THROW(CifraClaveCorreo(llave, QStringLiteral("euro€")), tav::data::ValidationError);
}

using ClaveCorreoInstalacion = tavtest::Instalacion;

TEST_F(ClaveCorreoInstalacion, TheKeyComesFromTheProgramSettingsWhenOneIsSet) {
  const QByteArray porDefecto = LlaveClaveCorreo(p);
  EXPECT_EQ(porDefecto.size(), 32);
  tav::core::IniFile ini(p.PathPrograma + "TAV32.INI");
  ini.writeString("Seguridad", "ClaveCorreo", "no es hexadecimal");
  EXPECT_EQ(LlaveClaveCorreo(p), porDefecto);
  ini.writeString("Seguridad", "ClaveCorreo", QString(64, 'a'));
  EXPECT_EQ(LlaveClaveCorreo(p), QByteArray(32, char(0xaa)));
}

}  // namespace
