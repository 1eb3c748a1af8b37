#pragma once
// Qt's own windows in Spanish, whatever the language of the machine: the file, print, input and
// colour dialogs, the standard buttons of button boxes and the context menus of the edits, and the
// dates and numbers Qt's widgets write (a calendar's months, the dates of a file dialog's list).
//
// Qt ships their texts as translation catalogues (Debian's qt6-translations-l10n). Qt's own
// dialogs are used instead of the desktop's, which would follow the machine's language and which
// those catalogues do not reach.
#include <QLocale>

namespace tav::ui {

// Spanish as spoken in Spain: the language every window of the program writes in.
QLocale spanishLocale();

// Both programs call it as they start: makes Spanish the locale of every widget (the default
// locale), hooks the file dialogs (FileDialogs.h) and loads Qt's Spanish catalogue into the
// running application, once; later calls do nothing. False when the catalogue is not installed:
// the texts of Qt's dialogs then stay in English (their dates and numbers are Spanish still).
bool installSpanishTranslations();

}  // namespace tav::ui
