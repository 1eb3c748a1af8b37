#pragma once
// Holding the shared tables read-only for a while: the time a read-only user's window is on
// screen. While at least one hold lives, every table outside the private folders refuses to
// change (rows written, appended, deleted or locked, packs, zaps, tables created or removed)
// whichever code opened it, with a read-only error that says the user may only consult. Tables
// of the private folders (a workstation's own scratch tables) change as usual.
//
// The engine checks it at every write, so a window cannot leak a change through a table it
// opened on its own, before or after it was made read-only.
#include <QString>
#include <QStringList>

namespace tav::dbf {

class ReadOnlyHold {
 public:
  ReadOnlyHold();
  ~ReadOnlyHold();
  ReadOnlyHold(const ReadOnlyHold&) = delete;
  ReadOnlyHold& operator=(const ReadOnlyHold&) = delete;

  // The folders whose tables are never held (replaces the previous list).
  static void setPrivateFolders(const QStringList& folders);
  // Whether a change to the table at `path` is refused now.
  static bool holds(const QString& path);
  // Throws the read-only error (ErrorKind::ReadOnly) naming `table` when holds(path).
  static void check(const QString& path, const QString& table);
};

}  // namespace tav::dbf
