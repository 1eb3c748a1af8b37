// Qt's own dialogs speak Spanish once the program has installed Qt's Spanish catalogue: the file
// dialog that "Exportar a PDF" opens, with the button texts a secretary reads.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTreeView>
#include <utime.h>

#include "UiTestSupport.h"
#include "core/IniFile.h"
#include "ui/FileDialogs.h"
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

// The file dialog names its entries' kinds in Spanish and starts in the folder last used for its
// kind of file, or in the documents folder, never in the program's working folder; the folder of
// the file chosen is remembered for the next dialog of that kind.
TEST(Translations, TheFileDialogShowsSpanishKindsAndStartsInASensibleFolder) {
  uitest::ensureApplication();
  ASSERT_TRUE(tav::ui::installSpanishTranslations());
  QTemporaryDir tmp;
  const QString trabajo = tmp.filePath("programa"), informes = tmp.filePath("informes"),
                otra = tmp.filePath("otra");
  for (const QString& d : {trabajo, informes + "/fotos", otra}) QDir().mkpath(d);
  for (const QString& f : {informes + "/notas.pdf", informes + "/LEEME"}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString antes = QDir::currentPath();
  QDir::setCurrent(trabajo);
  const QString memoria = tmp.filePath("DIALOGOS.INI");
  tav::ui::setFileDialogMemory(memoria);
  tav::core::IniFile(memoria).writeString("CarpetasDialogos", "pdf", informes);

  auto abre = [](const QString& filtro) {
    auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Exportar a PDF"));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setNameFilter(filtro);
    d->show();
    return d;
  };
  {
    auto d = abre("Documentos PDF (*.pdf)");
    EXPECT_EQ(d->directory().absolutePath(), informes);
    d->setNameFilter("Todos (*)");  // every entry listed, whatever its kind
    auto* modelo = d->findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    const struct {
      QString entrada, tipo;
    } tipos[] = {{"fotos", "Carpeta"}, {"notas.pdf", "Archivo PDF"}, {"LEEME", "Archivo"}};
    for (const auto& t : tipos) {
      const QString ruta = informes + "/" + t.entrada;
      EXPECT_TRUE(uitest::waitFor([&] { return modelo->type(modelo->index(ruta)) == t.tipo; }))
          << t.entrada.toStdString() << ": " << modelo->type(modelo->index(ruta)).toStdString();
    }
    uitest::saveScreenshot(d.get(), "dialogo-tipos-en-espanol");
    d->selectFile(otra + "/resumen.pdf");
    static_cast<QDialog*>(d.get())->accept();  // as the "Guardar" button does
  }
  EXPECT_EQ(tav::core::IniFile(memoria).readString("CarpetasDialogos", "pdf"), otra);
  {
    auto d = abre("Documentos PDF (*.pdf)");
    EXPECT_EQ(d->directory().absolutePath(), otra);
    d->reject();
  }
  {
    // A kind never used: the documents folder (or the home folder), not the working folder.
    auto d = abre("Imágenes (*.bmp *.BMP)");
    EXPECT_EQ(tav::ui::fileDialogKind(*d), "bmp");
    EXPECT_NE(d->directory().absolutePath(), trabajo);
    EXPECT_EQ(d->directory().absolutePath(), tav::ui::startFolder("bmp"));
    d->reject();
  }
  tav::ui::setFileDialogMemory({});
  QDir::setCurrent(antes);
}

// Whatever the machine's language (the tests run under LC_ALL=C), the folder dialog writes its
// dates and buttons in Spanish, and so do Qt's widgets (a calendar's months).
TEST(Translations, TheFolderDialogWritesSpanishDates) {
  uitest::ensureApplication();
  ASSERT_TRUE(tav::ui::installSpanishTranslations());
  QTemporaryDir tmp;
  const QString carpeta = tmp.filePath("actas");
  ASSERT_TRUE(QDir().mkpath(carpeta));
  const QDateTime cuando(QDate(2026, 3, 5), QTime(10, 7));
  const utimbuf tiempos{cuando.toSecsSinceEpoch(), cuando.toSecsSinceEpoch()};
  ASSERT_EQ(utime(QFile::encodeName(carpeta).constData(), &tiempos), 0);

  QFileDialog dialog(nullptr, QStringLiteral("Carpeta de las copias"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setProperty(tav::ui::kFolderGiven, true);
  dialog.setDirectory(tmp.path());
  dialog.show();
  auto* vista = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(vista, nullptr);
  auto* modelo = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(modelo, nullptr);
  const auto fecha = [&] {
    QModelIndex i = modelo->index(carpeta, 3);
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(vista->model()))
      i = proxy->mapFromSource(i);
    return vista->model()->data(i, Qt::DisplayRole).toString();
  };
  EXPECT_TRUE(uitest::waitFor([&] { return !fecha().isEmpty(); }));
  EXPECT_EQ(fecha(), "05/03/2026 10:07");
  EXPECT_EQ(vista->model()->headerData(3, Qt::Horizontal).toString(), "Última modificación");
  QStringList textos;
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) textos << plain(b->text());
  EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(" | ").toStdString();
  EXPECT_TRUE(textos.contains(QStringLiteral("Seleccionar"))) << textos.join(" | ").toStdString();
  uitest::saveScreenshot(&dialog, "dialogo-carpeta-fechas");
  dialog.reject();

  QCalendarWidget calendario;
  EXPECT_EQ(calendario.locale().monthName(3), "marzo");
}

}  // namespace
