#pragma once
// Opening a file that lies in a folder other workstations write (the data folder, the
// workstation's folder): whatever sits at its name may have been planted there. The name must be
// the plain file itself: a link there would have the program read, write or make a file wherever
// it points, and a pipe or a device in its place would hang or misbehave.
//
// Every file the program keeps in those folders is read with readPlainFile and written with
// PlainFileReplacement (or replacePlainFile): nothing at the name is followed or waited on, and a
// write never goes through what is at the name, it replaces it.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/Files.h"

namespace tav::core {

class HeldFolder;

// Given where an errno is, for a name that is a pipe, a device or a folder rather than a file.
// A link at the name is the system's own ELOOP.
constexpr int kNotAPlainFile = -1;

// Opens `path` with `flags` (as open(2) takes them; O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC are
// added) and `mode` for a file made, when the name is a plain file. Returns the descriptor, or -1
// with the errno, or kNotAPlainFile, in `error`. O_NONBLOCK lets the open of a pipe return instead
// of waiting for a writer, so that its type can be looked at; it changes nothing for a plain file.
int openPlainFile(const QByteArray& path, int flags, mode_t mode, int& error);
// The same for `name` relative to the open folder `folder` (a descriptor; AT_FDCWD: the working
// folder, as openPlainFile).
int openPlainFileAt(int folder, const QByteArray& name, int flags, mode_t mode, int& error);

// The same for reading a file of the program's own folders, where a link an installation made is
// followed: what it leads to must still be a plain file, and is never waited on.
int openRegularFile(const QByteArray& path, int& error);

// Whether an `error` of openPlainFile means that something else than a plain file is at the name
// (a link, a pipe, a device, a socket, a folder).
bool isNotAPlainFile(int error);

// Something else than a plain file is at the name: it was neither read nor written.
class NotAPlainFileError : public IoError {
 public:
  using IoError::IoError;
};

// The text that tells the user so, naming the file.
QString notAPlainFileMessage(const QString& path);

// The whole file at `path`, or its first `maxBytes` bytes. std::nullopt when nothing is at that
// name. Throws NotAPlainFileError when a link, a pipe, a device or a folder is there, IoError
// when the file cannot be read; both texts name the file. It never waits on what is at the name.
std::optional<QByteArray> readPlainFile(const QString& path, qint64 maxBytes = -1);

// A file written anew under a temporary name beside `path` (made for it, never an existing one,
// so no link planted in the folder is followed), flushed to disk and renamed over the name by
// commit(): a kill or a failure before that leaves whatever was at the name as it was, and the
// rename replaces what is there, a link included, rather than writing through it. The new file
// keeps the rights of the plain file it replaces that a file of the program's folders may have
// (its owner's and its group's, and reading by others: a school's shared folders are often
// group-writable), never set-user or set-group, sticky, or others' writing or running, which
// somebody may have given the file to be carried over for good; a new one gets the usual ones,
// or, when `ownerOnly`, the owner's alone. Not committed, the temporary file is removed.
//
// The temporary file is named ".<name>.tavtmp<16 hex digits>", and its writer holds a lock on it
// from its making until it has been renamed: a writer killed half-way leaves it behind unlocked,
// and removeAbandonedReplacements tells it from one being written.
class PlainFileReplacement {
 public:
  explicit PlainFileReplacement(QString path, bool ownerOnly = false);
  // The same for `name` in a folder held open (core/PlainFolder.h): the temporary file is made
  // and renamed in that folder itself, whatever is at its name meanwhile.
  PlainFileReplacement(const HeldFolder& folder, const QString& name, bool ownerOnly = false);
  ~PlainFileReplacement();
  PlainFileReplacement(const PlainFileReplacement&) = delete;
  PlainFileReplacement& operator=(const PlainFileReplacement&) = delete;

  // Each throws IoError naming the file on failure (the temporary file is then removed).
  void write(const char* data, qint64 size);
  void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
  void commit();
  // The temporary file, open for reading and writing, for a writer that needs the descriptor
  // itself (an archive written in place); -1 once committed.
  int fd() const { return fd_; }

 private:
  void open(int dir, bool ownerOnly);
  [[noreturn]] void fail();
  void discard();
  QString path_;
  QByteArray name_, temporary_;
  int dir_ = -1, fd_ = -1;
};

// The file at `path` replaced by one holding `bytes` (a PlainFileReplacement written at once).
void replacePlainFile(const QString& path, const QByteArray& bytes);

// Renames whatever is at `path` (a link, a pipe, a folder, a file: never followed nor opened) to
// the first free name of "<path>.APARTADO", "<path>.2.APARTADO"..., never over anything there:
// what somebody put in the way of a file the program needs is kept for a person to look at, and
// the name is free again. Returns the name it now has; an empty text when nothing was at `path`.
// Throws IoError naming `path` when it cannot be moved.
QString setAside(const QString& path);
// The same for `name` in a folder held open (core/PlainFolder.h): renamed in that folder itself,
// whatever is at its name meanwhile. Returns the new name in that folder.
QString setAside(const HeldFolder& folder, const QString& name);

// Removes the temporary files that replacements killed half-way left in `folder` and in the
// folders directly in it (a link to a folder is not followed): those nobody holds the lock of.
// One being written now, on any workstation, is left alone, and so is anything else of such a
// name that is not a plain file; on a file system without such locks nothing can be told apart,
// and nothing is removed. Never fails: what cannot be removed stays. Returns how many were
// removed.
int removeAbandonedReplacements(const QString& folder);

}  // namespace tav::core
