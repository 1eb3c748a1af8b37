/*
 * Checks how the settings in LUMIO.INI are read and written, and how the data folder of the
 * current school year is found. The settings tests work on a file in a temporary folder: they read
 * it with LeerAjustesLumio, write it with GuardarAjustesLumio and then look at it through IniFile
 * or read it again. The school year test needs an installation instead, since FindCurrentDataPath
 * looks for the year among those registered in the terminal's folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Instalacion.h"
#include "core/IniFile.h"
#include "reader/AjustesLumio.h"

using namespace tav::reader;

namespace {

// Replaces the whole file. It is closed when the function returns, so the text is on disk before
// the settings are read.
void escribir(const QString& ruta, const QByteArray& texto) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texto);
}

}  // namespace

// The number has to come first, after blanks at most: " 2,5 mm" gives 2.5, with the comma taken as
// a decimal point, while "mm 5" gives 0. Empty text also gives 0, not an error.
TEST(AjustesLumio, NumeroInicialLeeElNumeroConQueEmpiezaElTexto) {
  const QList<std::pair<QString, double>> casos{
      {QStringLiteral("5"), 5},         {QStringLiteral("5.000000"), 5},
      {QStringLiteral(" 2,5 mm"), 2.5}, {QStringLiteral("12.25"), 12.25},
      {QStringLiteral("-3"), -3},       {QStringLiteral(".5"), 0.5},
      {QStringLiteral("abc"), 0},       {QString(), 0},
      {QStringLiteral("mm 5"), 0},
  };
  for (const auto& [texto, valor] : casos)
    EXPECT_DOUBLE_EQ(NumeroInicial(texto), valor) << texto.toStdString();
}

TEST(AjustesLumio, SinFicheroTodoTomaSuValorPorDefectoYSeEscribeEntero) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("LUMIO.INI"));
  const AjustesLeidos leidos = LeerAjustesLumio(ruta);
  EXPECT_TRUE(leidos.DirectorioDatos.isEmpty());  // no made-up folder
  EXPECT_EQ(leidos.Eval, QStringLiteral("#"));
  const SharedSettings& a = leidos.Ajustes;
  EXPECT_EQ(a.MargenSuperior, 5);
  EXPECT_EQ(a.AnchoMarco, 2);
  EXPECT_EQ(a.AltoMarco, 5);
  EXPECT_EQ(a.TipoScanner, 1);
  EXPECT_EQ(a.DelayScanner, 2);
  EXPECT_EQ(a.ResolucionScanner, 200);
  EXPECT_EQ(a.RellenoMinimo, 50);
  EXPECT_EQ(a.ColorFotosScanner, QStringLiteral("color"));
  EXPECT_EQ(a.MargenDerechoScan, 50);

  GuardarAjustesLumio(ruta, a, QStringLiteral("C:\\TAV\\C2026"));
  const tav::core::IniFile ini(ruta);
  const QString s = QStringLiteral("Lumio");
  // The list is compared whole, so it fixes the order of the keys and also shows that Eval is not
  // among those written, though reading gave it a value.
  EXPECT_EQ(
      ini.keys(s),
      (QStringList{"DirectorioDatos", "MargenSuperior", "MargenInferior", "MargenIzquierdo",
                   "MargenDerecho", "AnchoMarco", "AltoMarco", "BrilloScanner", "ContrasteScanner",
                   "AutoBrilloScanner", "TipoScanner", "DelayScanner", "ResolucionScanner",
                   "RellenoMinimo", "ColorFotosScanner", "MargenSuperiorScan", "MargenInferiorScan",
                   "MargenIzquierdoScan", "MargenDerechoScan"}));
  // Measures are written with six decimals, so 5 becomes "5.000000" and reads back as 5.
  EXPECT_EQ(ini.readString(s, QStringLiteral("MargenSuperior")), QStringLiteral("5.000000"));
  EXPECT_EQ(ini.readString(s, QStringLiteral("AnchoMarco")), QStringLiteral("2.000000"));
  EXPECT_EQ(ini.readString(s, QStringLiteral("DirectorioDatos")), QStringLiteral("C:\\TAV\\C2026"));
}

// Bad values are treated by kind: a margin that is not a number becomes 0, a cell size of 0 or
// less goes back to its default, and so does an integer that cannot be read. Key names match
// whatever their case. BrilloScanner keeps its -300: no range is imposed on reading.
TEST(AjustesLumio, LoQueEscribeTav32YElUsuarioSeLeeComoSeEspera) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("LUMIO.INI"));
  escribir(ruta,
           "[Lumio]\r\n"
           "margensuperior=7.500000\r\n"
           "MargenDerecho=hola\r\n"            // not a number: 0
           "AnchoMarco=0\r\n"                  // a cell of no width: its default
           "AltoMarco=-1\r\n"                  // likewise
           "autoBrilloScanner=1\r\n"           // spelt as the other program reads it
           "ResolucionScanner=doscientos\r\n"  // not an integer: its default
           "BrilloScanner=-300\r\n"
           "ColorFotosScanner=Color\r\n"
           "Eval=2\r\n");
  const AjustesLeidos l = LeerAjustesLumio(ruta);
  EXPECT_EQ(l.Ajustes.MargenSuperior, 7.5);
  EXPECT_EQ(l.Ajustes.MargenDerecho, 0);
  EXPECT_EQ(l.Ajustes.AnchoMarco, 2);
  EXPECT_EQ(l.Ajustes.AltoMarco, 5);
  EXPECT_EQ(l.Ajustes.AutoBrilloScanner, 1);
  EXPECT_EQ(l.Ajustes.ResolucionScanner, 200);
  EXPECT_EQ(l.Ajustes.BrilloScanner, -300);
  EXPECT_EQ(l.Ajustes.ColorFotosScanner, QStringLiteral("Color"));
  EXPECT_EQ(l.Eval, QStringLiteral("2"));

  // Writing never touches Eval: Tav32 and the readings own it.
  GuardarAjustesLumio(ruta, l.Ajustes, {});
  EXPECT_EQ(tav::core::IniFile(ruta).readString(QStringLiteral("Lumio"), QStringLiteral("Eval")),
            QStringLiteral("2"));
  EXPECT_EQ(LeerAjustesLumio(ruta).Ajustes.MargenSuperior, 7.5);
}

class CursoActualLumioTest : public tavtest::Instalacion {};

TEST_F(CursoActualLumioTest, EsLaPrimeraFilaMarcadaComoActual) {
  // A missing table is an error, but a table with no year marked as current is not: that gives an
  // empty result, as the next check shows.
  EXPECT_THROW(FindCurrentDataPath(p.PathTerminal), tav::core::UserError);  // no CONFIGUR
  registrarCurso(2024, QStringLiteral("A"), QStringLiteral("C:\\TAV\\A2024"), false,
                 {{QStringLiteral("SABADOLECT"), true}});
  EXPECT_FALSE(FindCurrentDataPath(p.PathTerminal).has_value());
  registrarCurso(2025, QStringLiteral("A"), QStringLiteral("C:\\TAV\\A2025"), true,
                 {{QStringLiteral("DOMINGOLEC"), true}});
  registrarCurso(2026, QStringLiteral("A"), QStringLiteral("C:\\TAV\\A2026"), true,
                 {{QStringLiteral("SABADOLECT"), true}});
  const auto curso = FindCurrentDataPath(p.PathTerminal);
  ASSERT_TRUE(curso.has_value());
  // Both 2025 and 2026 are marked, and the first in the table wins. The weekend flags must come
  // from that same row: 2024 and 2026 teach on Saturdays, 2025 on Sundays.
  EXPECT_EQ(curso->PathDatos, QStringLiteral("C:\\TAV\\A2025"));
  EXPECT_FALSE(curso->SabadoLectivo);
  EXPECT_TRUE(curso->DomingoLectivo);
  EXPECT_EQ(curso->Ano, 2025);
}
