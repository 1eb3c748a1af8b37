#pragma once
// LUMIO.INI, the settings file the companion shares with Tav32 (section "Lumio"), and the school
// year the companion works on. The file lives in the workstation folder, never beside the
// program: Tav32 reads the scanner keys from it before it captures pages and writes "Eval".
#include <QString>
#include <optional>

namespace tav::reader {

inline const QString kSeccionLumio = QStringLiteral("Lumio");
inline const QString kLumioIni = QStringLiteral("LUMIO.INI");
// The run's short date format.
inline const QString kFormatoFechaLumio = QStringLiteral("dd/MM/yyyy");

// The values of LUMIO.INI in memory, with their defaults. Lengths in millimetres, image margins
// in pixels.
struct SharedSettings {
  double MargenSuperior = 5, MargenInferior = 5, MargenIzquierdo = 5, MargenDerecho = 5;
  double AnchoMarco = 2, AltoMarco = 5;  // one cell of a sheet
  int BrilloScanner = 0, ContrasteScanner = 0, AutoBrilloScanner = 0;
  int TipoScanner = 1;  // 1 "Manual", 2 "Sobremesa", 3 "Con alimentador"
  int DelayScanner = 2;
  int ResolucionScanner = 200;
  int RellenoMinimo = 50;  // per cent of a mark cell
  QString ColorFotosScanner = QStringLiteral("color");
  int MargenSuperiorScan = 50, MargenInferiorScan = 50, MargenIzquierdoScan = 50,
      MargenDerechoScan = 50;
};

// What LoadSettings reads besides SharedSettings.
struct AjustesLeidos {
  SharedSettings Ajustes;
  QString DirectorioDatos;  // as stored: a Windows path such as "C:\TAV\C2026"; empty when none
  QString Eval = QStringLiteral("#");
};

// The number a text begins with ("5", "5.000000", " 2,5 mm"); 0 when it begins with none.
double NumeroInicial(const QString& texto);

// Reads every key of the file at `rutaIni` (a missing file or key gives the defaults). A cell
// size that is not above 0 would make every sheet's measures divide by zero: it takes its default.
AjustesLeidos LeerAjustesLumio(const QString& rutaIni);

// Writes every key but "Eval": the folder as given, the lengths with six decimals.
void GuardarAjustesLumio(const QString& rutaIni, const SharedSettings& ajustes,
                         const QString& directorioDatos);

// The current school year as the workstation's CONFIGUR says: the first row whose ACTUAL is true.
struct CursoActualLumio {
  QString PathDatos;  // as stored
  bool SabadoLectivo = false, DomingoLectivo = false;
  int Ano = 0;  // the year in which the school year begins (its September)
};
// Nothing when the table has no such row. Throws the engine's error when CONFIGUR.DBF is missing
// or cannot be read.
std::optional<CursoActualLumio> FindCurrentDataPath(const QString& carpetaTerminal);

}  // namespace tav::reader
