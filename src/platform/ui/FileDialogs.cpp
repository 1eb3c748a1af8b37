#include "ui/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QRegularExpression>
#include <QStandardPaths>
#include <exception>

#include "core/IniFile.h"
#include "ui/Translations.h"

namespace tav::ui {

namespace {

const char* const kObjectName = "tav_ui_FileDialogs";
const char* const kPrepared = "tavFileDialogPrepared";
const QString kSeccion = QStringLiteral("CarpetasDialogos");

class SpanishIconProvider : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override { return fileKind(info); }
};

// Qt's file model writes the dates of its "Fecha de modificación" column in the machine's language
// ("16 Dec 2026"), whatever the program's locale: the dialog shows them in Spanish instead.
class SpanishDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kDateColumn)
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
        return spanishLocale().toString(files->lastModified(mapToSource(index)),
                                        QStringLiteral("dd/MM/yyyy H:mm"));
    return QIdentityProxyModel::data(index, role);
  }

 private:
  static constexpr int kDateColumn = 3;  // name, size, kind, date
};

// Hangs on the application: sees every file dialog as it is shown.
class FileDialogHook : public QObject {
 public:
  explicit FileDialogHook(QObject* app) : QObject(app) {
    setObjectName(QLatin1String(kObjectName));
    app->installEventFilter(this);
  }

  QString memory;
  SpanishIconProvider provider;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) prepare(*dialog);
    return false;
  }

 private:
  void prepare(QFileDialog& dialog) {
    if (dialog.property(kPrepared).toBool()) return;
    dialog.setProperty(kPrepared, true);
    dialog.setProxyModel(new SpanishDates(&dialog));
    const QString kind = fileDialogKind(dialog);
    // Qt's own functions start in the working folder, or in the last folder of any kind.
    if (!dialog.property(kFolderGiven).toBool()) dialog.setDirectory(startFolder(kind));
    dialog.setIconProvider(&provider);
    // The entries already read got their kind from Qt's provider: the model names them again.
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
      QEvent again(QEvent::LanguageChange);
      QCoreApplication::sendEvent(model, &again);
    }
    const bool folders = dialog.fileMode() == QFileDialog::Directory;
    connect(&dialog, &QFileDialog::filesSelected, this, [this, kind, folders](const QStringList& f) {
      if (f.isEmpty() || memory.isEmpty()) return;
      const QFileInfo chosen(f.first());
      // Remembering is a convenience: a workstation folder that cannot be written loses nothing.
      try {
        core::IniFile(memory).writeString(kSeccion, kind,
                                          folders ? chosen.absoluteFilePath() : chosen.absolutePath());
      } catch (const std::exception&) {
      }
    });
  }
};

FileDialogHook* hook() {
  QCoreApplication* app = QCoreApplication::instance();
  return app ? app->findChild<FileDialogHook*>(QLatin1String(kObjectName),
                                               Qt::FindDirectChildrenOnly)
             : nullptr;
}

}  // namespace

void installFileDialogs() {
  if (QCoreApplication* app = QCoreApplication::instance(); app && !hook())
    new FileDialogHook(app);
}

void setFileDialogMemory(const QString& iniFile) {
  installFileDialogs();
  if (FileDialogHook* h = hook()) h->memory = iniFile;
}

QString fileKind(const QFileInfo& info) {
  if (info.isRoot()) return QStringLiteral("Unidad");
  if (info.isDir()) return QStringLiteral("Carpeta");
  const QString extension = info.suffix();
  return extension.isEmpty() ? QStringLiteral("Archivo")
                             : QStringLiteral("Archivo %1").arg(extension.toUpper());
}

QString fileDialogKind(const QFileDialog& dialog) {
  static const QRegularExpression extension(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  QStringList extensions;
  for (auto it = extension.globalMatch(dialog.selectedNameFilter()); it.hasNext();)
    extensions << it.next().captured(1).toLower();
  extensions.removeDuplicates();
  return extensions.isEmpty() ? QStringLiteral("todos") : extensions.join(QLatin1Char('_'));
}

QString startFolder(const QString& kind) {
  if (const FileDialogHook* h = hook(); h && !h->memory.isEmpty()) {
    const QString last = core::IniFile(h->memory).readString(kSeccion, kind, QString());
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace tav::ui
