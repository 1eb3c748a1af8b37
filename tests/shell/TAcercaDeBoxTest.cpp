// The about box.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "UiTestSupport.h"
#include "shell/TAcercaDeBox.h"

using namespace tav::shell;

namespace {

TEST(TAcercaDeBox, LooksAsDescribed) {
  uitest::ensureApplication();
  // The box is read after it closes, for result(), so the test keeps it on the heap and deletes it
  // itself at the end.
  auto* caja = new TAcercaDeBox;
  EXPECT_EQ(caja->windowTitle(), "Créditos");
  EXPECT_TRUE(caja->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(caja->Version->text(), "Version 6.18");
  EXPECT_EQ(caja->Producto->text(), "Gestión de Centros");
  EXPECT_EQ(caja->BotonOK->text(), "Aceptar");
  ASSERT_FALSE(caja->Imagen->pixmap().isNull());
  // The box is already centred before it is shown; the order of picture and text below is checked
  // after show(), once the layout has placed them.
  EXPECT_EQ(caja->geometry().center(),
            QGuiApplication::primaryScreen()->availableGeometry().center());
  caja->show();
  EXPECT_LT(caja->Imagen->geometry().bottom(),
            caja->Producto->geometry().top());  // the picture on top
  uitest::saveScreenshot(caja, "TAcercaDeBox");
  caja->BotonOK->click();
  EXPECT_EQ(caja->result(), QDialog::Accepted);
  delete caja;
}

}  // namespace
