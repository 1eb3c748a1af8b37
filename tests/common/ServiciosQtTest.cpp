// The program's own side effects: the listings window on a template, an input box with Spanish
// buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/ServiciosQt.h"
#include "common/TListadosForm.h"
#include "core/IniFile.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

using namespace tav::common;

namespace {


// An installation whose program folder holds the shipped templates, with the school's name.
class Servicios : public tavtest::Instalacion {
 protected:
  // The templates are copied into the program folder before any test asks for one, and CENTRO gets
  // the single row that holds the school's name.
  void SetUp() override {
    copiarPlantillas();
    create("CENTRO");
    formtest::anadeFila(ctx.Bases, tav::data::kTavDatos, "CENTRO",
                        {{"NOMBRE", "IES Castillo de Peñafiel"}});
  }

  ContextoPrincipal& ctx = p;
};

TEST_F(Servicios, LanzarInformeOpensTheListingsWindowModallyOnTheProgramFoldersTemplate) {
  // Returns the listings window only while it is visible, else null. The cast on the null gives
  // both returns the same type, which the lambda's deduced return type needs.
  auto ventana = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* l = qobject_cast<TListadosForm*>(w); l && l->isVisible()) return l;
    return static_cast<TListadosForm*>(nullptr);
  };
  QString titulo, etiqueta;
  bool modal = false;
  QObject vivo;  // the timers end with the test
  // Queued before LanzarInforme blocks, so it runs inside the window's own modal loop. What it
  // sees is copied to locals because the window is already freed when the expectations run.
  QTimer::singleShot(0, &vivo, [&] {
    TListadosForm* w = ventana();
    if (!w) return;
    modal = QApplication::activeModalWidget() == w;
    titulo = w->windowTitle();
    etiqueta = w->LabelInforme->text();
    w->BotonSalir->click();
  });
  // Should the window not be found at once, the test fails instead of waiting for ever.
  QTimer::singleShot(5000, &vivo, [&] {
    if (TListadosForm* w = ventana()) w->reject();
  });
  ServiciosQt(ctx).LanzarInforme("PAISES.TLD");
  EXPECT_TRUE(modal);
  EXPECT_EQ(titulo, "Listados e Informes");
  EXPECT_EQ(etiqueta, "Informe: Países y Nacionalidades");
  // Both paths are cleaned so that a doubled or redundant separator does not count as a
  // difference.
  EXPECT_EQ(QDir::cleanPath(ctx.FicheroInforme), QDir::cleanPath(ctx.PathPrograma + "PAISES.TLD"));
  EXPECT_EQ(tav::core::IniFile(tav::common::RutaQRDesignIni(ctx))
                .readString("General", "ReportFileExtension"),
            ".inf");
  // Hidden windows count here too, unlike in ventana(): a window merely closed but not deleted
  // would fail.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<TListadosForm*>(w), nullptr);  // freed
}

// ---- calculated fields ----

TEST_F(Servicios, PreguntarTextoProposesAnAnswerWithSpanishButtonsAndTellsACancel) {
  // An empty optional stands for a cancel, which keeps it distinct from an accepted empty text.
  struct Caso {
    bool acepta;
    std::optional<QString> respuesta;
  };
  for (const Caso& c : {Caso{true, QStringLiteral("BAC")}, Caso{false, std::nullopt}}) {
    QString titulo, pregunta, propuesta, aceptar, cancelar;
    // Declared inside the loop so that the five-second timer of one case dies with it and cannot
    // reject the dialog of the next.
    QObject vivo;
    QTimer::singleShot(0, &vivo, [&] {
      auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      // With no input box on top the strings stay empty and the expectations below fail.
      if (!d) return;
      titulo = d->windowTitle();
      pregunta = d->labelText();
      propuesta = d->textValue();
      aceptar = d->okButtonText();
      cancelar = d->cancelButtonText();
      c.acepta ? d->accept() : d->reject();
    });
    // Accepts any modal QDialog, not just an input box, so an unexpected one cannot block the test
    // either.
    QTimer::singleShot(5000, &vivo, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    EXPECT_EQ(
        ServiciosQt(ctx).PreguntarTexto(nullptr, "Copiar Notas", "Indique el Nivel destino", "BAC"),
        c.respuesta);
    EXPECT_EQ(titulo, "Copiar Notas");
    EXPECT_EQ(pregunta, "Indique el Nivel destino");
    EXPECT_EQ(propuesta, "BAC");
    EXPECT_EQ(aceptar, tav::ui::buttonText(tav::ui::Button::Ok));
    EXPECT_EQ(cancelar, tav::ui::buttonText(tav::ui::Button::Cancel));
  }
}

}  // namespace
