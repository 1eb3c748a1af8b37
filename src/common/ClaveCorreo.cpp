#include "common/ClaveCorreo.h"

#include <sodium.h>

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "common/ContextoPrincipal.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::common {

namespace {

// Marks an enciphered value; a password kept in the clear by an older version lacks it.
constexpr char16_t kMarca = u'\u00A7';  // "§"

// Installations that never set a key of their own share this one.
constexpr unsigned char kLlavePorDefecto[32] = {
    0x54, 0x61, 0x76, 0x33, 0x32, 0x2d, 0x63, 0x6f, 0x72, 0x72, 0x65, 0x6f, 0x2d, 0x66, 0x74, 0x70,
    0x9e, 0x21, 0x4b, 0xd3, 0x07, 0x6a, 0xc2, 0x58, 0x1f, 0xe4, 0x90, 0x3d, 0xb7, 0x62, 0x0c, 0xa5};

const QString& alfabeto() {
  static const QString a = [] {
    QString s;
    for (char16_t c = 0x21; c <= 0x7E; ++c) s += QChar(c);
    for (char16_t c = 0xA1; c <= 0xFF; ++c) s += QChar(c);
    return s;
  }();
  return a;
}

// The shift of each position: two bytes of keyed BLAKE2b per position, reduced modulo the size of
// the alphabet (the bias of 65536 mod 189 is negligible here).
QVector<int> desplazamientos(const QByteArray& llave, int cuantos) {
  if (sodium_init() < 0)
    throw tav::core::UserError(QStringLiteral("No se puede iniciar la biblioteca criptográfica"));
  if (llave.size() != crypto_generichash_KEYBYTES)
    throw tav::core::UserError(QStringLiteral("Llave de correo no válida"));
  static const QByteArray contexto("TAV32 clave de correo v1");
  QByteArray flujo(2 * kLongitudMaximaClaveCorreo, '\0');
  crypto_generichash(
      reinterpret_cast<unsigned char*>(flujo.data()), size_t(flujo.size()),
      reinterpret_cast<const unsigned char*>(contexto.constData()), size_t(contexto.size()),
      reinterpret_cast<const unsigned char*>(llave.constData()), size_t(llave.size()));
  QVector<int> d;
  for (int i = 0; i < cuantos; ++i) {
    const int v = (static_cast<unsigned char>(flujo[2 * i]) << 8) |
                  static_cast<unsigned char>(flujo[2 * i + 1]);
    d << v % int(alfabeto().size());
  }
  return d;
}

QString carpetaPrograma(const ContextoPrincipal& p) {
  return p.PathPrograma.isEmpty() ? p.Raiz.programFolder() : p.PathPrograma;
}

}  // namespace

QByteArray LlaveClaveCorreo(const ContextoPrincipal& principal) {
  const QString ini = QDir(carpetaPrograma(principal)).filePath(QStringLiteral("TAV32.INI"));
  QString hex;
  if (QFileInfo::exists(ini))
    hex = tav::core::IniFile(ini)
              .readString(QStringLiteral("Seguridad"), QStringLiteral("ClaveCorreo"))
              .trimmed();
  const QByteArray llave = QByteArray::fromHex(hex.toLatin1());
  if (hex.size() == 64 && llave.size() == 32) return llave;
  return QByteArray(reinterpret_cast<const char*>(kLlavePorDefecto), sizeof kLlavePorDefecto);
}

void CompruebaClaveCorreo(const QString& clave) {
  if (clave.size() > kLongitudMaximaClaveCorreo)
    throw tav::data::ValidationError(
        QStringLiteral("LA CONTRASEÑA NO PUEDE TENER MÁS DE %1 CARACTERES")
            .arg(kLongitudMaximaClaveCorreo));
  for (const QChar c : clave) {
    if (!alfabeto().contains(c))
      throw tav::data::ValidationError(
          QStringLiteral("CARÁCTER NO VÁLIDO EN LA CONTRASEÑA (LOS ESPACIOS NO SE "
                         "ADMITEN)"));
  }
}

QString CifraClaveCorreo(const QByteArray& llave, const QString& clave) {
  CompruebaClaveCorreo(clave);
  if (clave.isEmpty()) return {};
  const QString& a = alfabeto();
  const QVector<int> d = desplazamientos(llave, int(clave.size()));
  QString cifrada = QString(QChar(kMarca));
  for (int i = 0; i < clave.size(); ++i) cifrada += a[(a.indexOf(clave[i]) + d[i]) % a.size()];
  return cifrada;
}

QString DescifraClaveCorreo(const QByteArray& llave, const QString& guardada) {
  QString texto = tav::core::trimRight(guardada);
  if (texto.isEmpty() || texto[0] != QChar(kMarca)) return texto;
  texto.remove(0, 1);
  const QString& a = alfabeto();
  const QVector<int> d =
      desplazamientos(llave, std::min(int(texto.size()), kLongitudMaximaClaveCorreo));
  QString clave;
  for (int i = 0; i < d.size(); ++i) {
    const qsizetype pos = a.indexOf(texto[i]);
    if (pos < 0) return {};  // not something this program wrote
    clave += a[(pos - d[i] + a.size()) % a.size()];
  }
  return clave;
}

QString ClaveCorreoDelCentro(const ContextoPrincipal& principal) {
  if (!tav::dbf::Table::exists(
          principal.Bases.tablePath(tav::data::kTavDatos, QStringLiteral("CENTRO"))))
    return {};
  tav::data::TableDataset centro(&principal.Bases);
  centro.setDatabaseName(tav::data::kTavDatos);
  centro.setTableName(QStringLiteral("CENTRO"));
  centro.setReadOnly(true);
  centro.open();
  if (centro.isEmpty()) return {};
  return DescifraClaveCorreo(LlaveClaveCorreo(principal),
                             centro.field(QStringLiteral("PASSWORD"))->asString());
}

}  // namespace tav::common
