#pragma once
// The installation root and the mapping of stored Windows paths onto it.
//
// Tables and INI files carry Windows paths ("C:\TAV32P", a data folder such as
// "C:\TAV\C2026", "A:\" for backups). On this host every drive letter is a folder of the
// installation root: drive X is `<root>/x`. Windows matches names without regard to case, and
// the stored names were written that way ("Configur.dbf" for `CONFIGUR.DBF`), so every
// component is looked up on disk ignoring case.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tav::core {

// `path` (a host path, absolute or relative) with every component that exists on disk
// replaced by its spelling on disk, matched without regard to case; an exact match wins over
// other spellings. From the first component that does not exist on, the rest keeps the case
// given. A name not found as given is looked up in one listing of its folder, kept while the
// folder's status-change time says nothing was added, removed or renamed in it since.
QString resolveNoCase(const QString& path);

// The existing file or folder whose path matches `path` without regard to case, or an empty
// string when there is none. Used to find the companions of a table (.MDX, .DBT) whatever
// their case on disk.
QString findFileNoCase(const QString& path);

class InstallRoot {
 public:
  enum class Parents { Keep, Create };

  // `root` is a host folder; it is made absolute and need not exist yet.
  explicit InstallRoot(const QString& root);

  // The root named by the command line ("--root DIR" or "--root=DIR"), else by
  // $TAV32_ROOT, else $XDG_DATA_HOME/tav32 (~/.local/share/tav32 when that is unset or not
  // absolute).
  static QString rootFromArguments(
      const QStringList& arguments,
      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

  const QString& root() const { return root_; }
  // Whether native absolute paths outside the root are accepted (see hostPath).
  void allowOutsideRoot(bool allow) { allowOutside_ = allow; }
  // Whether `hostPath` lies inside the root (after "." and ".." are applied).
  bool contains(const QString& hostPath) const;

  // The program folder: templates, `dbrefer`, TAV32.INI, TEXTOS.INI, `Registro`.
  QString programFolder() const;

  // The host path of a stored path:
  //  - "X:\..." or "X:..." -> <root>/x/...; "\..." (no drive) is on drive C;
  //  - "\\server\share\..." -> <root>/unc/server/share/...;
  //  - "//server/share/..." is read as "\\server\share\...";
  //  - a native absolute path ("/...") stays where it is when it lies inside the root; one
  //    outside it throws UserError, unless the setting TAV32_RUTAS_EXTERNAS=1 (environment)
  //    or allowOutsideRoot(true) allows it;
  //  - a relative path is taken from the program folder.
  // Backslashes and slashes both separate; "." and ".." are applied, never above the drive;
  // in Windows paths blanks and dots at the end of a name are dropped, as Windows does (a
  // stored path is often padded with blanks to the width of its field). A trailing separator
  // is kept, so a folder stays recognisable as one. An empty (or blank) stored path gives an
  // empty string. With Parents::Create, every missing folder
  // before the last name is created.
  QString hostPath(const QString& stored, Parents parents = Parents::Keep) const;

  // The stored (Windows) name of a host path below the root, as the program shows and keeps
  // paths: <root>/x/A/B -> "X:\A\B", <root>/unc/server/share/A -> "\\server\share\A". Empty
  // for a path that no drive of the root holds.
  QString storedPath(const QString& hostPath) const;

  // The name messages give a file or folder: its stored name, as the school knows it, or the
  // host path itself when no drive of the root holds it.
  QString shownPath(const QString& hostPath) const;

 private:
  QString root_;
  bool allowOutside_ = false;
};

}  // namespace tav::core
