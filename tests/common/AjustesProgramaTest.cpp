// The settings the program ships and the school changes: writes go to the workstation folder's
// copy and never to the program folder; a key is read from the copy, else the shipped file, else
// the caller's default.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "Instalacion.h"
#include "common/AjustesPrograma.h"

namespace {

using tav::common::AjustesPrograma;

QByteArray contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribe(const QString& ruta, const QByteArray& texto) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texto);
}

class Ajustes : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    // Shipped in lower case, as a copy from another system may leave it.
    escribe(p.PathPrograma + "textos.ini",
            "[ACTAESO]\r\nT1=Acta de evaluación\r\nT1DEF=Acta\r\nT2=Centro\r\n"
            "[ActasESO]\r\nAreasDiver=ACN,ACS\r\n");
  }
  QString copia() const { return QDir(p.PathTerminal).filePath("TEXTOS.INI"); }
};

TEST_F(Ajustes, UnaEscrituraVaALaCopiaYElFicheroEnviadoQuedaIntacto) {
  const QByteArray antes = contenido(p.PathPrograma + "textos.ini");
  auto ini = AjustesPrograma::de(p, tav::common::kTextosIni);
  EXPECT_EQ(ini.enviado(), p.PathPrograma + "textos.ini");
  ini.writeString("actaeso", "T2", "Instituto");
  EXPECT_EQ(contenido(p.PathPrograma + "textos.ini"), antes);
  EXPECT_TRUE(QFile::exists(copia()));
  EXPECT_EQ(tav::core::IniFile(copia()).readString("ACTAESO", "T2"), "Instituto");
  // Nothing but the changed key goes into the copy: the shipped defaults stay the shipped file's.
  EXPECT_EQ(tav::core::IniFile(copia()).keys("ACTAESO"), QStringList{"T2"});
  // The program folder gains no file.
  EXPECT_EQ(QDir(p.PathPrograma).entryList(QDir::Files), QStringList{"textos.ini"});
}

TEST_F(Ajustes, LaCopiaManda_UnaClaveQueNoTieneSeLeeDelEnviadoYSiNoDelDefecto) {
  auto ini = AjustesPrograma::de(p, tav::common::kTextosIni);
  ini.writeString("ACTAESO", "T1", "");        // emptied on purpose: stays empty
  ini.writeString("ACTAESO", "T9", "Propio");  // only the copy has it
  struct Caso {
    const char *seccion, *clave, *defecto, *esperado;
  } casos[] = {
      {"ACTAESO", "T1", "x", ""},
      {"ACTAESO", "T2", "x", "Centro"},
      {"ACTAESO", "T1DEF", "x", "Acta"},
      {"ACTAESO", "T9", "x", "Propio"},
      {"ACTAESO", "T3", "", ""},
      {"ActasEso", "AreasDiver", "otro", "ACN,ACS"},
      {"ActasBch1", "Religion", "RE", "RE"},
  };
  const auto lectura = ini.lectura();
  for (const auto& c : casos) {
    EXPECT_EQ(lectura.readString(c.seccion, c.clave, c.defecto), c.esperado)
        << c.seccion << "/" << c.clave;
    EXPECT_EQ(ini.readString(c.seccion, c.clave, c.defecto), c.esperado);
  }
  EXPECT_EQ(lectura.keys("actaeso"), (QStringList{"T1", "T1DEF", "T2", "T9"}));
}

TEST_F(Ajustes, SinFicheroEnviadoNiCopiaSeLeenLosDefectosYLaEscrituraCreaLaCopia) {
  auto ini = AjustesPrograma::de(p, tav::common::kTav32Ini);
  EXPECT_EQ(ini.readString("ActasCou", "Consejo", "Estudios Superiores"), "Estudios Superiores");
  QDir(p.PathTerminal).removeRecursively();
  ini.writeString("ActasCou", "Consejo", "Ciclos");
  EXPECT_EQ(ini.readString("ActasCou", "Consejo", "Estudios Superiores"), "Ciclos");
  EXPECT_FALSE(QFile::exists(p.PathPrograma + "TAV32.INI"));
}

}  // namespace
