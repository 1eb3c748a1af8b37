/*
 * Decides whether a table may change from two process-wide values, the count of live holds and the
 * list of exempt folder prefixes, read afresh at each question, so a change to either also applies
 * to tables already open.
 */
#include "dbf/ReadOnlyHold.h"

#include <QDir>
#include <QFileInfo>

#include "dbf/Errors.h"

namespace tav::dbf {

namespace {

// A count rather than a flag, so holds may overlap: with two alive, ending one leaves 1 and
// changes stay refused.
int holdsAlive = 0;
QStringList privateFolders;  // absolute, clean, each ending in '/'

QString folderKey(const QString& folder) {
  QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // The final slash stops a prefix at a folder boundary: "/tmp/a/" does not match "/tmp/ab/X.DBF".
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return f;
}

}  // namespace

ReadOnlyHold::ReadOnlyHold() { ++holdsAlive; }
ReadOnlyHold::~ReadOnlyHold() { --holdsAlive; }

void ReadOnlyHold::setPrivateFolders(const QStringList& folders) {
  privateFolders.clear();
  for (const QString& f : folders)
    if (!f.isEmpty()) privateFolders << folderKey(f);
}

bool ReadOnlyHold::holds(const QString& path) {
  if (holdsAlive == 0) return false;
  // Made absolute and clean as the folder keys are, since the prefixes are compared as text.
  const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // Folders are told apart without regard to case, as the installation root finds them.
  for (const QString& folder : privateFolders)
    if (file.startsWith(folder, Qt::CaseInsensitive)) return false;
  return true;
}

void ReadOnlyHold::check(const QString& path, const QString& table) {
  if (holds(path))
    throw DbfError(ErrorKind::ReadOnly,
                   QStringLiteral("Sólo tiene permiso de consulta: la tabla «%1» no se puede "
                                  "modificar")
                       .arg(table),
                   table);
}

}  // namespace tav::dbf
