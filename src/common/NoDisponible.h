#pragma once
// What an entry, button or kind whose work this version of the program does not have says: its
// tooltip, and the message when it is asked for all the same.
#include <QString>

namespace tav::common {

inline const QString kNoDisponible = QStringLiteral("No disponible en esta versión");

}  // namespace tav::common
