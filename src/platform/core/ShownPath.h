#pragma once
// The name the program shows for a file or folder: messages name them as the school knows them,
// by the stored Windows path, not by the folder of this machine they are mapped to.
#include <QString>

#include "core/Paths.h"

namespace tav::core {

// The stored name of a host path inside the root, the reverse of InstallRoot::hostPath:
// "<root>/c/TAV32P/CLAVES.TXT" -> "C:\TAV32P\CLAVES.TXT", "<root>/unc/srv/datos/x" ->
// "\\srv\datos\x". A path in no drive folder, or outside the root, is shown as it is.
QString shownPath(const InstallRoot& root, const QString& hostPath);

}  // namespace tav::core
