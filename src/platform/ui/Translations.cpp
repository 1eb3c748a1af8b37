#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/FileDialogs.h"

namespace tav::ui {

namespace {
const char* const kObjectName = "tav_ui_SpanishTranslations";
}  // namespace

QLocale spanishLocale() { return QLocale(QLocale::Spanish, QLocale::Spain); }

bool installSpanishTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (app->findChild<QTranslator*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
    return true;
  // Widgets write dates and numbers in the default locale, which is the machine's unless set.
  QLocale::setDefault(spanishLocale());
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  // The catalogue leaves the kinds of the file dialog's entries in English.
  installFileDialogs();
  auto* translator = new QTranslator(app);
  // qtbase holds the dialogs, the button boxes and the edits' menus.
  if (!translator->load(spanishLocale(), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  translator->setObjectName(QLatin1String(kObjectName));
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace tav::ui
