#pragma once
// An archive of one entry, stored and encrypted in WinZip's AES-256 form (AE-2), written here and
// not through libzip: libzip runs the cipher one 16-byte block per call, which made encrypting a
// backup cost as much as writing it. Here the cipher runs over thousands of blocks at once (the
// processor's AES instructions work on several side by side) and the contents are streamed from
// their file, a block of them in memory at a time. libzip reads the result as any AES entry.
//
// The form: the key, the key of the authentication code and a 2-byte password verifier come from
// the password by PBKDF2-HMAC-SHA1 (1000 rounds) over a fresh random 16-byte salt; the contents
// are encrypted with AES-256 in counter mode (the counter a 64-bit little-endian number from 1 in
// the first half of the block); the entry's data is salt, verifier, ciphertext and the first 10
// bytes of HMAC-SHA1 of the ciphertext. The entry's method is 99 with the extra field 0x9901
// (AE-2, strength 3, method 0: stored), and the CRC of the contents in the headers (WinZip's
// AE-2 leaves it at 0; libzip 1.7 checks it).
#include <QByteArray>
#include <QString>

#include "zip/ZipArchive.h"

namespace tav::zip {

struct AesEntry {
  QByteArray name;            // the entry's name
  QByteArray comment;         // the entry's comment
  QByteArray archiveComment;  // the archive's comment
  // The sizes and the directory's place in zip64 records even when they fit in 32 bits (they
  // must from 4 GB on); a reader takes either form.
  bool zip64 = false;
};

// Writes an archive at `archivePath` whose one entry is the file `contentPath`, encrypted under
// `password` (not empty). The archive is written under a temporary name in its folder, readable
// by its owner alone, and renamed over `archivePath` only once it is whole. Throws ZipError.
void writeAesArchive(const QString& archivePath, const QString& contentPath,
                     const QByteArray& password, const AesEntry& entry,
                     const Progress& progress = {});

// The same from the open file `content` into the open file `archive` (made for it, open for
// reading and writing), through their descriptors alone; `shown` names the archive in messages.
void writeAesArchive(int archive, const QString& shown, int content, const QByteArray& password,
                     const AesEntry& entry, const Progress& progress = {});

// Writes the `size` bytes at `data` into `fd` at `offset`, whole (a write the system cut short
// goes on). False, with errno, when it cannot.
bool writeAt(int fd, const char* data, qint64 size, qint64 offset);

}  // namespace tav::zip
