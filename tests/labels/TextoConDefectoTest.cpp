// Built-in texts written into the installation's copy of TEXTOS.INI, never into the program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Instalacion.h"
#include "common/AjustesPrograma.h"
#include "labels/TextoConDefecto.h"

using namespace tav::labels;
using tav::common::AjustesPrograma;

namespace {

// The program's file holds the three cases a lookup can meet: T1 is absent, T2 is present but
// empty, and T3 has a text of its own.
class TextoConDefectoTest : public tavtest::Instalacion {
 protected:
  // Raw bytes, so that a comparison notices even a change of line ends; empty if the file cannot
  // be opened.
  QByteArray programa() const {
    QFile f(p.PathPrograma + "TEXTOS.INI");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void SetUp() override {
    QFile f(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ETIQPRIMARIA]\r\nT2=\r\nT3=Propio\r\n");
  }
};

TEST_F(TextoConDefectoTest, LaClaveQueFaltaVaALaCopiaDeLaInstalacion) {
  const QByteArray antes = programa();
  AjustesPrograma textos = AjustesPrograma::de(p, tav::common::kTextosIni);
  EXPECT_EQ(TextoConDefecto(textos, "ETIQPRIMARIA", "T1", "Uno"), "Uno");
  EXPECT_EQ(TextoConDefecto(textos, "ETIQPRIMARIA", "T2", "Dos"), "");  // emptied on purpose
  EXPECT_EQ(TextoConDefecto(textos, "ETIQPRIMARIA", "T3", "Tres"), "Propio");
  EXPECT_EQ(programa(), antes);
  // Opened after the calls above, so it reads what they left on disk.
  const tav::core::IniFile copia(QDir(p.PathTerminal).filePath("TEXTOS.INI"));
  EXPECT_EQ(copia.readString("ETIQPRIMARIA", "T1"), "Uno");
  // The built-in text is also kept under the key plus "DEF", beside the value in use.
  EXPECT_EQ(copia.readString("ETIQPRIMARIA", "T1DEF"), "Uno");
  // Keys the program's file already has, even empty, are not copied to the installation.
  EXPECT_FALSE(copia.valueExists("ETIQPRIMARIA", "T2"));
  EXPECT_FALSE(copia.valueExists("ETIQPRIMARIA", "T3"));
  // Once written, the key is the school's: a later built-in text does not replace it.
  EXPECT_EQ(TextoConDefecto(textos, "ETIQPRIMARIA", "T1", "Otro"), "Uno");
}

TEST_F(TextoConDefectoTest, SinPoderEscribirLaCopiaSeImprimeElTextoPropio) {
  // A folder with the file's name makes the write fail; the built-in text must still be returned,
  // and the program's file must not receive it instead.
  ASSERT_TRUE(QDir().mkpath(QDir(p.PathTerminal).filePath("TEXTOS.INI")));  // not a file
  AjustesPrograma textos = AjustesPrograma::de(p, tav::common::kTextosIni);
  EXPECT_EQ(TextoConDefecto(textos, "ETIQPRIMARIA", "T1", "Uno"), "Uno");
  EXPECT_FALSE(programa().contains("Uno"));
}

}  // namespace
