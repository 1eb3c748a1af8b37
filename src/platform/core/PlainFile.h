#pragma once
// Opening a file that lies in a folder other workstations write (the data folder, the
// workstation's folder): whatever sits at its name may have been planted there. The name must be
// the plain file itself: a link there would have the program read, write or make a file wherever
// it points, and a pipe or a device in its place would hang or misbehave.
#include <QByteArray>
#include <sys/types.h>

namespace tav::core {

// Given where an errno is, for a name that is a pipe, a device or a folder rather than a file.
// A link at the name is the system's own ELOOP.
constexpr int kNotAPlainFile = -1;

// Opens `path` with `flags` (as open(2) takes them; O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC are
// added) and `mode` for a file made, when the name is a plain file. Returns the descriptor, or -1
// with the errno, or kNotAPlainFile, in `error`. O_NONBLOCK lets the open of a pipe return instead
// of waiting for a writer, so that its type can be looked at; it changes nothing for a plain file.
int openPlainFile(const QByteArray& path, int flags, mode_t mode, int& error);

}  // namespace tav::core
