#pragma once
// How the password of the outgoing mail and of the FTP upload (CENTRO.PASSWORD, character 20) is
// kept: never in the clear, in a form that fits the stored field.
//
// The stored text is a marker character followed by the password enciphered character by
// character over a fixed alphabet of 189 printable characters (the visible ASCII and Latin-1
// ones), shifted by a key stream derived with keyed BLAKE2b (libsodium) from the installation's
// mail key. Every stored character is printable and none is a blank, so the value survives the
// field's blank padding and the code page, and the field's layout is unchanged. Real encryption
// with a random nonce and an authentication tag (secretbox: 40 bytes of overhead) cannot fit in
// 20 characters; this keeps the password out of the table, its backups and the report files,
// which is what is within reach without changing the layout.
//
// The mail key: section "Seguridad", key "ClaveCorreo" of TAV32.INI in the program folder, 64
// hexadecimal digits. Without it (or with a malformed one) the built-in key is used, so every
// workstation of an installation agrees out of the box; an installation that sets its own key
// must set it before storing a password (a password stored under another key reads as garbage
// and must be typed again).
//
// A value without the marker is a password kept in the clear by an older version: it is read as
// it stands, and enciphered the next time it is saved.
#include <QString>

namespace tav::common {

class ContextoPrincipal;

inline constexpr int kLongitudMaximaClaveCorreo = 19;  // the field's 20, less the marker

// The key of the installation, 32 bytes.
QByteArray LlaveClaveCorreo(const ContextoPrincipal& principal);

// Throws tav::data::ValidationError when the password cannot be kept: longer than
// kLongitudMaximaClaveCorreo, or a character outside the alphabet (blanks among them).
void CompruebaClaveCorreo(const QString& clave);

// The stored form of a password (empty for an empty password). Throws as CompruebaClaveCorreo.
QString CifraClaveCorreo(const QByteArray& llave, const QString& clave);
// The password of a stored value (the clear text of an older value without the marker).
QString DescifraClaveCorreo(const QByteArray& llave, const QString& guardada);

// The mail password of the school as the mail and the web export need it: CENTRO.PASSWORD of the
// data folder, deciphered. Empty when there is none.
QString ClaveCorreoDelCentro(const ContextoPrincipal& principal);

}  // namespace tav::common
