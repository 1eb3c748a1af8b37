#pragma once
// The per-user runtime folder the desktop libraries keep their sockets and locks in
// (XDG_RUNTIME_DIR). A session without one (a bare X server, a remote shell, a service) has Qt
// print an English warning at every start before it falls back on a folder of its own.
#include <QString>

namespace tav::core {

// Called before the application object is made. When XDG_RUNTIME_DIR does not name a folder of
// this user's with mode 0700 (what Qt takes without a word), it is set to "runtime-<uid>" in the
// temporary folder: created 0700 when missing, made 0700 when it is this user's. A link or
// another user's entry under that name is never used: a new folder of a unique name beside it is
// made instead. Returns the folder in use; empty when none could be made (the variable is then
// left as it was).
QString ensureRuntimeFolder();

}  // namespace tav::core
