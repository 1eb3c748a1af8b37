#pragma once
// Named databases: the folders the program opens its tables from, by name. The application
// context owns one Databases object and hands it to every dataset; a change of school year
// re-points TavDatos and TavFotos, and tables opened afterwards read the new folders (open
// datasets keep the table they have until they are closed and opened again).
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace tav::data {

inline const QString kTavDatos = QStringLiteral("TavDatos");        // the school year's data folder
inline const QString kTavTerminal = QStringLiteral("TavTerminal");  // the workstation folder
inline const QString kTavServidor = QStringLiteral("TavServidor");  // the program folder
inline const QString kTavFotos = QStringLiteral("TavFotos");        // the photographs folder
inline const QString kTavRegistro = QStringLiteral("TavRegistro");  // the document register folder

class Databases {
 public:
  // Maps a folder written in stored data ("C:\TAV\C2026") to a host folder; the application
  // plugs the installation root's mapping in. Without one, folders are used as given.
  using FolderMapper = std::function<QString(const QString&)>;

  Databases() = default;
  explicit Databases(FolderMapper mapper) : mapper_(std::move(mapper)) {}

  // Points (or re-points) a named database at a folder. Names are matched without regard to case.
  void setPath(const QString& name, const QString& folder);
  // A check of the folder of a named database, run every time that folder is asked for
  // (folderFor, tablePath: before any table there is opened) with the host folder: it throws (a
  // core::UserError saying why) when the folder is not to be used now, so that nothing is opened
  // through what stands at its name. It stays when the name is pointed elsewhere.
  using FolderCheck = std::function<void(const QString& folder)>;
  void setCheck(const QString& name, FolderCheck check);
  // Says that the folder of database `name` lies in the folder of `outer` (the photographs' in
  // the year's data folder): its tables are then opened below that folder, as it is pointed when
  // they are opened (see locate). It stays when either name is pointed elsewhere.
  void setBaseOf(const QString& name, const QString& outer);
  void remove(const QString& name);
  bool contains(const QString& name) const;
  // The folder of a named database; empty when the name is unknown.
  QString path(const QString& name) const;
  QStringList names() const;

  // The host folder meant by `databaseOrFolder`: the folder of a named database, or else the
  // text taken as a folder path (passed through the mapper).
  QString folderFor(const QString& databaseOrFolder) const;
  // The path of table `table` (no extension needed) in that folder.
  QString tablePath(const QString& databaseOrFolder, const QString& table) const;

  // Where a table lies (`path`, as tablePath), and the folder below which no name on the way to
  // it is followed when it is opened (dbf::OpenOptions::base): the folder of the database said
  // to hold this one's (setBaseOf) when this one's lies in it, else the folder itself. Empty (the
  // path taken as it is) when the table does not lie in that folder.
  struct TableLocation {
    QString path, base;
  };
  TableLocation locate(const QString& databaseOrFolder, const QString& table) const;

 private:
  QString hostFolder(const QString& databaseOrFolder) const;
  struct Entry {
    QString name;  // as first given
    QString folder;
  };
  QHash<QString, Entry> entries_;       // keyed by the upper-cased name
  QHash<QString, FolderCheck> checks_;  // likewise
  QHash<QString, QString> outers_;      // likewise: the database whose folder holds it
  FolderMapper mapper_;
};

}  // namespace tav::data
