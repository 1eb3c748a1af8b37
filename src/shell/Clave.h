#pragma once
// Login and users: the login itself (with the password dialog TClaveDialog), the supervisor's
// password check, and how passwords are kept in the users table ACCESOS of the data folder.
//
// There are no user names to type: the password alone identifies the user, so two users never
// share a password. Passwords are never kept in the clear: CLAVEHASH holds a salted Argon2id
// hash of the password's first ten characters. Older folders keep a reversibly scrambled form
// in CLAVE; such a row still signs in, and at its first successful login it gets its hash and
// loses the scrambled form.
#include <QString>
#include <cstdint>

class QWidget;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::shell {

// What PedirClave answers.
enum ResultadoClave : int { ClaveFallida = 0, ClaveUsuario = 1, ClaveSupervisor = 2 };

// The name that marks the administrator (compared exactly: "supervisor" is an ordinary user).
inline const QString kSupervisor = QStringLiteral("SUPERVISOR");

// The login: up to three tries ("Clave errónea." after each miss). When the folder has no
// SUPERVISOR row it first asks for the supervisor's password to be set (closing that dialog ends
// the login with ClaveFallida). A match fills the signed-in user's part of the context (Usuario,
// Accesos, AccesLect, Grupos, Departs, ListaProfAsig); three misses leave the context as it was.
// Table errors (a missing ACCESOS or PROFASIG) are thrown as the engine's dbf::DbfError.
int PedirClave(common::ContextoPrincipal& p, QWidget* owner);

// The supervisor-password check in front of the rights editor and the settings forms: the same
// dialog and tries as the login, but the signed-in user's context is left alone. True when the
// supervisor's password was given; otherwise shows "No es la clave del SUPERVISOR.".
bool ComprobarClaveSupervisor(common::ContextoPrincipal& p, QWidget* owner);

// When ACCESOS has no row named SUPERVISOR, asks for its password (typed twice) and adds the
// row. False when the user closed the dialog without setting one.
bool AsegurarSupervisor(common::ContextoPrincipal& p, QWidget* owner);

// ---- how passwords are kept ----

// Characters of a password that count: the first ten, without trailing blanks.
inline constexpr int kLongitudClave = 10;
QString NormalizaClave(const QString& texto);

// The scrambled form older folders keep in CLAVE, and its exact inverse. Every one of the ten
// positions shifts the character by its own amount; blanks stay blanks, so distinct passwords
// give distinct scrambled forms.
QString CodificaClave(const QString& texto);
QString DecodificaClave(const QString& codificada);

// Salted Argon2id hash of NormalizaClave(texto), in the self-describing text form
// ("$argon2id$v=19$m=…"), and its check.
QString CalculaHashClave(const QString& texto);
bool VerificaHashClave(const QString& hash, const QString& texto);

// Whether a row with these CLAVEHASH and CLAVE values has the password texto. A row with a hash
// is checked against the hash only; a row without one against its scrambled form. An empty
// password matches no row.
bool ClaveDeFila(const QString& hash, const QString& claveAntigua, const QString& texto);

// The record number of the row of the open ACCESOS dataset whose password is texto, skipping
// record `excepto` (0 skips none); 0 when there is none. Every row is checked (the unique CLAVE
// tag would hide rows whose CLAVE went blank).
std::uint32_t BuscarUsuarioPorClave(const tav::data::TableDataset& accesos, const QString& texto,
                                    std::uint32_t excepto = 0);

// Writes the hash of texto into the current row (in edit or insert state) and blanks CLAVE.
void GuardarClave(tav::data::TableDataset& accesos, const QString& texto);

// Adds CLAVEHASH to an older ACCESOS (path of its .DBF) by rebuilding the table safely; nothing
// when it has the field. Throws the engine's error when the table cannot be rebuilt (in use).
void AsegurarCampoClaveHash(const QString& rutaTabla);

}  // namespace tav::shell
