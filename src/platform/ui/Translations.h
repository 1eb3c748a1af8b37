#pragma once
// Qt's own windows in Spanish, whatever the language of the machine: the file, print, input and
// colour dialogs, the standard buttons of button boxes and the context menus of the edits.
//
// Qt ships their texts as translation catalogues (Debian's qt6-translations-l10n). Qt's own
// dialogs are used instead of the desktop's, which would follow the machine's language and which
// those catalogues do not reach.
namespace tav::ui {

// Loads Qt's Spanish catalogue into the running application, once; later calls do nothing.
// False when the catalogue is not installed: Qt's dialogs then stay in English.
bool installSpanishTranslations();

}  // namespace tav::ui
