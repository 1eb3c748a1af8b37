/*
 * Seals and opens the mail password, and manages the workstation key that does it. Storing goes
 * from the key, made if missing, through a fresh random reference and sella to a line in
 * CENTRO.CLV, and hands back the marked reference for the table field. Reading goes the other way:
 * the field's form decides between the old cipher and the current one, and reference plus key id
 * pick the line that abre tries. The field and the file therefore have to change together, and the
 * texts hashed or authenticated here must stay as they are for existing lines to open.
 */
#include "common/ClaveCorreo.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>

#include "common/AjustesPrograma.h"
#include "common/ContextoPrincipal.h"
#include "core/Files.h"
#include "core/IniFile.h"
#include "core/PlainFile.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::common {

namespace {

// Can be called before each use: sodium_init returns 1 when the library is already initialised,
// and only a negative result is a failure.
void iniciaSodium() {
  if (sodium_init() < 0)
    throw tav::core::UserError(QStringLiteral("No se puede iniciar la biblioteca criptográfica"));
}

constexpr int kLongitudAntigua = 19;  // the older form: the field's 20, less the marker

// The older shift cipher: its marker; a password kept in the clear by older versions lacks it.
constexpr char16_t kMarca = u'\u00A7';  // "§"

// The key older versions used when TAV32.INI set none; only ever used to read their values.
constexpr unsigned char kLlavePorDefecto[32] = {
    0x54, 0x61, 0x76, 0x33, 0x32, 0x2d, 0x63, 0x6f, 0x72, 0x72, 0x65, 0x6f, 0x2d, 0x66, 0x74, 0x70,
    0x9e, 0x21, 0x4b, 0xd3, 0x07, 0x6a, 0xc2, 0x58, 0x1f, 0xe4, 0x90, 0x3d, 0xb7, 0x62, 0x0c, 0xa5};

// Position in this string is what the shift cipher works on: 94 characters from 0x21 to 0x7E and
// 95 from 0xA1 to 0xFF, 189 in all. Changing the order or the set would change how old values
// decode. The blank is not among them, so a password containing one cannot be ciphered this way.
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
  // The caller must ask for at most kLongitudAntigua positions, since the stream below holds two
  // bytes for each of 19 and no more; both directions of the cipher clamp the count first.
  if (sodium_init() < 0)
    throw tav::core::UserError(QStringLiteral("No se puede iniciar la biblioteca criptográfica"));
  if (llave.size() != crypto_generichash_KEYBYTES)
    throw tav::core::UserError(QStringLiteral("Llave de correo no válida"));
  static const QByteArray contexto("TAV32 clave de correo v1");
  QByteArray flujo(2 * kLongitudAntigua, '\0');
  crypto_generichash(
      reinterpret_cast<unsigned char*>(flujo.data()), size_t(flujo.size()),
      reinterpret_cast<const unsigned char*>(contexto.constData()), size_t(contexto.size()),
      reinterpret_cast<const unsigned char*>(llave.constData()), size_t(llave.size()));
  QVector<int> d;
  for (int i = 0; i < cuantos; ++i) {
    // Big-endian pair: the bytes 0x01 and 0x00 give 256, and 256 mod 189 is a shift of 67.
    const int v = (static_cast<unsigned char>(flujo[2 * i]) << 8) |
                  static_cast<unsigned char>(flujo[2 * i + 1]);
    d << v % int(alfabeto().size());
  }
  return d;
}

// ---- the current form ----

const QString kMarcaReferencia = QStringLiteral("$k1$");
// Eight bytes become 16 hexadecimal digits, which with the four characters of the marker fill the
// field's 20 exactly.
constexpr int kBytesReferencia = 8;
constexpr int kBytesLlave = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int kBytesNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;

// Looks for the file whatever the case of its name, so that a copy named in lower case on a
// case-sensitive disk is reused instead of getting a second file beside it. When none exists, the
// upper-case path is returned for the file to be created.
QString rutaSecretos(const QString& carpeta) {
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("CENTRO.CLV"));
  const QString existente = tav::core::findFileNoCase(ruta);
  return existente.isEmpty() ? ruta : existente;
}

// Drops the marker by length without checking that it is there, so callers test the value with
// EsReferenciaClaveCorreo or its conditions first.
QString referenciaDe(const QString& guardada) {
  return tav::core::trimRight(guardada).mid(kMarcaReferencia.size());
}

// Names the key without revealing it: a keyed hash of a fixed text.
QString idLlave(const QByteArray& llave) {
  static const QByteArray texto("TAV32 llave de correo");
  unsigned char id[8];
  crypto_generichash(id, sizeof id, reinterpret_cast<const unsigned char*>(texto.constData()),
                     size_t(texto.size()), reinterpret_cast<const unsigned char*>(llave.constData()),
                     size_t(llave.size()));
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(id), sizeof id).toHex());
}

// Rebuilt identically for sealing and opening; one differing byte makes decryption fail. Code and
// server are normalised here, so blanks around either, or capitals in the server's name, do not
// matter.
QByteArray datosAsociados(const QString& centro, const QString& servidor,
                          const QString& referencia) {
  return QByteArrayLiteral("TAV32 CENTRO.PASSWORD|") + centro.trimmed().toUtf8() + '|' +
         referencia.toLatin1() + '|' + ServidorDeLaClave(servidor).toUtf8();
}

struct Linea {
  QString referencia, llave, sellado;
};

// Something else than a plain file at the name (a link, a pipe) holds no secrets: it is read as
// none, never followed nor waited on, and the next password saved replaces it with the file.
std::optional<QByteArray> leePropio(const QString& ruta, qint64 maximo) {
  // An absent file and one that cannot be read both end as no value, so the reader above this
  // level sees no secrets in either case.
  try {
    return tav::core::readPlainFile(ruta, maximo);
  } catch (const tav::core::IoError&) {
    return std::nullopt;
  }
}

QList<Linea> leeLineas(const QString& carpeta) {
  QList<Linea> lineas;
  // Bounded: a line is well under 200 bytes and there is one per workstation.
  const std::optional<QByteArray> texto = leePropio(rutaSecretos(carpeta), 1 << 20);
  if (!texto) return lineas;
  for (const QByteArray& l : texto->split('\n')) {
    // Hexadecimal and base64 contain no blanks, so a well-formed line splits into exactly three
    // parts. Lines with another count, such as the empty piece after the last line end, are
    // skipped.
    const QStringList partes = QString::fromLatin1(l).split(u' ', Qt::SkipEmptyParts);
    if (partes.size() == 3) lineas << Linea{partes[0], partes[1], partes[2]};
  }
  return lineas;
}

// Writes the whole list as the file's new content, so a caller that wants to keep other
// workstations' lines has to pass them in. The error is thrown again with the path, for the user
// to know which file failed.
void escribeLineas(const QString& carpeta, const QList<Linea>& lineas) {
  QByteArray texto;
  for (const Linea& l : lineas)
    texto += (l.referencia + u' ' + l.llave + u' ' + l.sellado).toLatin1() + '\n';
  const QString ruta = rutaSecretos(carpeta);
  try {
    tav::core::writePrivateFile(ruta, texto);
  } catch (const tav::core::IoError&) {
    throw tav::core::IoError(
        QStringLiteral("No se puede guardar la password del correo en %1.").arg(ruta));
  }
}

QString sella(const QByteArray& llave, const QString& centro, const QString& servidor,
              const QString& referencia, const QString& clave) {
  QByteArray claro = clave.toUtf8();
  const QByteArray ad = datosAsociados(centro, servidor, referencia);
  // Layout is nonce, ciphertext, tag: a password of 10 bytes takes 24 + 10 + 16 = 50 bytes, or 68
  // characters in base64. abre relies on the nonce coming first.
  QByteArray salida(kBytesNonce + claro.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(salida.data());
  // A nonce must not repeat under the same key; 24 random bytes make that practically impossible
  // without keeping a counter.
  randombytes_buf(nonce, kBytesNonce);
  unsigned long long largo = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      nonce + kBytesNonce, &largo, reinterpret_cast<const unsigned char*>(claro.constData()),
      size_t(claro.size()), reinterpret_cast<const unsigned char*>(ad.constData()),
      size_t(ad.size()), nullptr, nonce, reinterpret_cast<const unsigned char*>(llave.constData()));
  // Wipes the UTF-8 copy made here; the caller's string is not touched.
  sodium_memzero(claro.data(), size_t(claro.size()));
  return QString::fromLatin1(salida.toBase64());
}

std::optional<QString> abre(const QByteArray& llave, const QString& centro, const QString& servidor,
                            const QString& referencia, const QString& sellado) {
  const QByteArray datos = QByteArray::fromBase64(sellado.toLatin1());
  // Anything shorter than nonce plus tag, 40 bytes, cannot be a sealed text, and the subtraction
  // below would give too small or negative sizes.
  if (datos.size() < kBytesNonce + int(crypto_aead_xchacha20poly1305_ietf_ABYTES)) return {};
  const QByteArray ad = datosAsociados(centro, servidor, referencia);
  const auto* nonce = reinterpret_cast<const unsigned char*>(datos.constData());
  QByteArray claro(datos.size() - kBytesNonce, '\0');
  unsigned long long largo = 0;
  // A non-zero result means the tag did not match: another key, changed associated data or a
  // damaged line. The cases cannot be told apart, and all give nothing.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(claro.data()), &largo, nullptr, nonce + kBytesNonce,
          size_t(datos.size() - kBytesNonce), reinterpret_cast<const unsigned char*>(ad.constData()),
          size_t(ad.size()), nonce, reinterpret_cast<const unsigned char*>(llave.constData())) != 0)
    return {};
  // The buffer is 16 bytes longer than the text because it was sized with the tag, so the length
  // reported by the decryption is used instead of the buffer's.
  const QString clave = QString::fromUtf8(claro.constData(), qsizetype(largo));
  sodium_memzero(claro.data(), size_t(claro.size()));
  return clave;
}

// Counts QString units, not the bytes of the UTF-8 that is sealed.
void compruebaLongitud(const QString& clave) {
  if (clave.size() > kLongitudMaximaClaveCorreo)
    throw tav::data::ValidationError(
        QStringLiteral("LA CONTRASEÑA NO PUEDE TENER MÁS DE %1 CARACTERES")
            .arg(kLongitudMaximaClaveCorreo));
}

}  // namespace

// A value of " HOST:25 " becomes "host:25". Changing this rule would leave passwords sealed under
// the former spelling unopened.
QString ServidorDeLaClave(const QString& ipServ) { return ipServ.trimmed().toLower(); }

namespace {

QString rutaLlave(const QString& carpetaPuesto) {
  return QDir(carpetaPuesto).filePath(QStringLiteral("TAVCORREO.KEY"));
}

// What is at the key's name: the key, nothing, or something that is no key (a link, a pipe, a
// device, a folder, or a file that holds none). Throws the core's IoError when a file there
// cannot be read.
struct LlaveLeida {
  // Three outcomes: a key; neither key nor inservible when nothing is there; inservible alone when
  // what is there cannot serve as one.
  std::optional<QByteArray> llave;
  bool inservible = false;
};

LlaveLeida leeLlave(const QString& carpetaPuesto) {
  std::optional<QByteArray> texto;
  try {
    // Room for the 64 hexadecimal digits and a line end of up to two characters.
    texto = tav::core::readPlainFile(rutaLlave(carpetaPuesto), 2 * kBytesLlave + 2);
  } catch (const tav::core::NotAPlainFileError&) {
    return {{}, true};
  }
  if (!texto) return {};
  // fromHex skips characters that are not hexadecimal digits, so the resulting length is what
  // decides whether the file holds a key.
  const QByteArray llave = QByteArray::fromHex(texto->trimmed());
  if (llave.size() != kBytesLlave) return {{}, true};
  return {llave, false};
}

// Sets aside what is at the key's name and is no key, and says so: a new key would leave
// whatever was sealed with the old one unopened, and the user must know what that costs.
// `muestra` gives a file's name as the user knows it.
QString ApartaLoQueNoEsLlave(const QString& carpetaPuesto,
                             const std::function<QString(const QString&)>& muestra) {
  const QString ruta = rutaLlave(carpetaPuesto);
  // The file is renamed, not deleted, and the name it received goes into the message.
  const QString apartado = tav::core::setAside(ruta);
  if (apartado.isEmpty()) return {};  // gone meanwhile: nothing was set aside here
  return QStringLiteral(
             "En lugar de la llave de este puesto, %1, había un enlace, una tubería, una carpeta "
             "o un fichero que no es una llave. No se ha usado: se ha apartado como %2, y este "
             "puesto hará una llave nueva cuando la necesite.\n\n"
             "Lo que este puesto hubiera dejado sellado con su llave anterior ya no se puede "
             "terminar: una remesa que quedara sin terminar en él seguirá pendiente, y no se podrá "
             "hacer ninguna otra hasta que el SUPERVISOR la aparte desde «Facturación: Remesas y "
             "Recibos», al pulsar la remesa electrónica; después habrá que volver a hacer la "
             "remesa de ese mes. La password del correo se volverá a pedir en este puesto.")
      .arg(muestra(ruta), muestra(apartado));
}

QString nombreNativo(const QString& ruta) { return QDir::toNativeSeparators(ruta); }

// leeLlave, with the error of a key that cannot be read naming it as `muestra` does.
LlaveLeida leeLlave(const QString& carpetaPuesto,
                    const std::function<QString(const QString&)>& muestra) {
  try {
    return leeLlave(carpetaPuesto);
  } catch (const tav::core::IoError&) {
    throw tav::core::IoError(QStringLiteral("No se puede leer la llave de este puesto, %1.")
                                 .arg(muestra(rutaLlave(carpetaPuesto))));
  }
}

QByteArray llaveCreando(const QString& carpetaPuesto,
                        const std::function<QString(const QString&)>& muestra) {
  // A key that cannot be read now is not replaced: what it sealed would be lost with it.
  const LlaveLeida leida = leeLlave(carpetaPuesto, muestra);
  if (leida.llave) return *leida.llave;
  // An empty text means that the object vanished before it could be set aside, so the name is free
  // and a key is made below. Otherwise the work stops here, and repeating it finds no key and
  // makes one.
  if (leida.inservible)
    if (const QString dicho = ApartaLoQueNoEsLlave(carpetaPuesto, muestra); !dicho.isEmpty())
      throw tav::core::UserError(
          dicho + QStringLiteral("\n\nLo que estaba haciendo no se ha hecho: vuelva a hacerlo."));
  const QString ruta = rutaLlave(carpetaPuesto);
  iniciaSodium();
  QByteArray llave(kBytesLlave, '\0');
  randombytes_buf(llave.data(), size_t(llave.size()));
  try {
    // The key is returned only after it has been written; were it used despite a failed write,
    // nothing sealed with it could be opened in a later run.
    tav::core::writePrivateFile(ruta, llave.toHex() + '\n');
  } catch (const tav::core::IoError&) {
    throw tav::core::IoError(
        QStringLiteral("No se puede guardar la llave del correo en %1.").arg(muestra(ruta)));
  }
  return llave;
}

}  // namespace

QString RutaLlavePuesto(const ContextoPrincipal& p) { return rutaLlave(p.PathTerminal); }

std::optional<QByteArray> LlavePuesto(const ContextoPrincipal& p) {
  return LlavePuesto(p.PathTerminal);
}

QByteArray LlavePuestoCreando(const ContextoPrincipal& p) {
  return llaveCreando(p.PathTerminal, [&](const QString& r) { return p.Raiz.shownPath(r); });
}

// Here a key that cannot be read counts as none, without an error. Callers that would create one
// go through llaveCreando, which does tell the two apart.
std::optional<QByteArray> LlavePuesto(const QString& carpetaPuesto) {
  try {
    return leeLlave(carpetaPuesto).llave;
  } catch (const tav::core::IoError&) {
    return std::nullopt;
  }
}

QByteArray LlavePuestoCreando(const QString& carpetaPuesto) {
  return llaveCreando(carpetaPuesto, nombreNativo);
}

QString CompruebaLlavePuesto(const ContextoPrincipal& p) {
  const auto muestra = [&](const QString& r) { return p.Raiz.shownPath(r); };
  // Both a good key and an absent one leave inservible false, and nothing is moved.
  if (!leeLlave(p.PathTerminal, muestra).inservible) return {};
  return ApartaLoQueNoEsLlave(p.PathTerminal, muestra);
}

bool EsReferenciaClaveCorreo(const QString& guardada) {
  const QString t = tav::core::trimRight(guardada);
  // Trailing blanks are gone by now, so the length must be exactly 4 + 16 = 20. An old clear
  // password that merely begins with the marker is ruled out by length or by the digit check,
  // which takes lower case only, as toHex writes it.
  if (!t.startsWith(kMarcaReferencia) || t.size() != kMarcaReferencia.size() + 2 * kBytesReferencia)
    return false;
  for (const QChar c : referenciaDe(t))
    if (!QStringLiteral("0123456789abcdef").contains(c)) return false;
  return true;
}

QString NuevaClaveCorreo(const ContextoPrincipal& p, const QString& carpeta, const QString& centro,
                         const QString& servidor, const QString& clave) {
  // Length and emptiness are checked before the key is asked for, so a rejected or empty password
  // neither creates a key nor touches the file.
  compruebaLongitud(clave);
  if (clave.isEmpty()) return {};
  iniciaSodium();
  const QByteArray llave = LlavePuestoCreando(p);
  QByteArray azar(kBytesReferencia, '\0');
  randombytes_buf(azar.data(), size_t(azar.size()));
  const QString referencia = QString::fromLatin1(azar.toHex());
  // A list of one line replaces the file, which drops the lines of every former reference. The
  // returned value has to reach the field, or the new line will not be found.
  escribeLineas(carpeta, {Linea{referencia, idLlave(llave),
                                sella(llave, centro, servidor, referencia, clave)}});
  return kMarcaReferencia + referencia;
}

void AnadirClaveCorreoDelPuesto(const ContextoPrincipal& p, const QString& carpeta,
                                const QString& centro, const QString& servidor,
                                const QString& guardada, const QString& clave) {
  compruebaLongitud(clave);
  if (!EsReferenciaClaveCorreo(guardada) || clave.isEmpty()) return;
  iniciaSodium();
  const QByteArray llave = LlavePuestoCreando(p);
  const QString referencia = referenciaDe(guardada), id = idLlave(llave);
  QList<Linea> lineas;
  // Keeps the lines other workstations have for this same reference and leaves out this one's own,
  // which is sealed anew below; that way a workstation has one line per reference.
  for (const Linea& l : leeLineas(carpeta))  // other references are gone secrets
    if (l.referencia == referencia && l.llave != id) lineas << l;
  lineas << Linea{referencia, id, sella(llave, centro, servidor, referencia, clave)};
  escribeLineas(carpeta, lineas);
}

std::optional<QString> DescifraClaveCorreo(const ContextoPrincipal& p, const QString& carpeta,
                                           const QString& centro, const QString& servidor,
                                           const QString& guardada) {
  const QString texto = tav::core::trimRight(guardada);
  if (texto.isEmpty()) return QString();
  // Without the current form it is either the marked shift cipher or clear text, and the old
  // routine tells them apart; no workstation key is needed for that.
  if (!EsReferenciaClaveCorreo(texto))
    return DescifraClaveCorreoAntigua(LlaveClaveCorreoAntigua(p), texto);
  const auto llave = LlavePuesto(p);
  if (!llave) return std::nullopt;
  iniciaSodium();
  const QString referencia = referenciaDe(texto), id = idLlave(*llave);
  // Only the line with this key's id is tried. If it does not open, the result is nothing and no
  // other line is looked at.
  for (const Linea& l : leeLineas(carpeta))
    if (l.referencia == referencia && l.llave == id)
      return abre(*llave, centro, servidor, referencia, l.sellado);
  return std::nullopt;
}

std::optional<QString> ClaveCorreoDelCentro(const ContextoPrincipal& p) {
  // A missing table and an empty one mean that no password is set, which is an empty string;
  // nothing at all is kept for a password that exists but cannot be read here.
  if (!tav::dbf::Table::exists(p.Bases.tablePath(tav::data::kTavDatos, QStringLiteral("CENTRO"))))
    return QString();
  tav::data::TableDataset centro(&p.Bases);
  centro.setDatabaseName(tav::data::kTavDatos);
  centro.setTableName(QStringLiteral("CENTRO"));
  centro.open();
  if (centro.isEmpty()) return QString();
  const QString carpeta = p.Bases.path(tav::data::kTavDatos);
  const QString codigo = centro.field(QStringLiteral("CODIGO"))->asString().trimmed();
  const QString servidor = centro.field(QStringLiteral("IP_SERV"))->asString();
  const QString guardada = centro.field(QStringLiteral("PASSWORD"))->asString();
  const auto clave = DescifraClaveCorreo(p, carpeta, codigo, servidor, guardada);
  if (clave && !clave->isEmpty() && !EsReferenciaClaveCorreo(guardada)) {
    // Read the old way this once; from now on the field holds only a reference, sealed for the
    // server named now.
    centro.edit();
    // The sealed line is on disk before the record is posted, so the reference saved in the table
    // already has its secret. An exception while sealing leaves this point before post.
    centro.field(QStringLiteral("PASSWORD"))
        ->setValue(NuevaClaveCorreo(p, carpeta, codigo, servidor, *clave));
    centro.post();
  }
  return clave;
}

bool EnvioCorreoSinCifrar(const ContextoPrincipal& p) {
  return AjustesPrograma::de(p, kTav32Ini)
      .lectura()
      .readBool(QStringLiteral("Correo"), QStringLiteral("EnviarSinCifrar"), false);
}

void PonEnvioCorreoSinCifrar(const ContextoPrincipal& p, bool permitido) {
  // Unchanged values are not written, so refusing a permission that was never set adds no entry to
  // the settings.
  if (permitido == EnvioCorreoSinCifrar(p)) return;
  AjustesPrograma::de(p, kTav32Ini)
      .writeString(QStringLiteral("Correo"), QStringLiteral("EnviarSinCifrar"),
                   permitido ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray LlaveClaveCorreoAntigua(const ContextoPrincipal& principal) {
  const QString hex = AjustesPrograma::de(principal, kTav32Ini)
                          .readString(QStringLiteral("Seguridad"), QStringLiteral("ClaveCorreo"))
                          .trimmed();
  const QByteArray llave = QByteArray::fromHex(hex.toLatin1());
  // Both sizes are tested because fromHex skips stray characters: 64 characters with a blank among
  // them do not give 32 bytes. A value that fails, or a missing one, falls back to the built-in
  // key.
  if (hex.size() == 64 && llave.size() == 32) return llave;
  return QByteArray(reinterpret_cast<const char*>(kLlavePorDefecto), sizeof kLlavePorDefecto);
}

QString CifraClaveCorreoAntigua(const QByteArray& llave, const QString& clave) {
  if (clave.isEmpty()) return {};
  const QString& a = alfabeto();
  const QVector<int> d = desplazamientos(llave, int(std::min<qsizetype>(clave.size(), kLongitudAntigua)));
  QString cifrada = QString(QChar(kMarca));
  for (int i = 0; i < d.size(); ++i) {
    const qsizetype pos = a.indexOf(clave[i]);
    if (pos < 0)
      throw tav::data::ValidationError(QStringLiteral("CARÁCTER NO VÁLIDO EN LA CONTRASEÑA"));
    // Wraps round the alphabet: position 182 with a shift of 10 gives 192 mod 189 = 3.
    cifrada += a[(pos + d[i]) % a.size()];
  }
  return cifrada;
}

QString DescifraClaveCorreoAntigua(const QByteArray& llave, const QString& guardada) {
  QString texto = tav::core::trimRight(guardada);
  // No marker means the password was kept in clear, and it is returned as it stands, without its
  // trailing blanks.
  if (texto.isEmpty() || texto[0] != QChar(kMarca)) return texto;
  texto.remove(0, 1);
  const QString& a = alfabeto();
  const QVector<int> d = desplazamientos(llave, std::min(int(texto.size()), kLongitudAntigua));
  QString clave;
  for (int i = 0; i < d.size(); ++i) {
    const qsizetype pos = a.indexOf(texto[i]);
    if (pos < 0) return {};  // not something an older version wrote
    // The size is added before the remainder because C++ keeps the sign of a negative dividend:
    // position 3 with a shift of 10 gives -7 + 189 = 182, the character it came from.
    clave += a[(pos - d[i] + a.size()) % a.size()];
  }
  return clave;
}

}  // namespace tav::common
