/*
 * Reads and writes the reader's settings in an ini file and finds the current course in
 * CONFIGUR.DBF. Tables pairing each key with a member of SharedSettings drive both
 * LeerAjustesLumio and GuardarAjustesLumio, so a setting added to one of them is loaded and saved
 * alike. Reals are saved by textoReal and read back by NumeroInicial, which also accepts a decimal
 * comma and trailing text.
 */
#include "reader/AjustesLumio.h"

#include <QRegularExpression>
#include <utility>
#include <vector>

#include "core/IniFile.h"
#include "core/Paths.h"
#include "dbf/Table.h"

namespace tav::reader {

namespace {

// The keys in the order SaveSettings writes them; the reals, then the integers.
using Real = double SharedSettings::*;
using Entero = int SharedSettings::*;

// Each pair joins an ini key to a pointer to member, so one loop can read or write every field as
// a.*campo. The position in the list sets the order of writing.
const std::vector<std::pair<QString, Real>>& clavesReales() {
  static const std::vector<std::pair<QString, Real>> claves{
      {QStringLiteral("MargenSuperior"), &SharedSettings::MargenSuperior},
      {QStringLiteral("MargenInferior"), &SharedSettings::MargenInferior},
      {QStringLiteral("MargenIzquierdo"), &SharedSettings::MargenIzquierdo},
      {QStringLiteral("MargenDerecho"), &SharedSettings::MargenDerecho},
      {QStringLiteral("AnchoMarco"), &SharedSettings::AnchoMarco},
      {QStringLiteral("AltoMarco"), &SharedSettings::AltoMarco},
  };
  return claves;
}

const std::vector<std::pair<QString, Entero>>& clavesEnteras() {
  static const std::vector<std::pair<QString, Entero>> claves{
      {QStringLiteral("BrilloScanner"), &SharedSettings::BrilloScanner},
      {QStringLiteral("ContrasteScanner"), &SharedSettings::ContrasteScanner},
      {QStringLiteral("AutoBrilloScanner"), &SharedSettings::AutoBrilloScanner},
      {QStringLiteral("TipoScanner"), &SharedSettings::TipoScanner},
      {QStringLiteral("DelayScanner"), &SharedSettings::DelayScanner},
      {QStringLiteral("ResolucionScanner"), &SharedSettings::ResolucionScanner},
      {QStringLiteral("RellenoMinimo"), &SharedSettings::RellenoMinimo},
  };
  return claves;
}

// Kept apart from the other integers because ColorFotosScanner is written between the two groups.
const std::vector<std::pair<QString, Entero>>& clavesMargenesImagen() {
  static const std::vector<std::pair<QString, Entero>> claves{
      {QStringLiteral("MargenSuperiorScan"), &SharedSettings::MargenSuperiorScan},
      {QStringLiteral("MargenInferiorScan"), &SharedSettings::MargenInferiorScan},
      {QStringLiteral("MargenIzquierdoScan"), &SharedSettings::MargenIzquierdoScan},
      {QStringLiteral("MargenDerechoScan"), &SharedSettings::MargenDerechoScan},
  };
  return claves;
}

// Gives six decimals and a decimal point whatever the system's locale: 2.5 becomes "2.500000".
QString textoReal(double v) { return QString::asprintf("%f", v); }

}  // namespace

// Takes the number a text begins with and ignores the rest: "12,5 mm" gives 12.5 and ",5" gives
// 0.5. A text that does not start with a number gives 0. There is no thousands separator:
// "1.234,5" stops at the comma and gives 1.234.
double NumeroInicial(const QString& texto) {
  static const QRegularExpression numero(
      QStringLiteral("^\\s*([-+]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+))"));
  const auto m = numero.match(texto);
  if (!m.hasMatch()) return 0;
  QString n = m.captured(1);
  n.replace(QLatin1Char(','), QLatin1Char('.'));
  return n.toDouble();
}

AjustesLeidos LeerAjustesLumio(const QString& rutaIni) {
  // All the values come from one snapshot of the ini, not from a fresh reading for each key.
  const auto ini = core::IniFile(rutaIni).snapshot();
  AjustesLeidos leidos;
  SharedSettings& a = leidos.Ajustes;
  const SharedSettings defecto;
  leidos.DirectorioDatos = ini.readString(kSeccionLumio, QStringLiteral("DirectorioDatos"));
  // The default is turned into text and parsed like a stored value, so a missing key ends up with
  // the default to six decimals.
  for (const auto& [clave, campo] : clavesReales())
    a.*campo = NumeroInicial(ini.readString(kSeccionLumio, clave, textoReal(defecto.*campo)));
  // A frame needs a width and a height above zero, so 0, a negative number or unreadable text,
  // which NumeroInicial turns into 0, falls back to the default. The margins are not held to this
  // and may be 0 or negative.
  for (Real celda : {&SharedSettings::AnchoMarco, &SharedSettings::AltoMarco})
    if (!(a.*celda > 0)) a.*celda = defecto.*celda;
  for (const auto& [clave, campo] : clavesEnteras())
    a.*campo = ini.readInteger(kSeccionLumio, clave, defecto.*campo);
  a.ColorFotosScanner =
      ini.readString(kSeccionLumio, QStringLiteral("ColorFotosScanner"), defecto.ColorFotosScanner);
  // Eval is only read: GuardarAjustesLumio does not write it. A missing key gives "#".
  leidos.Eval = ini.readString(kSeccionLumio, QStringLiteral("Eval"), QStringLiteral("#"));
  for (const auto& [clave, campo] : clavesMargenesImagen())
    a.*campo = ini.readInteger(kSeccionLumio, clave, defecto.*campo);
  return leidos;
}

void GuardarAjustesLumio(const QString& rutaIni, const SharedSettings& a,
                         const QString& directorioDatos) {
  using Change = core::IniFile::Change;
  // The changes are gathered in writing order and handed over in a single apply at the end,
  // instead of touching the ini once per key.
  QList<Change> cambios{
      Change::write(kSeccionLumio, QStringLiteral("DirectorioDatos"), directorioDatos)};
  for (const auto& [clave, campo] : clavesReales())
    cambios << Change::write(kSeccionLumio, clave, textoReal(a.*campo));
  for (const auto& [clave, campo] : clavesEnteras())
    cambios << Change::write(kSeccionLumio, clave, QString::number(a.*campo));
  cambios << Change::write(kSeccionLumio, QStringLiteral("ColorFotosScanner"), a.ColorFotosScanner);
  for (const auto& [clave, campo] : clavesMargenesImagen())
    cambios << Change::write(kSeccionLumio, clave, QString::number(a.*campo));
  core::IniFile(rutaIni).apply(cambios);
}

// Looks for the record marked ACTUAL in the workstation's CONFIGUR.DBF, which is opened read-only.
// The first one in record order wins if several are marked; with none, the result is empty and the
// caller has to test it.
std::optional<CursoActualLumio> FindCurrentDataPath(const QString& carpetaTerminal) {
  const QString ruta = carpetaTerminal + QStringLiteral("/CONFIGUR.DBF");
  auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::ReadOnly});
  // Record numbers start at 1 and run up to recordCount itself, hence the <=.
  for (std::uint32_t n = 1; n <= tabla->recordCount(); ++n) {
    const dbf::Record r = tabla->read(n);
    // Deleted records are still in the table and are passed over here, or an erased course marked
    // ACTUAL could be taken for the current one.
    if (r.isDeleted() || !r.value(QStringLiteral("ACTUAL")).toBool()) continue;
    return CursoActualLumio{r.value(QStringLiteral("PATHDATOS")).toString().trimmed(),
                            r.value(QStringLiteral("SABADOLECT")).toBool(),
                            r.value(QStringLiteral("DOMINGOLEC")).toBool(),
                            r.value(QStringLiteral("ANO")).toInt()};
  }
  return std::nullopt;
}

}  // namespace tav::reader
