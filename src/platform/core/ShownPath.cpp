/*
 * Maps a host path below the install root back to a drive or UNC name, judged by the first folder
 * under the root.
 */
#include "core/ShownPath.h"

#include <QDir>
#include <QStringList>

namespace tav::core {

QString shownPath(const InstallRoot& root, const QString& hostPath) {
  const QString top = root.root();
  const QString clean = QDir::cleanPath(QDir(top).absoluteFilePath(hostPath));
  // The added slash keeps a sibling such as "<root>2" from passing as inside the root.
  if (!clean.startsWith(top + u'/')) return QDir::toNativeSeparators(clean);
  const QStringList parts = clean.mid(top.size() + 1).split(u'/', Qt::SkipEmptyParts);
  const QString rest = parts.mid(1).join(u'\\');
  const QString first = parts.value(0);
  if (first.size() == 1 && first[0].isLetter() && first[0].unicode() < 128)
    return first.toUpper() + QStringLiteral(":\\") + rest;
  if (first.compare(QLatin1String("unc"), Qt::CaseInsensitive) == 0 && parts.size() > 1)
    return QStringLiteral("\\\\") + rest;
  return QDir::toNativeSeparators(clean);
}

}  // namespace tav::core
