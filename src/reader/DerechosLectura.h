#pragma once
// The rights a grades reading applies: those of the user Tav32's pass names, as Tav32 gives them
// at login (his ACCESOS row: allowed groups, and the subjects of his teacher list).
#include <QString>

#include "LecturaNotas.h"

namespace tav::core {
class InstallRoot;
}
namespace tav::data {
class Databases;
}

namespace tav::reader {

// Without an ACCESOS table or with an empty one nobody signs in to Tav32 and nothing is
// restricted; a user without a row may grade nothing.
DerechosNotas DerechosDeUsuario(const core::InstallRoot& raiz, const data::Databases& bases,
                                const QString& usuario);

}  // namespace tav::reader
