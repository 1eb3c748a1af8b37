// The monthly absence report of the teaching staff on the demonstration school, as the menu runs
// it: the form closes after "&Elaborar", the listings window opens over it and "Vista &Previa"
// must leave a preview on the screen, or a message; never nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QScreen>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <memory>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "common/ServiciosQt.h"
#include "common/TListadosForm.h"
#include "report/PreviewWindow.h"
#include "staff/TParteMensualFaltasForm.h"
#include "ui/Forms.h"

namespace {

using tav::staff::TParteMensualFaltasForm;

class ParteMensualDemo : public tavtest::EscuelaDemoTest {
 protected:
  void SetUp() override {
    principal = contexto();
    principal->PonerServicios(std::make_unique<tav::common::ServiciosQt>(*principal));
    ventana.resize(1000, 700);
    ventana.show();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("tav::report::PreviewWindow")) delete w;
  }

  // The form opened as the menu opens it, November of the demo's year chosen, the sheet
  // chosen, "&Elaborar" pressed and, in the listings window, Boton pressed.
  void elabora(bool resumen, const char* boton) {
    auto* f = new TParteMensualFaltasForm(*principal, &ventana);
    f->Hoy = [] { return QDate(tav::demo::kAno, 11, 20); };
    // Whatever comes up modal is answered in turn: the form, then the listings window. Each look
    // is a new single-shot timer, as a timer does not fire again while its own slot runs the
    // nested loop of the window it opened.
    struct Estado {
      bool elaborado = false, terminado = false;
      std::function<void()> mira;
    };
    auto e = std::make_shared<Estado>();
    std::weak_ptr<Estado> debil = e;
    e->mira = [debil, resumen, boton] {
      const auto estado = debil.lock();
      if (!estado || estado->terminado) return;
      QTimer::singleShot(20, qApp, estado->mira);
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* form = qobject_cast<TParteMensualFaltasForm*>(modal); form && !estado->elaborado) {
        estado->elaborado = true;
        (resumen ? form->HojaResumenBoton : form->HojasDetalle)->setChecked(true);
        form->BitBtn1->click();
      } else if (auto* listados = qobject_cast<tav::common::TListadosForm*>(modal)) {
        listados->findChild<QPushButton*>(QLatin1String(boton))->click();
      }
    };
    QTimer::singleShot(0, qApp, e->mira);
    tav::ui::execAndDelete(f);
    e->terminado = true;
    QApplication::processEvents();
  }

  tav::report::PreviewWindow* vistaPrevia() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<tav::report::PreviewWindow*>(w); v && v->isVisible()) return v;
    return nullptr;
  }

  std::unique_ptr<tav::common::ContextoPrincipal> principal;
  QWidget ventana;
};

TEST_F(ParteMensualDemo, ThePreviewOfBothSheetsOutlivesTheFormThatAskedForIt) {
  for (bool resumen : {false, true}) {
    SCOPED_TRACE(resumen ? "resumen" : "detalle");
    elabora(resumen, "BotonVistaPrevia");
    EXPECT_TRUE(sink.messages.isEmpty())
        << (sink.messages.isEmpty() ? "" : sink.messages.first().text.toStdString());
    tav::report::PreviewWindow* v = vistaPrevia();
    ASSERT_TRUE(v);
    EXPECT_GE(v->pages().pageCount(), 1);
    if (!resumen) {
      uitest::saveScreenshot(v, QStringLiteral("ParteMensualFaltasNoviembre"));
      // Under a real display (a virtual X server with a window manager) the whole screen too,
      // once the windows have settled.
      QDeadlineTimer asentado(700);
      while (!asentado.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
      if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            tavtest::binaryDir() + "/screenshots/ParteMensualFaltasNoviembre-pantalla.png");
    }
    delete v;
  }
}

}  // namespace
