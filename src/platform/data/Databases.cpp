/*
 * Resolves a database name, or a plain folder path, to the host folder and table path behind it.
 * Names are trimmed and upper-cased before each look-up, so entries, checks and outer names share
 * one form of key. locate builds on folderFor, which runs the folder's check, and folderFor builds
 * on hostFolder, which only looks up and maps.
 */
#include "data/Databases.h"

#include <QDir>
#include <QFileInfo>

namespace tav::data {

namespace {

QString absoluteClean(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Whether `path` is `folder` or lies below it.
bool within(const QString& path, const QString& folder) {
  // Both paths are compared as cleaned text; links are not resolved. The added slash keeps
  // /d/C2026 from counting as inside /d/C20, and the root, which already ends in one, gets no
  // second.
  const QString p = absoluteClean(path), f = absoluteClean(folder);
  return p == f || p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}

}  // namespace

void Databases::setPath(const QString& name, const QString& folder) {
  const QString key = name.trimmed().toUpper();
  auto it = entries_.find(key);
  if (it == entries_.end())
    entries_.insert(key, Entry{name.trimmed(), folder});
  else
    it->folder = folder;
}

void Databases::setCheck(const QString& name, FolderCheck check) {
  checks_.insert(name.trimmed().toUpper(), std::move(check));
}

void Databases::setBaseOf(const QString& name, const QString& outer) {
  outers_.insert(name.trimmed().toUpper(), outer.trimmed().toUpper());
}

// The check and the outer name stay under the same key and apply again if the name is later given
// a folder.
void Databases::remove(const QString& name) { entries_.remove(name.trimmed().toUpper()); }

bool Databases::contains(const QString& name) const {
  return entries_.contains(name.trimmed().toUpper());
}

QString Databases::path(const QString& name) const {
  auto it = entries_.constFind(name.trimmed().toUpper());
  return it == entries_.constEnd() ? QString() : it->folder;
}

QStringList Databases::names() const {
  QStringList out;
  for (const Entry& e : entries_) out << e.name;
  out.sort(Qt::CaseInsensitive);
  return out;
}

QString Databases::hostFolder(const QString& databaseOrFolder) const {
  auto it = entries_.constFind(databaseOrFolder.trimmed().toUpper());
  const QString folder = it != entries_.constEnd() ? it->folder : databaseOrFolder.trimmed();
  return mapper_ ? mapper_(folder) : folder;
}

QString Databases::folderFor(const QString& databaseOrFolder) const {
  const QString key = databaseOrFolder.trimmed().toUpper();
  const QString host = hostFolder(databaseOrFolder);
  // Text that names no entry is a plain folder and has no check to run. An empty function is
  // skipped too, since calling one throws std::bad_function_call.
  if (entries_.contains(key))
    if (const auto check = checks_.constFind(key); check != checks_.constEnd() && *check)
      (*check)(host);
  return host;
}

QString Databases::tablePath(const QString& databaseOrFolder, const QString& table) const {
  return locate(databaseOrFolder, table).path;
}

Databases::TableLocation Databases::locate(const QString& databaseOrFolder,
                                           const QString& table) const {
  const QString folder = folderFor(databaseOrFolder);
  if (folder.isEmpty()) return {table, {}};
  TableLocation where{QDir(folder).filePath(table.trimmed()), folder};
  const QString key = databaseOrFolder.trimmed().toUpper();
  if (const auto outer = outers_.constFind(key);
      outer != outers_.constEnd() && entries_.contains(key) && entries_.contains(*outer)) {
    // Taken from hostFolder, so the outer database's own check does not run here. With this folder
    // at /d/C2026/FOTOS and the outer one at /d/C2026, base becomes /d/C2026.
    const QString outerFolder = hostFolder(*outer);
    if (!outerFolder.isEmpty() && within(folder, outerFolder)) where.base = outerFolder;
  }
  // filePath returns an absolute table name unchanged, and a name with ".." can climb out of the
  // folder; base is then left empty.
  if (!within(QFileInfo(where.path).path(), where.base)) where.base.clear();
  return where;
}

}  // namespace tav::data
