#pragma once
// Login and users: the login itself (with the dialog TClaveDialog), the supervisor's password
// check, the user's rights read again when the current year changes, and how passwords are kept
// in the users table ACCESOS of the data folder.
//
// A user signs in with his name and his password: the row is found by NOMBRE and one hash is
// checked, so two users may share a password and a try costs one check whatever the number of
// users. Passwords are never kept in the clear: CLAVEHASH holds a salted Argon2id hash of the
// password (at most ten characters) with this program's own cost; a hash with any other cost is
// no password at all. Older folders keep a reversibly scrambled form in CLAVE: the upgrade of the
// table hashes every such row at once and blanks CLAVE. The fields and tags of ACCESOS are those
// older programs read; they find CLAVE blank and cannot sign anybody in on a converted folder.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/Accesos.h"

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
using common::kSupervisor;

// The login at start: up to three tries ("Clave errónea." after each miss) of a name chosen among
// the users of ACCESOS (OfrecerUsuarios: the supervisor first) and a password.
// Only at a first installation (ACCESOS without any row) it first asks for the supervisor's
// password to be set (closing that dialog ends the login with ClaveFallida). A match fills the
// signed-in user's part of the context (Usuario, Accesos, AccesLect, Grupos, Departs,
// ListaProfAsig); three misses leave the context as it was. Nothing is remembered between runs:
// every start offers the same first name. Table errors (a missing ACCESOS or PROFASIG) are thrown as the engine's dbf::DbfError.
// `mientras`, when given, runs on the calling thread while a typed password is checked on
// another one (the check takes tens of milliseconds): the start-up builds the launcher meanwhile.
int PedirClave(common::ContextoPrincipal& p, QWidget* owner,
               const std::function<void()>& mientras = {});

// The supervisor-password check in front of the rights editor, the settings forms and the school
// years: the same dialog and tries, the name fixed to SUPERVISOR, the signed-in user's context
// left alone. True when the supervisor's password was given; otherwise shows
// "No es la clave del SUPERVISOR.".
bool ComprobarClaveSupervisor(common::ContextoPrincipal& p, QWidget* owner);

// The signed-in user's part of the context.
struct DerechosUsuario {
  QString Usuario, Accesos, AccesLect, Grupos, Departs;
  QStringList ListaProfAsig;
};

// The current year is about to become the data folder `carpeta` (a host path): the signed-in
// user's row is read by name from its ACCESOS, and his rights with it (the teaching assignments
// from its PROFASIG). A user who is not there signs in again on that folder, without any offer to
// set a supervisor's password. Nothing when he could not: the year must not change. The context
// is not touched: AplicarDerechos does that once the year has changed.
std::optional<DerechosUsuario> DerechosEnCarpeta(common::ContextoPrincipal& p,
                                                 const QString& carpeta, QWidget* owner);
void AplicarDerechos(common::ContextoPrincipal& p, const DerechosUsuario& derechos);

// When ACCESOS has no row named SUPERVISOR, asks for its password (typed twice) and adds the
// row. False when the user closed the dialog without setting one.
bool AsegurarSupervisor(common::ContextoPrincipal& p, QWidget* owner);

// ---- how passwords are kept ----

// The longest password: the characters a hash is made of. A longer one is refused, never cut.
inline constexpr int kLongitudClave = 10;
// A password as it is hashed: without trailing blanks. Longer than kLongitudClave is refused by
// the routines below.
QString NormalizaClave(const QString& texto);
// Whether `texto` can be a password: not blank, and not longer than kLongitudClave.
bool ClaveAdmisible(const QString& texto);

// The scrambled form older folders keep in CLAVE, and its exact inverse (read only to convert).
QString CodificaClave(const QString& texto);
QString DecodificaClave(const QString& codificada);

// Salted Argon2id hash of a password, in the self-describing text form ("$argon2id$v=19$m=…"),
// with this program's own cost. Throws tav::data::ValidationError for a password that is not
// admissible.
QString CalculaHashClave(const QString& texto);
// Whether the hash carries this program's own Argon2id cost (any other is no password).
bool HashPropio(const QString& hash);
// Whether `texto` is the password of `hash`: false for a foreign cost or an inadmissible text,
// without running the hash.
bool VerificaHashClave(const QString& hash, const QString& texto);

// The record number of the row of the open ACCESOS dataset named `nombre` (compared exactly,
// without trailing blanks), skipping record `excepto` (0 skips none); 0 when there is none.
std::uint32_t BuscarUsuarioPorNombre(const tav::data::TableDataset& accesos, const QString& nombre,
                                     std::uint32_t excepto = 0);

// The user names of the open ACCESOS dataset, not blank, in its order.
QStringList NombresDeUsuarios(const tav::data::TableDataset& accesos);
// The names as the login offers them: the supervisor first, where the dialog starts, then the
// others in the order given.
QStringList OfrecerUsuarios(QStringList nombres);

// Writes the hash of texto into the current row (in edit or insert state) and blanks CLAVE.
void GuardarClave(tav::data::TableDataset& accesos, const QString& texto);

// Adds CLAVEHASH to an older ACCESOS (path of its .DBF) by rebuilding the table safely; nothing
// when it has the field. Throws the engine's error when the table cannot be rebuilt (in use).
void AsegurarCampoClaveHash(const QString& rutaTabla);

// The upgrade of the users table (path of its .DBF; nothing when it is missing): CLAVEHASH added,
// then ConvierteClavesAntiguas.
void ActualizaClavesAccesos(const QString& rutaTabla);

// Part of the upgrade of ACCESOS (path of its .DBF, with CLAVEHASH): every row that still holds
// the old scrambled form in CLAVE gets the hash of that password, and CLAVE is blanked at once.
// A row another workstation holds locked is left for the next run. Returns the rows converted.
int ConvierteClavesAntiguas(const QString& rutaTabla);

}  // namespace tav::shell
