#pragma once
// Zip archives through libzip: writing a set of files into one archive (optionally AES-256
// encrypted), checking an archive against the files it was made from, and extracting one.
//
// Every libzip result is checked; a failure throws ZipError with a Spanish text a form can show
// as it stands. An archive is written under a temporary name in its destination folder and
// renamed only when libzip has closed it whole, so a failed or killed write never leaves a
// truncated archive under the real name (nor removes the previous one); one written through a
// descriptor is so in the file its caller made for it (core::PlainFileReplacement), which libzip
// reads and writes through that descriptor alone.
//
// Archives here are flat: entries are plain files under plain names. An entry whose name has a
// folder part, is absolute, names a drive or is "." or "..", or that the archive marks as a
// folder or a link, is refused before anything is extracted, so an archive made elsewhere cannot
// write outside the folder it is extracted into. An entry that inflates to more than its declared
// size is stopped at that size (a "zip bomb" declares a few bytes and inflates to gigabytes).
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/UserError.h"

namespace tav::core {
class HeldFolder;
}  // namespace tav::core

namespace tav::zip {

class ZipError : public tav::core::UserError {
 public:
  using UserError::UserError;
};

// The password was missing or wrong for an encrypted entry.
class ZipPasswordError : public ZipError {
 public:
  using ZipError::ZipError;
};

// A file to put into an archive: its host path and its name inside the archive.
struct SourceFile {
  QString path;
  QString name;
  // A folder held open (core/PlainFolder.h) that holds the file as `name`: the file is opened
  // there and never through `path`, which only names it in messages then.
  const core::HeldFolder* folder = nullptr;
  // The size it had when it was chosen, when known: no more than that is read of it, so that a
  // file put at its name since (one that says it is a terabyte) is never read for hours. One that
  // grew meanwhile is archived cut there, and the check of the archive finds it different.
  qint64 size = -1;
};

// Progress: the share done (0 to 1) and the name of the entry being worked on (may be empty).
using Progress = std::function<void(double done, const QString& name)>;

struct WriteOptions {
  QString comment;   // the archive comment (UTF-8 in the archive)
  // Non-empty: the archive is encrypted with AES-256 under it, whole: the files go into a plain
  // archive, which is the one entry of the archive written, encrypted (any program that opens
  // encrypted zip archives gives that archive back, to be opened in turn). The key is derived
  // from the password once for the archive, not once for each file. That entry is written by
  // AesArchive.h (WinZip's AE-2 form, which libzip reads); the archive within by libzip.
  QString password;
  Progress progress;
};

// One entry as the archive's central directory gives it.
struct EntryInfo {
  QString name;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  bool encrypted = false;
  // False when the archive marks the entry as a folder, a symbolic link or any other kind of
  // file than a plain one.
  bool regular = true;
};

// Whether `name` is a plain file name that extraction may write: not empty, no '/' or '\',
// no drive (':'), not "." or "..".
bool isPlainFileName(const QString& name);

// Whether `name` is of a kind already compressed (photographs, archives, PDF): such files are
// stored in an archive as they are.
bool isCompressedFormat(const QString& name);

// Whether this libzip can handle AES-256 archives (it reads back every archive written).
bool aesSupported();

// Writes `files` into a new archive at `archivePath`, replacing any archive of that name only
// once the new one is complete. Each file is read through the plain-file layer
// (core::openPlainFile, or its folder held open): a link at its name is never followed nor a pipe
// waited on, and a file that has other names too (a hard link, which may be any file of the same
// disk) is not taken for the one named; such a name stops the archive. Throws ZipError, naming
// the file, when a source is missing, cannot be read or is not a plain file of its own, or when
// the archive cannot be written.
void writeArchive(const QString& archivePath, const QList<SourceFile>& files,
                  const WriteOptions& options = {});

// The same into `fd`, a file made for the archive (empty, open for reading and writing: a
// core::PlainFileReplacement's), written through that descriptor alone and never through a path;
// `shown` names the archive in messages. An encrypted archive's plain archive within is written
// first into `scratch`, another such file, which the caller then removes; -1 without a password.
// Returns the archive's size in bytes.
std::uint64_t writeArchive(int fd, const QString& shown, const QList<SourceFile>& files,
                           const WriteOptions& options = {}, int scratch = -1);

// An archive opened for reading (consistency of its directory checked on opening).
//
// An archive encrypted whole (writeArchive with a password) is read through its password, given
// on opening: the reader then sees the files it holds, as in a plain archive. Opened without
// it, the reader sees the one encrypted entry, and anything that reads the files (checkFlat,
// readCrcs, verifyAgainst, extractAll) throws ZipPasswordError. Archives whose entries are each
// encrypted (as earlier versions wrote them) are read entry by entry with the password the
// reading functions are given.
class ZipReader {
 public:
  // Throws ZipError when the file is missing or is not a readable zip archive, and
  // ZipPasswordError when `password` is not that of an archive encrypted whole.
  explicit ZipReader(const QString& archivePath, const QString& password = {});
  // The archive in the open file `fd`, read through that descriptor alone (a copy of it, held
  // while the reader lives); `shown` names it in messages and is its path().
  ZipReader(int fd, const QString& shown, const QString& password = {});
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  const QString& path() const { return path_; }
  QString comment() const;
  const QList<EntryInfo>& entries() const { return entries_; }
  bool encrypted() const;  // encrypted whole, or any entry encrypted
  // Throws ZipPasswordError when the archive is encrypted whole and was opened without its
  // password: its files cannot be read.
  void checkOpened() const;
  // The sum of the sizes the entries declare once extracted.
  std::uint64_t declaredSize() const;

  // Refuses, with ZipError naming the entry, an archive that is not flat: a name that is not a
  // plain file name, a name twice (without regard to case), an entry that is not a plain file.
  void checkFlat() const;

  // Reads every entry whole (libzip checks the stored CRC, and the authentication code of an
  // encrypted entry) and returns the CRC-32 of its contents, in entry order. Throws
  // ZipPasswordError for a missing or wrong password, ZipError for damaged data.
  QList<std::uint32_t> readCrcs(const QString& password = {}, const Progress& progress = {}) const;

  // Checks the archive against the files it was made from: the same number of entries, each
  // under the file's name with the file's present size and the CRC-32 of its present contents,
  // the file opened as writeArchive opens it (a file of another size is not read at all). Throws
  // ZipError naming the first difference.
  void verifyAgainst(const QList<SourceFile>& files, const QString& password = {},
                     const Progress& progress = {}) const;

  // Extracts every entry into `folder`, held open (core/PlainFolder.h): each is made new there
  // through the folder's descriptor, never through its name, and never over anything already at
  // its name (a link planted there included, which is not followed). The archive is checked
  // first (checkFlat): nothing is written when it is refused. An entry that inflates past its
  // declared size is stopped there with ZipError. Throws ZipError, ZipPasswordError.
  void extractAll(const core::HeldFolder& folder, const QString& password = {},
                  const Progress& progress = {}) const;

 private:
  // What both constructors do once libzip holds the archive (an archive `bytes` long).
  void open(const QString& password, std::uint64_t bytes);
  struct Impl;
  QString path_;
  std::unique_ptr<Impl> impl_;
  QList<EntryInfo> entries_;
};

// The CRC-32 of the plain file at `path`, read as writeArchive reads it. Throws ZipError when it
// cannot be read or is not a plain file.
std::uint32_t fileCrc(const QString& path);

}  // namespace tav::zip
