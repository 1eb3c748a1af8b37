/*
 * Translates values of the pupil record into the codes SICEP expects, through fixed tables,
 * DOC.INI and two tables of the school. Stage codes take two steps: verDOCIni builds the list of
 * level codes once, and CodigoEstudio then searches that list for each level. Country and province
 * names are both compared through NombreComparable, so a change there affects CodigosEspana and
 * CodigoProvincia alike. A value with no match mostly gives an empty string; document types are
 * the exception, with a catch-all code for unknown numbers and an exception for text that is not a
 * number.
 */
#include "exchange/CodigosSICEP.h"

#include <QDir>
#include <array>

#include "common/DocIni.h"
#include "core/IniFile.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::exchange {

namespace {

struct EstudioSICEP {
  const char* clave;
  const char* porDefecto;
  bool recortar;      // blanks at both ends removed from the value read
  const char* sicep;  // empty: the stage has no SICEP code
};

// Section `Estudios` as the export reads it, in the order a level is tried. BUP, COU, FP1 and
// FP2 are read with the others but have no SICEP stage.
constexpr std::array<EstudioSICEP, 14> kEstudios = {{
    {"INFANTIL", "INF", true, "42"},
    {"PRIMARIA", "PRIM", true, "12"},
    {"ESO", "ESO", true, "13"},
    {"BUP", "BUP", true, ""},
    {"COU", "COU", true, ""},
    {"BachCN", "BCNS", false, "05"},
    {"BachCS", "BHCS", false, "05"},
    {"BachAR", "BARTE", false, "05"},
    {"BachTE", "BTECN", false, "05"},
    {"Garantia Social", "GS", false, "38"},
    {"FP1", "FP1", true, ""},
    {"FP2", "FP2", true, ""},
    {"CFMED", "CFM", false, "15"},
    {"CFSUP", "CFS", false, "16"},
}};

// Level codes are held in at most five characters, as in the pupil record.
constexpr int kAnchoNivel = 5;

// Names are written here with their accents; CodigoProvincia strips them from both sides when it
// compares, so an entry need not be stored in comparable form.
struct Provincia {
  const char* nombre;
  const char* codigo;
};

// The statistics office's province codes; SANTANDER, LOGROÑO and PAMPLONA name their provinces
// too. Tried in this order.
constexpr Provincia kProvincias[] = {
    {"ÁLAVA", "01"},       {"ALBACETE", "02"},    {"ALICANTE", "03"},
    {"ALMERÍA", "04"},     {"ASTURIAS", "33"},    {"ÁVILA", "05"},
    {"BADAJOZ", "06"},     {"BALEARES", "07"},    {"BARCELONA", "08"},
    {"BURGOS", "09"},      {"CÁCERES", "10"},     {"CÁDIZ", "11"},
    {"CANTABRIA", "39"},   {"SANTANDER", "39"},   {"CASTELLÓN", "12"},
    {"CEUTA", "51"},       {"CIUDAD REAL", "13"}, {"CÓRDOBA", "14"},
    {"LA CORUÑA", "15"},   {"CUENCA", "16"},      {"GERONA", "17"},
    {"GRANADA", "18"},     {"GUADALAJARA", "19"}, {"GUIPUZCOA", "20"},
    {"HUELVA", "21"},      {"HUESCA", "22"},      {"JAÉN", "23"},
    {"LA RIOJA", "26"},    {"LOGROÑO", "26"},     {"LEÓN", "24"},
    {"LÉRIDA", "25"},      {"LUGO", "27"},        {"MADRID", "28"},
    {"MÁLAGA", "29"},      {"MELILLA", "52"},     {"MURCIA", "30"},
    {"NAVARRA", "31"},     {"PAMPLONA", "31"},    {"ORENSE", "32"},
    {"PALENCIA", "34"},    {"LAS PALMAS", "35"},  {"PONTEVEDRA", "36"},
    {"SALAMANCA", "37"},   {"STA. CRUZ DE TENERIFE", "38"},
    {"SEGOVIA", "40"},     {"SEVILLA", "41"},     {"SORIA", "42"},
    {"TARRAGONA", "43"},   {"TERUEL", "44"},      {"TOLEDO", "45"},
    {"VALENCIA", "46"},    {"VALLADOLID", "47"},  {"VIZCAYA", "48"},
    {"ZAMORA", "49"},      {"ZARAGOZA", "50"},
};

}  // namespace

// Upper case, without accents or dieresis (Ñ stays,
// it is a letter of its own), blanks at both ends removed.
QString NombreComparable(const QString& nombre) {
  QString out;
  for (const QChar c : nombre.trimmed().toUpper()) {
    // Ñ has to be caught before the decomposition below, which would split it into N and a
    // combining tilde and then drop the tilde, making ESPAÑA equal to ESPANA.
    if (c == QChar(0x00D1)) {  // Ñ
      out += c;
      continue;
    }
    // Form D splits an accented letter into its base and its marks, and the marks are skipped:
    // "león" becomes "LEÓN" and then "LEON".
    const QString base = QString(c).normalized(QString::NormalizationForm_D);
    for (const QChar b : base)
      if (b.category() != QChar::Mark_NonSpacing) out += b;
  }
  return out;
}

CodigosEstudios verDOCIni(const QString& carpetaDatos) {
  // All the keys are read from one snapshot, so the codes come from a single state of DOC.INI.
  const auto ini = core::IniFile(common::DocIni::rutaEn(carpetaDatos)).snapshot();
  CodigosEstudios codigos;
  for (const EstudioSICEP& e : kEstudios) {
    // The cut to five characters comes before the trim, so leading blanks count towards the width:
    // "  PRIMARIA" is cut to "  PRI" and, for a trimmed stage, ends as "PRI".
    QString nivel = ini.readString(common::docini::kEstudios, QString::fromUtf8(e.clave),
                                   QString::fromUtf8(e.porDefecto))
                        .left(kAnchoNivel);
    if (e.recortar) nivel = nivel.trimmed();
    codigos.niveles.append({nivel, QString::fromUtf8(e.sicep)});
  }
  return codigos;
}

QString CodigoEstudio(const CodigosEstudios& codigos, const QString& nivel) {
  QString codigo;
  // The loop goes on after a match, so a later stage overrides an earlier one: if ESO and CFMED
  // both had the level code "ESO", the result would be "15" and not "13". The comparison is exact,
  // in case and in blanks. A match on BUP, COU, FP1 or FP2 gives an empty code, the same as no
  // match.
  for (const auto& [estudio, sicep] : codigos.niveles)
    if (estudio == nivel) codigo = sicep;
  return codigo;
}

QStringList CodigosEspana(const data::Databases& bases) {
  // "011" goes in first, so it is returned even when the school has no PAISES table.
  QStringList codigos{QStringLiteral("011")};
  if (!data::tableExists(bases, data::kTavDatos, QStringLiteral("PAISES"))) return codigos;
  const QString espana = NombreComparable(QStringLiteral("ESPAÑA"));
  auto paises = data::openTable(bases, data::kTavDatos, QStringLiteral("PAISES"));
  paises->forEachRow([&] {
    const QString codigo = data::text(*paises, QStringLiteral("CODIGO")).trimmed();
    // Several rows may be named ESPAÑA and each adds its code once; with a single one coded 724
    // the result is "011", "724". A blank CODIGO is skipped so that an empty country does not
    // count as Spanish.
    if (NombreComparable(data::text(*paises, QStringLiteral("PAIS"))) == espana && !codigo.isEmpty() &&
        !codigos.contains(codigo))
      codigos << codigo;
    return true;
  });
  return codigos;
}

QString CodigoTipoDocumento(const QString& tipodoc) {
  const QString t = tipodoc.trimmed();
  int numero = 0;
  if (!t.isEmpty()) {
    bool ok = false;
    // Comparing as a number makes "05" and "5" the same type, both giving "2". A number too large
    // for an int fails the conversion and throws as well.
    numero = t.toInt(&ok);
    if (!ok)
      throw data::ValidationError(QStringLiteral("Tipo de documento no válido: ") + t);
  }
  switch (numero) {
    case 1:
      return QStringLiteral("1");  // DNI
    case 5:
      return QStringLiteral("2");  // NIE
    case 2:
      return QStringLiteral("3");  // passport
    case 3:
      return QStringLiteral("4");  // residence card
    default:
      return QStringLiteral("6");  // other documents, or none
  }
}

QString CodigoRegimen(const QString& regimen) {
  const QString r = regimen.trimmed();
  // A blank regime is treated as "D". Letters are compared in upper case only, so "d" counts as
  // unknown.
  if (r.isEmpty() || r == QLatin1String("D")) return QStringLiteral("1");
  if (r == QLatin1String("A")) return QStringLiteral("2");
  if (r == QLatin1String("N")) return QStringLiteral("4");
  return {};
}

QString CodigoProvincia(const QString& nombre) {
  const QString buscado = NombreComparable(nombre);
  // An empty name is answered at once, without going through the table.
  if (buscado.isEmpty()) return {};
  // The whole name must match once normalised: "Cantabria" and "Santander" both give "39", but
  // "Tenerife" gives nothing because the entry is "STA. CRUZ DE TENERIFE".
  for (const Provincia& p : kProvincias)
    if (NombreComparable(QString::fromUtf8(p.nombre)) == buscado)
      return QString::fromUtf8(p.codigo);
  return {};
}

QString CodigoTipoVia(data::TableDataset& viasTipo2, const QString& tipoVia) {
  // A blank type returns before the look-up and leaves the dataset where it was. Otherwise findKey
  // receives the code untrimmed, and COD2 is read from the row it stops on, so nothing may move
  // the dataset between the two calls.
  if (tipoVia.trimmed().isEmpty() || !viasTipo2.findKey(tipoVia)) return {};
  return viasTipo2.field(QStringLiteral("COD2"))->asString().trimmed();
}

}  // namespace tav::exchange
