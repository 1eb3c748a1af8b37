// "Exportar a PDF" in the preview: the user is told the file written, by its full path, and the
// file is there; a file that cannot be written is said too, and nothing is claimed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "UiTestSupport.h"
#include "report/PreviewWindow.h"

using namespace tav::report;

namespace {

Document paginas(int cuantas) {
  Document doc;
  doc.pages.resize(size_t(cuantas));
  return doc;
}

struct Aviso {
  QString titulo, texto, boton;
  QMessageBox::Icon icono = QMessageBox::NoIcon;
};

// The box `accion` opens, as the user reads it; photographed as `foto` and closed with its
// default button.
Aviso avisoDe(const std::function<void()>& accion, const QString& foto) {
  Aviso aviso;
  QTimer espera;
  QObject::connect(&espera, &QTimer::timeout, [&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caja || !caja->isVisible()) return;
    espera.stop();
    aviso = {caja->windowTitle(), caja->text(),
             caja->defaultButton() ? caja->defaultButton()->text() : QString(), caja->icon()};
    uitest::saveScreenshot(caja, foto);
    caja->accept();
  });
  espera.start(10);
  accion();
  return aviso;
}

TEST(PreviewExport, TheUserIsToldTheFullPathOfThePdfWritten) {
  QTemporaryDir carpeta;
  ASSERT_TRUE(carpeta.isValid());
  struct Caso {
    int paginas;
    QString elegido, escrito;  // what the file dialog gave, relative to the folder
    QString cuantas;
  };
  const Caso casos[] = {
      {1, "listado", "listado.pdf", "1 página"},  // the ending is added, and the message says so
      {3, "Faltas 2º ESO.PDF", "Faltas 2º ESO.PDF", "3 páginas"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.elegido.toStdString());
    PreviewWindow vista(paginas(c.paginas), QStringLiteral("Listado de faltas"));
    const QString esperado = QDir(carpeta.path()).absoluteFilePath(c.escrito);
    QString escrito;
    const Aviso aviso = avisoDe(
        [&] { escrito = vista.exportTo(QDir(carpeta.path()).filePath(c.elegido)); },
        "PreviewWindow-exportar-pdf");
    EXPECT_EQ(escrito, esperado);
    EXPECT_TRUE(QFileInfo(esperado).isFile());
    EXPECT_GT(QFileInfo(esperado).size(), 0);
    EXPECT_EQ(aviso.titulo, "Exportar a PDF");
    EXPECT_EQ(aviso.icono, QMessageBox::Information);
    EXPECT_EQ(aviso.boton, "Aceptar");
    EXPECT_EQ(aviso.texto, "Se ha guardado el documento en PDF (" + c.cuantas + ") en:\n" +
                               QDir::toNativeSeparators(esperado));
  }

  // A folder that is not there: the user reads why, and no file is claimed.
  PreviewWindow vista(paginas(1), QStringLiteral("Listado de faltas"));
  QString escrito = QStringLiteral("?");
  const Aviso aviso = avisoDe(
      [&] { escrito = vista.exportTo(QDir(carpeta.path()).filePath("no-existe/listado.pdf")); },
      "PreviewWindow-exportar-pdf-error");
  EXPECT_TRUE(escrito.isEmpty());
  EXPECT_EQ(aviso.icono, QMessageBox::Warning);
  EXPECT_FALSE(aviso.texto.isEmpty());
  EXPECT_FALSE(aviso.texto.startsWith("Se ha guardado"));
}

}  // namespace
