#include "core/Paths.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <atomic>
#include <ctime>

#include "core/FolderListings.h"
#include "core/UserError.h"

namespace tav::core {
namespace {

bool isPlainName(const QString& name) { return !name.isEmpty() && name != u"." && name != u".."; }

// The names of a folder, listed once and looked up without regard to case. A folder is listed
// again only when its status-change time has moved, which every entry made, removed or renamed
// in it does (by this program or another), and which, unlike the modification time, nobody can
// set back. The file system stamps that time from a coarse clock, so a listing taken in the
// same few milliseconds as the last change is not kept: an entry made a moment later would not
// move the stamp.
class FolderListings {
 public:
  // The entry of `folder` equal to `name` ignoring case (the first in name order, so the choice
  // is stable), or a null string.
  QString find(const QString& folder, const QString& name) {
    const QString key = name.toCaseFolded();
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return {};
    const qint64 stamp = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    {
      QMutexLocker lock(&mutex_);
      const auto it = listings_.constFind(folder);
      if (it != listings_.constEnd() && it->stamp == stamp) return it->names.value(key);
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Listing listing{stamp, {}};
    ++taken_;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
      const QString folded = entry.toCaseFolded();
      if (!listing.names.contains(folded)) listing.names.insert(folded, entry);
    }
    const QString found = listing.names.value(key);
    constexpr qint64 kClockStep = 50'000'000;  // ns: well above any kernel's timestamp step
    if (qint64(now.tv_sec) * 1000000000 + now.tv_nsec - stamp > kClockStep) {
      QMutexLocker lock(&mutex_);
      if (listings_.size() >= kFolders) listings_.clear();  // a few folders are looked in
      listings_.insert(folder, std::move(listing));
    }
    return found;
  }
  // The listings taken so far.
  qint64 taken() const { return taken_; }

 private:
  static constexpr qsizetype kFolders = 64;
  struct Listing {
    qint64 stamp;                   // the folder's status-change time, in nanoseconds
    QHash<QString, QString> names;  // folded name -> the entry's name
  };
  QMutex mutex_;
  QHash<QString, Listing> listings_;
  std::atomic<qint64> taken_ = 0;
};

FolderListings& folderListings() {
  static FolderListings listings;
  return listings;
}

}  // namespace

qint64 folderListingsTaken() { return folderListings().taken(); }

namespace {

// The spelling on disk of `name` inside `folder`: the name itself when it exists as given,
// else the first entry (in name order, so the choice is stable) equal to it ignoring case;
// a null string when there is none.
QString matchInFolder(const QString& folder, const QString& name) {
  const QString given = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
  if (QFileInfo::exists(given)) return name;
  return folderListings().find(folder, name);
}

// Windows ignores blanks and dots at the end of a name: "DATOS. " is "DATOS".
QString windowsName(QString name) {
  if (name == u"." || name == u"..") return name;
  qsizetype n = name.size();
  while (n > 0 && (name[n - 1] == u' ' || name[n - 1] == u'.')) --n;
  name.truncate(n);
  return name;
}

QString trimEnd(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].isSpace()) --n;
  return s.left(n);
}

QString absoluteClean(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QString resolveNoCase(const QString& path) {
  const QStringList parts = path.split(u'/');
  QString out;
  bool searching = true;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QString name = parts[i];
    if (searching && isPlainName(name)) {
      const QString folder =
          i == 0 ? QStringLiteral(".") : (out.isEmpty() ? QStringLiteral("/") : out);
      const QString found = matchInFolder(folder, name);
      if (found.isNull()) {
        searching = false;  // nothing below a missing folder can exist
      } else {
        name = found;
      }
    }
    if (i > 0) out += u'/';
    out += name;
  }
  return out;
}

QString findFileNoCase(const QString& path) {
  if (path.isEmpty()) return {};
  const QString resolved = resolveNoCase(path);
  return QFileInfo::exists(resolved) ? resolved : QString();
}

InstallRoot::InstallRoot(const QString& root)
    : root_(absoluteClean(root)),
      allowOutside_(qEnvironmentVariableIntValue("TAV32_RUTAS_EXTERNAS") == 1) {}

bool InstallRoot::contains(const QString& hostPath) const {
  const QString clean = QDir::cleanPath(hostPath);
  return clean == root_ || clean.startsWith(root_ == u"/" ? root_ : root_ + u'/');
}

QString InstallRoot::rootFromArguments(const QStringList& arguments,
                                       const QProcessEnvironment& env) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == u"--root" && i + 1 < arguments.size() && !arguments[i + 1].isEmpty()) {
      return absoluteClean(arguments[i + 1]);
    }
    if (a.startsWith(u"--root=") && a.size() > 7) return absoluteClean(a.mid(7));
  }
  const QString fromEnv = env.value(QStringLiteral("TAV32_ROOT"));
  if (!fromEnv.isEmpty()) return absoluteClean(fromEnv);
  // The XDG rule: a relative XDG_DATA_HOME is invalid and is ignored.
  const QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
    return QDir::cleanPath(xdg + QStringLiteral("/tav32"));
  QString home = env.value(QStringLiteral("HOME"));
  if (home.isEmpty()) home = QDir::homePath();
  return absoluteClean(home + QStringLiteral("/.local/share/tav32"));
}

QString InstallRoot::programFolder() const { return root_ + QStringLiteral("/programa"); }

QString InstallRoot::hostPath(const QString& stored, Parents parents) const {
  QString host;
  // "//server/share" is a network path written with forward slashes, like "\\server\share".
  const bool unc = stored.startsWith(u"//") || stored.startsWith(u"\\\\");
  if (stored.startsWith(u'/') && !unc) {
    // A stored path is meant for the installation: one naming any other place of this host
    // (another user's files, a device) is refused unless the installation allows it.
    if (!allowOutside_ && !contains(stored))
      throw UserError(QStringLiteral("La ruta «%1» está fuera de la instalación (%2) y no se "
                                     "admite. Indíquela como una ruta de Windows (C:\\...).")
                          .arg(trimEnd(stored), root_));
    host = resolveNoCase(stored);
  } else {
    QString s = trimEnd(stored);
    if (s.isEmpty()) return {};  // an unset folder stays unset
    s.replace(u'\\', u'/');
    QString base;
    QString rest;
    if (s.size() >= 2 && s[1] == u':' && s[0].isLetter() && s[0].unicode() < 128) {
      base = root_ + u'/' + s[0].toLower();
      rest = s.mid(2);
    } else if (s.startsWith(u"//")) {
      base = root_ + QStringLiteral("/unc");
      rest = s.mid(2);
    } else if (s.startsWith(u'/')) {
      base = root_ + QStringLiteral("/c");
      rest = s;
    } else {
      base = programFolder();
      rest = s;
    }

    QStringList names;
    for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
      const QString name = windowsName(part);
      if (name.isEmpty() || name == u".") continue;
      if (name == u"..") {
        if (!names.isEmpty()) names.removeLast();  // never above the drive
        continue;
      }
      names << name;
    }

    // The drive folder is looked up like any other name, so "<root>/C" made by hand is found.
    QString folder = base.left(base.lastIndexOf(u'/'));
    names.prepend(base.mid(folder.size() + 1));
    host = folder;
    bool searching = true;
    for (const QString& name : names) {
      QString onDisk = name;
      if (searching) {
        const QString found = matchInFolder(host, name);
        if (found.isNull()) {
          searching = false;
        } else {
          onDisk = found;
        }
      }
      host += u'/' + onDisk;
    }
    if (rest.isEmpty() || rest.endsWith(u'/') || names.size() == 1) host += u'/';
  }

  if (parents == Parents::Create) {
    const qsizetype slash = host.lastIndexOf(u'/');
    if (slash > 0) QDir().mkpath(host.left(slash));
  }
  return host;
}

QString InstallRoot::storedPath(const QString& hostPath) const {
  const QString host = absoluteClean(hostPath);
  if (host == root_ || !contains(host)) return {};
  QStringList names =
      host.mid(root_ == u"/" ? 1 : root_.size() + 1).split(u'/', Qt::SkipEmptyParts);
  const QString first = names.takeFirst();
  if (first.size() == 1 && first[0].isLetter() && first[0].unicode() < 128)
    return first.toUpper() + QStringLiteral(":\\") + names.join(u'\\');
  if (first == u"unc" && names.size() >= 2) return QStringLiteral("\\\\") + names.join(u'\\');
  return {};
}

QString InstallRoot::shownPath(const QString& hostPath) const {
  const QString stored = storedPath(hostPath);
  return stored.isEmpty() ? QDir::toNativeSeparators(absoluteClean(hostPath)) : stored;
}

}  // namespace tav::core
