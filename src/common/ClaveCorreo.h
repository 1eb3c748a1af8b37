#pragma once
// How the password of the outgoing mail and of the FTP upload is kept (CENTRO.PASSWORD,
// character 20, in the shared data folder).
//
// The field holds only a marker and a reference: "$k1$" followed by 16 hexadecimal digits (a
// random 64-bit name of the secret). The secret itself lives beside the table, in CENTRO.CLV of
// the data folder, one line per workstation that can read it:
//     <reference> <key id> <base64 of nonce and ciphertext>
// sealed with XChaCha20-Poly1305 (libsodium's IETF construction, a random 24-byte nonce per
// seal), with "TAV32 CENTRO.PASSWORD", the school's code (CENTRO.CODIGO), the reference and the
// server the password was typed for (CENTRO.IP_SERV) as associated data, so that a line copied to
// another school, another field or another reference does not open, and neither does it once the
// server field names another machine: whoever can change that field must not be able to have
// the password sent to a server of his own. A changed server asks for the password again. The key
// (32 random bytes) is made the first time this workstation stores a password and is kept in its
// own folder (TAVCORREO.KEY of the workstation folder, readable by its owner only); there is no
// built-in key. The key id is a keyed hash of the key, so a line is found without trying every key,
// and a copy of the data folder carries nothing that opens it.
//
// A workstation without the key (or whose line is missing, or that fails to open it) has no
// password: it asks for it again, and what is typed there is sealed under its own key beside the
// others' lines (AnadirClaveCorreoDelPuesto). A new password typed in the settings replaces the
// secret for everybody: a new reference, only the line of the workstation that typed it.
//
// Older versions kept either the password in the clear (no marker) or a character shift marked
// with "§" under a key from TAV32.INI or a built-in one. Such a value is read once and stored
// again the new way (ClaveCorreoDelCentro).
#include <QByteArray>
#include <QString>
#include <optional>

namespace tav::common {

class ContextoPrincipal;

inline constexpr int kLongitudMaximaClaveCorreo = 64;

// This workstation's key: nothing when it has none yet. LlavePuestoCreando makes it when missing.
// Something at its name that is no key (a link, a pipe, a device, a folder, or a file that holds
// none) is never replaced without a word: LlavePuestoCreando sets it aside (as
// CompruebaLlavePuesto does) and throws core::UserError saying so and what is lost, and the work
// that asked for the key is to be done again; a key that cannot be read is not replaced either
// (the core's IoError).
std::optional<QByteArray> LlavePuesto(const ContextoPrincipal& p);
QByteArray LlavePuestoCreando(const ContextoPrincipal& p);
// What the start tells of the key: when something that is no key is at its name, it is set aside
// under a free name (core::setAside), so that a new key is made when one is needed, and the text
// returned tells the user, naming both, that what this workstation sealed with its former key can
// no longer be carried out: a remittance it left unfinished stays pending, and keeps every
// workstation from making another, until the SUPERVISOR sets it aside (then that month's
// remittance is to be made again), and the mail password is asked for again here. Empty when
// the key is in order or there is none yet. Throws the core's IoError when the key cannot be read.
QString CompruebaLlavePuesto(const ContextoPrincipal& p);
// Where the key is kept (the workstation folder).
QString RutaLlavePuesto(const ContextoPrincipal& p);
// The same, for the workstation folder `carpetaPuesto` (work that is handed its folders, as the
// remittance seals its plan with the key).
std::optional<QByteArray> LlavePuesto(const QString& carpetaPuesto);
QByteArray LlavePuestoCreando(const QString& carpetaPuesto);

// Whether a stored value is a reference of the current form.
bool EsReferenciaClaveCorreo(const QString& guardada);

// The server as it takes part in the seal: IP_SERV without surrounding blanks, in lower case
// (names of machines ignore case); a changed port is another server.
QString ServidorDeLaClave(const QString& ipServ);

// Seals a new password for the school `centro` (its code) of the data folder `carpeta` (host
// path), to be sent to `servidor` (IP_SERV) only, and returns the value for the field; empty for an
// empty password. Throws tav::data::ValidationError for a password longer than
// kLongitudMaximaClaveCorreo and the core's IoError when the file cannot be written.
QString NuevaClaveCorreo(const ContextoPrincipal& p, const QString& carpeta, const QString& centro,
                         const QString& servidor, const QString& clave);
// Adds (or replaces) this workstation's line for the reference `guardada` with `clave`.
void AnadirClaveCorreoDelPuesto(const ContextoPrincipal& p, const QString& carpeta,
                                const QString& centro, const QString& servidor,
                                const QString& guardada, const QString& clave);
// The password of a stored value for `servidor`: empty for an empty value; nothing when this
// workstation cannot read it (no key, no line of its own, or a line that does not open, which
// is the case of a password sealed for another server). A value in an older form is read as that
// form was.
std::optional<QString> DescifraClaveCorreo(const ContextoPrincipal& p, const QString& carpeta,
                                           const QString& centro, const QString& servidor,
                                           const QString& guardada);

// The mail password of the school as the mail and the web export need it, from CENTRO of the
// current data folder, for the server CENTRO names now; nothing when this workstation must ask
// for it again (its own key lacks, or the password was typed for another server). A value in an
// older form is stored again the new way on the way.
std::optional<QString> ClaveCorreoDelCentro(const ContextoPrincipal& p);

// Whether the school allows sending mail in clear when the server offers no TLS ("[Correo]
// EnviarSinCifrar=1" in TAV32.INI, the installation's copy or else the shipped file; off when
// missing). Signing in never goes in clear whatever this says. Written by the mail settings form,
// into the installation's copy.
bool EnvioCorreoSinCifrar(const ContextoPrincipal& p);
void PonEnvioCorreoSinCifrar(const ContextoPrincipal& p, bool permitido);

// The older shift cipher, kept to read old values once: its key (TAV32.INI, else the built-in
// one) and its two directions.
QByteArray LlaveClaveCorreoAntigua(const ContextoPrincipal& p);
QString CifraClaveCorreoAntigua(const QByteArray& llave, const QString& clave);
QString DescifraClaveCorreoAntigua(const QByteArray& llave, const QString& guardada);

}  // namespace tav::common
