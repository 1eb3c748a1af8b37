#include "data/Databases.h"

#include <QDir>

namespace tav::data {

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

QString Databases::folderFor(const QString& databaseOrFolder) const {
  const QString key = databaseOrFolder.trimmed().toUpper();
  auto it = entries_.constFind(key);
  const QString folder = it != entries_.constEnd() ? it->folder : databaseOrFolder.trimmed();
  const QString host = mapper_ ? mapper_(folder) : folder;
  if (it != entries_.constEnd())
    if (const auto check = checks_.constFind(key); check != checks_.constEnd() && *check)
      (*check)(host);
  return host;
}

QString Databases::tablePath(const QString& databaseOrFolder, const QString& table) const {
  const QString folder = folderFor(databaseOrFolder);
  if (folder.isEmpty()) return table;
  return QDir(folder).filePath(table.trimmed());
}

}  // namespace tav::data
