// The main window's page: the picture pixel for pixel, the probes of the reading drawn over it.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "LectorTestSupport.h"
#include "reader/TConfScanForm.h"
#include "reader/TDM.h"
#include "reader/TMainForm.h"
#include "reader/VistaPagina.h"

using namespace tav::reader;

namespace {

// A page of white paper with a black square, as a scanner at 200 dpi leaves it (A4: 1654×2339).
QImage paginaEscaneada() {
  QImage img(1654, 2339, QImage::Format_Mono);
  img.fill(1);  // white in the default mono table
  QPainter p(&img);
  p.fillRect(QRect(100, 120, 40, 40), Qt::black);
  return img;
}

class VistaPaginaTest : public ::testing::Test, public lectortest::InstalacionLumio {};

}  // namespace

TEST_F(VistaPaginaTest, LosRectangulosSeDibujanEnRojoSobreLosPixelesSondeados) {
  VistaPagina vista;
  const QRect sonda(10, 20, 5, 4);
  vista.MostrarPagina(paginaEscaneada(), {sonda});
  vista.AnadirRectangulos({QRect(100, 120, 40, 40)});
  EXPECT_EQ(vista.size(), QSize(1654, 2339));  // pixel for pixel: the scroll area scrolls
  EXPECT_EQ(vista.Rectangulos().size(), 2);
  const QImage d = vista.Dibujo();
  const QRgb rojo = qRgb(255, 0, 0);
  // The outline covers the probe's own border pixels, no more.
  for (const QPoint& borde : {sonda.topLeft(), sonda.bottomRight(), QPoint(12, 20), QPoint(10, 22)})
    EXPECT_EQ(d.pixel(borde), rojo) << borde.x() << "," << borde.y();
  for (const QPoint& fuera : {QPoint(9, 20), QPoint(15, 20), QPoint(10, 24), QPoint(12, 22)})
    EXPECT_EQ(d.pixel(fuera), qRgb(255, 255, 255)) << fuera.x() << "," << fuera.y();
  EXPECT_EQ(d.pixel(120, 140), qRgb(0, 0, 0));  // the page under the rectangles
}

// The window as it stays after a stopped reading, and the scanner dialog, photographed.
TEST_F(VistaPaginaTest, VentanaPrincipalConUnaPaginaYDialogoDelScanner) {
  tav::data::Databases bases;
  TDM dm(&bases);
  TMainForm principal(p.Raiz, bases, dm, {});
  ASSERT_TRUE(principal.FormCreate());
  principal.resize(900, 650);
  principal.show();
  principal.MostrarPagina(paginaEscaneada(), {QRect(96, 116, 48, 48), QRect(200, 116, 48, 48)});
  EXPECT_TRUE(principal.Image1->isVisible());
  EXPECT_EQ(principal.Pagina.size(), QSize(1654, 2339));
  EXPECT_EQ(principal.windowTitle(), QStringLiteral("Lumio"));
  EXPECT_GT(principal.ScrollBox1->verticalScrollBar()->maximum(), 0);
  QApplication::processEvents();
  uitest::saveScreenshot(&principal, QStringLiteral("lumio32p-principal"));

  TConfScanForm dialogo(principal.Ajustes, &principal);
  dialogo.show();
  QApplication::processEvents();
  uitest::saveScreenshot(&dialogo, QStringLiteral("lumio32p-configurar-scanner"));
}
