#pragma once
// What every file dialog of the program gets, whoever opens it (a form, the preview, Qt's own
// static functions): the kinds of its entries in Spanish ("Carpeta", "Archivo PDF"), where Qt
// would show its English ones, and a sensible folder to start in: the folder last used for its
// kind of file (the extensions of its name filter) on this workstation, else the user's
// documents folder, never the program's working folder. A caller that means a folder of its own
// sets the property kFolderGiven on the dialog. The folder of each file chosen is remembered for
// its kind.
//
// installFileDialogs() hooks this onto the running application once (installSpanishTranslations
// does it); the remembered folders are kept in the INI file given to setFileDialogMemory (none:
// nothing is remembered).
#include <QString>

class QFileDialog;
class QFileInfo;

namespace tav::ui {

// A dialog with this property true keeps the folder its caller gave it.
inline constexpr const char* kFolderGiven = "tavCarpetaDada";

void installFileDialogs();

// The INI file that keeps the folders last used, one per kind of file (the workstation's own).
void setFileDialogMemory(const QString& iniFile);

// What a dialog's "Tipo" column says of an entry.
QString fileKind(const QFileInfo& info);

// The kind of file a dialog is for: the extensions of its selected name filter, lower case,
// joined by "_" ("pdf", "bmp_jpg"); "todos" for a filter that takes every file.
QString fileDialogKind(const QFileDialog& dialog);

// The folder a dialog of that kind starts in when its caller gave none.
QString startFolder(const QString& kind);

}  // namespace tav::ui
