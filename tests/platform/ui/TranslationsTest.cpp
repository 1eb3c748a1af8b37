// Qt's own dialogs speak Spanish once the program has installed Qt's Spanish catalogue: the file
// dialog that "Exportar a PDF" opens, with the button texts a secretary reads.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "UiTestSupport.h"
#include "ui/Translations.h"

namespace {

QString plain(QString text) { return text.remove(QLatin1Char('&')).remove(QStringLiteral("...")); }

TEST(Translations, TheFileDialogSpeaksSpanish) {
  uitest::ensureApplication();
  ASSERT_TRUE(tav::ui::installSpanishTranslations())
      << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
  QFileDialog dialog(nullptr, QStringLiteral("Exportar a PDF"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("Documentos PDF (*.pdf)"));
  dialog.show();
  QStringList texts;
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) texts << plain(b->text());
  EXPECT_TRUE(texts.contains(QStringLiteral("Guardar"))) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Cancelar"))) << texts.join(" | ").toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("Save")) || texts.contains(QStringLiteral("Cancel")));
  uitest::saveScreenshot(&dialog, QStringLiteral("dialogo-exportar-pdf"));
  dialog.close();
}

}  // namespace
