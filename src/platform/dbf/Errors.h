#pragma once
// Typed errors of the engine, and the texts they carry: every Spanish message the engine raises
// is made by one function below, so that each is written once.
#include <QString>
#include <cstdint>

#include "core/UserError.h"

namespace tav::dbf {

enum class ErrorKind {
  NotFound,      // table or companion file missing
  InUse,         // exclusive open refused: someone has the table open (or the reverse)
  Locked,        // record or table locked by another user
  KeyViolation,  // duplicate key in a distinct tag
  Corrupt,       // malformed file
  StaleIndex,    // the production index no longer matches the table; the rebuild clears it
  ReadOnly,      // write attempted on a read-only open
  Invalid,  // bad definition, value or argument (field too wide, number overflow, bad expression)
  Io,       // operating-system input/output failure
};

class DbfError : public core::UserError {
 public:
  DbfError(ErrorKind kind, const QString& message, const QString& table = {},
           const QString& detail = {});
  ErrorKind kind() const { return kind_; }
  const QString& table() const { return table_; }
  // Kind-specific detail: the tag name for a key violation, the field for an overflow.
  const QString& detail() const { return detail_; }

 private:
  ErrorKind kind_;
  QString table_, detail_;
};

namespace errors {

// Tables and records. `table` is the table's name as on disk, without extension.
DbfError tableNotFound(const QString& table);
DbfError tableInUse(const QString& table);
DbfError tableReadOnly(const QString& table);
DbfError needsExclusive(const QString& table);
DbfError tableLocked(const QString& table);
DbfError recordLocked(const QString& table);
DbfError fileCorrupt(const QString& path);
// A header that does not describe its records (`why` says how).
DbfError headerCorrupt(const QString& path, const QString& why);
// A file the system lets us read but not write, opened for writing.
DbfError fileReadOnly(const QString& path);
DbfError foxProTable(const QString& table);
DbfError foreignTable(const QString& table);
DbfError encryptedTable(const QString& table);
DbfError badDefinition(const QString& table, const QString& why);
DbfError noSuchRecord(const QString& table, std::uint32_t recno);
DbfError foreignRecord(const QString& table);
DbfError noSuchField(const QString& table, const QString& field);
DbfError noSuchFieldNumber(int field);
DbfError badValue(const QString& field, const QString& why);
DbfError valueTooWide(const QString& field, const QString& value);
DbfError noCurrentRecord(const QString& table);

// Memo file.
DbfError memoFileMissing(const QString& table);
DbfError memoFileMissing(const QString& table, std::uint32_t recno);
// A memo of record `recno` that cannot be read as one (`why` says how).
DbfError memoDamaged(const QString& table, std::uint32_t recno, const QString& why);
DbfError memoFileLocked();

// Production index.
DbfError indexMissing(const QString& table);
DbfError indexStale(const QString& table);
// A stale index this handle could rebuild itself if no other handle had the table open (kind
// StaleIndex): says so, and that the rebuild comes once the others close it.
DbfError indexStaleInUse(const QString& table);
DbfError indexNotFound(const QString& path);
DbfError indexCorrupt(const QString& path, const QString& what);
// A layout of index file this engine does not read; kind StaleIndex: the rebuild replaces it.
DbfError indexUnsupported(const QString& path);
DbfError indexReadOnly(const QString& path);
DbfError indexLocked(const QString& table);
DbfError noSuchTag(const QString& table, const QString& tag);
DbfError noActiveTag(const QString& table, const QString& operation);
DbfError tagNotCreated(const QString& table, const QString& tag, const QString& why);
DbfError tagNotMaintained(const QString& table, const QString& tag, const QString& why);
DbfError keyViolation(const QString& table, const QString& tag);
DbfError searchValueNotNumeric(const QString& table, const QString& tag);
DbfError badExpression(const QString& expression, const QString& why);

// Given where an errno is (io::File::open's result, io() below) for a name that is a pipe, a
// device or a folder rather than a file. A link at the name is the system's own ELOOP.
constexpr int kNotAFile = -1;

// What the engine was doing with a file when the system refused.
enum class IoStep { Open, Create, Read, Write, Lock, Rename };
// A failed system call on `path` with `error` (an errno): a full disk says so plainly, and so
// does a name that is a link or no file at all.
DbfError io(IoStep step, const QString& path, int error);

}  // namespace errors

}  // namespace tav::dbf
