#pragma once
// Files and folders that hold personal, bank or access data (names and identity numbers, account
// numbers, family codes, password hashes) are readable by the user who wrote them alone, whatever
// the umask: other local accounts that reach the installation must not read them. Every such file
// is written, or made private once written, through these.
#include <QByteArray>
#include <QString>

#include "core/Files.h"
#include "core/PlainFolder.h"

namespace tav::core {

// Writes `bytes` to `path` under a temporary name, owner-only from its first byte, flushed to disk
// and renamed into place: a failure (a short write, a full disk, a failed close) throws IoError
// and leaves any earlier file at `path` as it was. Whatever is at `path` (a link included) is
// replaced by the new file, never written through; the temporary file is made anew beside it
// (never an existing one), so a link planted anywhere leads nothing out of the folder (see
// core::PlainFileReplacement).
void writePrivateFile(const QString& path, const QByteArray& bytes);
// The same: the name the callers writing in folders that others write have always used.
void replacePrivateFile(const QString& path, const QByteArray& bytes);

// Makes an existing file owner-only (read and write). Throws IoError when it cannot: a file that
// stays readable by others is not to be taken as private. On a file system that keeps no
// permissions (a FAT memory stick) there is nothing to do, and nothing is thrown. Something else
// than a plain file at the name (a link, a pipe) is never followed: NotAPlainFileError.
void makePrivate(const QString& path);

// makePrivate on a table and the index, memo and journal files beside it (same base name, any
// case); a link of such a name is none of them and is left alone.
void makeTablePrivate(const QString& dbfPath);

// Creates `path` (and what is missing between `base` and it) and makes it owner-only (0700),
// never through a link or anything else planted at a name below `base`: ensurePlainFolder
// (core/PlainFolder.h) with `ownerOnly`. Returns it held, for a caller that works in it: what is
// at its name afterwards no longer matters. Throws NotAPlainFolderError or IoError.
HeldFolder makePrivateFolder(const QString& path, const QString& base);

// Whether `path` can be read or written by anybody but its owner.
bool readableByOthers(const QString& path);

}  // namespace tav::core
