#pragma once
// Typed errors of the engine. Each carries a Spanish text that a form can show as it stands.
#include <QString>
#include <stdexcept>

namespace tav::dbf {

enum class ErrorKind {
  NotFound,      // table or companion file missing
  InUse,         // exclusive open refused: someone has the table open (or the reverse)
  Locked,        // record or table locked by another user
  KeyViolation,  // duplicate key in a distinct tag
  Corrupt,       // malformed file
  StaleIndex,    // the production index no longer matches the table; the rebuild clears it
  ReadOnly,      // write attempted on a read-only open
  Invalid,       // bad definition, value or argument (field too wide, number overflow, bad expression)
  Io,            // operating-system input/output failure
};

class DbfError : public std::runtime_error {
 public:
  DbfError(ErrorKind kind, const QString& message, const QString& table = {}, const QString& detail = {});
  ErrorKind kind() const { return kind_; }
  // The Spanish message for the user.
  const QString& message() const { return message_; }
  const QString& table() const { return table_; }
  // Kind-specific detail: the tag name for a key violation, the field for an overflow.
  const QString& detail() const { return detail_; }

 private:
  ErrorKind kind_;
  QString message_, table_, detail_;
};

// The texts of the engine's errors, each written once.
namespace errors {

// What the engine was doing with a file when the system refused.
enum class IoStep { Open, Create, Read, Write, Lock, Rename };
// A failed system call on `path` with `error` (an errno): a full disk says so plainly.
DbfError io(IoStep step, const QString& path, int error);

}  // namespace errors

}  // namespace tav::dbf
